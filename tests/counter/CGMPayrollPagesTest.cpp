// The two counter payroll pages driven through their controls: the record
// checks keyed and imported, the "~|~" file read and written byte for byte,
// the limits, totals, the leave question, workbooks, the choosers of the
// inter-bank page and the encrypted-file button.
#include "counter/CGMKuaHangProxyPayrollDlg.h"
#include "counter/CGMProxyPayrollDlg.h"

#include "BankSideReader.h"
#include "CounterCryptoSupport.h"
#include "TypedFields.h"
#include "common/ListRows.h"
#include "common/PageTestSupport.h"
#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/ShellLink.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/OwnerDataList.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"
#include "vuvuv/BatchPageDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Answer = qf::Prompt::Answer;
using Kind = qf::ScriptedPrompt::Kind;

// Drives the intra-bank and inter-bank counter payroll pages through their control ids and checks
// list rows, total labels, written bytes and the calls a scripted prompt records. The prompt
// stands in for every dialog and question. The CounterPayrollPages fixture pins the clock,
// registers a top-view recorder and a bank chooser, loads the bank table and shows a fresh page
// for each test. PageKind carries what differs between the two pages. File names and answers must
// be pushed onto the prompt before the click that uses them, in the order the page asks.
// IntraPage, InterPage and EncryptedSave add checks for one page, or for the sealed file.
const QString kQuestion = QStringLiteral("信息尚未保存，是否导出保存?");
const QString kLimit = QStringLiteral("数据已超过代发工具文件保存上限条数!");
const QString kCellFormat = QStringLiteral("excel格式错误，请将单元格设置成文本格式");

// Text of the message shown after a text import: lines read, then lines taken, split by CR LF. For
// example, Summary(3, 1) gives "总共导入3条信息\r\n成功导入1条信息".
QString Summary(int read, int taken)
{
    return QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(read).arg(taken);
}

// The summary of a sheet read under its heading row.
QString SheetSummary(int read, int taken)
{
    // Workbook imports skip the sheet's first row, and their summary adds a note saying so. This
    // is why the workbook tests expect this text and not the plain Summary.
    return Summary(read, taken) + QStringLiteral("（第1行为标题行，未导入）");
}

// One sheet cell of a generated workbook.
struct Cell {
    // The type picks which libxlsxwriter call writes the cell. Text cells use only text and Number
    // cells only number. Date cells ignore both and always get the same fixed date.
    enum Type { Text, Number, Date } type = Text;
    QString text;
    double number = 0;
};

// Writes a workbook with one sheet: header row, then the rows given.
void WriteWorkbook(const QString& path, const QStringList& headers, const QList<QList<Cell>>& rows)
{
    // The path goes to the C API as UTF-8. ASSERT_NE returns from this void function, so a failed
    // create writes nothing and fails the test.
    lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
    ASSERT_NE(workbook, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    // Headers fill sheet row 0, so data row r lands on sheet row r + 1.
    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers.at(c).toUtf8().constData(), nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const Cell& cell = rows.at(r).at(c);
            // Sheet rows are 0-based here, but the page's notices count from 1 and include the
            // header. Data row 1 goes to sheet row 2, and the page reports it as "第3行".
            const lxw_row_t row = lxw_row_t(r + 1);
            if (cell.type == Cell::Text)
                worksheet_write_string(sheet, row, lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
            else if (cell.type == Cell::Number)
                worksheet_write_number(sheet, row, lxw_col_t(c), cell.number, nullptr);
            else {
                // A fixed date written with the yyyy-mm-dd format, so the cell holds a date value
                // rather than text.
                lxw_datetime date = {2024, 3, 15, 0, 0, 0};
                worksheet_write_datetime(sheet, row, lxw_col_t(c), &date, dateFormat);
            }
        }
    }
    // The file is only written on close; a write error fails the test here.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

// Wraps each string as a Text cell; an empty QString becomes an empty text cell.
QList<Cell> TextCells(const QStringList& texts)
{
    QList<Cell> cells;
    for (const QString& t : texts)
        cells << Cell{Cell::Text, t};
    return cells;
}

// What differs between the two pages for the tests that run on both.
struct PageKind {
    // Used only for test names, through PrintTo and the instantiation name generators.
    const char* name;
    std::function<CGMPayrollPageDlg*()> make;
    // The value the page posts to the top view when the leave question's save dialog is cancelled
    // (see LeaveQuestion).
    int code;
    // Record cap for text and workbook imports, keyed entry and the three save buttons.
    int limit;
    // List column count including the 序号 column: 5 for intra, 7 for inter. The tests use it to
    // find the amount column, which is 3 or 5.
    int columns;
    // A line of the page's file for record n with the amount.
    std::function<QString(int n, const QString& amount)> line;
    // Fills the form of a new record with the amount.
    std::function<void(const qf::test::BatchPageDriver&, const QString& amount)> fill;
    // Path under the fixture directory of a two-record file in the page's format.
    QString fixture;
    // Title that begins the file names the page proposes in its save dialogs.
    QString prefix;
};

// Test names show the page, never the bytes of the struct (they change from
// build to build).
void PrintTo(const PageKind& kind, std::ostream* os)
{
    *os << kind.name;
}

// Six-digit serial, name, an account of "62220000" plus n padded to four digits, the amount, an
// empty id field and a closing separator. IntraLine(7, "1.00") is
// "000007~|~张三~|~622200000007~|~1.00~|~~|~".
QString IntraLine(int n, const QString& amount)
{
    return QString::asprintf("%06d~|~", n) + QStringLiteral("张三~|~62220000%1~|~").arg(n, 4, 10, QLatin1Char('0'))
        + amount + QStringLiteral("~|~~|~");
}

// Serial, two fixed bank numbers, account "8888" plus n padded to four digits, the name, the
// amount, an empty remark and a closing separator. The .arg binds to the literal holding %1 before
// the concatenation.
QString InterLine(int n, const QString& amount)
{
    return QString::asprintf("%06d~|~", n) + QStringLiteral("301000000002~|~301000000022~|~8888%1~|~王五~|~")
               .arg(n, 4, 10, QLatin1Char('0'))
        + amount + QStringLiteral("~|~~|~");
}

// Intra page: post code 124, limit 10000, five columns. Its form takes the name in 1403, the
// account in 1404 and the amount in 1405.
const PageKind kIntra{"intra", [] { return new CGMProxyPayrollDlg; }, 124, 10000, 5, IntraLine,
                      [](const qf::test::BatchPageDriver& ui, const QString& amount) {
                          ui.Type(1403, QStringLiteral("张三"));
                          ui.Type(1404, QStringLiteral("6222000011112222"));
                          ui.Type(1405, amount);
                      },
                      QStringLiteral("counter/gm_proxy_payroll.txt"), QStringLiteral("行内代发工资")};

// The inter-bank form gets its bank numbers as a selected row would give them.
const PageKind kInter{"inter", [] { return new CGMKuaHangProxyPayrollDlg; }, 125, 2000, 7, InterLine,
                      [](const qf::test::BatchPageDriver& ui, const QString& amount) {
                          // The cast assumes that the window of control 1403 is the inter-bank
                          // page itself.
                          auto* page = static_cast<CGMKuaHangProxyPayrollDlg*>(ui.Find(1403)->window());
                          page->m_strReceivingBankNo = QStringLiteral("301000000002");
                          page->m_strPayeeBankNo = QStringLiteral("301000000022");
                          ui.Type(1403, QStringLiteral("王五"));
                          ui.Type(1404, QStringLiteral("88880001"));
                          ui.Type(1405, amount);
                      },
                      QStringLiteral("counter/gm_kuahang_payroll.txt"), QStringLiteral("跨行代发工资")};

// Parameterised over PageKind. Each test gets its own temporary app directory, scripted prompt,
// notice capture and page.
class CounterPayrollPages : public ::testing::TestWithParam<PageKind> {
protected:
    void SetUp() override
    {
        // Every time stamp the pages use comes from this clock, which is why proposed names end in
        // "20240315103005".
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        // The recorder becomes the top view, so PostedCodes can collect what the page posts to it.
        qf::RegisterShellViews(nullptr, &topView, nullptr);
        BankTable().clear();
        // QFile::copy does not overwrite an existing target, so this relies on each test's fresh
        // app directory having no system/roleid.txt yet.
        ASSERT_TRUE(QFile::copy(qf::test::FixturePath(QStringLiteral("vuvuv/kuahang_roleid.txt")),
                                Path(QStringLiteral("system/roleid.txt"))));
        // The bank table is cleared above and then loaded anew, so rows from an earlier test never
        // stay in it.
        qf::RefTableLoader::instance().loadTable(qf::RefTable::Banks);
        qf::RegisterTopViewChoosers(&bankChooser, nullptr, nullptr);
        // The page is created only after the clock, views, bank table and chooser are in place.
        page.reset(GetParam().make());
        ui.SetPage(page.get());
        ASSERT_TRUE(qf::test::ShowPage(page.get()));
    }
    void TearDown() override
    {
        // The page is destroyed first, while the views and choosers it was created with are still
        // registered.
        page.reset();
        qf::RegisterTopViewChoosers(nullptr, nullptr, nullptr);
        qf::RegisterShellViews(nullptr, nullptr, nullptr);
        BankTable().clear();
        qf::Clock::reset();
    }

    // 1227 is the page's record list.
    CListControl* List() const { return ui.List(1227); }
    QStringList Row(int row) const { return ui.Row(row, 1227); }
    int Rows() const { return List()->GetItemCount(); }
    QString Path(const QString& name) const { return appDir.filePath(name); }
    // Delivers the events posted to the recorder, then takes its received codes and empties them.
    // Each call therefore returns only the codes posted since the previous call.
    QList<long long> PostedCodes()
    {
        QCoreApplication::sendPostedEvents(&topView);
        return std::exchange(topView.received, {});
    }
    // One record through the form: 新增 (1229), the page's filler, then 确定 (1230).
    void Key(const QString& amount) const
    {
        ui.Click(1229);
        GetParam().fill(ui, amount);
        ui.Click(1230);
    }
    void WriteText(const QString& path, const QString& text) const
    {
        // Files are written in the page's ANSI encoding, so the bytes match what its reader
        // expects.
        qf::test::WriteBytes(path, qf::AnsiCodec::encode(text));
    }
    // A file of n records of 1.00, CR LF.
    QString Records(int n) const
    {
        QString text;
        for (int i = 1; i <= n; ++i)
            text += GetParam().line(i, QStringLiteral("1.00")) + QStringLiteral("\r\n");
        return text;
    }
    // 打开TXT on a file, the unsaved question (if any) answered No.
    void Open(const QString& path)
    {
        // The page asks its unsaved question before the file dialog only when modified. Pushing
        // the No only then keeps the queue in step with the questions the page actually asks.
        if (page->Modified())
            prompt->pushAnswer(Answer::No);
        prompt->pushFile(path);
        ui.Click(1235);
    }

    // Members are destroyed in reverse order, so ui and page go before the recorder, chooser,
    // prompt and directory they use.
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
    qf::test::PageMessageRecorder topView{WM_PAGE_SHOWN};
    CBankChooseDlg bankChooser;
    std::unique_ptr<CGMPayrollPageDlg> page;
    qf::test::BatchPageDriver ui;
};

TEST_P(CounterPayrollPages, FixtureReadAndWrittenByteForByte)
{
    const PageKind& kind = GetParam();
    // The fixture's bytes are kept so the saved file can be compared with them exactly.
    const QByteArray fixture = qf::test::ReadBytes(qf::test::FixturePath(kind.fixture));
    Open(qf::test::FixturePath(kind.fixture));
    // Opening a file does not mark the page modified, so Open pushes no answer here.
    EXPECT_EQ(prompt->messages(), QStringList{Summary(2, 2)});
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Row(0).value(0), QStringLiteral("000001"));
    // After an import the count label uses three spaces before 笔. The empty page shows "0  笔" with
    // two.
    EXPECT_EQ(ui.Label(1433), QStringLiteral("2   笔"));
    EXPECT_FALSE(page->Modified());

    // 保存为TXT proposes "<title>-柜面--<time>" and writes the same bytes.
    const QString out = Path(QStringLiteral("out.txt"));
    // The save dialog comes before the confirmation, so the file is pushed before the Yes.
    prompt->clear();
    prompt->pushFile(out);
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1241);
    // Guards the at(0) below; call 0 is the save dialog.
    ASSERT_GE(prompt->calls().size(), 1);
    EXPECT_EQ(prompt->calls().at(0).proposedName, kind.prefix + QStringLiteral("-柜面--20240315103005"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + out, QStringLiteral("导出成功")}));
    EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("QuillfastTool")) << "the writer speaks under the program's title";
    EXPECT_EQ(qf::test::ReadBytes(out), fixture);

    // Read back: every field as it was.
    const QList<QStringList> before = {Row(0), Row(1)};
    const QString total = ui.Label(1435);
    // The save left the page unmodified, so Open pushes no No and the file dialog takes "out".
    Open(out);
    EXPECT_EQ((QList<QStringList>{Row(0), Row(1)}), before);
    EXPECT_EQ(ui.Label(1435), total);
}

TEST_P(CounterPayrollPages, ReaderCases)
{
    const PageKind& kind = GetParam();
    const QString good = kind.line(1, QStringLiteral("1.00"));
    // Inserting 1100 characters just before the closing "~|~" stretches the empty last field until
    // the line is far past 1023 bytes.
    QString tooLong = good;
    tooLong.insert(tooLong.size() - 3, QString(1100, QLatin1Char('x')));
    struct Case {
        const char* name;
        QString text;
        int result;
        int rows;
        QStringList messages;
    };
    const Case cases[] = {
        {"closing separator missing", good.chopped(3) + "\r\n", -4, 0, {QStringLiteral("第1行文件格式错误,导入失败!")}},
        {"extra separator", good + QStringLiteral("x~|~\r\n"), -4, 0, {QStringLiteral("第1行文件格式错误,导入失败!")}},
        {"LF only, blank line inside",
         good + "\n" + kind.line(2, QStringLiteral("2")) + "\n\n" + kind.line(3, QStringLiteral("3.5")) + "\n", 3, 3,
         {Summary(3, 3)}},
        {"abc refused, reading goes on",
         kind.line(1, QStringLiteral("abc")) + "\r\n" + kind.line(2, QStringLiteral("12.345")) + "\r\n" + good + "\r\n",
         1, 1,
         {QStringLiteral("第1条数据，金额格式错误"), QStringLiteral("第2条数据，金额格式错误，最多保留2位小数"), Summary(3, 1)}},
        {"zero", kind.line(1, QStringLiteral("0")) + "\r\n", 0, 0,
         {QStringLiteral("第1条数据，转账金额必须大于0"), Summary(1, 0)}},
        {"line over 1023 bytes", good + "\r\n" + tooLong + "\r\n", -4, 1, {QStringLiteral("第2行文件格式错误,导入失败!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("case.txt"));
        WriteText(path, c.text);
        prompt->clear();
        const int before = Rows();
        // Called directly, so the open button's unsaved question never comes up between cases.
        EXPECT_EQ(page->ImportTxt(List(), path, 3, nullptr, nullptr), c.result);
        EXPECT_EQ(prompt->messages(), c.messages);
        // An import that takes no record leaves the list as it was.
        EXPECT_EQ(Rows(), c.rows > 0 ? c.rows : before);
    }
    // Amounts come in with two decimals.
    WriteText(Path(QStringLiteral("amounts.txt")), kind.line(1, QStringLiteral("2")) + "\r\n" + kind.line(2, QStringLiteral(".5")) + "\r\n");
    page->ImportTxt(List(), Path(QStringLiteral("amounts.txt")), 3, nullptr, nullptr);
    // Amount column of a list row: after 序号, name and account for intra, and after 序号, two bank
    // numbers, account and name for inter.
    const int amount = kind.columns == 5 ? 3 : 5;
    EXPECT_EQ(Row(0).value(amount), QStringLiteral("2.00"));
    EXPECT_EQ(Row(1).value(amount), QStringLiteral("0.50"));
    // The total is 2.00 + 0.50 = 2.50.
    EXPECT_EQ(ui.Label(1435), QStringLiteral("2.50   元"));
}

TEST_P(CounterPayrollPages, RecordLimitOnImportAndEntry)
{
    const PageKind& kind = GetParam();
    const QString path = Path(QStringLiteral("many.txt"));
    // limit + 1 records: 10001 lines for intra, 2001 for inter.
    WriteText(path, Records(kind.limit + 1));
    Open(path);
    EXPECT_EQ(Rows(), kind.limit);
    EXPECT_EQ(prompt->messages(), QStringList{}) << "no summary";
    EXPECT_EQ(notice.text(), QStringLiteral("数据已超过代发工具文件保存上限条数!导入终止!"));
    // The last row kept is record number limit, for example "010000" for intra, so only the excess
    // line is dropped.
    EXPECT_EQ(Row(kind.limit - 1).value(0), QString::asprintf("%06d", kind.limit));

    // 新增 then 确定: the pending row counts.
    Key(QStringLiteral("5.00"));
    // The list is full, so 确定 refuses the new record with kLimit.
    EXPECT_EQ(prompt->messages(), QStringList{kLimit});
    // 取消 (1232) drops the pending row; the count stays at the limit.
    ui.Click(1232);
    EXPECT_EQ(Rows(), kind.limit);
    EXPECT_EQ(ui.Label(1433), QStringLiteral("%1   笔").arg(kind.limit));
}

TEST_P(CounterPayrollPages, SaveButtonsRefuseEmptyAndOverfullLists)
{
    const QString empty = QStringLiteral("代发信息为空,请先添加代发信息后再保存");
    // 1241 saves as TXT, 1244 as EXCEL and 1236 as the encrypted file. An empty list gets the same
    // refusal from all three.
    for (int id : {1241, 1244, 1236}) {
        prompt->clear();
        ui.Click(id);
        EXPECT_EQ(prompt->messages(), QStringList{empty}) << id;
    }
    // More rows than the limit, as no import or entry would leave them.
    QVector<QStringList> rows;
    // i runs from 0 to limit inclusive, so the list gets limit + 1 rows, for example 2001 for
    // inter.
    for (int i = 0; i <= GetParam().limit; ++i)
        rows << QStringList(GetParam().columns, QStringLiteral("1"));
    qf::test::AppendShown(page->Document(), rows);
    const QList<QPair<int, QString>> cases = {
        {1241, QStringLiteral("数据数量已超过代发工具文件保存上限条数!")},
        {1244, kLimit},
        {1236, QStringLiteral("数据数量已超过代发工具文件保存上限条!")},
    };
    for (const auto& [id, text] : cases) {
        prompt->clear();
        ui.Click(id);
        EXPECT_EQ(prompt->messages(), QStringList{text}) << id;
        // A single prompt call means the refusal came before any file dialog.
        EXPECT_EQ(prompt->calls().size(), 1) << "no dialog";
    }
}

TEST_P(CounterPayrollPages, EncryptedSaveThatWroteNothingLeavesTheBatchUnsaved)
{
    Key(QStringLiteral("1.00"));
    ASSERT_EQ(Rows(), 1);
    prompt->clear();
    ui.Click(1236);
    // No bank certificate in the store.
    ASSERT_EQ(prompt->messages().size(), 1);
    // The plain fixture puts no certificate into the app directory, so the encrypted save stops at
    // this message.
    EXPECT_TRUE(prompt->messages().at(0).startsWith(
        QStringLiteral("读取澜屿密楔信息失败,请插入代发工资的密楔,并重新安装密楔驱动程序\n\n证书文件夹")));
    EXPECT_TRUE(page->Modified());
    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    // ConfirmLeave returns -1 when the question is cancelled, and the page stays.
    EXPECT_EQ(page->ConfirmLeave(), -1);
    EXPECT_EQ(prompt->messages(), QStringList{kQuestion});
}

TEST_P(CounterPayrollPages, FullDiskSavesAreRefusedAndKeepTheOldFiles)
{
    Key(QStringLiteral("1.00"));
    const QString text = Path(QStringLiteral("out.txt"));
    const QString book = Path(QStringLiteral("out.xlsx"));
    qf::test::WriteBytes(text, "old");
    qf::test::WriteBytes(book, "old");
    prompt->clear();
    // The order the page uses: TXT file, its confirmation, workbook file, its confirmation, then
    // the replace question for the existing workbook.
    prompt->pushFile(text);
    prompt->pushAnswer(Answer::Yes);
    prompt->pushFile(book);
    prompt->pushAnswer(Answer::Yes);
    prompt->pushAnswer(Answer::Yes); // replace the old workbook
    {
        // Both saves run while DiskFull is in scope.
        qf::test::DiskFull full;
        ui.Click(1241);
        ui.Click(1244);
    }
    const QStringList messages = prompt->messages();
    // Five messages in all. Only the text failure at index 1 and the workbook failure at index 4
    // are checked by position.
    ASSERT_EQ(messages.size(), 5) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages.at(1), QStringLiteral("导出文本文件失败\n\n无法保存文件%1：文件过大").arg(text));
    // The workbook is built in memory first, which the size limit stops.
    EXPECT_EQ(messages.at(4), QStringLiteral("导出Excel文件失败"));
    EXPECT_EQ(qf::test::ReadBytes(text), QByteArray("old"));
    EXPECT_EQ(qf::test::ReadBytes(book), QByteArray("old"));
    // Neither failed save counts as saving the batch.
    EXPECT_TRUE(page->Modified());
}

TEST_P(CounterPayrollPages, TypingStopsAtTheNamesTwentyBytesAndThirtyDigitsOfAnAccount)
{
    ui.Click(1229);
    // Ten Chinese characters and twenty Latin letters both fill the name's twenty bytes, so the
    // eleventh character or twenty-first letter is dropped. The account keeps thirty of
    // thirty-five digits.
    qf::test::ExpectTypedFields(page.get(), {{1403, QStringLiteral("张三李四王五赵六钱七孙八"), QStringLiteral("张三李四王五赵六钱七")},
                                             {1403, QStringLiteral("abcdefghijklmnopqrstuv"), QStringLiteral("abcdefghijklmnopqrst")},
                                             {1404, QString(35, QLatin1Char('1')), QString(30, QLatin1Char('1'))}});
}

TEST_P(CounterPayrollPages, FileButtonsStayOfferedDuringAnEntryAndAnEdit)
{
    // The five file buttons: 打开EXCEL, 保存为EXCEL, 打开TXT, 保存为TXT and the encrypted save.
    // EnabledControls returns the enabled ones in the order asked.
    const QList<int> fileButtons = {1237, 1244, 1235, 1241, 1236};
    Key(QStringLiteral("1.00"));
    ui.Click(1229);
    EXPECT_EQ(qf::test::EnabledControls(page.get(), {1237, 1244, 1235, 1241, 1236}), fileButtons) << "entry";
    ui.Click(1232);
    List()->ClearSelection();
    List()->SetItemSelected(0, true);
    // 修改 (1231) opens the selected row 0 for editing.
    ui.Click(1231);
    EXPECT_EQ(qf::test::EnabledControls(page.get(), {1237, 1244, 1235, 1241, 1236}), fileButtons) << "edit";

    // 保存为TXT during the edit asks about the record first; 放弃 drops the
    // edit and the rows are written as they stand.
    prompt->clear();
    prompt->pushFile(Path(QStringLiteral("during.txt")));
    prompt->pushAnswer(Answer::Discard);
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1241);
    EXPECT_EQ(qf::test::ReadBytes(Path(QStringLiteral("during.txt"))),
              qf::AnsiCodec::encode(Row(0).join(QStringLiteral("~|~")) + QStringLiteral("~|~\r\n")));
}

TEST_P(CounterPayrollPages, TotalsFollowDeletesAndEdits)
{
    for (const QString& amount : {QStringLiteral("1.10"), QStringLiteral("2.20"), QStringLiteral("3.30"),
                                  QStringLiteral("4.40")})
        Key(amount);
    List()->ClearSelection();
    List()->SetItemSelected(0, true);
    List()->SetItemSelected(2, true);
    // The delete's confirmation is answered Yes before the click.
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1233);
    ASSERT_EQ(Rows(), 2);
    // Rows 0 and 2 (1.10 and 3.30) are gone. The remaining rows are renumbered, so the old fourth
    // record is now 000002.
    EXPECT_EQ(Row(1).value(0), QStringLiteral("000002"));
    List()->ClearSelection();
    List()->SetItemSelected(0, true);
    ui.Click(1231);
    ui.Type(1405, QStringLiteral("10"));
    ui.Click(1230);
    const int amount = GetParam().columns == 5 ? 3 : 5;
    EXPECT_EQ(Row(0).value(amount), QStringLiteral("10.00"));
    EXPECT_EQ(ui.Label(1433), QStringLiteral("2   笔"));
    // After the edit the total is 10.00 + 4.40 = 14.40.
    EXPECT_EQ(ui.Label(1435), QStringLiteral("14.40   元"));
    EXPECT_TRUE(page->Modified());

    prompt->pushAnswer(Answer::No);
    // No at the leave question returns 0 and empties the page. The labels go back to their
    // two-space empty form.
    EXPECT_EQ(page->ConfirmLeave(), 0);
    EXPECT_EQ(ui.Label(1433), QStringLiteral("0  笔"));
    EXPECT_EQ(ui.Label(1435), QStringLiteral("0.00  元"));
}

TEST_P(CounterPayrollPages, LeaveQuestion)
{
    const PageKind& kind = GetParam();
    Key(QStringLiteral("1.00"));
    // Yes, the dialog cancelled: the page stays and tells the top view its
    // own code; nothing failed.
    prompt->pushAnswer(Answer::Yes);
    EXPECT_EQ(page->ConfirmLeave(), -1);
    EXPECT_EQ(prompt->messages(), QStringList{kQuestion});
    // Call 0 is the question and call 1 the save dialog. The name proposed there carries only the
    // date, unlike 保存为TXT's full time stamp.
    EXPECT_EQ(prompt->calls().at(1).proposedName, kind.prefix + QStringLiteral("-柜面--20240315"));
    EXPECT_EQ(PostedCodes(), QList<long long>{kind.code});
    EXPECT_EQ(Rows(), 1);

    // A cancelled 保存为TXT keeps the question armed.
    prompt->clear();
    // Nothing is pushed, so the file dialog is cancelled.
    ui.Click(1241);
    EXPECT_TRUE(page->Modified());

    // The writer's own dialog: "x.TXT" gets ".txt".
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    prompt->pushFile(Path(QStringLiteral("x.TXT")));
    prompt->pushAnswer(Answer::No); // none: the leave goes on
    EXPECT_EQ(page->ConfirmLeave(), 0);
    EXPECT_EQ(prompt->messages(), (QStringList{kQuestion, QStringLiteral("导出成功")})) << "one save, one success";
    // Rows 0 below shows that the save and the leave both went through.
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("x.TXT.txt"))));
    EXPECT_EQ(Rows(), 0);

    // After 保存为TXT the question's Yes writes there without a dialog.
    Key(QStringLiteral("1.00"));
    const QString chosen = Path(QStringLiteral("chosen.txt"));
    prompt->clear();
    prompt->pushFile(chosen);
    prompt->pushAnswer(Answer::Yes);
    // This save remembers "chosen" as the batch's file.
    ui.Click(1241);
    Key(QStringLiteral("2.00"));
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    EXPECT_EQ(page->ConfirmLeave(), 0);
    EXPECT_EQ(prompt->messages(), (QStringList{kQuestion, QStringLiteral("导出成功")})) << "one save, one success";
    // No SaveFile call means no dialog was shown.
    for (const auto& call : prompt->calls())
        EXPECT_NE(call.kind, Kind::SaveFile);
    const QByteArray written = qf::test::ReadBytes(chosen);
    EXPECT_TRUE(written.startsWith("000001~|~")) << written.constData();
    // Two CR LF means two records: the one saved before and the 2.00 record keyed after.
    EXPECT_EQ(qf::test::ReadBytes(chosen).count("\r\n"), 2);
}

TEST_P(CounterPayrollPages, WorkbookRoundTripAndStops)
{
    const PageKind& kind = GetParam();
    // Both rows of the fixture become the reference for the round trip.
    Open(qf::test::FixturePath(kind.fixture));
    const QList<QStringList> rows = {Row(0), Row(1)};
    const QString path = Path(QStringLiteral("book.xlsx"));
    prompt->clear();
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1244);
    // The workbook save reports success with the file's name, unlike the text save's plain
    // message.
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("保存 book.xlsx 成功"));
    EXPECT_FALSE(page->Modified());

    qf::WorkbookReader reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.sheetName(), QStringLiteral("TestSheet"));
    QStringList headers;
    // Header cells are read from 1-based column 1 up to columns - 1. That gives four for intra and
    // six for inter, because the workbook carries no 序号 column.
    for (int c = 1; c < kind.columns; ++c)
        headers << reader.cell(1, c).text;
    EXPECT_EQ(headers, kind.columns == 5
                           ? (QStringList{QStringLiteral("收方账户户名"), QStringLiteral("收方账号"),
                                          QStringLiteral("金额(元)"), QStringLiteral("身份证号(可为空)")})
                           : (QStringList{QStringLiteral("接收行行号"), QStringLiteral("收款人开户行行号"),
                                          QStringLiteral("收款人账号"), QStringLiteral("收方人名称"),
                                          QStringLiteral("金额(元)"), QStringLiteral("附言(可为空)")}));
    // Cell (2, 1) is the first data row's first column. It equals the list's column 1, one to the
    // right because of 序号.
    EXPECT_EQ(reader.cell(2, 1).text, rows.at(0).value(1)) << "no apostrophe in the cell";

    prompt->clear();
    prompt->pushFile(path);
    // After the workbook save the page is unmodified, so 打开EXCEL shows no question.
    ui.Click(1237);
    EXPECT_EQ(prompt->messages(), QStringList{SheetSummary(2, 2)});
    EXPECT_EQ((QList<QStringList>{Row(0), Row(1)}), rows);
    EXPECT_FALSE(page->Modified());
}

TEST_P(CounterPayrollPages, WorkbookCellsThatRefuseOrStop)
{
    const PageKind& kind = GetParam();
    const bool intra = kind.columns == 5;
    // Sheet rows have no 序号, so a sheet column plus one gives the list column, as used in amount +
    // 1 below.
    const QStringList good = intra ? QStringList{QStringLiteral("张三"), QStringLiteral("6222000011112222"),
                                                 QStringLiteral("1.5"), QString()}
                                   : QStringList{QStringLiteral("301000000002"), QStringLiteral("301000000022"),
                                                 QStringLiteral("88880001"), QStringLiteral("王五"),
                                                 QStringLiteral("1.5"), QString()};
    const int account = intra ? 1 : 2;
    const int amount = intra ? 2 : 4;
    QList<Cell> numberAccount = TextCells(good);
    // The account as a numeric cell; the page refuses it with the text-format notice.
    numberAccount[account] = Cell{Cell::Number, QString(), 6222000011112222.0};
    QList<Cell> numberAmount = TextCells(good);
    // The amount as a numeric cell is accepted: 12.5 is shown as 12.50.
    numberAmount[amount] = Cell{Cell::Number, QString(), 12.5};
    QList<Cell> date = TextCells(good);
    // A date in the first column: the name for intra, the receiving bank number for inter.
    date[0] = Cell{Cell::Date, QString(), 0};
    const QString path = Path(QStringLiteral("cells.xlsx"));
    WriteWorkbook(path, {QStringLiteral("h")}, {TextCells(good), numberAccount, numberAmount});

    prompt->pushFile(path);
    ui.Click(1237);
    // The refused account row is data row 1, sheet row 3 counting the header.
    EXPECT_EQ(notice.text(), QStringLiteral("第3行，") + kCellFormat);
    ASSERT_EQ(Rows(), 2) << "the 16-digit numeric account is refused";
    EXPECT_EQ(Row(0).value(amount + 1), QStringLiteral("1.50"));
    EXPECT_EQ(Row(1).value(amount + 1), QStringLiteral("12.50"));
    // The total is 1.50 + 12.50 = 14.00.
    EXPECT_EQ(ui.Label(1435), QStringLiteral("14.00   元"));

    // A date after them ends the import and fails it: no summary, and the
    // list and its totals are the ones read before.
    WriteWorkbook(path, {QStringLiteral("h")}, {TextCells(good), numberAccount, numberAmount, date, TextCells(good)});
    prompt->clear();
    // The two rows read before left the page modified, so its unsaved question comes first.
    prompt->pushAnswer(qf::Prompt::Answer::No); // 信息尚未保存: not saved first
    prompt->pushFile(path);
    ui.Click(1237);
    // The notice lists every refused row: the number's, then the date's.
    EXPECT_EQ(notice.text(), QStringLiteral("第3行，") + kCellFormat + QStringLiteral("\r\n第5行，") + kCellFormat);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")})
        << "the date ends the import without a summary";
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Row(1).value(amount + 1), QStringLiteral("12.50"));
    EXPECT_EQ(ui.Label(1435), QStringLiteral("14.00   元"));
}

TEST_P(CounterPayrollPages, WorkbookLimit)
{
    const PageKind& kind = GetParam();
    QList<QList<Cell>> rows;
    for (int i = 0; i <= kind.limit; ++i) {
        // Accounts differ by i so no two rows are equal. The id or remark column is left out.
        rows << (kind.columns == 5 ? TextCells({QStringLiteral("张三"), QString::number(6222000000000000LL + i),
                                                QStringLiteral("1.00")})
                                   : TextCells({QStringLiteral("301000000002"), QStringLiteral("301000000022"),
                                                QString::number(88880000 + i), QStringLiteral("王五"),
                                                QStringLiteral("1.00")}));
    }
    const QString path = Path(QStringLiteral("many.xlsx"));
    WriteWorkbook(path, {QStringLiteral("h")}, rows);
    prompt->pushFile(path);
    ui.Click(1237);
    // The workbook notice ends without the "!" the text import's notice has.
    EXPECT_EQ(notice.text(), QStringLiteral("数据已超过代发工具文件保存上限条数!导入终止"));
    // The summary counts the rows it took before stopping, limit read and limit taken.
    EXPECT_EQ(prompt->messages(), QStringList{SheetSummary(kind.limit, kind.limit)});
    EXPECT_EQ(Rows(), kind.limit);
}

// Both subclasses are instantiated with one kind each at the end, so a page-specific test runs
// only against its own page.
class IntraPage : public CounterPayrollPages {};
class InterPage : public CounterPayrollPages {
protected:
    // The cast is valid because InterPage is only instantiated with kInter.
    CGMKuaHangProxyPayrollDlg* Page() const { return static_cast<CGMKuaHangProxyPayrollDlg*>(page.get()); }
    QString Field(int id) const { return ui.Find<QLineEdit>(id)->text(); }
    // 浏览...: the first payee the chooser offers.
    void ChooseFirstPayee() const
    {
        qf::test::WithModalDialog(
            [](QDialog* dialog) {
                auto* list = dialog->findChild<CListControl*>(QStringLiteral("1410"));
                if (list->GetItemCount() > 0)
                    list->SetItemSelected(0, true);
                if (list->GetFirstSelected() < 0)
                    dialog->reject();
                else
                    dialog->accept();
            },
            [this] { ui.Click(1061); });
    }
    // 查找: the bank with the number among those the chooser lists.
    void ChooseBank(const QString& number) const
    {
        qf::test::WithModalDialog(
            [number](QDialog* dialog) {
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("1412")), Qt::LeftButton);
                auto* list = dialog->findChild<qf::OwnerDataList*>(QStringLiteral("1411"));
                for (int r = 0; r < list->GetItemCount(); ++r) {
                    if (list->GetItemText(r, 0) == number)
                        list->SetItemSelected(r, true);
                }
                if (list->GetFirstSelected() < 0)
                    dialog->reject();
                else
                    dialog->accept();
            },
            [this] { ui.Click(1063); });
    }
};

// All twelve buttons, in the order EnabledControls reports them.
constexpr std::initializer_list<int> kButtons = {1229, 1232, 1231, 1233, 1230, 1239, 1237, 1244, 1235, 1241, 1236, 1242};

TEST_P(IntraPage, OpensWithItsFormListAndButtons)
{
    EXPECT_EQ(page->objectName(), QStringLiteral("CGMProxyPayrollDlg"));
    EXPECT_EQ(ui.Label(1426), QStringLiteral("首页--柜面相关业务--本行代发工资"));
    EXPECT_EQ(ui.Find<QGroupBox>(1427)->title(), QStringLiteral("柜面代发信息"));
    const QList<QPair<int, QString>> labels = {
        {1428, QStringLiteral("收方账户户名：")}, {1430, QStringLiteral("收方账号：")}, {1429, QStringLiteral("金额：")},
        {1431, QStringLiteral("身份证号：")},     {1432, QStringLiteral("总笔数:")},     {1433, QStringLiteral("0  笔")},
        {1434, QStringLiteral("总金额:")},        {1435, QStringLiteral("0.00  元")},
    };
    for (const auto& [id, text] : labels)
        EXPECT_EQ(ui.Label(id), text) << id;
    EXPECT_TRUE(ui.Label(1567).startsWith(QStringLiteral("温馨提示：\r\n1、每次最多支持1万笔数据的文件上传。")));
    const QList<QPair<int, QString>> buttons = {
        {1229, QStringLiteral("新增")},      {1232, QStringLiteral("取消")},        {1231, QStringLiteral("修改")},
        {1233, QStringLiteral("删除")},      {1230, QStringLiteral("确定")},        {1239, QStringLiteral("退出")},
        {1237, QStringLiteral("打开EXCEL")}, {1244, QStringLiteral("保存为EXCEL")}, {1235, QStringLiteral("打开TXT")},
        {1241, QStringLiteral("保存为TXT")}, {1236, QStringLiteral("保存为加密文件（.M）")}};
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(ui.Find<QPushButton>(id)->text(), text) << id;
    EXPECT_FALSE(ui.Visible(1242));
    QStringList headers;
    for (int c = 0; c < List()->Model()->columnCount(); ++c)
        headers << List()->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("序号"), QStringLiteral("收方账户户名"), QStringLiteral("收方账号"),
                                    QStringLiteral("金额（元）"), QStringLiteral("身份证号（可为空）")}));
    // On open only 新增, 退出 and the five file buttons are enabled.
    EXPECT_EQ(qf::test::EnabledControls(page.get(), kButtons), (QList<int>{1229, 1239, 1237, 1244, 1235, 1241, 1236}));

    // An entry: all five file buttons stay offered.
    ui.Click(1229);
    // During an entry 新增, 修改, 删除 and 退出 are off, and 取消 and 确定 are on.
    EXPECT_EQ(qf::test::EnabledControls(page.get(), kButtons), (QList<int>{1232, 1230, 1237, 1244, 1235, 1241, 1236}));
    ui.Type(1405, QStringLiteral("0"));
    ui.Type(1403, QStringLiteral("张三"));
    // The blanks around the account are trimmed: the row holds "6222".
    ui.Type(1404, QStringLiteral(" 6222 "));
    prompt->clear();
    ui.Click(1230);
    // The record's number counts the pending row, so this first record is 第1条.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第1条数据，转账金额必须大于0")});
    ui.Type(1405, QStringLiteral("8"));
    ui.Click(1230);
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("000001"), QStringLiteral("张三"), QStringLiteral("6222"),
                                   QStringLiteral("8.00"), QString()}));
}

TEST_P(IntraPage, TwoKeyedRecordsSavedAsTheFixtureAndOpenedAgain)
{
    // These two records are exactly the fixture's content: the save below must match its bytes.
    const QList<QStringList> records = {
        {QStringLiteral("张三"), QStringLiteral("6222000011112222"), QStringLiteral("1500"), QStringLiteral("11010519491231002X")},
        {QStringLiteral("李四"), QStringLiteral("6222000033334444"), QStringLiteral("20.5"), QString()},
    };
    for (const QStringList& r : records) {
        ui.Click(1229);
        ui.Type(1403, r.at(0));
        ui.Type(1404, r.at(1));
        ui.Type(1405, r.at(2));
        ui.Type(1406, r.at(3));
        ui.Click(1230);
    }
    const QString name = QStringLiteral("行内代发工资-柜面--20240315103005.txt");
    prompt->pushFile(Path(name));
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1241);
    // The proposed name is the file name above without ".txt".
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("行内代发工资-柜面--20240315103005"));
    EXPECT_EQ(qf::test::ReadBytes(Path(name)), qf::test::ReadBytes(qf::test::FixturePath(GetParam().fixture)));

    const QList<QStringList> keyed = {Row(0), Row(1)};
    Open(Path(name));
    EXPECT_EQ((QList<QStringList>{Row(0), Row(1)}), keyed);
    EXPECT_EQ(ui.Label(1433), QStringLiteral("2   笔"));
    // The total is 1500 + 20.50 = 1520.50.
    EXPECT_EQ(ui.Label(1435), QStringLiteral("1520.50   元"));
}

TEST_P(InterPage, ChoosersFillTheBankFieldsAndNewEmptiesThem)
{
    // One saved payee line for the 浏览... chooser to offer.
    qf::test::WriteBytes(Path(QStringLiteral("system/recacc.txt")),
                         qf::AnsiCodec::encode(QStringLiteral("|88880009|孙七|东岭银行城南支行|301000000022|0|1|301000000002|0|\r\n")));
    ui.Click(1229);
    EXPECT_TRUE(ui.Enabled(1061));
    EXPECT_TRUE(ui.Enabled(1063));
    // The bank name field 1034 is not enabled for typing; only the choosers fill it.
    EXPECT_FALSE(ui.Enabled(1034));
    ChooseFirstPayee();
    EXPECT_EQ(Field(1404), QStringLiteral("88880009"));
    EXPECT_EQ(Field(1403), QStringLiteral("孙七"));
    EXPECT_EQ(Field(1034), QStringLiteral("东岭银行城南支行"));
    ui.Type(1405, QStringLiteral("3"));
    ui.Click(1230);
    // The row takes both bank numbers from the chosen payee's line.
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("000001"), QStringLiteral("301000000002"), QStringLiteral("301000000022"),
                                   QStringLiteral("88880009"), QStringLiteral("孙七"), QStringLiteral("3.00"), QString()}));

    // 新增 forgets the bank of the payee before: without a choice the record is refused.
    ui.Click(1229);
    EXPECT_EQ(Field(1034), QString());
    ui.Type(1403, QStringLiteral("周八"));
    ui.Type(1404, QStringLiteral("88880010"));
    ui.Type(1405, QStringLiteral("4"));
    prompt->clear();
    ui.Click(1230);
    // This is the second record, hence 第2条.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第2条数据，接收行行号不能为空")});

    // 查找: the second of two banks of one name gives its own clearing number.
    ChooseBank(QStringLiteral("301000000022"));
    EXPECT_EQ(Field(1034), QStringLiteral("东岭银行城南支行"));
    ui.Click(1230);
    // Columns 1 and 2 of the second row are the receiving and payee bank numbers set by 查找.
    EXPECT_EQ(Row(1).mid(1, 2), (QStringList{QStringLiteral("301000000002"), QStringLiteral("301000000022")}));
}

TEST_P(InterPage, SelectedRowShowsItsBankNameOrNumber)
{
    const QString path = Path(QStringLiteral("rows.txt"));
    WriteText(path, InterLine(1, QStringLiteral("1.00")) + QStringLiteral("\r\n")
                        + QStringLiteral("000002~|~999999999991~|~999999999999~|~1~|~甲~|~2.00~|~~|~\r\n"));
    Open(path);
    ASSERT_EQ(Rows(), 2);
    List()->ClearSelection();
    List()->SetItemSelected(1, true);
    // Without a table entry, the field shows the payee bank number itself.
    EXPECT_EQ(Field(1034), QStringLiteral("999999999999"));
    List()->ClearSelection();
    List()->SetItemSelected(0, true);
    // The first row's number is in the table, so its bank's name is shown.
    EXPECT_EQ(Field(1034), QStringLiteral("东岭银行城南支行"));
    EXPECT_EQ(Field(1403), QStringLiteral("王五"));
}

// A remark pasted past what the form reads back is told by the form, before
// any record check, and the entry stays open.
TEST_P(InterPage, OverLongRemarkIsToldByTheForm)
{
    ui.Click(1229);
    GetParam().fill(ui, QStringLiteral("1"));
    // 61 characters, one over the 60 the message names.
    ui.Type(1559, QString(61, QLatin1Char('x')));
    prompt->clear();
    ui.Click(1230);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("输入的字符请不要多于 60 个。")});
    // The focus goes back to the remark field so it can be corrected.
    EXPECT_EQ(page->focusWidget(), ui.Find(1559));
    EXPECT_TRUE(ui.Enabled(1230));
    EXPECT_EQ(Row(0).value(4), QString()) << "nothing written into the pending row";
}

TEST_P(InterPage, AmountAndRemarkStandLeftTheOtherColumnsCentred)
{
    const QString path = Path(QStringLiteral("one.txt"));
    WriteText(path, QStringLiteral("000001~|~301000000002~|~301000000022~|~1~|~甲~|~2.00~|~附~|~\r\n"));
    Open(path);
    ASSERT_EQ(Rows(), 1);
    // No row is selected, so the cells are drawn in their normal colours for the darkness test
    // below.
    List()->ClearSelection();
    // How far the cell's text lies from the cell's left and right edges.
    const auto margins = [&](int column) {
        const QModelIndex index = List()->Model()->index(0, column);
        List()->scrollTo(index);
        const QImage shot = List()->viewport()->grab().toImage();
        // Shrunk inward so the cell's grid lines are not taken for text.
        const QRect cell = List()->visualRect(index).adjusted(1, 1, -2, -2);
        int first = -1, last = -1;
        for (int x = cell.left(); x <= cell.right(); ++x) {
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                // A pixel darker than mid-grey counts as ink. The break moves to the next x, so
                // first and last end up as the leftmost and rightmost columns holding ink.
                if (qGray(shot.pixel(x, y)) < 128) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        }
        EXPECT_GE(first, 0) << "column " << column << " shows its text";
        // Distance from each cell edge to the ink, for example {3, 60} for text that stands left.
        return std::pair{first - cell.left(), cell.right() - last};
    };
    for (int column : {1, 4}) {
        const auto [left, right] = margins(column);
        // Columns 1 and 4 are a bank number and the name: centred means near-equal margins.
        EXPECT_LE(std::abs(left - right), 4) << "column " << column << " centred";
    }
    for (int column : {5, 6}) {
        const auto [left, right] = margins(column);
        // Columns 5 and 6 are the amount and the remark.
        EXPECT_LT(left, 10) << "column " << column << " stands left";
        EXPECT_GT(right, 40) << "column " << column;
    }
}

// The sealed ".M" file saved from each page, with one bank certificate in
// the store and the bank's key in "PKB.dat".
class EncryptedSave : public CounterPayrollPages {
protected:
    void SetUp() override
    {
        // The options are set before the base SetUp, so they are in force when the page is created
        // and for every save.
        CEncryptOptions options;
        options.exchangeKeyBits = 1024;
        CEncryptClass::SetOptions(options);
        CounterPayrollPages::SetUp();
        QDir().mkpath(Path(QStringLiteral("certs")));
        // One certificate carrying the name checked at the bank's side.
        qf::test::WriteBytes(Path(QStringLiteral("certs/bank.pem")),
                             qf::test::Pem({qf::test::Named(QStringLiteral("ZEDEZE 柜面密楔"))}));
        // bankKey is created with the fixture object, before SetUp, so the key file and ReadAsBank
        // use the same key.
        qf::test::WriteBytes(Path(QStringLiteral("PKB.dat")), qf::test::BankKeyFile(bankKey.get()));
    }
    void TearDown() override
    {
        CounterPayrollPages::TearDown();
        // Default options are restored only after the page is gone.
        CEncryptClass::SetOptions(CEncryptOptions());
    }
    // The one committed row's line, as the bank reads it.
    QString ExpectedPayload() const
    {
        // Key("12") is stored with two decimals as 12.00; the line ends in CR LF as in the text
        // file.
        return GetParam().code == 124
            ? QStringLiteral("000001~|~张三~|~6222000011112222~|~12.00~|~~|~\r\n")
            : QStringLiteral("000001~|~301000000002~|~301000000022~|~88880001~|~王五~|~12.00~|~~|~\r\n");
    }
    // recordOpen: the open record is dropped (放弃) at the save's question.
    qf::test::BankReading SaveAs(const QString& name, bool recordOpen = false)
    {
        prompt->clear();
        // The record question comes before the file dialog, so Discard goes first.
        if (recordOpen)
            prompt->pushAnswer(Answer::Discard);
        prompt->pushFile(Path(name));
        ui.Click(1236);
        // Reads the written file with the bank's private key. Errors are reported in the reading's
        // error field.
        return qf::test::ReadAsBank(qf::test::ReadBytes(Path(name)), bankKey.get());
    }

    qf::EvpPkeyPtr bankKey = qf::test::MakeRsaKey(1024);
};

TEST_P(EncryptedSave, FileOpensAtTheBankAndTheBatchCountsAsSaved)
{
    Key(QStringLiteral("12"));
    ASSERT_EQ(Rows(), 1);
    const qf::test::BankReading first = SaveAs(QStringLiteral("batch.M"));
    ASSERT_EQ(first.error, QString());
    EXPECT_EQ(first.payload, ExpectedPayload().toUtf8());
    EXPECT_EQ(first.name, QStringLiteral("ZEDEZE 柜面密楔"));
    // Two calls: the file dialog and the success message.
    ASSERT_EQ(prompt->calls().size(), 2);
    const qf::ScriptedPrompt::Call& dialog = prompt->calls().at(0);
    EXPECT_EQ(dialog.kind, Kind::SaveFile);
    EXPECT_EQ(dialog.proposedName, GetParam().prefix + QStringLiteral("(加密)-20240315103005"));
    EXPECT_EQ(dialog.filter, QStringLiteral("Encrypt Files *.M|*.M||"));
    // The dialog asks before replacing an existing file.
    EXPECT_TRUE(dialog.overwritePrompt);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("导出成功")});
    EXPECT_EQ(prompt->calls().at(1).caption, qf::AppTitle());
    EXPECT_FALSE(page->Modified());

    // The same batch again, with an entry open and dropped at the record
    // question: its pending row stays out, the user key and the signature
    // stay, the DES key is new.
    ui.Click(1229);
    const qf::test::BankReading second = SaveAs(QStringLiteral("again.M"), true);
    ASSERT_EQ(second.error, QString());
    EXPECT_EQ(second.payload, first.payload);
    // Records 0 and 3 of the sealed file match between the two saves.
    EXPECT_EQ(second.records.at(0), first.records.at(0)) << "T";
    EXPECT_EQ(second.records.at(3), first.records.at(3)) << "S";
    // Records 1, 2 and 4 change between the two saves.
    for (int k : {1, 2, 4})
        EXPECT_NE(second.records.at(k), first.records.at(k)) << k;
}

TEST_P(EncryptedSave, FailedSaveKeepsTheBatchUnsavedAndTheOldFile)
{
    Key(QStringLiteral("12"));
    // Without PKB.dat the encryption fails before anything is written.
    QFile::remove(Path(QStringLiteral("PKB.dat")));
    qf::test::WriteBytes(Path(QStringLiteral("old.M")), "the file saved before");
    prompt->clear();
    prompt->pushFile(Path(QStringLiteral("old.M")));
    ui.Click(1236);
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("文件加密失败4,请重新安装密楔驱动程序\n\n找不到银行公钥文件%1，"
                                         "请将银行提供的PKB.dat放入数据文件夹%2后重试")
                              .arg(Path(QStringLiteral("PKB.dat")), QDir::cleanPath(Path(QString())))});
    EXPECT_EQ(qf::test::ReadBytes(Path(QStringLiteral("old.M"))), QByteArray("the file saved before"));
    EXPECT_TRUE(page->Modified());
}

// A name as a file holds it reaches the bank as it was: a leading
// apostrophe, a lone one, a blank inside and a name at the form exchange's
// thirty characters, read from the text file, each row opened with 修改 and
// taken with 确定. Only the blanks around a name go: the check trims it.
TEST_P(EncryptedSave, AwkwardNamesReachTheSealedFileUnchanged)
{
    // The name each page's line builder uses, replaced below in each line.
    const QString usual = GetParam().code == 124 ? QStringLiteral("张三") : QStringLiteral("王五");
    const QList<QPair<QString, QString>> names = {
        {QStringLiteral("'阿三"), QStringLiteral("'阿三")},
        {QStringLiteral("'"), QStringLiteral("'")},
        {QStringLiteral("中 间"), QStringLiteral("中 间")},
        {QString(30, QChar(0x6C49)), QString(30, QChar(0x6C49))},
        {QStringLiteral("  两头有空格  "), QStringLiteral("两头有空格")},
    };
    QString source, expected;
    for (int n = 1; n <= names.size(); ++n) {
        const QString line = GetParam().line(n, QStringLiteral("1.00")) + QStringLiteral("\r\n");
        // Each line's usual name is swapped for the file's form (source) and the form expected at
        // the bank (expected).
        source += QString(line).replace(usual, names.at(n - 1).first);
        expected += QString(line).replace(usual, names.at(n - 1).second);
    }
    WriteText(Path(QStringLiteral("awkward.txt")), source);
    Open(Path(QStringLiteral("awkward.txt")));
    ASSERT_EQ(Rows(), names.size()) << prompt->messages().join(';').toStdString();
    // Each row is opened with 修改 and taken with 确定, so every name passes the form's check before
    // the save.
    for (int r = 0; r < Rows(); ++r) {
        List()->SetItemSelected(r, true);
        ui.Click(1231);
        ui.Click(1230);
        List()->SetItemSelected(r, false);
    }

    const qf::test::BankReading sealed = SaveAs(QStringLiteral("awkward.M"));
    ASSERT_EQ(sealed.error, QString());
    // Compared as std::string so a failure prints both texts.
    EXPECT_EQ(QString::fromUtf8(sealed.payload).toStdString(), expected.toStdString());
}

// The name generator takes PageKind::name, so test names end in intra or inter.
INSTANTIATE_TEST_SUITE_P(Intra, IntraPage, ::testing::Values(kIntra),
                         [](const ::testing::TestParamInfo<PageKind>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Inter, InterPage, ::testing::Values(kInter),
                         [](const ::testing::TestParamInfo<PageKind>& info) { return std::string(info.param.name); });
// The encrypted save runs on both pages.
INSTANTIATE_TEST_SUITE_P(Both, EncryptedSave, ::testing::Values(kIntra, kInter),
                         [](const ::testing::TestParamInfo<PageKind>& info) { return std::string(info.param.name); });
// The shared tests run on both pages.
INSTANTIATE_TEST_SUITE_P(Both, CounterPayrollPages, ::testing::Values(kIntra, kInter),
                         [](const ::testing::TestParamInfo<PageKind>& info) { return std::string(info.param.name); });

} // namespace
