// A file that fails as it is read (a stick pulled, a bad sector), at a line
// end or inside a line, on every window that reads one: nothing of it is
// taken, the list and its file stay as they were, and the window names the
// file and the system's reason, never a good line.
#include "common/ListWindowCatalogue.h"

#include "common/FailingRead.h"
#include "common/TestSupport.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/ListDocument.h"
#include "platform/ScriptedPrompt.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using qf::test::ListWindowEntry;

class ReadFailure : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    QList<QStringList> Rows(qf::test::ListWindow& window)
    {
        QList<QStringList> rows;
        for (int r = 0; r < window.Document().CommittedCount(); ++r)
            rows << window.Document().Rows()->RowTexts(r);
        return rows;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
};

TEST_P(ReadFailure, TakesNothingOfTheFileAndSaysWhy)
{
    std::unique_ptr<qf::test::ListWindow> probe = GetParam().make();
    const QByteArray source = probe->WholeSource();
    probe.reset();
    const qint64 firstLineEnd = source.indexOf('\n') + 1;
    const qint64 insideSecondLine = firstLineEnd + (source.indexOf('\n', firstLineEnd) - firstLineEnd) / 2;
    for (const qint64 failAt : {firstLineEnd, insideSecondLine}) {
        SCOPED_TRACE(failAt);
        std::unique_ptr<qf::test::ListWindow> window = GetParam().make();
        const QString first = appDir.filePath(QStringLiteral("first.txt"));
        qf::test::WriteBytes(first, source);
        window->Open(first);
        const QList<QStringList> rows = Rows(*window);
        const QString file = window->Document().File().path();
        ASSERT_FALSE(rows.isEmpty());

        // A roster page reads its own file in place.
        const QString own = window->OwnFile();
        const QString failing = own.isEmpty() ? appDir.filePath(QStringLiteral("failing.txt")) : own;
        qf::test::WriteBytes(failing, source);
        prompt->clear();
        notice.box()->hide();
        {
            qf::test::FailingReads failure(failing, failAt);
            window->Open(failing);
        }
        QStringList told = prompt->messages();
        if (notice.isShown())
            told << notice.text();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told.last().contains(failing) && told.last().contains(QStringLiteral("磁盘读写错误")))
            << told.join(QLatin1Char(';')).toStdString();
        EXPECT_FALSE(told.join(QLatin1Char(';')).contains(QStringLiteral("第2行")));
        EXPECT_EQ(Rows(*window), rows);
        EXPECT_EQ(window->Document().File().path(), file);
        window->Page()->hide();
        if (!own.isEmpty())
            QFile::remove(own);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, ReadFailure, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
