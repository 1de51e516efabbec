// The real-time, same-town, inter-bank collection, intra-bank and
// payroll-credit pages: one table over the nine pages, then what each page
// does of its own.
#include "SingleEntryTestSupport.h"

#include "common/ListRows.h"
#include "common/TestWorkbook.h"

#include "framework/CStandInPage.h"
#include "payment_pages/CInsidePaymentDlg.h"
#include "payment_pages/CNormalPageDlg.h"
#include "payment_pages/CNormalQueryBankDlg.h"
#include "payment_pages/COutsideCollectionDlg.h"
#include "payment_pages/CPayrollCreditDlg.h"
#include "payment_pages/CReferenceDatabase.h"
#include "payment_pages/CUrgentPageDlg.h"
#include "payment_pages/PaymentPageTables.h"
#include "platform/AnsiCodec.h"
#include "platform/Workbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QTabBar>
#include <QTest>

#include <memory>

#include <sqlite3.h>

namespace {

using namespace qf::test;

// The page's own number of a control every page has.
int Id(const CSingleEntryPage* page, int engineId)
{
    // Looks the engine id up in the page table's id map, so one engine id finds the matching
    // control on whichever page class is passed in.
    return page->Table().ids.Of(engineId);
}

// Clicks a control named by its engine id. Tests that already hold a page's own number call
// ClickControl directly instead.
void Click(const CSingleEntryPage* page, int engineId)
{
    ClickControl(page, Id(page, engineId));
}

// A text that passes its column's check, by header.
QString validText(const QString& header)
{
    // Built once. keyRecord and validRecord both draw on these texts, and the page cases below
    // spell their expected export and roster lines from them: 12.5, for example, is listed and
    // exported as 12.50.
    static const QHash<QString, QString> values{
        {QStringLiteral("收款账号"), QStringLiteral("123456789012")},
        {QStringLiteral("付款账号"), QStringLiteral("123456789012")},
        {QStringLiteral("收款账户名称"), QStringLiteral("张三")},
        {QStringLiteral("付款账户名称"), QStringLiteral("张三")},
        {QStringLiteral("金额"), QStringLiteral("12.5")},
        {QStringLiteral("附言"), QStringLiteral("ab")},
        {QStringLiteral("信息代码"), QStringLiteral("X1")},
        {QStringLiteral("签约专号"), QStringLiteral("S001")},
        {QStringLiteral("证件号码"), QStringLiteral("110101")},
        {QStringLiteral("虚拟账号"), QStringLiteral("V1")},
        {QStringLiteral("虚拟账户名称"), QStringLiteral("虚一")},
        {QStringLiteral("协议号"), QStringLiteral("P9")},
    };
    // Checked before the table lookup, because 用途 is not in the table. Without this branch it
    // would fall through to the default and yield 某行.
    if (header == QStringLiteral("用途"))
        return QStringLiteral("货款"); // a drop-down list keeps its choice
    // An empty text makes keyRecord skip the control unless the caller names that column, so the
    // box is never touched by default.
    if (header == QStringLiteral("证件类型"))
        return QString(); // the box's choice stays
    // Any header holding 行号, or equal to 交换所号, gets the twelve-digit number, and every other
    // header gets 某行. So 收款银行行号 and 交换所银行行号 get 102100099996, while 收款银行名称 and 交换所名称 get 某行.
    return values.value(header, header.contains(QStringLiteral("行号")) || header == QStringLiteral("交换所号")
                                    ? QStringLiteral("102100099996")
                                    : QStringLiteral("某行"));
}

// 新增, every field keyed with the texts (by list column, empty: left), 确定.
void keyRecord(CSingleEntryPage* page, const QHash<int, QString>& texts = {})
{
    // Starts a fresh record. The loop below then keys the fields in the order of the table's
    // entry-field list, not the order of the list headers.
    Click(page, 1125);
    for (const EntryField& f : page->Table().fields) {
        // The caller's text for this list column wins whenever it is present, even an empty
        // QString. Otherwise the default comes from the header of the field's column.
        const QString text = texts.value(f.field, validText(page->Table().Headers().at(f.field)));
        // A field is keyed when the caller named it or when its default is non-empty. With no
        // overrides, 证件类型 therefore keeps the box's current choice.
        if (texts.contains(f.field) || !text.isEmpty())
            SetControlText(page, page->Table().ControlOf(f.field), text);
    }
    // Confirms the record. Any failed check shows up as a message in the scripted prompt, which
    // the callers then inspect.
    Click(page, 1126);
}

// One row of expectations per page class. The table test and the workbook-amount test both walk
// the same list, in the same order.
struct PageCase {
    // Returns a new page that the caller owns; every caller wraps it in a unique_ptr.
    std::function<CSingleEntryPage*()> make;
    QStringList headers;
    // List column of 金额, compared with ColumnOf(amountField). For example, it is 5 on the
    // CUrgentPageDlg pages, where 金额 follows the five columns 序号 to 收款银行名称.
    int amountColumn;
    // Longest 附言 the keyed check accepts. One more character must fail the import check.
    int keyedRemarkLimit;
    int exportRemarkLimit; // 0: none
    QString emptyRecordMessage;  // everything empty
    QString noBankZeroMessage;   // bank fields empty, 金额 0
    int codeColumn;              // 0: no 信息代码
    // Whether starting a new record clears 信息代码. It is read only when codeColumn is non-zero.
    bool newEmptiesCode;
    QString textName;
    QString workbookName;
    // Path relative to the temporary app directory. Only the payroll page keeps its roster under
    // system/.
    QString rosterFile;
    QString rosterLine; // 添加到名册 of the valid record
    // Whether 退出 hides the page. Only the three intra-bank page classes set it.
    bool exitEnds;
    QString textLine;   // the text export of the valid record
};

// First failure of an all-empty record on every page but the payroll page, which reports its empty
// 签约专号 instead.
const QString kLength = QStringLiteral("请保证收款账号长度至少为10位");
// First failure of a record with no bank fields and a zero amount, on pages that ask for no bank
// number before the amount.
const QString kZero = QStringLiteral("转账金额不能为0");

// Built fresh on each call, so every test gets its own factories. The CUrgentPageDlg and
// CNormalPageDlg rows are each followed by their proxy variant.
QList<PageCase> pageCases()
{
    const QStringList urgent{QStringLiteral("序号"),         QStringLiteral("收款账号"),     QStringLiteral("收款账户名称"),
                             QStringLiteral("收款银行行号"), QStringLiteral("收款银行名称"), QStringLiteral("金额"),
                             QStringLiteral("用途"),         QStringLiteral("附言")};
    const QStringList normal{QStringLiteral("序号"),           QStringLiteral("收款账号"),
                             QStringLiteral("收款账户名称"),   QStringLiteral("交换所号"),
                             QStringLiteral("交换所名称"),     QStringLiteral("交换所银行行号"),
                             QStringLiteral("交换所银行名称"), QStringLiteral("金额"),
                             QStringLiteral("用途"),           QStringLiteral("附言")};
    const QStringList inside{QStringLiteral("序号"),         QStringLiteral("收款账号"),     QStringLiteral("虚拟账号"),
                             QStringLiteral("收款账户名称"), QStringLiteral("虚拟账户名称"), QStringLiteral("金额"),
                             QStringLiteral("用途"),         QStringLiteral("附言")};
    // Proxy pages append 信息代码 as the last header, so its list column equals the base header count:
    // 8 after the eight urgent or intra-bank headers, and 10 after the ten same-town ones.
    const QString code = QStringLiteral("信息代码");
    // Roster lines hold only the identity columns, between leading and trailing pipes. The text
    // lines below add 金额 padded to 12.50, then 用途 and 附言.
    const QString urgentLine = QStringLiteral("|123456789012|张三|102100099996|某行|");
    const QString normalLine = QStringLiteral("|123456789012|张三|102100099996|某行|102100099996|某行|");
    const QString insideLine = QStringLiteral("|123456789012|V1|张三|虚一|");
    const QString urgentText = QStringLiteral("|123456789012|张三|102100099996|某行|12.50|货款|ab|");
    const QString normalText = QStringLiteral("|123456789012|张三|102100099996|某行|102100099996|某行|12.50|货款|ab|");
    const QString insideText = QStringLiteral("|123456789012|V1|张三|虚一|12.50|货款|ab|");
    // The payroll row stands apart: its text line has no leading pipe, and it carries 工资 and type
    // code 00 because keyRecord leaves 证件类型 and the 用途 box at their current choices.
    // CInsideProxyPaymentDlg proposes its own text-export name but shares the payment page's
    // workbook name and roster file.
    return {
        {[] { return new CUrgentPageDlg; }, urgent, 5, 10, 0, kLength, QStringLiteral("请输入收款银行行号"), 0, false,
         QStringLiteral("实时转账20240105"), QStringLiteral("实时转账-20240105.xlsx"), QStringLiteral("UrgentAccount.txt"),
         urgentLine, false, urgentText},
        {[] { return new CUrgentProxyPageDlg; }, urgent + QStringList{code}, 5, 10, 0, kLength,
         QStringLiteral("请输入收款银行行号"), 8, true, QStringLiteral("实时转账20240105"),
         QStringLiteral("实时转账-20240105.xlsx"), QStringLiteral("UrgentAccount.txt"), urgentLine, false,
         urgentText + QStringLiteral("X1|")},
        {[] { return new CNormalPageDlg; }, normal, 7, 4, 4, kLength, QStringLiteral("请输入交换所号"), 0, false,
         QStringLiteral("同城票交20240105"), QStringLiteral("同城票交-20240105.xlsx"), QStringLiteral("NormalAccount.txt"),
         normalLine, false, normalText},
        {[] { return new CNormalProxyPageDlg; }, normal + QStringList{code}, 7, 4, 4, kLength,
         QStringLiteral("请输入交换所号"), 10, true, QStringLiteral("同城票交20240105"),
         QStringLiteral("同城票交-20240105.xlsx"), QStringLiteral("NormalAccount.txt"), normalLine, false,
         normalText + QStringLiteral("X1|")},
        {[] { return new COutsideCollectionDlg; },
         {QStringLiteral("序号"), QStringLiteral("付款账号"), QStringLiteral("付款账户名称"), QStringLiteral("付款银行行号"),
          QStringLiteral("付款银行名称"), QStringLiteral("协议号"), QStringLiteral("金额"), QStringLiteral("用途"),
          QStringLiteral("附言")},
         6, 4, 4, kLength, kZero, 0, false, QStringLiteral("跨行收款20240105"), QStringLiteral("跨行收款-20240105.xlsx"),
         QStringLiteral("OutsideCollectionAccount.txt"), QStringLiteral("|123456789012|张三|102100099996|某行|P9|"), false,
         QStringLiteral("|123456789012|张三|102100099996|某行|P9|12.50|货款|ab|")},
        {[] { return new CInsidePaymentDlg; }, inside, 5, 4, 0, kLength, kZero, 0, false,
         QStringLiteral("行内付款20240105"), QStringLiteral("行内付款-20240105.xlsx"), QStringLiteral("InsideAccount.txt"),
         insideLine, true, insideText},
        {[] { return new CInsideProxyPaymentDlg; }, inside + QStringList{code}, 5, 4, 0, kLength, kZero, 8, true,
         QStringLiteral("行内代理付款20240105"), QStringLiteral("行内付款-20240105.xlsx"),
         QStringLiteral("InsideAccount.txt"), insideLine, true, insideText + QStringLiteral("X1|")},
        {[] { return new CInsideCollectionDlg; },
         {QStringLiteral("序号"), QStringLiteral("付款账号"), QStringLiteral("付款账户名称"), QStringLiteral("金额"),
          QStringLiteral("用途"), QStringLiteral("附言")},
         3, 4, 0, kLength, kZero, 0, false, QStringLiteral("行内收款20240105"), QStringLiteral("行内收款-20240105.xlsx"),
         QStringLiteral("InsideAccount.txt"), QStringLiteral("|123456789012||张三||"), true,
         QStringLiteral("|123456789012|张三|12.50|货款|ab|")},
        {[] { return new CPayrollCreditDlg; },
         {QStringLiteral("序号"), QStringLiteral("签约专号"), QStringLiteral("证件类型"), QStringLiteral("证件号码"),
          QStringLiteral("收款账号"), QStringLiteral("收款账户名称"), QStringLiteral("金额"), QStringLiteral("用途"),
          QStringLiteral("附言")},
         6, 4, 4, QStringLiteral("请保证签约专号内容不为空"), kZero, 0, false, QStringLiteral("代付工资-20240105"),
         QStringLiteral("代付工资-20240105.xlsx"), QStringLiteral("system/PayrollCreditAccount.txt"),
         QStringLiteral("|123456789012|张三|"), false, QStringLiteral("S001|00|110101|123456789012|张三|12.50|工资|ab|")},
    };
}

class ChannelPage : public ::testing::Test {
protected:
    // Pins the clock so the proposed export names, which embed the day, are the same on every run.
    // The destructor restores the real clock.
    ChannelPage() { qf::Clock::set(QDateTime(QDate(2024, 1, 5), QTime(9, 30, 0))); }
    ~ChannelPage() override { qf::Clock::reset(); }

    // Every roster, export and import file in these tests is written under this temporary
    // directory.
    TempAppDirectory appDir;
    // Collects every message and file-dialog call the pages make, and answers file dialogs from
    // paths queued with pushFile.
    qf::ScopedScriptedPrompt prompt;
};

// A valid record, indexed by list column.
QStringList validRecord(const SingleEntryTable& table)
{
    // Column 0 stands for 序号 and stays empty, so the record's indices match the list columns.
    QStringList record{QString()};
    for (int c = 1; c < table.Headers().size(); ++c) {
        const QString header = table.Headers().at(c);
        // A record holds list texts, so the two choice columns get a shown choice rather than
        // validText's keying values: 用途 becomes 工资 and 证件类型 becomes 身份证.
        record << (header == QStringLiteral("用途")       ? QStringLiteral("工资")
                   : header == QStringLiteral("证件类型") ? QStringLiteral("身份证")
                                                          : validText(header));
    }
    return record;
}

TEST_F(ChannelPage, TableOverTheNinePages)
{
    for (const PageCase& pageCase : pageCases()) {
        std::unique_ptr<CSingleEntryPage> page(pageCase.make());
        const SingleEntryTable& t = page->Table();
        SCOPED_TRACE(t.className.toStdString());
        ASSERT_TRUE(ShowPage(page.get()));
        // Drops anything that showing the page raised, so the message checks below see only this
        // case's prompts.
        prompt->clear();
        EXPECT_EQ(t.Headers(), pageCase.headers);
        EXPECT_EQ(t.ColumnOf(t.amountField), pageCase.amountColumn);

        // 附言 limits, keyed and before the workbook export.
        const int remark = static_cast<int>(pageCase.headers.indexOf(QStringLiteral("附言")));
        const QString remarkMessage = QStringLiteral("请保证附言内容最多为%1字符").arg(pageCase.keyedRemarkLimit);
        QStringList record = validRecord(t);
        // Exactly the keyed limit passes under Keyed wording: 10 characters on the CUrgentPageDlg
        // pages and 4 on the others.
        record[remark] = QString(pageCase.keyedRemarkLimit, QLatin1Char('a'));
        EXPECT_TRUE(qf::CheckRecord(t.listFields, t.checks, record, qf::CheckWording::Keyed, 0).passed());
        // One character more fails. With Imported wording and row 3, the message gains the
        // file-row prefix ahead of the limit text.
        record[remark] += QLatin1Char('a');
        EXPECT_EQ(qf::CheckRecord(t.listFields, t.checks, record, qf::CheckWording::Imported, 3).message,
                  QStringLiteral("您所导入的文件中第3条，") + remarkMessage);
        // Eleven characters exceed every keyed limit. The export checks reject them only on pages
        // with an export limit of 4; the others return an empty message.
        record[remark] = QString(11, QLatin1Char('a'));
        const qf::CheckFailure atExport = qf::CheckRecord(t.listFields, t.exportChecks, record, qf::CheckWording::Exported, 2);
        EXPECT_EQ(atExport.message, pageCase.exportRemarkLimit
                                        ? QStringLiteral("您所导出的记录中第2条，请保证附言内容最多为%1字符")
                                              .arg(pageCase.exportRemarkLimit)
                                        : QString());

        // The first failing message of two bad records.
        QStringList empty(t.Headers().size());
        // The expected text is only the first failure; later empty fields are not reported.
        EXPECT_EQ(qf::CheckRecord(t.listFields, t.checks, empty, qf::CheckWording::Keyed, 0).message, pageCase.emptyRecordMessage);
        // Clears every bank-number and clearing-house column and sets 金额 to 0. Pages that demand a
        // bank field report that field first, and the rest reach the zero-amount check.
        QStringList noBank = validRecord(t);
        for (int c = 1; c < noBank.size(); ++c) {
            const QString header = t.Headers().at(c);
            if (header.contains(QStringLiteral("行号")) || header.contains(QStringLiteral("交换所")))
                noBank[c].clear();
        }
        noBank[pageCase.amountColumn] = QStringLiteral("0");
        EXPECT_EQ(qf::CheckRecord(t.listFields, t.checks, noBank, qf::CheckWording::Keyed, 0).message, pageCase.noBankZeroMessage);

        // Keyed through the form: the row, its amount padded, the totals.
        keyRecord(page.get());
        // A message here means some validText default failed its column's check; the failure
        // output shows which.
        ASSERT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(',').toStdString();
        ASSERT_EQ(page->RecordList()->GetItemCount(), 1);
        // The keyed 12.5 is listed with two decimals.
        EXPECT_EQ(page->RecordList()->GetItemText(0, pageCase.amountColumn), QStringLiteral("12.50"));
        EXPECT_EQ(ControlText(page.get(), Id(page.get(), 1140)), QStringLiteral("12.50"));

        // The text export: the proposed name and the '|' per line.
        const QString textPath = appDir.filePath(t.className + QStringLiteral(".txt"));
        // Queues the path the next file dialog returns, so no real dialog opens.
        prompt->pushFile(textPath);
        Click(page.get(), 1132);
        // value() yields a default-constructed call when the list is empty, so a missing dialog
        // fails the comparison instead of crashing.
        EXPECT_EQ(prompt->calls().value(prompt->calls().size() - 1).proposedName, pageCase.textName);
        // Compared as ANSI-encoded bytes with CRLF line ends, exactly as written to disk.
        EXPECT_EQ(ReadBytes(textPath), qf::AnsiCodec::encode(pageCase.textLine + QStringLiteral("\r\n")));
        EXPECT_FALSE(page->Modified());

        const QString bookPath = appDir.filePath(t.className + QStringLiteral(".xlsx"));
        prompt->pushFile(bookPath);
        Click(page.get(), 1134);
        // The expectation at size()-2 means one further prompt call follows the workbook's file
        // dialog. The text export's call cannot match, because its proposed name differs.
        EXPECT_EQ(prompt->calls().value(prompt->calls().size() - 2).proposedName, pageCase.workbookName);
        EXPECT_TRUE(QFile::exists(bookPath));

        // The roster line of the valid record.
        prompt->clear();
        // Removed first, so the file read back below holds only the line this click adds.
        QFile::remove(appDir.filePath(pageCase.rosterFile));
        SelectRow(page->RecordList(), 0);
        Click(page.get(), 1143);
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("添加账户名册成功")});
        // Decoded back from ANSI, so the comparison is on text rather than bytes.
        EXPECT_EQ(qf::AnsiCodec::decode(ReadBytes(appDir.filePath(pageCase.rosterFile))), pageCase.rosterLine + QStringLiteral("\r\n"));

        // 新增 empties 信息代码 or keeps it.
        if (pageCase.codeColumn) {
            // 信息代码 is the table's last entry field. Its page control comes from ControlOf, not
            // from a fixed id.
            const int codeId = t.ControlOf(t.fields.last().field);
            EXPECT_EQ(t.fields.last().field, pageCase.codeColumn);
            // After the confirm, the keyed X1 still shows.
            EXPECT_EQ(ControlText(page.get(), codeId), QStringLiteral("X1"));
            Click(page.get(), 1125);
            EXPECT_EQ(ControlText(page.get(), codeId), pageCase.newEmptiesCode ? QString() : QStringLiteral("X1"));
            Click(page.get(), 1128);
        }

        // 退出 ends the page or leaves it shown.
        Click(page.get(), 1135);
        // CInsidePaymentDlg, CInsideProxyPaymentDlg and CInsideCollectionDlg hide on 退出; the other
        // pages stay visible.
        EXPECT_EQ(page->isVisible(), !pageCase.exitEnds);
    }
}

QComboBox* box(const QWidget* page, int id)
{
    // Takes a page's own control number, not an engine id.
    return PageControl<QComboBox>(page, id);
}

// The two pages whose bank-name box lists the real-time channel's banks.
class BankNamePages : public ChannelPage {
protected:
    // Emplaces a fresh database and registers it as the reference document. Calling this again
    // after doc.reset() registers the new one.
    void openDatabase() { doc.emplace(); qf::RegisterReferenceDocument(&*doc); }
    // Unregisters in the destructor body, which runs before the optional member is destroyed, so
    // the registration never outlives the document.
    ~BankNamePages() override { qf::RegisterReferenceDocument(nullptr); }
    // Optional, so a test can close the database with reset() and open another.
    std::optional<CReferenceDatabase> doc;
};

TEST_F(BankNamePages, FocusFillsTheListAndAChoiceSetsTheBankNumber)
{
    openDatabase();
    // Bank names are stored as ANSI-encoded bytes, so every literal passes through the codec
    // before insertion.
    const auto gbk = [](const char* text) { return qf::AnsiCodec::encode(QString::fromUtf8(text)); };
    // InsertReferenceRow returns 0 on success here. The three rows are inserted out of name order.
    ASSERT_EQ(doc->InsertReferenceRow({"313100000013", gbk("乙银行")}, ReferenceTable::Torgent), 0);
    // A row with an empty number. It must still be listed, but choosing it must not set a number.
    ASSERT_EQ(doc->InsertReferenceRow({"", gbk("丙银行")}, ReferenceTable::Torgent), 0);
    ASSERT_EQ(doc->InsertReferenceRow({"102100099996", gbk("甲银行")}, ReferenceTable::Torgent), 0);
    // A 130-character name, used below to show the name column is not cut.
    const QString longName(130, QChar(0x884C));
    struct Case {
        std::function<CSingleEntryPage*()> make;
        // boxId and bankNoId are page-own numbers of the bank-name box and the bank-number edit;
        // the columns are list columns.
        int boxId, bankNoId, bankNoColumn, nameColumn;
    };
    const Case cases[] = {{[] { return new CUrgentPageDlg; }, 1109, 1075, 3, 4},
                          {[] { return new CUrgentProxyPageDlg; }, 1109, 1075, 3, 4},
                          {[] { return new COutsideCollectionDlg; }, 1273, 1245, 3, 4}};
    for (const Case& c : cases) {
        std::unique_ptr<CSingleEntryPage> page(c.make());
        SCOPED_TRACE(page->objectName().toStdString());
        ASSERT_TRUE(ShowPage(page.get()));
        Click(page.get(), 1125);
        QComboBox* names = box(page.get(), c.boxId);
        names->setEditText(QStringLiteral("旧名"));
        SetControlText(page.get(), c.bankNoId, QStringLiteral("999"));
        // The focus-in is what fills the list. The texts keyed just before show whether filling
        // the list overwrites what is shown.
        SendFocusIn(names);
        QStringList listed = ComboItems(names);
        // Both lists are sorted, because the test does not fix the order in which the page lists
        // rows.
        listed.sort();
        QStringList banks{QStringLiteral("丙银行"), QStringLiteral("乙银行"), QStringLiteral("甲银行")};
        banks.sort();
        EXPECT_EQ(listed, banks);
        EXPECT_EQ(names->currentText(), QStringLiteral("旧名")) << "entering the box keeps what it shows";
        EXPECT_EQ(ControlText(page.get(), c.bankNoId), QStringLiteral("999"));

        // A name with a number sets it; one without leaves it.
        const int jia = names->findText(QStringLiteral("甲银行"));
        names->setCurrentIndex(jia);
        // Emitted by hand, because setCurrentIndex does not emit activated and the page reacts to
        // activated.
        emit names->activated(jia);
        EXPECT_EQ(ControlText(page.get(), c.bankNoId), QStringLiteral("102100099996"));
        // A marker value, to tell whether the next pick changes the number.
        SetControlText(page.get(), c.bankNoId, QStringLiteral("777"));
        // An entry the table has no row for (gone since the list was filled).
        names->addItem(QStringLiteral("丁银行"));
        const int ding = names->findText(QStringLiteral("丁银行"));
        names->setCurrentIndex(ding);
        emit names->activated(ding);
        EXPECT_EQ(ControlText(page.get(), c.bankNoId), QStringLiteral("777"));

        // The focus coming back from a message box keeps the choice.
        SendFocusIn(names, Qt::ActiveWindowFocusReason);
        EXPECT_EQ(names->currentText(), QStringLiteral("丁银行"));

        // A long name reaches its column whole.
        keyRecord(page.get(), {{c.nameColumn, longName}});
        EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(',').toStdString();
        EXPECT_EQ(page->RecordList()->GetItemText(0, c.nameColumn), longName);

        // 修改 of the row, Tab into the box, 确定: the row keeps its bank.
        SelectRow(page->RecordList(), 0);
        Click(page.get(), 1127);
        ASSERT_EQ(names->currentText(), longName);
        SendFocusIn(names);
        EXPECT_EQ(names->currentText(), longName);
        Click(page.get(), 1126);
        // Idle after the confirm means the edit was accepted; otherwise the failure prints the
        // messages raised.
        EXPECT_TRUE(page->Document().Idle()) << prompt->messages().join(',').toStdString();
        EXPECT_EQ(page->RecordList()->GetItemText(0, c.nameColumn), longName);
    }
}

} // namespace

namespace {

TEST_F(BankNamePages, AnEmptyTableGivesAnEmptyListAndAClosedDatabaseOneMessage)
{
    openDatabase();
    // Both passes run the same steps on a new CUrgentPageDlg. Only the second rebuilds the storage
    // first.
    for (bool closed : {false, true}) {
        if (closed) {
            // The document is dropped and the app directory rebuilt empty. A plain file is then
            // written at system before a new document is opened over that directory.
            doc.reset();
            QDir(appDir.path()).removeRecursively();
            QDir().mkpath(appDir.path());
            WriteBytes(appDir.filePath(QStringLiteral("system")), "a file, not a folder");
            openDatabase();
        }
        prompt->clear();
        CUrgentPageDlg page;
        ASSERT_TRUE(ShowPage(&page));
        Click(&page, 1125);
        QComboBox* names = box(&page, 1109);
        names->setEditText(QStringLiteral("旧名"));
        SendFocusIn(names);
        EXPECT_EQ(names->count(), 0);
        EXPECT_EQ(names->currentText(), QStringLiteral("旧名"));
        // In both passes the list stays empty and the shown text survives. Only the second pass
        // raises a message, and exactly one.
        EXPECT_EQ(prompt->messages().size(), closed ? 1 : 0);
    }
}

// Another program holding the database (another copy of the program, a
// database tool) costs the clerk a few seconds and a message that says who
// may hold it, never a frozen window; the page goes on, and fills its list
// once the database is free.
TEST_F(BankNamePages, ADatabaseAnotherProgramHoldsIsToldWithinSecondsAndThePageGoesOn)
{
    openDatabase();
    // Inserted while the database is still free, so the later retry has a row to list.
    ASSERT_EQ(doc->InsertReferenceRow({"102100099996", qf::AnsiCodec::encode(QStringLiteral("甲银行"))},
                                      ReferenceTable::Torgent),
              0);
    sqlite3* other = nullptr;
    // A second raw SQLite connection to the same file. Its exclusive transaction makes the page's
    // reads fail with SQLITE_BUSY.
    ASSERT_EQ(sqlite3_open(CReferenceDatabase::DatabasePath().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

    CUrgentPageDlg page;
    ASSERT_TRUE(ShowPage(&page));
    Click(&page, 1125);
    QComboBox* names = box(&page, 1109);
    // Times only the focus-in, which is where the page's read waits on the lock.
    QElapsedTimer waited;
    waited.start();
    SendFocusIn(names);
    // Bounded by the database's few seconds, far below SQLite's minute.
    EXPECT_LT(waited.elapsed(), 10000);
    // The message names the database path and the SQLite busy code.
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("参考数据库%1正被另一个程序使用（可能是本程序的另一个副本，或打开了refdata.db的其他工具），"
                                         "请关闭该程序后重试（SQLITE_BUSY[5]）")
                              .arg(CReferenceDatabase::DatabasePath())});
    EXPECT_EQ(names->count(), 0);
    // The page stays usable while the database is held: the bank number can still be keyed and
    // read back.
    SetControlText(&page, 1075, QStringLiteral("313100000013"));
    EXPECT_EQ(ControlText(&page, 1075), QStringLiteral("313100000013"));

    // Committing and closing releases the lock before the next focus-in.
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    SendFocusIn(names);
    EXPECT_EQ(ComboItems(names), QStringList{QStringLiteral("甲银行")});
    names->setCurrentIndex(0);
    emit names->activated(0);
    EXPECT_EQ(ControlText(&page, 1075), QStringLiteral("102100099996"));
    // Still one message, so the read that succeeded raised nothing.
    EXPECT_EQ(prompt->messages().size(), 1);
}

} // namespace

namespace {

TEST_F(ChannelPage, SameTownChooserReplacesAllFourOnOkAndNoneOnCancel)
{
    CNormalPageDlg page;
    ASSERT_TRUE(ShowPage(&page));
    Click(&page, 1125);
    // Page-own numbers of the clearing-house number and name and the clearing-bank number and
    // name, in the order the chooser's four fields are set below.
    const int ids[] = {1144, 1145, 1036, 1037};
    const QStringList keyed{QStringLiteral("H0"), QStringLiteral("所"), QStringLiteral("B0"), QStringLiteral("行")};
    for (int i = 0; i < 4; ++i)
        SetControlText(&page, ids[i], keyed.at(i));
    auto shown = [&page, &ids] {
        QStringList texts;
        for (int id : ids)
            texts << ControlText(&page, id);
        return texts;
    };
    // Scripts the next chooser dialog. A rejected chooser must leave all four keyed texts.
    AnswerNextDialog<CNormalQueryBankDlg>([](CNormalQueryBankDlg* d) { d->reject(); });
    ClickControl(&page, 1354);
    EXPECT_EQ(shown(), keyed);
    // Accepting with both names cleared shows that all four fields are replaced, empty ones
    // included.
    AnswerNextDialog<CNormalQueryBankDlg>([](CNormalQueryBankDlg* d) {
        d->m_strClearingHouseNo = QStringLiteral("H1");
        d->m_strClearingHouseName.clear();
        d->m_strClearingBankNo = QStringLiteral("B1");
        d->m_strClearingBankName.clear();
        d->accept();
    });
    ClickControl(&page, 1354);
    EXPECT_EQ(shown(), QStringList({QStringLiteral("H1"), QString(), QStringLiteral("B1"), QString()}));

    // The bank number is asked for; the two names may stay empty.
    SetControlText(&page, 1036, QString());
    // Fills 收款账号, a 70-character 收款账户名称 and 金额 through ControlOf. Together with the cleared bank
    // number, this record lacks only that number.
    for (const auto& [column, text] : {std::pair{1, QStringLiteral("123456789012")}, {2, QString(70, QChar(0x540D))},
                                       {7, QStringLiteral("5")}})
        SetControlText(&page, page.Table().ControlOf(column), text);
    Click(&page, 1126);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请输入银行行号")});
    SetControlText(&page, 1036, QStringLiteral("B1"));
    // With B1 restored, the record is accepted although both names are empty.
    Click(&page, 1126);
    ASSERT_EQ(page.RecordList()->GetItemCount(), 1);
    EXPECT_EQ(page.RecordList()->GetItemText(0, 2), QString(70, QChar(0x540D)));
    // The keyed 5 is listed as 5.00.
    EXPECT_EQ(page.RecordList()->GetItemText(0, 7), QStringLiteral("5.00"));
}

TEST_F(ChannelPage, CollectionTakesEmptyBankAndAgreementAndAPickKeepsTheAgreement)
{
    COutsideCollectionDlg page;
    ASSERT_TRUE(ShowPage(&page));
    // Leaves 付款银行行号, 付款银行名称 and 协议号 empty. The test expects the record to be accepted without any
    // of them.
    keyRecord(&page, {{3, QString()}, {4, QString()}, {5, QString()}});
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(',').toStdString();
    ASSERT_EQ(page.RecordList()->GetItemCount(), 1);
    EXPECT_EQ(page.RecordList()->GetItemText(0, 6), QStringLiteral("12.50"));
    EXPECT_EQ(ControlText(&page, 1259), QStringLiteral("12.50"));

    // A roster file with one line whose agreement number, P7, differs from the P1 keyed next.
    WriteBytes(appDir.filePath(QStringLiteral("OutsideCollectionAccount.txt")),
               qf::AnsiCodec::encode(QStringLiteral("|223456789012|李四|103|农行|P7|\r\n")));
    Click(&page, 1125);
    SetControlText(&page, 1342, QStringLiteral("P1"));
    QComboBox* account = box(&page, 1243);
    // The text typed into the account box is what the roster lookup matches on. Here exactly one
    // line matches.
    account->setEditText(QStringLiteral("2234"));
    ClickControl(&page, 1369);
    ASSERT_EQ(account->count(), 1);
    emit account->activated(0);
    EXPECT_EQ(ControlText(&page, 1244), QStringLiteral("李四"));
    EXPECT_EQ(ControlText(&page, 1245), QStringLiteral("103"));
    EXPECT_EQ(ControlText(&page, 1273), QStringLiteral("农行"));
    // The pick copies the name, bank number and bank name from the roster, but keeps the keyed P1
    // rather than the roster's P7.
    EXPECT_EQ(ControlText(&page, 1342), QStringLiteral("P1"));
}

// An edit's limit governs typing only: a longer imported text is shown
// whole, so 修改 + 确定 of its row writes back what the file held.
TEST_F(ChannelPage, ImportedTextsLongerThanAnEditsTypingLimitComeBackWhole)
{
    CInsidePaymentDlg page;
    ASSERT_TRUE(ShowPage(&page));
    // 35 and 31 characters, longer than the typing limit checked at the end of this test.
    const QString virtualAccount(35, QLatin1Char('7'));
    const QString virtualName(31, QChar(0x865A));
    const QString path = appDir.filePath(QStringLiteral("long.txt"));
    WriteBytes(path, qf::AnsiCodec::encode(QStringLiteral("|123456789012|%1|张三|%2|12.50|货款|ab|\r\n")
                                               .arg(virtualAccount, virtualName)));
    prompt->pushFile(path);
    Click(&page, 1131);
    ASSERT_EQ(page.RecordList()->GetItemCount(), 1);
    // The row's texts are kept whole, to compare after the edit round trip.
    const QStringList row = page.RecordList()->Model()->RowTexts(0);
    EXPECT_EQ(row.at(2), virtualAccount);
    EXPECT_EQ(row.at(4), virtualName);

    SelectRow(page.RecordList(), 0);
    Click(&page, 1127);
    // The edit shows all 35 characters of the imported account.
    EXPECT_EQ(ControlText(&page, 1004), virtualAccount);
    Click(&page, 1126);
    EXPECT_EQ(page.RecordList()->Model()->RowTexts(0), row);

    // Typed characters still stop at 30.
    Click(&page, 1125);
    auto* edit = qobject_cast<QLineEdit*>(PageControl(&page, 1004));
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClicks(edit, QString(32, QLatin1Char('1')));
    // Of 32 typed characters, 30 remain.
    EXPECT_EQ(edit->text(), QString(30, QLatin1Char('1')));
}

TEST_F(ChannelPage, IntraBankRostersExportCheckTitlesAndPrinting)
{
    // The payment page's roster line holds four fields, and a pick fills four.
    {
        CInsidePaymentDlg page;
        ASSERT_TRUE(ShowPage(&page));
        // 打印 on an empty list prints nothing (the button forced on: the
        // page's states keep it off there).
        int printed = 0;
        // The stub counts printer calls in place of real printing. Its return value is the running
        // count.
        page.SetPrinter([&printed](CListControl*, const QString&) { return ++printed; });
        PageControl(&page, 1024)->setEnabled(true);
        Click(&page, 1130);
        EXPECT_EQ(printed, 0);
        // Overrides the virtual account and name, so the roster line written next has all four
        // fields filled.
        keyRecord(&page, {{2, QStringLiteral("V9")}, {4, QStringLiteral("虚九")}});
        // The same click that wrote the roster line in the table test.
        Click(&page, 1143);
        Click(&page, 1125);
        QComboBox* account = box(&page, 1003);
        // The typed text is matched against the roster line written above; exactly one line
        // matches.
        account->setEditText(QStringLiteral("123"));
        ClickControl(&page, 1361);
        ASSERT_EQ(account->count(), 1);
        emit account->activated(0);
        EXPECT_EQ(ControlText(&page, 1004), QStringLiteral("V9"));
        EXPECT_EQ(ControlText(&page, 1005), QStringLiteral("张三"));
        EXPECT_EQ(ControlText(&page, 1011), QStringLiteral("虚九"));
        Click(&page, 1128);
        SelectRow(page.RecordList(), 0);
        Click(&page, 1130);
        EXPECT_EQ(printed, 1);

        // 修改 leaves the lists enabled.
        page.RecordList()->SetItemSelected(0, true);
        Click(&page, 1127);
        EXPECT_TRUE(page.RecordList()->isEnabled());
        Click(&page, 1128);

        // An empty 用途 stops the workbook export.
        page.Document().ShowCell(0, 6, QString());
        prompt->clear();
        Click(&page, 1134);
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("您所导出的记录中第1条，请保证用途内容不能为空")});
        // The message is the only prompt call, so the export stopped before asking for a file.
        EXPECT_TRUE(prompt->calls().size() == 1);
    }
    // The collection page writes empty virtual fields; a pick fills two.
    {
        // Removed so this page starts without the payment page's roster line.
        QFile::remove(appDir.filePath(QStringLiteral("InsideAccount.txt")));
        CInsideCollectionDlg page;
        ASSERT_TRUE(ShowPage(&page));
        int printed = 0;
        page.SetPrinter([&printed](CListControl*, const QString&) { return ++printed; });
        PageControl(&page, 1201)->setEnabled(true);
        Click(&page, 1130);
        // Unlike CInsidePaymentDlg, this page calls the printer once even with an empty list.
        EXPECT_EQ(printed, 1);
        // A roster line with virtual fields. The collection page's pick uses only the account and
        // name from it.
        WriteBytes(appDir.filePath(QStringLiteral("InsideAccount.txt")),
                   qf::AnsiCodec::encode(QStringLiteral("|223456789012|V2|李四|虚二|\r\n")));
        Click(&page, 1125);
        QComboBox* name = box(&page, 1178);
        name->setEditText(QStringLiteral("李"));
        ClickControl(&page, 1365);
        ASSERT_EQ(name->count(), 1);
        emit name->activated(0);
        EXPECT_EQ(ControlText(&page, 1177), QStringLiteral("223456789012"));
        // Only the account and name are filled from the four-field line.
        EXPECT_EQ(ControlText(&page, 1178), QStringLiteral("李四"));
    }
}

// Rows chosen in a roster list: the columns each page copies, whether its
// host shows, and the totals over its amount column.
TEST_F(ChannelPage, AccountsChosenFromARoster)
{
    struct Case {
        std::function<CSingleEntryPage*()> make;
        QStringList rosterRow;   // roster list columns 1..
        QStringList expectedRow; // list columns 1..
        bool hostShown;
    };
    // A roster row of account, name, clearing-house number and name, and bank number and name.
    // Each case takes the prefix of it that its roster has.
    const QStringList six{QStringLiteral("123456789012"), QStringLiteral("张三"), QStringLiteral("H"),
                          QStringLiteral("所"), QStringLiteral("B"), QStringLiteral("行")};
    // CInsideCollectionDlg lists the account and the roster's third column (H), and
    // CPayrollCreditDlg places the account and name in its columns 4 and 5 with 身份证 shown. The
    // host is expected to show only for CUrgentPageDlg and CNormalPageDlg.
    const Case cases[] = {
        {[] { return new CUrgentPageDlg; }, six.mid(0, 4), six.mid(0, 4) + QStringList{QString(), QString(), QString()}, true},
        {[] { return new CNormalPageDlg; }, six, six + QStringList{QString(), QString(), QString()}, true},
        {[] { return new COutsideCollectionDlg; }, six.mid(0, 5), six.mid(0, 5) + QStringList{QString(), QString(), QString()}, false},
        {[] { return new CInsidePaymentDlg; }, six.mid(0, 4), six.mid(0, 4) + QStringList{QString(), QString(), QString()}, false},
        {[] { return new CInsideCollectionDlg; }, six.mid(0, 4), {six.at(0), six.at(2), QString(), QString(), QString()}, false},
        {[] { return new CPayrollCreditDlg; }, six.mid(0, 2), {QString(), QStringLiteral("身份证"), QString(), six.at(0), six.at(1), QString(), QString(), QString()}, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CSingleEntryPage> page(c.make());
        SCOPED_TRACE(page->objectName().toStdString());
        CStandInPage host(324, 0, CStandInPage::LeaveQuestion::ExitAnyway, QStringLiteral("host"));
        page->SetHostDialog(&host);
        CListControl roster;
        // Column 0 holds the row number, then one column per roster field.
        for (int col = 0; col <= c.rosterRow.size(); ++col)
            roster.InsertColumn(col, QString::number(col));
        qf::test::OwnedList rosterRows(roster);
        // Two roster rows, numbered 1 and 2, with identical fields.
        for (int r = 0; r < 2; ++r)
            rosterRows.Append(QStringList{QString::number(r + 1)} + c.rosterRow);
        // Only the second roster row is checked, so exactly one row must reach the page's list.
        rosterRows.Document().SetCheck(1, true);
        EXPECT_EQ(page->OnAccountChosen(&roster), 0);
        ASSERT_EQ(page->RecordList()->GetItemCount(), 1);
        QStringList listed = page->RecordList()->Model()->RowTexts(0);
        // Whatever the page puts in 用途 is blanked before comparing, since no case expects a value
        // there.
        listed[static_cast<int>(page->Table().Headers().indexOf(QStringLiteral("用途")))].clear();
        EXPECT_EQ(listed.mid(1), c.expectedRow);
        EXPECT_EQ(host.isVisible(), c.hostShown);
        // After one row is taken, the engine-id 1139 control reads 1.
        EXPECT_EQ(ControlText(page.get(), Id(page.get(), 1139)), QStringLiteral("1"));
    }
}

} // namespace

namespace {

class PayrollPage : public ChannelPage {
protected:
    PayrollPage() { EXPECT_TRUE(ShowPage(&page)); }

    // Keys one payroll record by page-own ids. type is the document-type box index: index 1 is
    // listed as 临时身份证 and exported as code 01. 证件号码, account and name are fixed.
    void keyPayroll(const QString& signing, int type, const QString& amount, const QString& remark = QString())
    {
        Click(&page, 1125);
        SetControlText(&page, 1246, signing);
        box(&page, 1244)->setCurrentIndex(type);
        SetControlText(&page, 1247, QStringLiteral("110101"));
        SetControlText(&page, 1210, QStringLiteral("123456789012"));
        SetControlText(&page, 1211, QStringLiteral("张三"));
        SetControlText(&page, 1212, amount);
        SetControlText(&page, 1215, remark);
        Click(&page, 1126);
    }

    // Writes the text ANSI-encoded to in.txt, queues that path for the file dialog and triggers
    // the import. The path is returned.
    QString importText(const QString& text)
    {
        const QString path = appDir.filePath(QStringLiteral("in.txt"));
        WriteBytes(path, qf::AnsiCodec::encode(text));
        prompt->pushFile(path);
        Click(&page, 1131);
        return path;
    }

    CPayrollCreditDlg page;
};

TEST_F(PayrollPage, ItsOwnTextLineCodesAndEmptyList)
{
    const QString empty = appDir.filePath(QStringLiteral("empty.txt"));
    // Exporting an empty list returns 1 and still creates the file, with no bytes in it.
    EXPECT_EQ(page.ExportTxt(page.RecordList(), empty, 0), 1);
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_EQ(ReadBytes(empty), QByteArray());

    keyPayroll(QStringLiteral("S1"), 1, QStringLiteral("1"));
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(',').toStdString();
    EXPECT_EQ(page.RecordList()->GetItemText(0, 2), QStringLiteral("临时身份证"));
    const QString path = appDir.filePath(QStringLiteral("out"));
    // Given without an extension; the export appends .txt, as the byte check below shows.
    prompt->pushFile(path);
    Click(&page, 1132);
    EXPECT_EQ(prompt->calls().value(prompt->calls().size() - 1).proposedName, QStringLiteral("代付工资-20240105"));
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".txt")),
              qf::AnsiCodec::encode(QStringLiteral("S1|01|110101|123456789012|张三|1.00|工资||\r\n")));
    // After the export, the page's file is the one just written.
    EXPECT_EQ(page.File().path(), path + QStringLiteral(".txt"));

    // The workbook: sheet "zqj-tool", the code in column 2, no header.
    const QString book = appDir.filePath(QStringLiteral("out.xlsx"));
    prompt->pushFile(book);
    Click(&page, 1134);
    qf::WorkbookReader reader;
    ASSERT_TRUE(reader.open(book));
    EXPECT_EQ(reader.sheetName(), QStringLiteral("zqj-tool"));
    // With no header row, row 1 of the sheet is the first record.
    EXPECT_EQ(reader.cell(1, 1).text, QStringLiteral("S1"));
    EXPECT_EQ(reader.cell(1, 2).text, QStringLiteral("01"));
    EXPECT_EQ(reader.cell(1, 6).text, QStringLiteral("1.00"));

    // Its own file reads back.
    Click(&page, 1129); // the delete question is answered 是 by default
    // Reimports its own export through in.txt, so the row must match what was keyed.
    importText(qf::AnsiCodec::decode(ReadBytes(path + QStringLiteral(".txt"))));
    ASSERT_EQ(page.RecordList()->GetItemCount(), 1);
    // The list belongs to the file read, not to the copy it was read through.
    EXPECT_EQ(page.File().path(), appDir.filePath(QStringLiteral("in.txt")));
    EXPECT_TRUE(page.File().whole());
    // Code 01 reads back as 临时身份证, and the amount keeps its two decimals.
    EXPECT_EQ(page.RecordList()->Model()->RowTexts(0),
              QStringList({QStringLiteral("1"), QStringLiteral("S1"), QStringLiteral("临时身份证"), QStringLiteral("110101"),
                           QStringLiteral("123456789012"), QStringLiteral("张三"), QStringLiteral("1.00"),
                           QStringLiteral("工资"), QString()}));
}

TEST_F(PayrollPage, ImportsTypeCodesAndRefusesAnUnknownOne)
{
    // Answers the message the refused line raises, so the import continues past it.
    prompt->pushAnswer(qf::Prompt::Answer::Ok);
    // The first line uses code 02. The second uses 07, which the page does not know. The third has
    // no leading pipe and uses code 03.
    importText(QStringLiteral("|S1|02|110101|123456789012|张三|5|工资||\r\n"
                              "|S2|07|110102|223456789012|李四|6|工资||\r\n"
                              "S3|03|110103|323456789012|王五|7|工资||\r\n"));
    EXPECT_EQ(prompt->messages().value(0), QStringLiteral("您所导入的文件中第2条，证件类型不正确"));
    // The refused line is skipped and the other two are kept: 02 becomes 户口簿 and 03 becomes 其它.
    ASSERT_EQ(page.RecordList()->GetItemCount(), 2);
    EXPECT_EQ(page.RecordList()->GetItemText(0, 2), QStringLiteral("户口簿"));
    EXPECT_EQ(page.RecordList()->GetItemText(1, 2), QStringLiteral("其它"));
    page.RecordList()->SetItemSelected(0, true);
    // Selecting a row shows its type in the document-type box.
    EXPECT_EQ(ControlText(&page, 1244), QStringLiteral("户口簿"));
}

// 用途 is a drop-down list of one purpose: a file's other purpose, which it
// cannot show, stays the row's through 修改 + 确定 until the clerk chooses.
TEST_F(PayrollPage, APurposeTheListLacksStaysUntilOneIsChosen)
{
    importText(QStringLiteral("|S001|00|110101|123456789012|张三|12.50|货款|ab|\r\n"));
    ASSERT_EQ(page.RecordList()->GetItemCount(), 1);
    const QStringList row = page.RecordList()->Model()->RowTexts(0);
    ASSERT_EQ(row.at(7), QStringLiteral("货款"));
    SelectRow(page.RecordList(), 0);
    Click(&page, 1127);
    Click(&page, 1126);
    // An edit round trip with the box untouched keeps 货款 in the row.
    EXPECT_EQ(page.RecordList()->Model()->RowTexts(0), row);

    SelectRow(page.RecordList(), 0);
    Click(&page, 1127);
    // Choosing index 0 replaces 货款 with the list's only purpose.
    box(&page, 1214)->setCurrentIndex(0);
    Click(&page, 1126);
    EXPECT_EQ(page.RecordList()->GetItemText(0, 7), QStringLiteral("工资"));
}

TEST_F(PayrollPage, TotalsSearchesAndRosterLines)
{
    keyPayroll(QStringLiteral("S1"), 0, QStringLiteral("1.00"));
    keyPayroll(QStringLiteral("S2"), 2, QStringLiteral("2.50"));
    keyPayroll(QStringLiteral("S3"), 3, QStringLiteral("3.00"));
    // 1.00 + 2.50 + 3.00 gives 6.50.
    EXPECT_EQ(ControlText(&page, 1226), QStringLiteral("6.50"));

    // 账号 searches column 4, 名称 column 5, 金额 column 6.
    page.Document().ShowCell(1, 4, QStringLiteral("999999999999"));
    page.Document().ShowCell(2, 5, QStringLiteral("李四"));
    struct Search {
        int radio;
        int edit;
        QString key;
        QStringList signings;
    };
    // The amount search for 2.5 matches the listed 2.50. The last search looks for S1 through the
    // account radio and must find nothing, because 签约专号 is not searched.
    const Search searches[] = {{1216, 1219, QStringLiteral("999999999999"), {QStringLiteral("S2")}},
                               {1217, 1219, QStringLiteral("李四"), {QStringLiteral("S3")}},
                               {1218, 1220, QStringLiteral("2.5"), {QStringLiteral("S2")}},
                               {1216, 1219, QStringLiteral("S1"), {}}};
    for (const Search& s : searches) {
        ClickControl(&page, s.radio);
        SetControlText(&page, s.edit, s.key);
        ClickControl(&page, 1241);
        QStringList found;
        for (const QStringList& r : ListRows(page.ResultList()))
            found << r.at(1);
        EXPECT_EQ(found, s.signings) << s.key.toStdString();
        ClickControl(&page, 1242);
    }

    // 添加到名册 writes "|acct|name|"; a line of the old form is found too.
    page.RecordList()->SetItemSelected(0, true);
    Click(&page, 1143);
    const QString roster = appDir.filePath(QStringLiteral("system/PayrollCreditAccount.txt"));
    EXPECT_EQ(ReadBytes(roster), qf::AnsiCodec::encode(QStringLiteral("|123456789012|张三|\r\n")));
    // Appends a roster line without the leading pipe; the lookup must still find it.
    WriteBytes(roster, ReadBytes(roster) + qf::AnsiCodec::encode(QStringLiteral("523456789012|赵六|\r\n")));
    Click(&page, 1125);
    QComboBox* name = box(&page, 1211);
    name->setEditText(QStringLiteral("赵"));
    ClickControl(&page, 1373);
    ASSERT_EQ(name->count(), 1);
    emit name->activated(0);
    EXPECT_EQ(ControlText(&page, 1210), QStringLiteral("523456789012"));
    EXPECT_EQ(ControlText(&page, 1211), QStringLiteral("赵六"));
}

} // namespace

namespace {

TEST(PaymentTabHosts, HoldTheRealTimeAndSameTownPagesInTabsOneAndTwo)
{
    TempAppDirectory appDir;
    // Each host is built with its tab pages in place; no page is shown.
    COutsidePaymentDlg host;
    COutsideProxyPaymentDlg proxy;
    EXPECT_EQ(host.Page(1)->objectName(), QStringLiteral("CUrgentPageDlg"));
    EXPECT_EQ(host.Page(2)->objectName(), QStringLiteral("CNormalPageDlg"));
    EXPECT_EQ(proxy.Page(1)->objectName(), QStringLiteral("CUrgentProxyPageDlg"));
    EXPECT_EQ(proxy.Page(2)->objectName(), QStringLiteral("CNormalProxyPageDlg"));
    EXPECT_EQ(host.TabBar()->tabText(1), QStringLiteral("特快（实时清算）"));
}

// A number cell is read as its column says: an amount with three decimals
// is refused, never rounded; one with fewer gets two; no other column is cut
// to a whole number.
TEST_F(ChannelPage, WorkbookAmountsAreRefusedNotRoundedAndNoColumnIsCut)
{
    int n = 0;
    for (const PageCase& pageCase : pageCases()) {
        std::unique_ptr<CSingleEntryPage> page(pageCase.make());
        const SingleEntryTable& t = page->Table();
        SCOPED_TRACE(t.className.toStdString());
        ASSERT_TRUE(ShowPage(page.get()));
        const QStringList record = validRecord(t);
        QList<PlacedCell> cells;
        // Two sheet rows: the first has a three-decimal amount, the second 100.5. 账户名称 columns are
        // written as numbers, and all other columns as texts.
        for (int row = 0; row < 2; ++row) {
            // Sheet columns are the list columns shifted down by one, because 序号 has no sheet
            // column.
            for (int col = 1; col < record.size(); ++col) {
                if (col == t.ColumnOf(t.amountField))
                    cells << NumberCell(row, col - 1, row == 0 ? 12.345 : 100.5);
                else if (t.Headers().at(col).endsWith(QStringLiteral("账户名称")))
                    cells << NumberCell(row, col - 1, 12.5);
                else
                    cells << PlacedCell{row, col - 1, record.at(col)};
            }
        }
        // A new file per page, so no case reads another's workbook.
        const QString path = appDir.filePath(QStringLiteral("amounts%1.xlsx").arg(++n));
        MakeWorkbook(path, cells);
        prompt->clear();
        prompt->pushFile(path);
        Click(page.get(), 1133);
        ASSERT_FALSE(prompt->messages().isEmpty());
        // Named by its sheet row; a third decimal is told as such.
        EXPECT_TRUE(prompt->messages().first().startsWith(QStringLiteral("您所导入的文件中第1行，金额格式错误")))
            << prompt->messages().first().toStdString();
        // The second sheet row is imported alone.
        ASSERT_EQ(page->RecordList()->GetItemCount(), 1) << prompt->messages().join(';').toStdString();
        {
            // 100.5 is listed with two decimals.
            EXPECT_EQ(page->RecordList()->GetItemText(0, t.ColumnOf(t.amountField)), QStringLiteral("100.50"));
            for (int col = 1; col < record.size(); ++col) {
                if (t.Headers().at(col).endsWith(QStringLiteral("账户名称"))) {
                    // A name cell holding 12.5 is listed as 12.50, not cut to a whole number.
                    EXPECT_EQ(page->RecordList()->GetItemText(0, col), QStringLiteral("12.50")) << col;
                }
            }
        }
    }
}

// A numeric cell of more digits than a spreadsheet keeps in a column of
// digit strings refuses a workbook import, naming its row, and so does a
// document type code outside the table.
TEST_F(ChannelPage, WorkbookImportsRefuseNumericDigitStringsAndUnknownTypeCodes)
{
    struct Case {
        std::function<CSingleEntryPage*()> make;
        int numericColumn; // list column, 0: none
        QString typeCode;  // payroll page: column 2
        QString message;
    };
    // Compared whole, so this message carries no file-row prefix.
    const QString cellFormat = QStringLiteral("第1行，excel格式错误，请将单元格设置成文本格式");
    // numericColumn is a list column. For CPayrollCreditDlg, 1 is 签约专号 and 3 is 证件号码, and the last
    // case keeps every cell a text but uses code 07.
    const Case cases[] = {
        {[] { return new CNormalPageDlg; }, 3, {}, cellFormat},
        {[] { return new CNormalPageDlg; }, 5, {}, cellFormat},
        {[] { return new COutsideCollectionDlg; }, 3, {}, cellFormat},
        {[] { return new CInsidePaymentDlg; }, 2, {}, cellFormat},
        {[] { return new CPayrollCreditDlg; }, 1, QStringLiteral("00"), cellFormat},
        {[] { return new CPayrollCreditDlg; }, 3, QStringLiteral("00"), cellFormat},
        {[] { return new CPayrollCreditDlg; }, 0, QStringLiteral("07"),
         QStringLiteral("您所导入的文件中第1行，证件类型不正确")},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::unique_ptr<CSingleEntryPage> page(c.make());
        SCOPED_TRACE(page->objectName().toStdString() + " column " + std::to_string(c.numericColumn));
        ASSERT_TRUE(ShowPage(page.get()));
        QList<PlacedCell> cells;
        const QStringList record = validRecord(page->Table());
        for (int col = 1; col < record.size(); ++col) {
            if (col == c.numericColumn)
                cells << PlacedCell{0, col - 1, 6222020200000000001.0}; // more digits than a spreadsheet keeps
            else
                cells << PlacedCell{0, col - 1, col == 2 && !c.typeCode.isEmpty() ? c.typeCode : record.at(col)};
        }
        const QString path = appDir.filePath(QStringLiteral("book%1.xlsx").arg(++n));
        MakeWorkbook(path, cells);
        prompt->clear();
        prompt->pushFile(path);
        Click(page.get(), 1133);
        EXPECT_EQ(prompt->messages().value(0), c.message);
        // Both kinds of refusal leave the list empty.
        EXPECT_EQ(page->RecordList()->GetItemCount(), 0);
    }
}

} // namespace
