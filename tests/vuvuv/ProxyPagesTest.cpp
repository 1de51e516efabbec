// The intra-bank payroll page and the batch direct-debit page: their record
// checks, files, limits, totals texts and the progress box of the direct
// debit's file operations, driven through their controls.
#include "vuvuv/CProxyPayrollDlg.h"
#include "vuvuv/CProxyReimbursementDlg.h"
#include "vuvuv/ProxyPayrollRules.h"
#include "vuvuv/ProxyReimbursementRules.h"

#include "common/FailingRead.h"
#include "common/ProgressControls.h"
#include "common/TestSupport.h"
#include "vuvuv/BatchPageDriver.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Answer = qf::Prompt::Answer;
using PR = qf::ProxyPayrollRules;
using DR = qf::ProxyReimbursementRules;

// Returns an empty array when the file cannot be opened, so comparing a missing file with its
// expected contents fails rather than throwing; two missing files, though, compare equal.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the text through AnsiCodec::encode, the same encoding used to count bytes in the
// read-failure case. The ASSERT only leaves this helper, so a failed open shows up later as a
// missing or empty file.
void WriteGbk(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(qf::AnsiCodec::encode(text));
}

// ---- record checks ----

TEST(ProxyPayrollRules, ChecksRecordsInThePagesOrder)
{
    // Each case sets only the account, name and amount. Its message is the one CheckRecord must
    // report for record 3 of 5, or an empty string when the record passes.
    struct Case {
        const char* account;
        const char* name;
        const char* amount;
        const char* message;
    };
    // The cases run in the order the checks fire. For example, " 123 " passes the account check
    // and the blank name is reported, so spaces around an account are accepted and a name of
    // spaces counts as empty.
    const Case cases[] = {
        {"", "张三", "1.00", "第3条数据，账号不能为空"},
        {"12a", "张三", "1.00", "第3条数据，账号请输入数字"},
        {"1234567890123456789012345678901", "张三", "1.00", "第3条数据，账号不能超过30个字符"},
        {" 123 ", "  ", "1.00", "第3条数据，账户名称不能为空"},
        {"123", "张|三", "1.00", "第3条数据，账户名称不能包含'|'或换行符"},
        {"123", "张三", " ", "第3条数据，转账金额不能为空"},
        {"123", "张三", "0.00", "第3条数据，转账金额必须大于0"},
        // A zero written otherwise is zero too, and no text is read as another amount.
        {"123", "张三", "0", "第3条数据，转账金额必须大于0"},
        {"123", "张三", "1,234.50", "第3条数据，转账金额格式不正确"},
        {"123", "张三", "1.005", "第3条数据，转账金额格式不正确，最多保留2位小数"},
        {"123", "张三", "12.5", ""},
    };
    // Every case is checked for both keyed and imported records. The expected text is identical
    // for both, so on this page an imported record gets the same record-numbered prefix as a keyed
    // one.
    for (const Case& c : cases) {
        qf::BatchRecord r(PR::FieldCount);
        r[PR::Account] = QString::fromUtf8(c.account);
        r[PR::Name] = QString::fromUtf8(c.name);
        r[PR::Amount] = QString::fromUtf8(c.amount);
        for (qf::RecordSource source : {qf::RecordSource::Keyed, qf::RecordSource::Imported})
            EXPECT_EQ(PR::instance().CheckRecord(r, 3, 5, source).message, QString::fromUtf8(c.message)) << c.account;
    }
    // The record is left wholly empty, yet the count of 10001 alone decides the message. So the
    // limit is checked before any field.
    qf::BatchRecord r(PR::FieldCount);
    EXPECT_EQ(PR::instance().CheckRecord(r, 1, 10001, qf::RecordSource::Keyed).message,
              QStringLiteral("已超过代发工具上限一万条!"));
}

TEST(ProxyReimbursementRules, KeyedMessagesCarryNoNumberImportedOnesNameTheRecord)
{
    // The field is the column CheckRecord must name as the one at fault, alongside its message.
    struct Case {
        int field;
        const char* value;
        const char* message;
    };
    // The expected texts carry no record prefix; the loop adds it for imported records only. One
    // text keeps a trailing space, and the comparison is exact, so that space is part of the rule.
    const Case cases[] = {
        {DR::Agreement, " ", "多方协议号不能为空"},
        {DR::Customer, "", "请输入个人客户编号"},
        {DR::Account, "", "请输入付款账号"},
        {DR::Account, "12x", "付款账号请输入数字 "},
        {DR::Name, "", "请输入付款人户名"},
        {DR::Name, "张|三", "付款人户名不能包含'|'或换行符"},
        {DR::Customer, "C123456789012345678901234567890123456", "个人客户编号不能超过35个字节"},
        {DR::Amount, "", "请输入应扣金额"},
        {DR::Amount, "0.00", "应扣金额必须大于0"},
        {DR::Amount, "1,000", "应扣金额格式不正确"},
        {DR::OwnBank, "他行", "目前暂不支持他行账号代扣业务"},
    };
    for (const Case& c : cases) {
        for (qf::RecordSource source : {qf::RecordSource::Keyed, qf::RecordSource::Imported}) {
            // A fresh record that passes every check is built for each pass. Then exactly one
            // field is spoiled, so the message can only come from that field.
            qf::BatchRecord r(DR::FieldCount);
            r[DR::Agreement] = QStringLiteral("XY1");
            r[DR::Customer] = QStringLiteral("C1");
            r[DR::Account] = QStringLiteral("1001");
            r[DR::Name] = QStringLiteral("甲");
            r[DR::Amount] = QStringLiteral("1.00");
            r[DR::OwnBank] = QStringLiteral("本行");
            r[c.field] = QString::fromUtf8(c.value);
            const QString expected = QString::fromUtf8(c.message);
            const bool imported = source == qf::RecordSource::Imported;
            // Record 4 with a count of 0: an imported failure must read "第4条数据，" followed by the
            // keyed text.
            const qf::RecordCheck check = DR::instance().CheckRecord(r, 4, 0, source);
            EXPECT_EQ(check.message, imported ? QStringLiteral("第4条数据，") + expected : expected) << c.value;
            EXPECT_EQ(check.field, c.field);
        }
    }
}

TEST(ProxyReimbursementRules, ATextLineNeedsExactlyEightFieldsAndEmptyFieldsStayEmpty)
{
    // One record is reused across the parses. The later assertions show that a successful parse
    // overwrites each field rather than keeping the old one.
    qf::BatchRecord r(DR::FieldCount);
    // Five fields and nine fields, the latter from a trailing '|', are both refused, so exactly
    // eight are needed.
    EXPECT_FALSE(DR::instance().ParseTxtLine(QStringLiteral("XY|C|1001|甲|1.00"), r));
    EXPECT_FALSE(DR::instance().ParseTxtLine(QStringLiteral("XY|C|1001|甲|||1.00|1|"), r));
    // The eighth field decides own-bank: "0" gives 他行 and "1" gives 本行, as the next parse shows.
    ASSERT_TRUE(DR::instance().ParseTxtLine(QStringLiteral("XY|C|1001|甲|||1.00|0"), r));
    EXPECT_EQ(r[DR::BankName], QString());
    EXPECT_EQ(r[DR::OwnBank], QStringLiteral("他行"));
    ASSERT_TRUE(DR::instance().ParseTxtLine(QStringLiteral("XY|C|1001|甲|某行|102|1.00|1"), r));
    EXPECT_EQ(r[DR::BankNo], QStringLiteral("102"));
    EXPECT_EQ(r[DR::OwnBank], QStringLiteral("本行"));
}

// ---- pages ----

class ProxyPageTest : public ::testing::Test {
protected:
    // Every proposed file name is built from this fixed clock, so it ends in the same date and
    // time digits in every run. TearDown restores the real clock.
    void SetUp() override { qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5))); }
    void TearDown() override { qf::Clock::reset(); }

    // Open must run before any Control, Click, Type or Text call, because those look controls up
    // under `current`.
    template <typename Page>
    void Open(std::unique_ptr<Page>& page)
    {
        page = std::make_unique<Page>();
        page->resize(1200, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        current = page.get();
    }
    // Controls are found by an object name equal to the decimal id, searched among all descendants
    // of the open page.
    QWidget* Control(int id) const { return current->findChild<QWidget*>(QString::number(id)); }
    // Click refuses a missing or disabled button. A step the page should have enabled therefore
    // fails here instead of being silently ignored.
    void Click(int id) const
    {
        auto* button = qobject_cast<QAbstractButton*>(Control(id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }
    void Type(int id, const QString& text) const { qobject_cast<QLineEdit*>(Control(id))->setText(text); }
    QString Text(int id) const { return qobject_cast<QLabel*>(Control(id))->text(); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString NoticeText() const { return notice.text(); }

    // The temporary app directory, scripted prompt and notice box are scoped to each test. Every
    // answer, file path and message the page asks for or shows goes through `prompt` or `notice`.
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
    QTemporaryDir dir;
    QWidget* current = nullptr;
};

class ProxyPayrollPage : public ProxyPageTest {
protected:
    void SetUp() override
    {
        ProxyPageTest::SetUp();
        Open(page);
    }
    // Key fills one record through the form: it clicks 1229, types the name, account and amount,
    // then clicks 1230 to commit it.
    void Key(const QString& name, const QString& account, const QString& amount)
    {
        Click(1229);
        Type(1403, name);
        Type(1404, account);
        Type(1405, amount);
        Click(1230);
    }
    int Rows() const { return page->Core().CommittedRowCount(); }
    // Members of the derived fixture are destroyed before those of ProxyPageTest. So the page is
    // gone before the scripted prompt, notice box and directories end.
    std::unique_ptr<CProxyPayrollDlg> page;
};

TEST_F(ProxyPayrollPage, SavesTheBanksTextFileByteForByteAndReadsItBack)
{
    // The second record's amount of 2000.00 plus 100.50 gives the 2100.50 total checked after the
    // reload.
    Key(QStringLiteral("张三"), QStringLiteral("6222020200000000001"), QStringLiteral("100.50"));
    Key(QStringLiteral("李四"), QStringLiteral("1234567890"), QStringLiteral("2000.00"));
    // The list shows the name before the account.
    EXPECT_EQ(page->m_listMain->GetItemText(0, 1), QStringLiteral("张三"));
    EXPECT_EQ(page->m_listMain->GetItemText(0, 2), QStringLiteral("6222020200000000001"));

    const QString path = Path(QStringLiteral("payroll.txt"));
    // Answers are queued in the order the page asks: the save dialog takes the path, and the
    // question asked during the save takes Yes.
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::Yes);
    Click(1241);
    // The proposed name ends in the fixed clock's date and time to the second, unlike the leave
    // question's date-only name.
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("本行工资发放-企网-20240315103005"));
    EXPECT_EQ(ReadBytes(path), ReadBytes(qf::test::FixturePath(QStringLiteral("vuvuv/proxy_payroll.txt"))));
    EXPECT_FALSE(page->Core().Modified());

    prompt->clear();
    // The saved fixture is loaded again. Its first line is a heading, so two records yield two
    // rows.
    prompt->pushFile(qf::test::FixturePath(QStringLiteral("vuvuv/proxy_payroll.txt")));
    Click(1235);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("总共导入2条信息\r\n成功导入2条信息（第1行为标题行，未导入）"));
    EXPECT_EQ(Text(1433), QStringLiteral("2   人"));
    EXPECT_EQ(Text(1435), QStringLiteral("2100.50   元"));
}

TEST_F(ProxyPayrollPage, TotalsTextsFollowAddDeleteDeleteAllImportAndLeaving)
{
    // The padding differs with the path that wrote the text. The empty page and the leave use two
    // spaces, adding and deleting use three, and delete-all gives three for the count but two for
    // the amount. Each path is pinned exactly.
    EXPECT_EQ(Text(1433), QStringLiteral("0  人"));
    EXPECT_EQ(Text(1435), QStringLiteral("0.00  元"));
    Key(QStringLiteral("张三"), QStringLiteral("1001"), QStringLiteral("1.50"));
    Key(QStringLiteral("李四"), QStringLiteral("1002"), QStringLiteral("2.25"));
    EXPECT_EQ(Text(1433), QStringLiteral("2   人"));
    EXPECT_EQ(Text(1435), QStringLiteral("3.75   元"));

    // Only row 0 (张三, 1.50) is selected, so the delete leaves 李四's 2.25 as the whole total.
    page->m_listMain->ClearSelection();
    page->m_listMain->SetItemSelected(0, true);
    prompt->pushAnswer(Answer::Yes);
    Click(1233);
    EXPECT_EQ(Text(1433), QStringLiteral("1   人"));
    EXPECT_EQ(Text(1435), QStringLiteral("2.25   元"));
    EXPECT_TRUE(page->Core().Modified()); // a deleted row is a change to save

    prompt->pushAnswer(Answer::Yes);
    Click(1242);
    EXPECT_EQ(Text(1433), QStringLiteral("0   人"));
    EXPECT_EQ(Text(1435), QStringLiteral("0.00  元"));
    EXPECT_TRUE(page->Core().Modified());

    // Answering No to the unsaved-data question lets the import go ahead without saving the
    // emptied list.
    prompt->pushAnswer(Answer::No); // the unsaved-data question
    prompt->pushFile(qf::test::FixturePath(QStringLiteral("vuvuv/proxy_payroll.txt")));
    Click(1235);
    EXPECT_EQ(Text(1433), QStringLiteral("2   人"));

    Key(QStringLiteral("王五"), QStringLiteral("1003"), QStringLiteral("1.00"));
    prompt->pushAnswer(Answer::No);
    // Answering No to the leave question discards the row keyed just before; ConfirmLeave then
    // returns 0 and resets both totals.
    EXPECT_EQ(page->ConfirmLeave(), 0);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Text(1433), QStringLiteral("0  人"));
    EXPECT_EQ(Text(1435), QStringLiteral("0.00  元"));
}

TEST_F(ProxyPayrollPage, TheLeaveQuestionProposesTheDateNameAndAFailedImportLineIsAMessageBox)
{
    Key(QStringLiteral("张三"), QStringLiteral("1001"), QStringLiteral("1.50"));
    prompt->pushAnswer(Answer::Yes);
    // An empty path stands for cancelling the save dialog. ConfirmLeave then returns -1, so the
    // page is not left and its row is kept.
    prompt->pushFile(QString()); // the save dialog cancelled
    EXPECT_EQ(page->ConfirmLeave(), -1);
    ASSERT_GE(prompt->calls().size(), 2);
    // The second recorded call is the save dialog opened from the leave question; the first is the
    // question itself.
    EXPECT_EQ(prompt->calls().at(1).proposedName, QStringLiteral("本行工资发放-企网-20240315"));
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")}) << "a cancel fails nothing";
    EXPECT_EQ(Rows(), 1);

    const QString path = Path(QStringLiteral("bad.txt"));
    WriteGbk(path, QStringLiteral("账号|姓名|工资金额\r\n1001|甲|1.00\r\n1002|乙|2.00|\r\n1003|丙|3.00\r\n"));
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(path);
    Click(1235);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("第3行文件格式错误,导入失败!"));
    EXPECT_EQ(Rows(), 1); // the rows before it stay
}

TEST_F(ProxyPayrollPage, TheTextImportKeepsTenThousandRowsAtItsLimit)
{
    // There is one heading line and 10001 records, each with account i. The import keeps the first
    // 10000, so row 9999's account is "10000".
    QString text = QStringLiteral("账号|姓名|工资金额\r\n");
    for (int i = 1; i <= 10001; ++i)
        text += QStringLiteral("%1|员工%1|1.00\r\n").arg(i);
    const QString path = Path(QStringLiteral("many.txt"));
    WriteGbk(path, text);
    prompt->pushFile(path);
    Click(1235);
    EXPECT_EQ(Rows(), 10000);
    EXPECT_EQ(NoticeText(), QStringLiteral("已超过代发工具上限一万条!导入终止!"));
    EXPECT_EQ(page->m_listMain->GetItemText(9999, 2), QStringLiteral("10000"));
    EXPECT_TRUE(page->Core().Modified()); // the file was not taken whole
}

// A file that fails as it is read (a stick pulled, a bad sector) is no
// shorter file: nothing of it is taken, the list and its file stay, and the
// refusal names the file and the system's reason, never a good line.
TEST_F(ProxyPayrollPage, AFileThatFailsAsItIsReadIsTakenInNoPart)
{
    // This file has no heading, and both its lines become rows. So a first line that reads as a
    // record is taken as one.
    const QString first = Path(QStringLiteral("first.txt"));
    WriteGbk(first, QStringLiteral("1001|甲|1.00\r\n1002|乙|2.00\r\n"));
    prompt->pushFile(first);
    Click(1235);
    ASSERT_EQ(Rows(), 2);

    QString text;
    // The accounts are large 64-bit numbers, making each line the same width so byte offsets into
    // the file can be computed.
    for (int i = 1; i <= 3000; ++i)
        text += QStringLiteral("%1|员工%1|1.00\r\n").arg(6222020200000000000 + i);
    const QString path = Path(QStringLiteral("failing.txt"));
    WriteGbk(path, text);
    const qint64 lineEnd = qf::AnsiCodec::encode(text.section(QStringLiteral("\r\n"), 0, 999)).size() + 2;
    for (const qint64 failAt : {lineEnd, lineEnd + 25}) {
        SCOPED_TRACE(failAt);
        qf::test::FailingReads failing(path, failAt);
        prompt->clear();
        prompt->pushFile(path);
        Click(1235);
        EXPECT_EQ(prompt->messages(),
                  QStringList{QStringLiteral("读取文件%1时出错（磁盘读写错误）,导入失败!").arg(path)});
        EXPECT_EQ(Rows(), 2);
        // The page still names the first file as its own and stays unmodified, so a later save
        // goes to the earlier file.
        EXPECT_EQ(page->Core().File().path(), first);
        EXPECT_FALSE(page->Core().Modified());
    }
}

// A file far larger than memory (sparse: it takes no room on the disk) is
// read no further than its first line, which no line of the page can be.
TEST_F(ProxyPayrollPage, AFileFarLargerThanMemoryIsRefusedByItsFirstLine)
{
    const QString path = Path(QStringLiteral("huge.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 64 << 30 bytes is 64 GiB. resize extends the file without writing, which is the sparse file
    // the heading describes.
    ASSERT_TRUE(file.resize(qint64(64) << 30));
    file.close();
    prompt->pushFile(path);
    Click(1235);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第1行文件格式错误,导入失败!")});
    EXPECT_EQ(Rows(), 0);
}

TEST_F(ProxyPayrollPage, WorkbookAmountsArePlainOrRefused)
{
    // The workbook holds three data rows; the row on sheet row 3 has an amount in a form the page
    // refuses.
    prompt->pushFile(qf::test::FixturePath(QStringLiteral("vuvuv/proxy_payroll_cells.xlsx")));
    Click(1237);
    ASSERT_EQ(Rows(), 2);
    // The kept amounts are shown with two decimals, as in 12.50 and 7.00.
    EXPECT_EQ(page->m_listMain->GetItemText(0, 3), QStringLiteral("12.50"));
    EXPECT_EQ(page->m_listMain->GetItemText(1, 3), QStringLiteral("7.00"));
    // Named by its sheet row, under the heading row.
    EXPECT_TRUE(prompt->messages().filter(QStringLiteral("第3行，转账金额格式不正确")).size() == 1)
        << prompt->messages().join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("总共导入3条信息\r\n成功导入2条信息（第1行为标题行，未导入）"));

    // Round trip: what 保存为EXCEL writes reads back the same.
    const QString path = Path(QStringLiteral("payroll.xlsx"));
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::Yes);
    // The Yes goes to the question asked during the save; the success message names the file
    // without its directory.
    Click(1244);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("保存 payroll.xlsx 成功"));
    // No answers the unsaved-data question, so the reopen replaces the list without saving first.
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(path);
    Click(1237);
    ASSERT_EQ(Rows(), 2);
    // RowTexts gives the serial number, name, account and amount, so the second row keeps its data
    // and its position through the round trip.
    EXPECT_EQ(page->m_listMain->Model()->RowTexts(1),
              (QStringList{QStringLiteral("2"), QStringLiteral("丙"), QStringLiteral("1003"), QStringLiteral("7.00")}));
}

// ---- direct debit ----

class ProxyReimbursementPage : public ProxyPageTest {
protected:
    void SetUp() override
    {
        ProxyPageTest::SetUp();
        Open(page);
    }
    // The customer number is derived from the agreement ("C" + agreement), so keyed records differ
    // in both. The payer name is always 甲 until edited.
    void Key(const QString& agreement, const QString& account, const QString& amount)
    {
        Click(1229);
        Type(1554, agreement);
        Type(1555, QStringLiteral("C") + agreement);
        Type(1556, account);
        Type(1558, QStringLiteral("甲"));
        Type(1565, amount);
        Click(1230);
    }
    int Rows() const { return page->Core().CommittedRowCount(); }
    // Each line carries eight fields: agreement, customer, account, name, two empty bank fields,
    // amount 1.00 and own-bank 1. Record i's agreement is "XY" + i, which later checks use to find
    // where an import stopped.
    QString ManyRecords(int count) const
    {
        QString text = page->Core().Table().txtHeader + QStringLiteral("\r\n");
        for (int i = 1; i <= count; ++i)
            text += QStringLiteral("XY%1|C%1|%1|客户%1|||1.00|1\r\n").arg(i);
        return text;
    }
    // Presses 取消 on the progress box when its bar reaches `percent`.
    void CancelAt(int percent) { qf::test::CancelProgressAt(page->m_progressDlg, percent); }
    std::unique_ptr<CProxyReimbursementDlg> page;
};

TEST_F(ProxyReimbursementPage, ExportsTheBanksTextFileAndReadsItBack)
{
    // The amounts 100.50 and 20.00 give the 120.50 total, which the fixture file also carries.
    Key(QStringLiteral("XY0001"), QStringLiteral("6222020200000000001"), QStringLiteral("100.50"));
    Key(QStringLiteral("XY0002"), QStringLiteral("1234567890"), QStringLiteral("20.00"));
    // This page pads its totals differently from the payroll page: here it is two spaces before 笔
    // but one before 元.
    EXPECT_EQ(Text(1439), QStringLiteral("2  笔"));
    EXPECT_EQ(Text(1441), QStringLiteral("120.50 元"));
    EXPECT_EQ(page->m_listMain->GetItemText(0, 8), QStringLiteral("本行"));
    // The fixture's customer numbers and names, put in through 修改.
    const QStringList names = {QStringLiteral("张三"), QStringLiteral("李四")};
    // Each row is selected alone and edited through 1231 and 1230. That sets the customer numbers
    // and names the bank file expects, so the export can match the fixture byte for byte.
    for (int r = 0; r < 2; ++r) {
        page->m_listMain->ClearSelection();
        page->m_listMain->SetItemSelected(r, true);
        Click(1231);
        Type(1555, QStringLiteral("C00%1").arg(r + 1));
        Type(1558, names.at(r));
        Click(1230);
    }

    const QString path = Path(QStringLiteral("debit.txt"));
    prompt->clear();
    prompt->pushFile(path);
    Click(1567);
    // The proposed name carries the fixed clock's date and time to the second.
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("批量代扣文件-20240315103005"));
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("导出文本成功"));
    EXPECT_EQ(ReadBytes(path), ReadBytes(qf::test::FixturePath(QStringLiteral("vuvuv/proxy_reimbursement.txt"))));
    EXPECT_FALSE(page->Core().Modified());

    prompt->pushFile(path);
    Click(1235);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(page->m_listMain->GetItemText(1, 2), QStringLiteral("C002"));
    // The import runs with the progress box, and the box is closed once the import ends.
    EXPECT_FALSE(page->m_progressDlg.isVisible());
}

TEST_F(ProxyReimbursementPage, KeyedRecordsMustBeOwnBankAndTheBankFieldsFollowTheQuestion)
{
    // 1023 starts checked, and while it is checked 1568 stays disabled; choosing 1024 enables it.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(Control(1023))->isChecked());
    Click(1229);
    EXPECT_FALSE(Control(1568)->isEnabled());
    Click(1024);
    EXPECT_TRUE(Control(1568)->isEnabled());
    Type(1554, QStringLiteral("XY1"));
    Type(1555, QStringLiteral("C1"));
    Type(1556, QStringLiteral("1001"));
    Type(1558, QStringLiteral("甲"));
    Type(1565, QStringLiteral("1.00"));
    // With 1024 chosen, a bank name is given. The commit is then refused with the other-bank
    // message and no row is added.
    qobject_cast<QLineEdit*>(Control(1560))->setText(QStringLiteral("某银行"));
    Click(1230);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("目前暂不支持他行账号代扣业务"));
    // Switching back to 1023 empties 1560 and disables 1568. The same pending record then commits
    // as an own-bank row.
    Click(1023);
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(1560))->text(), QString());
    EXPECT_FALSE(Control(1568)->isEnabled());
    Click(1230);
    EXPECT_EQ(Rows(), 1);
}

// The form refuses a text past its field's limit before any check reads it.
TEST_F(ProxyReimbursementPage, AFieldPastItsLimitIsRefusedByTheForm)
{
    struct Case {
        int id;
        QString text;
        const char* message;
    };
    // Each case overfills one field by a single character past its limit, with the other required
    // fields valid. So only the length can cause the refusal.
    const Case cases[] = {
        {1556, QString(31, QLatin1Char('1')), "输入的字符请不要多于 30 个。"},
        {1560, QString(121, QChar(0x884C)), "输入的字符请不要多于 120 个。"},
        {1563, QString(13, QLatin1Char('1')), "输入的字符请不要多于 12 个。"},
    };
    for (const Case& c : cases) {
        prompt->clear();
        Click(1229);
        Type(1554, QStringLiteral("XY1"));
        Type(1555, QStringLiteral("C1"));
        Type(1556, QStringLiteral("1001"));
        Type(1558, QStringLiteral("甲"));
        Type(1565, QStringLiteral("1.00"));
        Type(c.id, c.text);
        Click(1230);
        EXPECT_EQ(prompt->messages(), QStringList{QString::fromUtf8(c.message)}) << c.id;
        EXPECT_EQ(Rows(), 0) << c.id;
        // The field is emptied and 1232 clicked before the next case, which then starts its record
        // afresh from 1229.
        Type(c.id, QString());
        Click(1232);
    }
}

TEST_F(ProxyReimbursementPage, ImportsAreCheckedLikeKeyedRecords)
{
    const QString path = Path(QStringLiteral("checked.txt"));
    WriteGbk(path, page->Core().Table().txtHeader
                       + QStringLiteral("\r\nXY1|C1|1001|甲|某行|102|1.00|1\r\n"
                                        "XY2|C2|1002|乙|||2.00|1\r\n"
                                        "XY3|C3|1003|丙|||3.00|0\r\n"
                                        "|C4|1004|丁|||4.00|1\r\n"
                                        "XY5|C5|1005|戊|||5.00\r\n"));
    prompt->pushFile(path);
    Click(1235);
    const QStringList messages = prompt->messages();
    // Record refusals count records ("第3条", "第4条"), while the format error counts file lines
    // including the heading ("第6行").
    EXPECT_TRUE(messages.contains(QStringLiteral("第3条数据，目前暂不支持他行账号代扣业务")));
    EXPECT_TRUE(messages.contains(QStringLiteral("第4条数据，多方协议号不能为空")));
    EXPECT_EQ(messages.last(), QStringLiteral("第6行文件格式错误,导入失败!"));
    // The line of the wrong form failed the import: nothing of the file.
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(page->Core().Modified());

    // Without it the rest is taken, the refused records left out.
    WriteGbk(path, page->Core().Table().txtHeader
                       + QStringLiteral("\r\nXY1|C1|1001|甲|某行|102|1.00|1\r\n"
                                        "XY2|C2|1002|乙|||2.00|1\r\n"
                                        "XY3|C3|1003|丙|||3.00|0\r\n"
                                        "|C4|1004|丁|||4.00|1\r\n"));
    prompt->clear();
    prompt->pushFile(path);
    Click(1235);
    ASSERT_EQ(Rows(), 2);
    // An empty field is empty, never the previous line's value.
    EXPECT_EQ(page->m_listMain->GetItemText(1, 5), QString());
    EXPECT_EQ(page->m_listMain->GetItemText(1, 6), QString());
    // Refused records mean the list does not hold the whole file, so it counts as unsaved.
    EXPECT_TRUE(page->Core().Modified());
}

TEST_F(ProxyReimbursementPage, LimitsKeepFiveThousandRows)
{
    const QString path = Path(QStringLiteral("many.txt"));
    // One record past the limit: the first 5000 are kept and the notice box tells of the stop.
    WriteGbk(path, ManyRecords(5001));
    prompt->pushFile(path);
    Click(1235);
    EXPECT_EQ(Rows(), 5000);
    EXPECT_EQ(NoticeText(), QStringLiteral("已超过批量代扣上限五千条!导入终止!"));
    EXPECT_FALSE(page->m_progressDlg.isVisible());

    prompt->clear();
    // With the list full, 1229 is refused at once and no pending record is opened.
    Click(1229);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("已超过批量代扣上限五千条!新增失败")});
    EXPECT_FALSE(page->Core().RowPending());
}

TEST_F(ProxyReimbursementPage, TotalsTextsAfterDeleteAllImportAndLeaving)
{
    // The empty page pads with three spaces, and delete-all with two, the reverse of the payroll
    // page.
    EXPECT_EQ(Text(1439), QStringLiteral("0   笔"));
    EXPECT_EQ(Text(1441), QStringLiteral("0.00   元"));
    Key(QStringLiteral("XY1"), QStringLiteral("1001"), QStringLiteral("1.00"));
    prompt->pushAnswer(Answer::Yes);
    Click(1242);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("确定要删除全部批量代扣信息吗?"));
    EXPECT_EQ(Text(1439), QStringLiteral("0  笔"));
    EXPECT_EQ(Text(1441), QStringLiteral("0.00  元"));
    EXPECT_TRUE(page->Core().Modified());

    prompt->pushAnswer(Answer::No);
    prompt->pushFile(qf::test::FixturePath(QStringLiteral("vuvuv/proxy_reimbursement.txt")));
    Click(1235);
    EXPECT_EQ(Text(1439), QStringLiteral("2  笔"));
    EXPECT_EQ(Text(1441), QStringLiteral("120.50 元"));
    // No answer is queued for this leave, and it still returns 0 and resets both totals to the
    // empty page's padding.
    EXPECT_EQ(page->ConfirmLeave(), 0);
    EXPECT_EQ(Text(1439), QStringLiteral("0   笔"));
    EXPECT_EQ(Text(1441), QStringLiteral("0.00   元"));
}

TEST_F(ProxyReimbursementPage, ACancelledExportKeepsTheEarlierFileAndTheUnsavedFlag)
{
    const QString source = Path(QStringLiteral("many.txt"));
    WriteGbk(source, ManyRecords(5001));
    prompt->pushFile(source);
    // Only 5000 of the 5001 records are taken, so the list is marked unsaved although it came from
    // a file.
    Click(1235); // 5000 rows, not the whole file: unsaved
    ASSERT_EQ(Rows(), 5000);
    ASSERT_TRUE(page->Core().Modified());

    const QString path = Path(QStringLiteral("earlier.txt"));
    WriteGbk(path, QStringLiteral("earlier\r\n"));
    const QByteArray earlier = ReadBytes(path);
    // The cancel is armed before the export, so the progress box's 取消 is pressed once the bar
    // reaches 40.
    CancelAt(40);

    // The list holds its file in part: the save asks about replacing
    // another file itself (是), after its dialog. 取消 answered Yes: nothing
    // written, failure told.
    const QString replace = QStringLiteral("earlier.txt 已存在。\n要替换它吗?");
    prompt->clear();
    prompt->pushFile(path);
    // The first Yes answers the replace question and the second answers the cancel question. The
    // export then fails and leaves the earlier file's bytes untouched.
    prompt->pushAnswer(Answer::Yes);
    prompt->pushAnswer(Answer::Yes);
    Click(1567);
    EXPECT_EQ(prompt->messages(),
              (QStringList{replace, QStringLiteral("是否取消任务？"), QStringLiteral("导出文本文件失败")}));
    // The third recorded call is the cancel question, and its caption is checked separately from
    // its text.
    EXPECT_EQ(prompt->calls().at(2).caption, QStringLiteral("取消任务"));
    EXPECT_EQ(ReadBytes(path), earlier);
    EXPECT_TRUE(page->Core().Modified());
    EXPECT_FALSE(page->m_progressDlg.isVisible());

    // Answered No: the export goes on to its end.
    // (The dialog gave the list its file: the dialog asks about replacing.)
    prompt->clear();
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::No);
    Click(1567);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("是否取消任务？"), QStringLiteral("导出文本成功")}));
    // A heading line plus 5000 records gives 5001 CRLF-ended lines, so the export ran to its end
    // despite the cancel question.
    EXPECT_EQ(ReadBytes(path).count("\r\n"), 5001);
    EXPECT_FALSE(page->Core().Modified());
    EXPECT_FALSE(page->m_progressDlg.isVisible());
}

TEST_F(ProxyReimbursementPage, ACancelledImportKeepsTheRowsBeforeIt)
{
    const QString source = Path(QStringLiteral("many.txt"));
    WriteGbk(source, ManyRecords(5000));
    // The import is cancelled partway: once the bar reaches 40, the Yes confirms the cancel.
    CancelAt(40);
    prompt->pushFile(source);
    prompt->pushAnswer(Answer::Yes);
    Click(1235);
    // The exact count depends on when the cancel lands, so only a range is checked. The last kept
    // row's agreement is XY<count> because record i carries XY i.
    const int kept = Rows();
    EXPECT_GT(kept, 1000);
    EXPECT_LT(kept, 5000);
    // The rows before the cancel, in the file's order.
    EXPECT_EQ(page->m_listMain->GetItemText(kept - 1, 1), QStringLiteral("XY%1").arg(kept));
    // The summary reports the kept rows both as read and as imported, and it still notes the
    // heading line.
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("总共导入%1条信息\r\n成功导入%1条信息（第1行为标题行，未导入）").arg(kept));
    EXPECT_TRUE(page->Core().Modified());
    EXPECT_FALSE(page->m_progressDlg.isVisible());
}

TEST_F(ProxyReimbursementPage, WorkbookOwnBankColumnAndRoundTrip)
{
    prompt->pushFile(qf::test::FixturePath(QStringLiteral("vuvuv/proxy_reimbursement_cells.xlsx")));
    // The workbook's refusal names sheet row 4, counting the heading as row 1.
    Click(1237);
    // The text "1" and the number 1 mean 本行; the number 0 他行, refused.
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(page->m_listMain->GetItemText(1, 7), QStringLiteral("2.00"));
    EXPECT_TRUE(prompt->messages().contains(QStringLiteral("第4行，目前暂不支持他行账号代扣业务")))
        << prompt->messages().join(QLatin1Char(';')).toStdString();

    const QString path = Path(QStringLiteral("debit.xlsx"));
    prompt->pushFile(path);
    prompt->pushAnswer(Answer::Yes);
    Click(1238);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("保存 debit.xlsx 成功"));
    // The rows are captured before the reload, and the reloaded rows must equal them field for
    // field.
    const QList<QStringList> before = page->Core().CommittedRows();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(path);
    Click(1237);
    EXPECT_EQ(page->Core().CommittedRows(), before);
}

} // namespace
