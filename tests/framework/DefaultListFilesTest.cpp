/*
 * Tests how a page's list is written to and read from pipe-separated text files. Each test fills
 * TestPage's list with AddRow, calls ExportTxt or ImportTxt, and checks the file's bytes, the rows
 * read back through Rows, the returned code and the messages the scripted prompt recorded. A given
 * path is used as it is; an empty name, or export mode 1, goes through a file dialog whose answer
 * the test queues with pushFile. The codes seen here are 1 or a row count on success, 0 for a
 * failed write or an empty file, -1 for a cancelled dialog, -2 for a file that cannot be opened,
 * -4 for a file of another form and -5 at the row limit.
 */
#include "TestPage.h"

#include "common/TestSupport.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qf::test::ReadBytes;
using qf::test::WriteBytes;

namespace {

// Each test gets a fresh temporary folder, a recording prompt and a page; the prompt is declared
// before the page, so it is built first and destroyed last.
class DefaultListFiles : public ::testing::Test {
protected:
    // QTemporaryDir::path() has no trailing separator, so one is added.
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
    qf::ScopedScriptedPrompt prompt;
    TestPage page;
};

} // namespace

TEST_F(DefaultListFiles, ExportWritesGbkPipeLinesAndImportReadsThemBack)
{
    // The first field is the sequence column, which the export leaves out.
    AddRow(page.list, {"1", "x", "y"});
    AddRow(page.list, {"2", QStringLiteral("张三"), "z\nz"});
    const QString file = path(QStringLiteral("list.txt"));
    // Mode 0 writes straight to the given path with no dialog and returns 1.
    EXPECT_EQ(page.ExportTxt(page.list, file, 0), 1);
    // Each line is the fields between pipes, ended by CRLF, in GBK; the newline inside the last
    // field is dropped, so that field comes back as zz.
    EXPECT_EQ(ReadBytes(file), QByteArray("|x|y|\r\n|\xD5\xC5\xC8\xFD|zz|\r\n"));
    EXPECT_TRUE(prompt->calls().isEmpty()) << "the export says nothing";

    QString count, sum;
    // The text import replaces the list's rows instead of appending to them, numbers them from 1,
    // returns how many it took and writes that number into count.
    EXPECT_EQ(page.ImportTxt(page.list, file, 0, &count, &sum), 2);
    EXPECT_EQ(Rows(page.list), (QList<QStringList>{{"1", "x", "y"}, {"2", QStringLiteral("张三"), "zz"}}));
    EXPECT_EQ(count, QStringLiteral("2"));
    EXPECT_TRUE(page.list->GetCheck(0));
}

TEST_F(DefaultListFiles, ExportAsksWithADatedNameAndAddsTxt)
{
    // A fixed clock makes the date in the proposed name predictable; it is reset at the end
    // because this fixture's TearDown does not do it.
    qf::Clock::set(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    const QString chosen = path(QStringLiteral("chosen"));
    prompt->pushFile(chosen);
    // In mode 1 the second argument is the base of the proposed name, which gets the date
    // appended; an empty list is still written.
    EXPECT_EQ(page.ExportTxt(page.list, QStringLiteral("名册"), 1), 1);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("名册20261214"));
    EXPECT_EQ(prompt->calls().at(0).filter, QStringLiteral("Text Files (*.txt)|*.txt||"));
    EXPECT_TRUE(prompt->calls().at(0).overwritePrompt);
    // The chosen name had no extension, so .txt was added.
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral(".txt")));
    // Cancelled: -1 (nothing failed) and nothing written.
    EXPECT_EQ(page.ExportTxt(page.list, QStringLiteral("名册"), 1), -1);
    qf::Clock::reset();
}

TEST_F(DefaultListFiles, ExportThatCannotWriteReportsFailure)
{
    AddRow(page.list, {"1", "x", "y"});
    // A folder that does not exist makes the write fail, reported as 0.
    EXPECT_EQ(page.ExportTxt(page.list, path(QStringLiteral("no/such/folder.txt")), 0), 0);

    // A text GBK cannot hold (from a workbook, say) is never written as '?':
    // the file keeps what it held.
    const QString file = path(QStringLiteral("list.txt"));
    WriteBytes(file, "kept\r\n");
    // A character outside GBK fails the whole export with 0, so no partial or lossy file is
    // written.
    AddRow(page.list, {"2", QStringLiteral("张\U0001F600"), "z"});
    EXPECT_EQ(page.ExportTxt(page.list, file, 0), 0);
    EXPECT_EQ(ReadBytes(file), QByteArray("kept\r\n"));
}

TEST_F(DefaultListFiles, ImportCases)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int amountColumn;
        int result;
        QList<QStringList> rows;
        QStringList messages;
    };
    // Shown after a finished import: lines read, then lines imported. A refused line counts only
    // in the first number.
    const QString summary = QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息");
    const QString format = QStringLiteral("导入文件格式错误，导入失败！");
    const Case cases[] = {
        // A file of another form gives the list its rows back.
        {"wrong separator count on line 1", "|x|y|z|\r\n|p|q|\r\n", 0, -4, {{"9", "old", "row"}}, {format}},
        {"wrong count on line 2 too", "|x|y|\r\n|p|\r\n", 0, -4, {{"9", "old", "row"}}, {format}},
        // A line of another form later on fails the import too: the rows
        // before it would leave a list that, saved back, loses the rest.
        {"a short line after two rows", "|a|b|\r\n|c|d|\r\n|e\r\n", 0, -4, {{"9", "old", "row"}}, {format}},
        {"refused line counts as read, not imported", "|a|1|\r\n|bad|2|\r\n|c|3|\r\n", 2, 2,
         {{"1", "a", "1"}, {"2", "c", "3"}}, {QStringLiteral("第2条数据有误"), summary.arg(3).arg(2)}},
        {"a blank line in the middle is skipped", "|a|1|\r\n\r\n|c|2|\r\n", 2, 2,
         {{"1", "a", "1"}, {"2", "c", "2"}}, {summary.arg(2).arg(2)}},
        {"a line over 1023 bytes", "|a|1|\r\n|" + QByteArray(1030, 'x') + "|2|\r\n", 0, -4,
         {{"9", "old", "row"}}, {QStringLiteral("第2行文件格式错误,导入失败!")}},
        {"lines ended by a bare LF", "|a|1|\n\n|c|2|\n", 2, 2, {{"1", "a", "1"}, {"2", "c", "2"}},
         {summary.arg(2).arg(2)}},
        // A line that cannot be taken takes nothing of its file.
        {"an editor's line number in an LF file", "|a|1|\n\n|" + QByteArray(1030, 'x') + "|2|\n", 0, -4,
         {{"9", "old", "row"}}, {QStringLiteral("第3行文件格式错误,导入失败!")}},
        // A file that gives no row leaves the list as it was.
        {"empty file", "", 0, 0, {{"9", "old", "row"}}, {}},
        // A field more on a later line would drop its last field or shift
        // the fields after a '|' typed inside one.
        {"a '|' too many on line 3", "|a|1|\r\n|c|2|\r\n|e|f|3|\r\n", 2, -4, {{"9", "old", "row"}},
         {QStringLiteral("第3行文件格式错误,导入失败!")}},
        {"a '|' too few on line 3", "|a|1|\r\n|c|2|\r\n|e|\r\n", 2, -4, {{"9", "old", "row"}}, {format}},
        // UTF-8, with the mark or without, is read as UTF-8.
        {"a UTF-8 file with its byte-order mark", "\xEF\xBB\xBF|\xE5\xBC\xA0\xE4\xB8\x89|1|\r\n|c|2|\r\n", 2, 2,
         {{"1", "张三", "1"}, {"2", "c", "2"}}, {summary.arg(2).arg(2)}},
        // The limit is on the line's GBK bytes: 1200 bytes of UTF-8 are 800.
        {"a long UTF-8 line", "|" + QString(400, QChar(0x5F20)).toUtf8() + "|1|\r\n", 2, 1,
         {{"1", QString(400, QChar(0x5F20)), "1"}}, {summary.arg(1).arg(1)}},
        {"a UTF-8 line over 1023 bytes in GBK", "|a|1|\r\n|" + QString(512, QChar(0x5F20)).toUtf8() + "|2|\r\n", 0, -4,
         {{"9", "old", "row"}}, {QStringLiteral("第2行文件格式错误,导入失败!")}},
        {"a UTF-8 file with a character GBK lacks", "|\xE5\xBC\xA0|1|\r\n|\xF0\x9F\x98\x80|2|\r\n", 0, -4,
         {{"9", "old", "row"}}, {QStringLiteral("第2行含有无法保存的字符“\U0001F600”(U+1F600),导入失败!")}},
        {"an empty field clears the one before", "|a|1|\r\n||2|\r\n", 0, 2, {{"1", "a", "1"}, {"2", "", "2"}}, {}},
    };
    // Every case starts from a cleared prompt and a list holding only the row 9/old/row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        EmptyRows(page.list);
        AddRow(page.list, {"9", "old", "row"});
        const QString file = path(QStringLiteral("in.txt"));
        WriteBytes(file, c.bytes);
        QString count, sum;
        EXPECT_EQ(page.ImportTxt(page.list, file, c.amountColumn, &count, &sum), c.result);
        EXPECT_EQ(Rows(page.list), c.rows);
        EXPECT_EQ(prompt->messages(), c.messages);
    }
}

TEST_F(DefaultListFiles, ImportStopsAtTheRowLimitWithAMatchingMessage)
{
    QByteArray bytes;
    for (int i = 0; i < 10001; ++i)
        bytes += "|a|1|\r\n";
    const QString file = path(QStringLiteral("big.txt"));
    WriteBytes(file, bytes);
    QString count, sum;
    // At the limit the import stops with -5 and keeps the 10,000 rows it already took, unlike a
    // format error, which puts the old rows back.
    EXPECT_EQ(page.ImportTxt(page.list, file, 0, &count, &sum), -5);
    EXPECT_EQ(page.list->GetItemCount(), 10000);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("已超过代发工具上限一万条!导入终止")});
    EXPECT_EQ(prompt->calls().at(0).caption, QStringLiteral("QuillfastTool"));
}

TEST_F(DefaultListFiles, ImportCancelledOrMissing)
{
    QString count, sum;
    // An empty name opens the open dialog with the text filter; nothing is queued for it, and the
    // result is -1, as for a cancel.
    EXPECT_EQ(page.ImportTxt(page.list, QString(), 0, &count, &sum), -1);
    EXPECT_EQ(prompt->calls().at(0).filter, QStringLiteral("Text Files (*.txt)|*.txt||"));
    EXPECT_EQ(page.ImportTxt(page.list, path(QStringLiteral("none.txt")), 0, &count, &sum), -2);
}

TEST_F(DefaultListFiles, AFileThatCannotBeReadOrIsOfAnotherFormLeavesListFileAndFlag)
{
    const QString whole = path(QStringLiteral("whole.txt"));
    WriteBytes(whole, "|a|1|\r\n|b|2|\r\n");
    prompt->pushFile(whole);
    QString count, sum;
    // A successful import through the dialog binds the document to that file and lets it be
    // written without asking.
    ASSERT_EQ(page.ImportTxt(page.list, QString(), 0, &count, &sum), 2);
    EXPECT_EQ(page.Document().File().path(), whole);
    ASSERT_TRUE(page.Document().File().MayWriteUnasked());
    // Marks the document modified, so the checks below can show that a failed import leaves the
    // flag as it is.
    page.Document().RowsChanged();
    const QList<QStringList> rows = Rows(page.list);

    // A folder chosen in the open dialog is told; a file of another form too.
    const QString folder = path(QStringLiteral("folder.txt"));
    // A folder whose name ends in .txt, picked in the dialog, cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString other = path(QStringLiteral("other.txt"));
    WriteBytes(other, "|a|1|2|\r\n");
    // The folder gives -2; a line with one field more than the list has gives -4.
    const std::pair<QString, int> opens[] = {{folder, -2}, {other, -4}};
    for (const auto& [file, result] : opens) {
        SCOPED_TRACE(file.toStdString());
        prompt->clear();
        prompt->pushFile(file);
        EXPECT_EQ(page.ImportTxt(page.list, QString(), 0, &count, &sum), result);
        EXPECT_EQ(prompt->messages().size(), 1);
        EXPECT_EQ(Rows(page.list), rows);
        EXPECT_EQ(page.Document().File().path(), whole);
        EXPECT_TRUE(page.Document().File().whole());
        EXPECT_TRUE(page.Modified());
    }
    // Each round clears the prompt, so only the last round's format message is left here.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("导入文件格式错误，导入失败！")});
}
