// What the clerk is told of a save is what the disk holds: a window that
// writes its own file at 确定 and 删除 keeps its list as the file is, also
// where the disk reports an error once the file has its new content (a
// failing stick), and says the file was written, never that it failed.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/ListDocument.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "platform/FileSaver.h"
#include "platform/ScriptedPrompt.h"
#include "platform/SystemError.h"

#include <QAbstractButton>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using qf::test::ListWindow;
using qf::test::ListWindowEntry;

class SaveOutcome : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override
    {
        window = GetParam().make();
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        qf::FileSaver::SetFolderSyncHook({});
        window.reset();
    }

    // The rows a window shows, without their numbers.
    static QList<QStringList> Rows(ListWindow& shown)
    {
        QList<QStringList> rows;
        for (int r = 0; r < shown.Document().CommittedCount(); ++r)
            rows << shown.Document().Rows()->RowTexts(r).mid(1);
        return rows;
    }
    // What a fresh window of the kind shows of the file.
    QList<QStringList> FileRows(const QString& path)
    {
        std::unique_ptr<ListWindow> reader = GetParam().make();
        reader->Open(path);
        const QList<QStringList> rows = Rows(*reader);
        reader->Page()->hide();
        return rows;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
};

TEST_P(SaveOutcome, AFolderSyncThatFailsAfterTheWriteLeavesTheListAsTheFileAndSaysWritten)
{
    const QString own = window->OwnFile();
    if (own.isEmpty())
        GTEST_SKIP() << "the window writes no file of its own at 确定";
    const QString source = appDir.filePath(QStringLiteral("source.txt"));
    qf::test::WriteBytes(source, window->WholeSource());
    window->Open(source);
    const int records = window->Document().CommittedCount();
    ASSERT_GE(records, 2);
    const QList<QStringList> read = Rows(*window);

    qf::FileSaver::SetFolderSyncHook([](const QString&) { return EIO; });
    const QStringList written{QStringLiteral("文件%1已写入，但磁盘报告错误（%2），请检查磁盘或U盘后重新保存")
                                  .arg(own, qf::SystemErrorText(EIO))};
    prompt->clear();
    ASSERT_TRUE(window->EnterNewRecord());
    window->PressOk();
    if (window->Document().Idle()) {
        EXPECT_EQ(window->Document().CommittedCount(), records + 1);
        EXPECT_EQ(prompt->messages(), written) << "新增";
    } else {
        // A window whose rows need a field the copy lacks (a bank chosen)
        // refuses it before any write.
        EXPECT_EQ(prompt->messages().size(), 1);
        EXPECT_NE(prompt->messages(), written);
        window->PressCancel();
    }

    EXPECT_TRUE(window->EditRow(0, *prompt)) << prompt->messages().join(';').toStdString();
    EXPECT_EQ(prompt->messages(), written) << "修改";

    const int before = window->Document().CommittedCount();
    window->DeleteRow(1, *prompt);
    EXPECT_EQ(window->Document().CommittedCount(), before - 1);
    EXPECT_EQ(prompt->messages().mid(1), written) << "删除: " << prompt->messages().join(';').toStdString();

    qf::FileSaver::SetFolderSyncHook({});
    EXPECT_NE(Rows(*window), read);
    EXPECT_EQ(FileRows(own), Rows(*window));
    window->Page()->hide();
}

// Every save with a dialog (text, workbook, sealed file) whose folder sync
// fails once the file is written says it was written, with the disk's
// error, once: neither that it succeeded nor that it failed.
TEST_P(SaveOutcome, ASaveDialogWhoseDiskErrsAfterTheWriteSaysWritten)
{
    const QString source = appDir.filePath(QStringLiteral("source.txt"));
    qf::test::WriteBytes(source, window->WholeSource());
    window->Open(source);
    ASSERT_GE(window->Document().CommittedCount(), 2);
    int saves = 0;
    for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
        if (!d.button->isEnabled())
            continue;
        SCOPED_TRACE(d.button->text().toStdString());
        const QString path = appDir.filePath(QStringLiteral("saved%1%2").arg(saves++).arg(d.extension));
        qf::FileSaver::SetFolderSyncHook([](const QString&) { return EIO; });
        prompt->clear();
        prompt->pushFile(path);
        d.button->click();
        qf::FileSaver::SetFolderSyncHook({});
        if (!QFile::exists(path))
            continue; // the window writes no such file here (no bank key for a sealed one)
        const QString written = QStringLiteral("文件%1已写入，但磁盘报告错误（%2），请检查磁盘或U盘后重新保存")
                                    .arg(path, qf::SystemErrorText(EIO));
        const QStringList told = prompt->messages();
        EXPECT_EQ(told.count(written), 1) << told.join(';').toStdString();
        EXPECT_FALSE(told.join(';').contains(QStringLiteral("成功"))) << told.join(';').toStdString();
        EXPECT_FALSE(told.join(';').contains(QStringLiteral("失败"))) << told.join(';').toStdString();
    }
    if (saves == 0)
        GTEST_SKIP() << "no save with a dialog";
    window->Page()->hide();
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, SaveOutcome, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
