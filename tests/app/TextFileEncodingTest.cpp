// Every window that reads a text file reads one as a Linux editor saves it:
// UTF-8, with the byte-order mark or without, shows its names as they were
// written and writes them in GBK; a UTF-8 line holding a character GBK
// cannot write is refused, naming the line. The choosers that read a
// window's own file read it the same way.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/CBaseDialog.h"
#include "framework/CMyMessageBox.h"
#include "framework/ListDocument.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <QAbstractButton>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace {

using qf::test::ListWindow;
using qf::test::ListWindowEntry;

class TextFileEncoding : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override
    {
        window = GetParam().make();
        ASSERT_TRUE(window);
        if (!g_pNoticeBox)
            notice.emplace();
    }
    void TearDown() override { window.reset(); }

    // A field of names in the window's text file that takes 张三 (four GBK
    // bytes); none: the window's file is not described.
    std::optional<ListWindow::FileField> NameField()
    {
        for (const ListWindow::FileField& f : window->FileFields())
            if (f.kind == ListWindow::FieldKind::Text && (f.maxBytes == 0 || f.maxBytes >= 4)
                && !f.refused.contains(QStringLiteral("张三")))
                return f;
        return std::nullopt;
    }
    // The file of data lines whose name fields hold the names, as a Linux
    // editor saves it: the window's GBK lines made UTF-8, each 囧 then made
    // `lacking` (a character GBK cannot hold, which no GBK line can carry).
    QByteArray Utf8File(int index, const QStringList& names, const QString& lacking = QString())
    {
        QByteArray gbk = window->FileHead();
        for (int i = 0; i < names.size(); ++i)
            gbk += window->LineWith(index, names.at(i), i + 1) + "\r\n";
        QString text = qf::AnsiCodec::decode(gbk);
        if (!lacking.isEmpty())
            text.replace(QStringLiteral("囧"), lacking);
        return text.toUtf8();
    }
    void Open(const QByteArray& bytes)
    {
        const QString path = appDir.filePath(QStringLiteral("utf8.txt"));
        qf::test::WriteBytes(path, bytes);
        prompt->clear();
        window->Open(path);
    }
    bool Shows(const QString& name)
    {
        const qf::ListDocument& doc = window->Document();
        for (int r = 0; r < doc.CommittedCount(); ++r)
            if (doc.RowTexts(r).contains(name))
                return true;
        return false;
    }
    // The text files of the layout the window reads that it writes now: its
    // own file and each text save dialog's.
    QStringList Written()
    {
        QStringList files;
        if (const QString own = window->OwnFile(); !own.isEmpty())
            files << own;
        if (!window->WritesWhatItReads())
            return files;
        for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
            if (d.extension != QLatin1String(".txt") || !d.sameLayout || !d.button->isEnabled())
                continue;
            const QString path = appDir.filePath(QStringLiteral("saved%1.txt").arg(files.size()));
            prompt->clear();
            prompt->pushFile(path);
            d.button->click();
            files << path;
        }
        return files;
    }
    QString Told()
    {
        return prompt->messages().join(QLatin1Char(';')) + QLatin1Char(';') + (g_pNoticeBox ? g_pNoticeBox->Text() : QString());
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::optional<qf::ScopedNoticeBox> notice;
    std::unique_ptr<ListWindow> window;
};

TEST_P(TextFileEncoding, AUtf8FileWithOrWithoutTheMarkIsReadAsWrittenAndWrittenInGbk)
{
    const std::optional<ListWindow::FileField> name = NameField();
    if (!name)
        GTEST_SKIP() << "no description of the window's file";
    const QByteArray utf8 = Utf8File(name->index, {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")});
    for (const QByteArray& bytes : {utf8, QByteArray("\xEF\xBB\xBF") + utf8}) {
        SCOPED_TRACE(bytes.startsWith("\xEF") ? "with the mark" : "without the mark");
        window = GetParam().make();
        Open(bytes);
        ASSERT_EQ(window->Document().CommittedCount(), 3) << Told().toStdString();
        EXPECT_TRUE(Shows(QStringLiteral("张三")));
        EXPECT_TRUE(Shows(QStringLiteral("王五")));
        for (const QStringList& row : window->ChooserRows())
            EXPECT_FALSE(row.join(QString()).contains(QChar(0xFFFD))) << row.join('|').toStdString();
        if (!window->ChooserRows().isEmpty()) {
            EXPECT_TRUE(window->ChooserRows().first().join(QString()).contains(QStringLiteral("张三")));
        }
        // A roster rewrites its file at once, keeping its other rows as read.
        window->DeleteRow(2, *prompt);
        ASSERT_EQ(window->Document().CommittedCount(), 2) << Told().toStdString();
        for (const QString& file : Written()) {
            SCOPED_TRACE(file.toStdString());
            const QByteArray written = qf::test::ReadBytes(file);
            EXPECT_TRUE(written.contains("\xD5\xC5\xC8\xFD")) << "张三 in GBK";
            EXPECT_TRUE(written.contains("\xC0\xEE\xCB\xC4")) << "李四 in GBK";
            EXPECT_FALSE(written.contains("\xE5\xBC\xA0")) << "no UTF-8 left";
            EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
        }
    }
    window->Page()->hide();
}

TEST_P(TextFileEncoding, AUtf8LineHoldingWhatGbkCannotWriteIsRefusedByItsNumber)
{
    const std::optional<ListWindow::FileField> name = NameField();
    if (!name)
        GTEST_SKIP() << "no description of the window's file";
    const int headLines = int(window->FileHead().count('\n'));
    // An emoji and a character of CJK extension B.
    for (const QString& lacking : {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\xA0\x80\x80")}) {
        window = GetParam().make();
        Open(Utf8File(name->index, {QStringLiteral("张三"), QStringLiteral("张囧"), QStringLiteral("王五")}, lacking));
        EXPECT_LT(window->Document().CommittedCount(), 3);
        EXPECT_FALSE(Shows(QStringLiteral("张") + lacking));
        EXPECT_FALSE(Shows(QStringLiteral("张") + QChar(0xFFFD)));
        EXPECT_TRUE(Told().contains(QStringLiteral("第%1行").arg(headLines + 2))) << Told().toStdString();
    }
    window->Page()->hide();
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, TextFileEncoding, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TextFileEncoding);

} // namespace
