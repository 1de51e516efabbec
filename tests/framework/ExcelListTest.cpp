/*
 * Tests workbook import into a list through qf::ImportExcelToList and export through the page's
 * ExportExcel. The workbooks come from fixtures, from WorkbookWriter or from MakeWorkbook. The
 * scripted prompt hands out queued file names and answers and records every call. ListPage is a
 * bare page with a sequence column and N text columns; it counts ValidateForm calls. Import tests
 * check the return code, rows, messages and the count and sum strings. Export tests check the save
 * dialog's name and filter, the .xlsx file read back with WorkbookReader, and that a failed or
 * cancelled export leaves an earlier file's bytes.
 */
#include "TestPage.h"

#include "common/TestSupport.h"
#include "common/TestWorkbook.h"
#include "framework/ExcelList.h"
#include "framework/ImportLoop.h"
#include "platform/Clock.h"
#include "platform/FileSaver.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qf::Prompt;
using qf::ScriptedPrompt;
using qf::test::ReadBytes;
using qf::test::WriteBytes;

namespace {

// Shown after a finished import: rows read from the sheet, then rows added.
const QString kSummary = QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息");
// The refusal of a cell, naming its sheet row.
QString RowCellFormat(int row)
{
    return QStringLiteral("第%1行，excel格式错误，请将单元格设置成文本格式").arg(row);
}
// Told when the sheet's used range has a column past the list's last column.
const QString kMismatch = QStringLiteral("excel文件格式与列表格式不匹配");
const QString kUnreadable = QStringLiteral("无法读取该Excel文件：");
const QString kDamaged = QStringLiteral("文件已损坏或不是Excel工作簿");

QString fixture(const char* name)
{
    return qf::test::FixturePath(QStringLiteral("workbooks/") + QString::fromUtf8(name));
}

// A page whose list has the sequence column and `fields` field columns and
// names no fields of its own: the import reads each column as plain text.
class ListPage : public CBaseDialog {
public:
    // Column 0 is the sequence, and columns 1 to fields take sheet columns 1 to fields. The list's
    // model is handed to the page's document, which AppendShown fills.
    explicit ListPage(int fields) : CBaseDialog(998)
    {
        list = new CListControl(this);
        list->InsertColumn(0, QStringLiteral("序号"));
        for (int c = 1; c <= fields; ++c)
            list->InsertColumn(c, QStringLiteral("列%1").arg(c));
        Document().SetLists(list->Model());
    }

    // Counts calls and accepts every one, so the tests can show that the import never validates
    // the rows it adds.
    bool ValidateForm(int, int) override
    {
        ++validations;
        return true;
    }
    CListControl* list;
    int validations = 0;
};

class ExcelList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The reset runs even when a test fails after fixing the clock, so a fixed time never leaks
    // into the next test.
    void TearDown() override { qf::Clock::reset(); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    qf::ScopedScriptedPrompt prompt;
};

} // namespace

TEST_F(ExcelList, ImportCases)
{
    struct Case {
        const char* name;
        const char* file;
        int fields;        // list columns after the sequence column
        QList<QStringList> before;
        // 0 means none: a row whose first cell matches one already in the list is then skipped.
        // With an amount column, repeats are kept and sum is filled.
        int amountColumn;
        // List columns that must hold text; a bare number there refuses its row.
        QList<int> digitColumns;
        // Rows added, or -1 when the import stopped without adding any (a date cell, a range wider
        // than the list).
        int result;
        QList<QStringList> rows; // the list afterwards
        QStringList messages;
        // Set to the list's row total after the import; it keeps the sentinel when the import
        // returns -1.
        const char* count;       // nullptr: untouched
        const char* sum;         // nullptr: not checked
    };
    // list.xlsx: text in A and D, numbers in B and C.
    const QList<QStringList> listRows = {
        {"1", QStringLiteral("张三"), "12345.00", "12345.60", "6222020200000000001"},
        {"2", QStringLiteral("李四 "), "1234.50", "0.13", QStringLiteral("工资")},
        {"3", QStringLiteral("王五"), "123456789012345.00", "-7.01", " "},
        {"4", "a\rb", "6222020200000000000.00", "0.00", QStringLiteral("备注")},
    };
    // Numbers come back with two decimals, and text keeps its trailing blank, its CR and a lone
    // blank. With digit column 2 every row is refused, the third refusal asks
    // RefusalsStopQuestion, row 4 is still read, and the result is 0. In the duplicate case one
    // sheet row repeats a present first cell, so three rows are added, numbered 8 to 10 after the
    // last present 7, and count is the list total 5. For wide.xlsx the sum 7.00 is 2.00 + 5.00
    // from column 3. In row5.xlsx the text in column 3 of the first row adds nothing, so the sum
    // is 100.00.
    const Case cases[] = {
        {"sheet column c fills list column c; a page with no table of its own cuts no column", "list.xlsx", 4, {}, 3, {}, 4, listRows,
         {kSummary.arg(4).arg(4)}, "4", nullptr},
        {"the .xls twin gives the same rows", "list.xls", 4, {}, 3, {}, 4, listRows, {kSummary.arg(4).arg(4)}, "4", nullptr},
        {"a text column named as digit strings takes its texts", "list.xlsx", 4, {}, 3, {4}, 4, listRows,
         {kSummary.arg(4).arg(4)}, "4", nullptr},
        {"a bare number in a digit-string column of no one length refuses its row, naming it; the next rows are read",
         "list.xlsx", 4, {}, 3, {2}, 0, {},
         {RowCellFormat(1), RowCellFormat(2), RowCellFormat(3), qf::RefusalsStopQuestion(3), RowCellFormat(4),
          kSummary.arg(4).arg(0)},
         "0", nullptr},
        {"rows go after the present ones, numbered on; a duplicate first cell is skipped without an amount column",
         "list.xlsx", 4, {{"1", "x", "", "", ""}, {"7", QStringLiteral("王五"), "", "", ""}}, 0, {}, 3,
         {{"1", "x", "", "", ""},
          {"7", QStringLiteral("王五"), "", "", ""},
          {"8", QStringLiteral("张三"), "12345.00", "12345.60", "6222020200000000001"},
          {"9", QStringLiteral("李四 "), "1234.50", "0.13", QStringLiteral("工资")},
          {"10", "a\rb", "6222020200000000000.00", "0.00", QStringLiteral("备注")}},
         {kSummary.arg(4).arg(3)}, "5", nullptr},
        {"a date stops the import", "kinds.xlsx", 5, {}, 0, {}, -1, {}, {RowCellFormat(1)}, nullptr, nullptr},
        {"the .xls date stops it too", "kinds.xls", 5, {}, 0, {}, -1, {}, {RowCellFormat(1)}, nullptr, nullptr},
        {"a used range wider than the list", "wide.xlsx", 2, {}, 0, {}, -1, {}, {kMismatch}, nullptr, nullptr},
        {"wide.xlsx fits six columns; its second row repeats the first cell", "wide.xlsx", 5, {}, 0, {}, 1,
         {{"1", "x", "1.00", "2.00", "3.00", ""}}, {kSummary.arg(2).arg(1)}, "1", nullptr},
        {"with an amount column repeats are kept", "wide.xlsx", 5, {}, 3, {}, 2,
         {{"1", "x", "1.00", "2.00", "3.00", ""}, {"2", "x", "4.00", "5.00", "", ""}}, {kSummary.arg(2).arg(2)}, "2", "7.00"},
        {"a range from row 5 is read to its last row; the empty row 6 is skipped", "row5.xlsx", 4, {}, 3, {}, 2,
         {{"1", "", QStringLiteral("账号"), QStringLiteral("户名"), QStringLiteral("金额")},
          {"2", "", "6222020200000001", "100.00", "200.50"}},
         {kSummary.arg(2).arg(2)}, "2", "100.00"},
        {"a used column beyond the list's last column", "row5.xlsx", 3, {}, 3, {}, -1, {}, {kMismatch}, nullptr,
         nullptr},
        {"rows added before a refused cell stay", "row5.xlsx", 4, {}, 3, {4}, 1,
         {{"1", "", QStringLiteral("账号"), QStringLiteral("户名"), QStringLiteral("金额")}},
         {RowCellFormat(7), kSummary.arg(2).arg(1)}, "1", "0.00"},
    };
    // A fresh page for each case, with the `before` rows added first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        ListPage page(c.fields);
        for (const QStringList& row : c.before)
            AddRow(page.list, row);
        prompt->pushFile(fixture(c.file));
        // Sentinels show whether the import wrote count and sum at all.
        QString count = QStringLiteral("<untouched>"), sum = QStringLiteral("<untouched>");
        // The argument order is sum, page, list, amount column, count, digit columns.
        EXPECT_EQ(qf::ImportExcelToList(&sum, &page, page.list, c.amountColumn, &count, c.digitColumns), c.result);
        EXPECT_EQ(Rows(page.list), c.rows);
        EXPECT_EQ(prompt->messages(), c.messages);
        EXPECT_EQ(count, c.count ? QString::fromUtf8(c.count) : QStringLiteral("<untouched>"));
        if (c.sum) {
            EXPECT_EQ(sum, QString::fromUtf8(c.sum));
        }
        // The first call is always the open dialog with the workbook filter.
        ASSERT_FALSE(prompt->calls().isEmpty());
        EXPECT_EQ(prompt->calls().at(0).kind, ScriptedPrompt::Kind::OpenFile);
        EXPECT_EQ(prompt->calls().at(0).filter,
                  QStringLiteral("Microsoft Office Excel 工作簿(*.xls;*.xlsx)|*.xls;*.xlsx||"));
        EXPECT_EQ(page.validations, 0) << "imported rows are not validated";
        // On success the last call is the summary notice, and the first row is selected, or none
        // when the list is empty.
        if (c.result >= 0) {
            EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("提示"));
            EXPECT_EQ(page.list->GetFirstSelected(), c.rows.isEmpty() ? -1 : 0);
        }
    }
}

TEST_F(ExcelList, AnEmptyCellGivesAnEmptyFieldSoNoFieldKeepsThePreviousRow)
{
    // The first row fills sheet column A and the second leaves it without a
    // cell: the second row's column 1 is empty, not what the first held there.
    const QString file = path(QStringLiteral("gap.xlsx"));
    // TextRow's empty string leaves sheet column A of the second row with no cell at all.
    qf::test::MakeWorkbook(file, qf::test::TextRow(0, {QStringLiteral("张三"), "6222020200000001", "1.00"})
                                     + qf::test::TextRow(1, {QString(), "6222020200000002", "2.00"}));
    ListPage page(4);
    prompt->pushFile(file);
    QString count, sum;
    ASSERT_EQ(qf::ImportExcelToList(&sum, &page, page.list, 3, &count), 2);
    EXPECT_EQ(page.list->GetItemText(0, 1), QStringLiteral("张三"));
    EXPECT_EQ(page.list->GetItemText(1, 1), QString());
}

TEST_F(ExcelList, ImportThatCannotStartLeavesTheList)
{
    // Text in a file named .xlsx must be taken for a damaged workbook.
    WriteBytes(path(QStringLiteral("text.xlsx")), QByteArray("账号,金额\r\n"));
    struct Case {
        const char* name;
        QString file; // empty: the dialog is cancelled
        QStringList messages;
    };
    const Case cases[] = {
        {"cancelled", QString(), {}},
        {"missing", path(QStringLiteral("missing.xlsx")), {kUnreadable + QStringLiteral("文件不存在或无法打开")}},
        {"not a workbook", path(QStringLiteral("text.xlsx")), {kUnreadable + kDamaged}},
        {"a foreign archive", fixture("foreign.xlsx"), {kUnreadable + kDamaged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        ListPage page(4);
        AddRow(page.list, {"1", "a", "b", "c", "d"});
        prompt->pushFile(c.file);
        QString count = QStringLiteral("<untouched>");
        // sum may be null here, with no amount column.
        EXPECT_EQ(qf::ImportExcelToList(nullptr, &page, page.list, 0, &count), -1);
        // Each case returns -1, keeps the present row and leaves count at its sentinel.
        EXPECT_EQ(Rows(page.list), (QList<QStringList>{{"1", "a", "b", "c", "d"}}));
        EXPECT_EQ(prompt->messages(), c.messages);
        EXPECT_EQ(count, QStringLiteral("<untouched>"));
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("提示"));
            // Failures to open are shown as warnings under the notice caption.
            EXPECT_EQ(prompt->calls().last().icon, Prompt::Icon::Warning);
        }
    }
}

TEST_F(ExcelList, ImportStopsAtTheRowLimitOfTheTextImport)
{
    // A sheet of `records` rows, one account each, and a list that already
    // holds `before` rows: the list never grows past 10,000 rows, and a
    // workbook past that is told as the text import tells a file.
    const QString limit = QStringLiteral("已超过代发工具上限一万条!导入终止");
    struct Case {
        const char* name;
        int records;
        int before;
        int result;
        int rowsAfter;
        QString message;
    };
    const Case cases[] = {
        {"10,000 records fill an empty list", 10000, 0, 10000, 10000, kSummary.arg(10000).arg(10000)},
        {"the 10,001st record stops the import", 10001, 0, -5, 10000, limit},
        {"a list near the limit takes what fits", 3, 9998, -5, 10000, limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        qf::WorkbookWriter writer(QStringLiteral("zqj-tool"));
        for (int r = 1; r <= c.records; ++r) {
            // Each account is 62220200 followed by r padded to 11 digits, 19 digits in all; sheet
            // rows start at 1.
            writer.setText(r, 1, QStringLiteral("62220200%1").arg(r, 11, 10, QLatin1Char('0')));
            writer.setText(r, 2, QStringLiteral("1.00"));
        }
        const QString file = path(QStringLiteral("rows.xlsx"));
        ASSERT_TRUE(writer.save(file).ok);
        ListPage page(2);
        QVector<QStringList> present;
        for (int r = 1; r <= c.before; ++r)
            present.append({QString::number(r), QStringLiteral("present%1").arg(r), QStringLiteral("2.00")});
        // AppendShown puts the present rows into the document, numbered from 1; with 9,998 of them
        // only 2 of the 3 records fit.
        qf::test::AppendShown(page.Document(), present);
        prompt->pushFile(file);
        QString count, sum;
        EXPECT_EQ(qf::ImportExcelToList(&sum, &page, page.list, 2, &count), c.result);
        EXPECT_EQ(page.list->GetItemCount(), c.rowsAfter);
        EXPECT_EQ(prompt->messages(), QStringList{c.message});
        // count follows the rows really taken, not the records in the sheet.
        EXPECT_EQ(count, QString::number(c.rowsAfter)) << "the totals follow the rows taken";
        // Numbering goes on from the present rows, so the last row's number equals the row count.
        EXPECT_EQ(page.list->GetItemText(c.rowsAfter - 1, 0), QString::number(c.rowsAfter));
        if (c.result < 0) {
            EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("QuillfastTool"));
        }
    }
}

TEST_F(ExcelList, ExportWritesTextCellsWithoutHeaderAndImportsBackTheSameRows)
{
    qf::Clock::set(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    ListPage page(4);
    // A leading zero, a number stored as text, empty cells and a leading apostrophe must all
    // survive the round trip.
    const QList<QStringList> rows = {
        {"1", "6222020200000000001", "0012", "12345.60", QStringLiteral("张三")},
        {"2", "110101199001011234", "", "7", "'x"},
        {"3", "", "1", "0.10", ""},
    };
    for (const QStringList& row : rows)
        AddRow(page.list, row);
    // The dialog returns a name ending in .xls.
    prompt->pushFile(path(QStringLiteral("out.xls")));
    ASSERT_EQ(page.ExportExcel(page.list, QStringLiteral("代付工资")), 1);

    // Two calls: the save dialog, then the success notice.
    ASSERT_EQ(prompt->calls().size(), 2);
    const ScriptedPrompt::Call& save = prompt->calls().at(0);
    EXPECT_EQ(save.kind, ScriptedPrompt::Kind::SaveFile);
    // Proposed and filtered as what is written, so the overwrite question is about that file.
    EXPECT_EQ(save.proposedName, QStringLiteral("代付工资-20261214.xlsx"));
    EXPECT_EQ(save.filter, QStringLiteral("Excel 文件(*.xlsx)|*.xlsx||"));
    EXPECT_EQ(save.defaultExtension, QStringLiteral("xlsx"));
    EXPECT_TRUE(save.overwritePrompt);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("导出excel成功")});
    EXPECT_EQ(prompt->calls().at(1).caption, qf::AppTitle());

    // Workbooks are .xlsx whatever name the dialog gave.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.xlsx")});
    qf::WorkbookReader reader;
    ASSERT_TRUE(reader.open(path(QStringLiteral("out.xlsx")))) << reader.errorText().toStdString();
    EXPECT_EQ(reader.sheetName(), QStringLiteral("zqj-tool"));
    // There is no header row and no sequence column, so list row r is sheet row r and list column
    // c is sheet column c.
    EXPECT_EQ(reader.usedRange().firstRow, 1);
    EXPECT_EQ(reader.usedRange().lastRow(), 3);
    EXPECT_EQ(reader.usedRange().firstColumn, 1);
    EXPECT_LE(reader.usedRange().lastColumn(), 4) << "nothing beyond the list's last column";
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 1; c <= 4; ++c) {
            const qf::WorkbookCell cell = reader.cell(r + 1, c);
            const QString& expected = rows[r][c];
            EXPECT_EQ(cell.text, expected) << r << ", " << c;
            // Every value is written as text, and an empty value as no cell.
            EXPECT_EQ(cell.kind, expected.isEmpty() ? qf::CellKind::Empty : qf::CellKind::Text) << r << ", " << c;
        }
    }

    // Back into an empty list of the same page: the same rows, a user's own
    // leading apostrophe included.
    prompt->clear();
    EmptyRows(page.list);
    prompt->pushFile(path(QStringLiteral("out.xlsx")));
    QString count, sum;
    ASSERT_EQ(qf::ImportExcelToList(&sum, &page, page.list, 3, &count), 3);
    EXPECT_EQ(Rows(page.list), rows);
    EXPECT_EQ(count, QStringLiteral("3"));
    // 12352.70 is 12345.60 + 7 + 0.10 from list column 3.
    EXPECT_EQ(sum, QStringLiteral("12352.70"));
}

TEST_F(ExcelList, EmptyListExportsAnEmptySheet)
{
    ListPage page(2);
    prompt->pushFile(path(QStringLiteral("empty")));
    // A name with no extension gets .xlsx, and an empty list still writes a sheet.
    ASSERT_EQ(page.ExportExcel(page.list, QStringLiteral("名册")), 1);
    qf::WorkbookReader reader;
    ASSERT_TRUE(reader.open(path(QStringLiteral("empty.xlsx")))) << reader.errorText().toStdString();
    EXPECT_EQ(reader.sheetName(), QStringLiteral("zqj-tool"));
    EXPECT_EQ(reader.cell(1, 1).kind, qf::CellKind::Empty);
}

// The export says nothing of its failure itself: every page's command tells
// it ("导出Excel文件失败"), with why the file could not be saved where a
// save failed.
TEST_F(ExcelList, CancelledOrFailedExportReportsFailureAndKeepsTheEarlierFile)
{
    const QString earlier = path(QStringLiteral("keep.xlsx"));
    WriteBytes(earlier, QByteArray("earlier"));
    struct Case {
        const char* name;
        QString cell;   // the list's one cell
        QString target; // empty: the dialog is cancelled
        QString reason; // what the command's message gets; empty: none
        // 0 is a failed export.
        int result = 0; // -1: cancelled, which fails nothing
    };
    // The too-long cell fails with 0 and adds no reason; the missing folder adds why the file
    // could not be saved.
    const Case cases[] = {
        {"cancelled", QStringLiteral("a"), QString(), {}, -1},
        {"a folder that does not exist", QStringLiteral("a"), path(QStringLiteral("no/such/out.xlsx")),
         QStringLiteral("\n\n无法保存文件%1：文件或文件夹不存在").arg(path(QStringLiteral("no/such/out.xlsx")))},
        {"a text too long for a cell", QString(40000, QLatin1Char('9')), earlier, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        ListPage page(1);
        AddRow(page.list, {"1", c.cell});
        prompt->pushFile(c.target);
        EXPECT_EQ(page.ExportExcel(page.list, QStringLiteral("名册")), c.result);
        EXPECT_EQ(prompt->messages(), QStringList());
        // SaveFailedText puts the reason left by the failed export after the command's own text.
        EXPECT_EQ(qf::SaveFailedText(QStringLiteral("导出Excel文件失败")), QStringLiteral("导出Excel文件失败") + c.reason);
        EXPECT_EQ(ReadBytes(earlier), QByteArray("earlier"));
    }
    // No stray file is left beside the earlier one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.xlsx")});
}

TEST_F(ExcelList, ExportAppendsXlsxAndAsksAboutTheFileReallyWritten)
{
    ListPage page(1);
    AddRow(page.list, {"1", "a"});
    // The workbook that the name old.doc turns into already exists.
    const QString written = path(QStringLiteral("old.doc.xlsx"));
    WriteBytes(written, QByteArray("keep"));
    // No to replacing it: the dialog comes back, and is cancelled.
    prompt->pushFile(path(QStringLiteral("old.doc")));
    prompt->pushAnswer(Prompt::Answer::No);
    // Declining the replace returns -1, as for a cancel, and the existing file keeps its bytes.
    EXPECT_EQ(page.ExportExcel(page.list, QStringLiteral("名册")), -1);
    EXPECT_EQ(ReadBytes(written), QByteArray("keep"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("old.doc"))));
    // Yes: the workbook replaces it.
    prompt->clear();
    prompt->pushFile(path(QStringLiteral("old.doc")));
    prompt->pushAnswer(Prompt::Answer::Yes);
    EXPECT_EQ(page.ExportExcel(page.list, QStringLiteral("名册")), 1);
    // The question names old.doc.xlsx, the file really written, not the name the dialog returned.
    EXPECT_EQ(prompt->calls().at(1).text, QStringLiteral("old.doc.xlsx 已存在。\n要替换它吗?"));
    qf::WorkbookReader reader;
    ASSERT_TRUE(reader.open(written)) << reader.errorText().toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("old.doc"))));
}
