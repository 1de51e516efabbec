// The twelve batch and counter pages, each driven through its own buttons.
#include "common/ListWindowCatalogue.h"

#include "bills/CBatchDigitalTicketDlg.h"
#include "bills/CBatchTicketDlg.h"
#include "counter/CGMAddAccountDlg.h"
#include "counter/CGMAddAllAccountDlg.h"
#include "counter/CGMKuaHangProxyPayrollDlg.h"
#include "counter/CGMProxyPayrollDlg.h"
#include "vuvuv/CBatchPayrollPageDlg.h"
#include "vuvuv/CBatchTansforAddAccountDlg.h"
#include "vuvuv/CBatchTansforKuahangDlg.h"
#include "vuvuv/CBatchTansforKuahangNDlg.h"
#include "vuvuv/CBatchTransforDlg.h"
#include "vuvuv/CProxyPayrollDlg.h"
#include "vuvuv/CProxyReimbursementDlg.h"

#include "common/PageTestSupport.h"
#include "common/TestSupport.h"
#include "counter/BankSideReader.h"
#include "counter/CEncryptClass.h"
#include "counter/CounterCryptoSupport.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/BankTable.h"
#include "refdata/TableLoader.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace qf::test {

namespace {

struct BatchPage {
    const char* name;
    std::function<CBatchPageDlg*()> make;
    const char* fixture;       // a file every line of which the page takes
    const char* moreLines;     // lines (UTF-8) that make it three records or more
    int nameField;             // the id of a text field any record may change
    const char* bankTable = nullptr; // the banks the fixture's records name
    const char* regionTable = nullptr; // the fixture's region codes
    bool sealed = false;       // 保存数据 writes the encrypted ".M" file
    // What the page's field table does not say of the fields of its text file.
    QList<FieldValues> values = {};
    // Makes a data line whose field `index` was set whole again: the fields
    // that hold the same value or follow from it (a repeated bank number, a
    // purpose's code).
    std::function<void(QStringList& fields, int index)> completeLine = {};
    // Each 查找 (the button's id) and the column of the bank's name it fills.
    QList<QPair<int, const char*>> chosen = {};
};

const QPair<QString, QString> kSpacesTrimmed{QStringLiteral("  两头有空格  "), QStringLiteral("两头有空格")};
// Amounts a file may hold loosely, and each as a keyed one is written.
const QStringList kLooseAmounts{QStringLiteral("1."), QStringLiteral(".5"), QStringLiteral(" 1 ")};
const QList<QPair<QString, QString>> kLooseAmountsTidied{{QStringLiteral("1."), QStringLiteral("1.00")},
                                                         {QStringLiteral(".5"), QStringLiteral("0.50")},
                                                         {QStringLiteral(" 1 "), QStringLiteral("1.00")}};
QString Nines(int n) { return QString(n, QLatin1Char('9')); }
QStringList Values(std::initializer_list<const char*> values)
{
    QStringList list;
    for (const char* v : values)
        list << QString::fromUtf8(v);
    return list;
}

class BatchPageWindow final : public ListWindow {
public:
    explicit BatchPageWindow(const BatchPage& kind) : m_kind(kind)
    {
        const QDir app(GetAppDirectory());
        // A test may make a second window before the first goes: the last
        // one to go puts the shared tables and options back.
        ++Windows();
        if (Windows() == 1)
            BankTable().clear();
        if (kind.bankTable) {
            QFile::copy(FixturePath(QString::fromLatin1(kind.bankTable)),
                        app.filePath(QStringLiteral("system/roleid.txt")));
            RefTableLoader::instance().loadTable(RefTable::Banks);
        }
        if (kind.regionTable)
            WriteBytes(app.filePath(QStringLiteral("system/citynum.txt")),
                       ReadBytes(FixturePath(QString::fromLatin1(kind.regionTable))));
        if (kind.sealed) {
            // One bank certificate and the bank's key: the ".M" save gets as
            // far as its dialog.
            CEncryptOptions options;
            options.exchangeKeyBits = 1024;
            CEncryptClass::SetOptions(options);
            QDir().mkpath(app.filePath(QStringLiteral("certs")));
            WriteBytes(app.filePath(QStringLiteral("certs/bank.pem")), Pem({Named(QStringLiteral("ZEDEZE 柜面密楔"))}));
            m_bankKey = MakeRsaKey(1024);
            WriteBytes(app.filePath(QStringLiteral("PKB.dat")), BankKeyFile(m_bankKey.get()));
        }
        m_page.reset(kind.make());
        ShowPage(m_page.get());
        m_source = ReadBytes(FixturePath(QString::fromLatin1(kind.fixture)));
        if (!m_source.endsWith('\n'))
            m_source += "\r\n";
        for (const QString& line : QString::fromUtf8(kind.moreLines).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            m_source += AnsiCodec::encode(line) + "\r\n";
    }
    ~BatchPageWindow() override
    {
        m_page.reset();
        m_offered.reset();
        if (--Windows() > 0)
            return;
        BankTable().clear();
        CEncryptClass::SetOptions(CEncryptOptions());
    }

    CBaseDialog* Page() override { return m_page.get(); }
    QByteArray WholeSource() override { return m_source; }
    // A data line with an amount of three decimals, which every page
    // refuses as a record; where the file has no amount, every field
    // emptied. Either is of the file's form: no line that ends the import.
    QByteArray RefusedLine() override
    {
        const QList<QByteArray> lines = m_source.trimmed().split('\n');
        for (const FileField& field : FileFields())
            if (field.kind == FieldKind::Amount)
                return LineWith(field.index, QStringLiteral("1.234"), int(lines.size()) + 1);
        const QByteArray line = lines.last().trimmed();
        const QByteArray separator = line.contains("~|~") ? QByteArray("~|~") : QByteArray("|");
        QByteArray empty;
        for (int i = 0; i < int(line.count(separator)); ++i)
            empty += separator;
        return empty;
    }
    void Open(const QString& path) override
    {
        if (auto* prompt = dynamic_cast<ScriptedPrompt*>(&Prompt::instance()))
            prompt->pushFile(path);
        m_page->m_btnOpenTxt->click();
    }

    CListControl* List() override { return m_page->ListInUse(); }
    void PressAdd() override { m_page->m_btnNew->click(); }
    QAbstractButton* ModifyButton() override { return m_page->m_btnModify; }
    void PressOk() override { m_page->m_btnOk->click(); }
    QAbstractButton* OkButton() override { return m_page->m_btnOk; }
    void PressCancel() override { m_page->m_btnCancel->click(); }
    void ChangeField() override
    {
        if (auto* edit = m_page->findChild<QLineEdit*>(QString::number(m_kind.nameField)))
            edit->setText(QStringLiteral("改过的名称"));
    }
    void PressDelete() override { m_page->m_btnDelete->click(); }

    QStringList ChosenColumns() override
    {
        QStringList headings;
        for (const auto& [button, heading] : m_kind.chosen)
            headings << QString::fromUtf8(heading);
        return headings;
    }
    void OfferChosen(const QString& heading, const QString& value) override
    {
        if (ChosenColumns().contains(heading))
            m_offered = std::make_unique<OfferedBank>(m_kind.bankTable, value);
    }
    bool EnterChosen(const QString& heading, const QString& value) override
    {
        if (!ChosenColumns().contains(heading) || !EnterNewRecord())
            return false;
        OfferChosen(heading, value);
        const int id = m_kind.chosen.at(ChosenColumns().indexOf(heading)).first;
        auto* find = m_page->findChild<QAbstractButton*>(QString::number(id));
        return find && find->isEnabled() && ChooseBank(find, value);
    }

    bool SearchFirst() override
    {
        const BatchPageTable& table = m_page->Core().Table();
        auto* find = m_page->findChild<QPushButton*>(QStringLiteral("1051"));
        if (table.searchFields.isEmpty() || !find || !find->isVisible())
            return false;
        // 保存 waits for a change on most of these pages: an unchanged 修改
        // + 确定 of the first row offers it, as a clerk's edit would (never
        // over an entry the clerk has open).
        if (UnaskedSaveButton() && !m_page->m_btnSave->isEnabled() && Document().Idle()) {
            m_page->m_listMain->SetItemSelected(0, true);
            PressModify();
            PressOk();
        }
        m_page->findChild<QRadioButton*>(QStringLiteral("1037"))->click();
        m_page->findChild<QRadioButton*>(QStringLiteral("1042"))->click();
        const QString first = m_page->m_listMain->GetItemText(0, table.fields.ColumnOf(table.searchFields.first()));
        m_page->findChild<QLineEdit*>(QStringLiteral("1076"))->setText(first);
        QTest::mouseClick(find, Qt::LeftButton);
        return true;
    }
    bool ReturnFromSearch() override
    {
        auto* back = m_page->findChild<QPushButton*>(QStringLiteral("1033"));
        if (!back || !back->isVisible())
            return false;
        QTest::mouseClick(back, Qt::LeftButton);
        return true;
    }
    QAbstractButton* UnaskedSaveButton() override
    {
        const BatchPageTable& table = m_page->Core().Table();
        if (table.controls.save.id == 0 || table.saveButtonRole == BatchPageTable::SaveButtonRole::EncryptedFile
            || m_page->m_btnSave->isHidden())
            return nullptr;
        return m_page->m_btnSave;
    }
    QAbstractButton* DeleteAllButton() override
    {
        auto* payroll = qobject_cast<CBatchPayrollPageDlg*>(m_page.get());
        return payroll && !payroll->m_btnDeleteAll->isHidden() ? payroll->m_btnDeleteAll : nullptr;
    }
    QList<FileField> FileFields() override
    {
        return FileFieldsOf(*m_page->ListFields(), m_kind.values);
    }
    // Some lines repeat a field (completeLine); counter lines begin with
    // their sequence number, "%06d".
    QByteArray LineWith(int index, const QString& value, int number) override
    {
        QByteArray line = ListWindow::LineWith(index, value, number);
        if (line.contains("~|~"))
            return QByteArray::number(number).rightJustified(6, '0') + line.mid(line.indexOf("~|~"));
        if (!m_kind.completeLine)
            return line;
        QStringList fields = AnsiCodec::decode(line).split(QLatin1Char('|'));
        m_kind.completeLine(fields, index);
        return AnsiCodec::encode(fields.join(QLatin1Char('|')));
    }
    bool OpenWorkbook(const QString& path) override
    {
        const BatchPageTable& table = m_page->Core().Table();
        if (table.controls.openExcel.id == 0 || m_page->m_btnOpenExcel->isHidden()
            || table.disabledButtons.contains(table.controls.openExcel.id))
            return false;
        if (auto* prompt = dynamic_cast<ScriptedPrompt*>(&Prompt::instance()))
            prompt->pushFile(path);
        m_page->m_btnOpenExcel->click();
        return true;
    }
    // The first used row is the heading.
    bool WorkbookHeading() override { return true; }
    QByteArray FileHead() override
    {
        const QString header = m_page->Core().Table().txtHeader;
        return header.isEmpty() ? QByteArray() : AnsiCodec::encode(header) + "\r\n";
    }
    QByteArray SealedPayload(const QString& path) override
    {
        if (!m_bankKey)
            return QByteArray();
        const BankReading reading = ReadAsBank(ReadBytes(path), m_bankKey.get());
        return reading.error.isEmpty() ? reading.payload : QByteArray();
    }
    QList<SaveDialog> SaveDialogs() override
    {
        const BatchPageTable& table = m_page->Core().Table();
        QList<SaveDialog> dialogs;
        if (table.controls.saveAsTxt.id != 0 && !m_page->m_btnSaveAsTxt->isHidden())
            dialogs.append({m_page->m_btnSaveAsTxt, QStringLiteral(".txt")});
        if (table.controls.saveAsExcel.id != 0 && !m_page->m_btnSaveAsExcel->isHidden()
            && !table.disabledButtons.contains(table.controls.saveAsExcel.id))
            dialogs.append({m_page->m_btnSaveAsExcel, QStringLiteral(".xlsx")});
        if (table.saveButtonRole == BatchPageTable::SaveButtonRole::EncryptedFile)
            dialogs.append({m_page->m_btnSave, QStringLiteral(".M")});
        return dialogs;
    }

private:
    static int& Windows()
    {
        static int windows = 0;
        return windows;
    }

    BatchPage m_kind;
    EvpPkeyPtr m_bankKey;
    std::unique_ptr<OfferedBank> m_offered;
    std::unique_ptr<CBatchPageDlg> m_page;
    QByteArray m_source;
};

// What the payee account fields of the batch files take: a leading zero,
// the 30 digits of the longest account.
// Amounts as a file may write them besides the kind's own: no decimals, one
// decimal, no integer digit (a text file's ".5" is read as "0.5").
const QStringList kAmounts{QStringLiteral("5"), QStringLiteral("0.5"), QStringLiteral(".5")};
const QPair<QString, QString> kPointFive{QStringLiteral(".5"), QStringLiteral("0.5")};
const QStringList kAccounts{QStringLiteral("0000000000000000001"), QString(30, QLatin1Char('9'))};
// A value of a field the window trims of blanks and white space.
QPair<QString, QString> Trimmed(const QString& value) { return {value, value.trimmed()}; }

// The intra-bank transfer page's purposes, their codes "5001" on in this order.
const QStringList& IntraBankPurposes()
{
    static const QStringList purposes{
        QStringLiteral("工资"),     QStringLiteral("奖金"),     QStringLiteral("津贴"),       QStringLiteral("补贴"),
        QStringLiteral("加班工资"), QStringLiteral("特殊工资"), QStringLiteral("创造发明奖"), QStringLiteral("劳动保险"),
        QStringLiteral("员工福利"), QStringLiteral("退休金"),   QStringLiteral("劳保费"),     QStringLiteral("独生子女费"),
        QStringLiteral("劳务费"),   QStringLiteral("咨询费"),   QStringLiteral("借款"),       QStringLiteral("差旅费"),
        QStringLiteral("保险款")};
    return purposes;
}
QString IntraBankPurposeCode(const QString& purpose)
{
    const qsizetype i = IntraBankPurposes().indexOf(purpose);
    return i < 0 ? QString() : QString::number(5001 + i);
}

const BatchPage kPages[] = {
    // The file's 摘要码 is the code of its 摘要: the check sets it.
    {"IntraBankTransfer", [] { return new CBatchTransforDlg; }, "vuvuv/batch_transfer.txt",
     "88880001|李四|5.00|5001|工资|1", 1019, nullptr, nullptr, false,
     {{"收款人账号", kAccounts},
      {"收款人名称", {}, {kSpacesTrimmed}},
      {"金额", kAmounts, {kPointFive}},
      {"摘要码", {QStringLiteral("5001"), QStringLiteral("5002"), QString()},
       {{QStringLiteral("5002"), QStringLiteral("5001")}, {QString(), QStringLiteral("5001")}}},
      {"摘要", IntraBankPurposes()},
      {"收款人类型", {QStringLiteral("0"), QStringLiteral("1")}}},
     [](QStringList& fields, int index) {
         if (index == 4)
             fields[3] = IntraBankPurposeCode(fields[4]);
     }},
    // A bank number the table does not hold stays as the file gives it, with
    // its clearing number, whatever the mode; the bank name is one the table
    // holds for both kinds of bank. 加急 has no amount cap.
    {"InterBankTransfer", [] { return new CBatchTansforKuahangDlg; }, "vuvuv/kuahang_transfer.txt",
     "88880004|王五|1|5.00|301000000099|东岭银行城南支行|301000000099|301000000009|工资|1", 1019,
     "vuvuv/kuahang_roleid.txt", nullptr, false,
     {{"收款人账号", kAccounts},
      {"收款人名称", {}, {kSpacesTrimmed}},
      {"转款方式", {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}},
      {"金额", kAmounts, {kPointFive}},
      {"收款人行号", {QStringLiteral("000000000001"), QStringLiteral("999999999999")}},
      {"收款人行名",
       {QStringLiteral("东岭银行城南支行"), QStringLiteral("西川农商银行总行"), QStringLiteral(" 东岭银行城南支行  ")},
       {Trimmed(QStringLiteral(" 东岭银行城南支行  "))}},
      // Read and dropped: the row's bank number is field 4's.
      {"收款人开户行行号", {QStringLiteral("301000000011")},
       {{QStringLiteral("301000000011"), QStringLiteral("301000000099")}}},
      {"收款人清算行行号", {QStringLiteral("000000000001"), QStringLiteral("301000000001")}},
      {"备注", {QStringLiteral("贷款"), QStringLiteral("自定义用途")}, {kSpacesTrimmed}},
      {"收款人类型", {QStringLiteral("0"), QStringLiteral("1")}}},
     [](QStringList& fields, int index) {
         if (index == 4)
             fields[6] = fields[4];
     },
     {{1063, "收款人行名"}}},
    // The bank number is field 4's, the clearing number that of its table
    // record; the bank name is the file's. Amounts above 1000000.00 are
    // refused.
    {"InterBankPayroll", [] { return new CBatchTansforKuahangNDlg; }, "vuvuv/kuahang_payroll.txt",
     "88880002|王五|402000000011|东海农商银行总行|402000000011|402000000001|3.00|", 1019,
     "vuvuv/payroll_roleid.txt", nullptr, false,
     {{"收款人账号", kAccounts},
      {"收款人名称", {}, {kSpacesTrimmed}},
      {"收款人行号", {QStringLiteral("401000000022")}, {{QStringLiteral("401000000022"), QStringLiteral("402000000011")}}},
      {"收款人行名", {}, {kSpacesTrimmed}},
      {"收款人开户行行号", {QStringLiteral("402000000099"), QStringLiteral("000000000001")}},
      {"收款人清算行行号", {QStringLiteral("402000000001"), QStringLiteral("402000000009")},
       {{QStringLiteral("402000000009"), QStringLiteral("402000000001")}}},
      {"金额", kAmounts + QStringList{QStringLiteral("1000000.00")}, {}, {QStringLiteral("1234567.89")}}},
     [](QStringList& fields, int index) {
         if (index == 4)
             fields[2] = fields[4];
     },
     {{1063, "收款人行名"}}},
    {"AddAccount", [] { return new CBatchTansforAddAccountDlg; }, "vuvuv/add_account.txt",
     "王五|110105194912310021|13700137000|", 1020, nullptr, nullptr, false,
     {{"姓名", {}, {kSpacesTrimmed}},
      {"身份证件号码",
       {QStringLiteral("11010519491231002X"), QStringLiteral("110105194912x10021"), QString(18, QLatin1Char('0'))}},
      {"手机号", {QStringLiteral("13800138000"), QString(11, QLatin1Char('0'))}}}},
    {"ProxyPayroll", [] { return new CProxyPayrollDlg; }, "vuvuv/proxy_payroll.txt", "88880001|王五|3.00", 1403,
     nullptr, nullptr, false,
     {{"账号", kAccounts}, {"姓名", {}, {kSpacesTrimmed}}}},
    // Keyed records, and so 修改 + 确定, must be 本行 ones.
    {"ProxyReimbursement", [] { return new CProxyReimbursementDlg; }, "vuvuv/proxy_reimbursement.txt",
     "XY0003|C003|88880001|王五|||3.00|1", 1558, nullptr, nullptr, false,
     {{"多方协议号", {}, {kSpacesTrimmed}},
      {"个人客户编号", {}, {kSpacesTrimmed}},
      {"付款账号", kAccounts},
      {"付款人户名", {}, {kSpacesTrimmed}},
      {"付方开户行行名", {}, {kSpacesTrimmed}},
      {"付方开户行行号", {QStringLiteral("313000000001")}, {kSpacesTrimmed}},
      {"应扣金额", kAmounts},
      {"付方账号是否澜屿银行", {QStringLiteral("1"), QStringLiteral("0")}, {}, {QStringLiteral("0")}}}},
    // Every text the keyed check reads is trimmed; the other texts, the
    // codes and the numbers come back as they were.
    {"EBill", [] { return new CBatchDigitalTicketDlg; }, "bills/ebill_issue.txt", "", 1468, nullptr, nullptr, false,
     {{"客户账号", {QStringLiteral("330100009"), Nines(32)}},
      {"票据种类", Values({"1", "2"})},
      {"票面收款人名称", {}, {kSpacesTrimmed}},
      {"票面收款人帐号", {QStringLiteral("6222001"), Nines(32)}},
      {"票面金额", kLooseAmounts, kLooseAmountsTidied},
      {"票面收款人开户行名称", {}, {kSpacesTrimmed}},
      {"票面收款人开户行行号", Values({"307331000011"})},
      {"承兑人名称", {}, {kSpacesTrimmed}},
      {"承兑人帐号", Values({"5566"})},
      {"承兑人开户行名称", {}, {kSpacesTrimmed}},
      {"承兑人开户行行号", Values({"307640000001"})},
      // Under a third-party acceptor the codes of the drawer's acceptance
      // chain are read as none.
      {"承兑人类型", Values({"2"})},
      {"自动承兑应答", Values({"0", "1"}), {{"0", ""}, {"1", ""}}},
      {"是否保证", Values({"0", "1"}), {{"0", ""}, {"1", ""}}},
      {"保证人类型", Values({"0", "1"}), {{"0", ""}, {"1", ""}}},
      {"保证人帐号", Values({"9900112"})},
      {"保证人开户行行号", Values({"307331000099"})},
      {"禁止背书标识", Values({"0", "1"})},
      {"是否提示收票", Values({"0"})},
      {"是否发送短信", Values({"1"})},
      {"手机1", Values({"13800000000"})},
      {"手机2", Values({"13800000000"})},
      {"手机3", Values({"13800000000"})},
      {"是否金融机构票", Values({"CS02", "CS01"})},
      {"是否分包流转", Values({"1", "0"})}},
     {},
     {{1410, "票面收款人开户行名称"}, {1535, "承兑人开户行名称"}}},
    {"BillPool", [] { return new CBatchTicketDlg; }, "bills/bill_pool_two_rows.txt",
     "3000000000000003|2|戊公司|6222000055556666|||3.00|20240315|20240315|丁公司|6222000077778888|303000000011|"
     "南湖村镇银行|302000000022|西川农商银行||||||HT-89",
     1468, nullptr, nullptr, false,
     // The keyed check trims every text and refuses an issue day after today
     // (15 March 2024 here), a due day before the issue day and an amount
     // over 1000000.00.
     {{"票号", Values({"3000000000000009", "0000000000000001"})},
      {"票据类型", Values({"1", "2"})},
      {"出票人名称(银承)/付款人名称(商承)", {}, {kSpacesTrimmed}},
      {"出票人账户", {QStringLiteral("6222000055556666"), Nines(32)}},
      {"出票人开户行", {}, {kSpacesTrimmed}},
      {"出票人开户行行号", Values({"301000000011"})},
      {"票据金额", kLooseAmounts, kLooseAmountsTidied, Values({"1234567.89"})},
      {"出票日", {}, {}, Values({"99991231"})},
      {"到期日", {}, {}, Values({"00010101", "20240229"})},
      {"承兑人名称", {}, {kSpacesTrimmed}},
      {"承兑人账号", {QStringLiteral("6222000077778888"), Nines(32)}},
      {"承兑人开户行行号", Values({"303000000011"})},
      {"承兑人开户行", {}, {kSpacesTrimmed}},
      {"付款行行号(银承)/付款人开户行行号(商承)", Values({"302000000022"})},
      {"付款行(银承)/付款人开户行(商承)", {}, {kSpacesTrimmed}},
      {"付款人开户行地址", {}, {kSpacesTrimmed}},
      {"收款人名称", {}, {kSpacesTrimmed}},
      {"收款人账号", {QStringLiteral("6222000033334444"), Nines(32)}},
      {"收款人开户行行名", {}, {kSpacesTrimmed}},
      {"收款人开户行行号", Values({"302000000011"})},
      {"银承协议编号(银承)/交易合同号码(商承)", {}, {kSpacesTrimmed}}},
     {},
     {{1410, "出票人开户行"},
      {1479, "承兑人开户行"},
      {1485, "付款行(银承)/付款人开户行(商承)"},
      {1490, "收款人开户行行名"}}},
    {"CounterPayroll", [] { return new CGMProxyPayrollDlg; }, "counter/gm_proxy_payroll.txt",
     "000003~|~王五~|~6222000055556666~|~3.00~|~~|~", 1403, nullptr, nullptr, true,
     // The check trims the name, the account and the amount.
     {{"收方账户户名", {}, {kSpacesTrimmed}},
      {"收方账号", {QStringLiteral("6222000011112222"), Nines(32)}},
      {"身份证号（可为空）", Values({"11010519491231002X", "110105194912310021", ""})}}},
    {"CounterInterBankPayroll", [] { return new CGMKuaHangProxyPayrollDlg; }, "counter/gm_kuahang_payroll.txt",
     "000003~|~302000000001~|~302000000011~|~88880003~|~孙七~|~3.00~|~~|~", 1403, nullptr, nullptr, true,
     // The check trims the bank numbers, the account, the name and the
     // amount; the remark is kept as it is.
     {{"接收行行号", Values({"302000000001", "301000000002"})},
      {"收款人开户行行号", Values({"302000000011", "301000000022"})},
      {"收款人账号", {QStringLiteral("88880003"), Nines(32)}},
      {"收方人名称", {}, {kSpacesTrimmed}}}},
    {"CounterAddAccount", [] { return new CGMAddAccountDlg; }, "counter/add-account.txt",
     "000003~|~王五~|~01~|~110105194912310021~|~13700137000~|~", 1403, nullptr, nullptr, false,
     // The name is trimmed and may hold no blank inside.
     {{"姓名", {}, {kSpacesTrimmed}, {QStringLiteral("中 间")}},
      {"身份类别", Values({"01"})},
      {"证件号码", Values({"11010519491231002X", "110105194912310021"})},
      {"手机号", Values({"13800138000"})}}},
    {"CounterAddAllAccount", [] { return new CGMAddAllAccountDlg; }, "counter/gm_add_all_account.txt",
     "000003~|~王五~|~女~|~156~|~002~|~220000~|~220100~|~220104~|~人民大街1号~|~13800138000~|~01~|~"
     "11010519491231002X~|~20200101~|~100.50~|~12~|~130000~|~20400101~|~长春市公安局~|~",
     1403, nullptr, "counter/citynum.txt", false,
     // The name is trimmed and may hold no blank inside; the address and the
     // issuing authority are trimmed.
     {{"姓名", {}, {kSpacesTrimmed}, {QStringLiteral("中 间")}},
      {"性别", Values({"男", "女"})},
      {"国籍", Values({"156"})},
      {"职业", Values({"002"})},
      {"所在省", Values({"220000"})},
      {"所在市", Values({"220100"})},
      {"所在区", Values({"220104"})},
      {"详细地址", {}, {kSpacesTrimmed}},
      {"电话号码", Values({"13800138000"})},
      {"证件类型", Values({"01"})},
      {"证件号码", Values({"11010519491231002X", "110105194912310021"})},
      {"开户金额", QStringList{QStringLiteral("0.00")} + kLooseAmounts, kLooseAmountsTidied},
      {"客户类别", Values({"12"})},
      {"邮编", Values({"130000", "000001"})},
      {"发证机关", {}, {kSpacesTrimmed}}}},
};

} // namespace

void AddBatchListWindows(std::vector<ListWindowEntry>& windows)
{
    for (const BatchPage& page : kPages)
        windows.push_back({page.name, [&page] { return std::make_unique<BatchPageWindow>(page); }});
}

} // namespace qf::test
