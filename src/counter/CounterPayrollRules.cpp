/*
 * Rules of the two counter payroll pages. A shared base fills the page table, builds the account,
 * name and amount columns, and checks records in a page-chosen order, with the amount handled by
 * its own check. Each derived page supplies its names, field table, record limit and check order,
 * and is used through its instance(). The inter-bank page adds a payee bank name that lives only
 * in the record: it comes from the bank table when a row is read, and from the choosers when the
 * user picks a payee or bank.
 */
#include "counter/CounterPayrollRules.h"

#include "counter/CounterBatchFile.h"
#include "framework/TextChecks.h"
#include "refdata/BankTableLookups.h"

namespace qf {

// ---- CounterPayrollRules ----

CounterPayrollRules::CounterPayrollRules(int pageCode, int recordLimit, const Names& names, FieldTable fields,
                                         int fieldCount, int amountField, QList<int> checkOrder)
    : m_encryptedFileName(names.encryptedFile), m_amountField(amountField), m_checkOrder(std::move(checkOrder))
{
    // The common settings come first, then the fields, because amountColumn is looked up with
    // ColumnOf and needs the fields already set.
    BatchPageTable& t = m_table;
    SetCounterPageTable(t, pageCode, recordLimit, names.txtFile, names.deleteAllQuestion);
    t.SetFields(std::move(fields), 100, false);
    t.fieldCount = fieldCount;
    t.amountColumn = t.fields.ColumnOf(amountField);
    // Import totals sum the same column the list totals.
    t.importSumColumn = t.amountColumn;
    t.encryptedSaveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限条!");
    t.saveButtonRole = BatchPageTable::SaveButtonRole::EncryptedFile;
    // The control with the removeAll id is hidden on these pages.
    t.hiddenButtons = {t.controls.removeAll.id};
    t.multiSelect = true;
    t.lastColumnFillsList = true;
    // All five file buttons stay offered during an entry or an edit.
    t.fileButtonsStayEnabled = true;
}

ValueCodec CounterPayrollRules::AmountCodec()
{
    using AR = ValueCodec::AmountRead;
    // The same two-decimal read applies to both text and sheet imports, e.g. "12.3" becomes
    // "12.30", while "1.234" stays as it is for the check to refuse.
    return ValueCodec::Amount(AR::TwoDecimals, AR::TwoDecimals);
}

// Spaces are trimmed before the required check, so an account of only blanks counts as empty.
FieldColumn CounterPayrollRules::AccountColumn(const QString& heading, int field, int txt, int sheet)
{
    // The edit takes 30 digits; a file's account may have 32.
    return FieldColumn(heading, 200, field)
        .Txt(txt)
        .Sheet(sheet, SheetColumn::Digits)
        .Entry(1404, FormFields::Kind::Digits, 32)
        .Typed(30)
        .Label(QStringLiteral("收方账号："))
        .Trim(FieldColumn::Rule::Trim::Spaces)
        .Required(QStringLiteral("账号不能为空"))
        .DigitsOnly(QStringLiteral("账号请输入数字"))
        .TooLong(QStringLiteral("账号不能大于%1位"))
        .FileText(CounterFieldText);
}

// The name is checked only for emptiness and for what the line cannot carry; its length limit
// comes from the entry and the field-text check.
FieldColumn CounterPayrollRules::NameColumn(const QString& heading, int width, int field, int txt, int sheet)
{
    // The edit takes 20 GBK bytes; a file's name may have 30 characters.
    return FieldColumn(heading, width, field)
        .Txt(txt)
        .Sheet(sheet)
        .Entry(1403, FormFields::Kind::Text, 30, QStringLiteral("账户名称"))
        .TypedBytes(20)
        .Label(QStringLiteral("收方账户户名："))
        .Trim(FieldColumn::Rule::Trim::Spaces)
        .Required(QStringLiteral("账户名称不能为空"))
        .FileText(CounterFieldText);
}

// There is no Trim or Required here: the check order routes the amount field to CheckAmount, which
// trims and refuses emptiness itself.
FieldColumn CounterPayrollRules::AmountColumn(int field, int txt, int sheet)
{
    // The form reads back at most 16 characters.
    return FieldColumn(QStringLiteral("金额（元）"), 200, field)
        .Codec(AmountCodec())
        .Txt(txt)
        .Sheet(sheet, SheetColumn::Amount, QStringLiteral("金额(元)"))
        .Entry(1405, FormFields::Kind::Amount, 16)
        .AmountFormat(QStringLiteral("金额格式错误"))
        .Label(QStringLiteral("金额："));
}

QString CounterPayrollRules::ImportedAmount(const QString& text)
{
    // Used on imported text, before any record check runs.
    return *AmountCodec().ReadTxt(text);
}

RecordCheck CounterPayrollRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    // The record's source is ignored: typed, imported and loaded records are checked alike.
    return CheckCounterRecord(*this, r, number, listRows, m_checkOrder, m_amountField, CheckAmount);
}

RecordCheck CounterPayrollRules::CheckAmount(BatchRecord& r, int field, int number)
{
    // The trimmed text is written back before any refusal, so even a refused record keeps the
    // trimmed value.
    r[field] = TrimBlanks(r[field]);
    if (r[field].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，转账金额不能为空", number), field);
    Money amount;
    switch (CheckAmountText(r[field], &amount)) {
    // Malformed and too-large amounts share one message, and AmountRefusal adds the offending text
    // to it.
    case AmountTextCheck::Malformed:
    case AmountTextCheck::TooLarge:
        return RecordCheck::Refuse(AmountRefusal(RecordMessage("第%d条数据，金额格式错误", number), r[field]), field);
    case AmountTextCheck::Zero:
        return RecordCheck::Refuse(RecordMessage("第%d条数据，转账金额必须大于0", number), field);
    case AmountTextCheck::Ok:
        break;
    }
    // An accepted amount is stored in its two-decimal form. For example, " 100 " is trimmed to
    // "100", passes as Ok, and is stored as "100.00".
    r[field] = amount.toString();
    return RecordCheck::Accept();
}

// ---- GMProxyPayrollRules ----

GMProxyPayrollRules::GMProxyPayrollRules()
    : CounterPayrollRules(
          124, kRecordLimit,
          {QStringLiteral("行内代发工资-柜面-"), QStringLiteral("行内代发工资(加密)-"),
           QStringLiteral("确定要删除全部行内代发工资信息吗?")},
          FieldTable({NameColumn(QStringLiteral("收方账户户名"), 150, Name, 0, 1),
                      AccountColumn(QStringLiteral("收方账号"), Account, 1, 2),
                      AmountColumn(Amount, 2, 3),
                      // May stay empty: only what the line cannot carry refuses it.
                      FieldColumn(QStringLiteral("身份证号（可为空）"), 200, IdNumber)
                          .Txt(3)
                          .Sheet(4, SheetColumn::Digits, QStringLiteral("身份证号(可为空)"))
                          .Entry(1406, FormFields::Kind::Digits, 18, QStringLiteral("身份证号"))
                          .IdNumberChars()
                          .Label(QStringLiteral("身份证号："))
                          .FileText(CounterFieldText)},
                     CounterLineLayout()),
          FieldCount, Amount, {Account, Name, Amount, IdNumber})
{
}

// A single shared rules object, built on the first call.
const GMProxyPayrollRules& GMProxyPayrollRules::instance()
{
    static const GMProxyPayrollRules rules;
    return rules;
}

// ---- GMKuaHangProxyPayrollRules ----

namespace {

// A bank number of the inter-bank page: filled by 查找 (1063) or 浏览...,
// never typed, so no control of the form holds it.
FieldColumn BankNoColumn(const QString& heading, int field, int txt, int sheet, const QString& emptyMessage)
{
    // Entry id 0 means no form control is bound to this column. A value must be exactly 12 digits
    // after its spaces are trimmed.
    return FieldColumn(heading, 200, field)
        .Txt(txt)
        .Sheet(sheet, SheetColumn::Digits)
        .Entry(0, FormFields::Kind::Digits)
        .OfLength(12) // a bank number's digits
        .Trim(FieldColumn::Rule::Trim::Spaces)
        .Required(emptyMessage)
        .FileText(CounterFieldText);
}

} // namespace

// PayeeBankName has no column: six columns for seven fields. RowToRecord and the choosers fill it
// instead. The check order tests account and name before the two bank numbers.
GMKuaHangProxyPayrollRules::GMKuaHangProxyPayrollRules()
    : CounterPayrollRules(
          125, kRecordLimit,
          {QStringLiteral("跨行代发工资-柜面-"), QStringLiteral("跨行代发工资(加密)-"),
           QStringLiteral("确定要删除全部跨行代发工资信息吗?")},
          FieldTable({BankNoColumn(QStringLiteral("接收行行号"), ReceivingBankNo, 0, 1,
                                   QStringLiteral("接收行行号不能为空")),
                      BankNoColumn(QStringLiteral("收款人开户行行号"), PayeeBankNo, 1, 2,
                                   QStringLiteral("收款人开户行行号不能为空")),
                      AccountColumn(QStringLiteral("收款人账号"), Account, 2, 3),
                      NameColumn(QStringLiteral("收方人名称"), 200, Name, 3, 4),
                      AmountColumn(Amount, 4, 5),
                      // May stay empty: only what the line cannot carry refuses it.
                      FieldColumn(QStringLiteral("附言（可为空）"), 200, Remark)
                          .Txt(5)
                          .Sheet(6, SheetColumn::Text, QStringLiteral("附言(可为空)"))
                          .Entry(1559, FormFields::Kind::Text, 60, QStringLiteral("附言"))
                          .Label(QStringLiteral("附言："))
                          .FileText(CounterFieldText)},
                     CounterLineLayout()),
          FieldCount, Amount, {Account, Name, ReceivingBankNo, PayeeBankNo, Amount, Remark})
{
    // This is set after the base constructor, since ColumnOf needs the fields that constructor
    // installed.
    m_table.leftAlignedColumns = {m_table.fields.ColumnOf(Amount), m_table.fields.ColumnOf(Remark)};
}

const GMKuaHangProxyPayrollRules& GMKuaHangProxyPayrollRules::instance()
{
    static const GMKuaHangProxyPayrollRules rules;
    return rules;
}

BatchRecord GMKuaHangProxyPayrollRules::RowToRecord(const QStringList& row) const
{
    // The base fills the fields from the row's columns; only the bank name is derived afterwards.
    BatchRecord r = BatchPageRules::RowToRecord(row);
    r[PayeeBankName] = PayeeBankNameOf(r[PayeeBankNo]);
    return r;
}

QString GMKuaHangProxyPayrollRules::PayeeBankNameOf(const QString& bankNo)
{
    const std::optional<BankRecord> found = BankTableLookups::FindBankRecord(bankNo, 0);
    // When the table does not hold the number, the number itself stands in as the name. For
    // example, a 12-digit number with no record shows those 12 digits.
    return found ? found->bankName : bankNo;
}

namespace {

// A chooser's text without the line breaks a roster or table line may carry.
QString WithoutLineBreaks(QString text)
{
    // Removes the carriage returns and line feeds that CounterFieldText would otherwise refuse
    // when saving.
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

void GMKuaHangProxyPayrollRules::ApplyPayeeChoice(BatchRecord& r, const PayeeChoice& payee)
{
    // All five fields are overwritten, including the receiving bank number, which comes from the
    // payee's clearing number.
    r[Account] = WithoutLineBreaks(payee.account);
    r[Name] = WithoutLineBreaks(payee.name);
    r[PayeeBankName] = WithoutLineBreaks(payee.bankName);
    r[PayeeBankNo] = WithoutLineBreaks(payee.bankNo);
    r[ReceivingBankNo] = WithoutLineBreaks(payee.clearingBankNo);
}

void GMKuaHangProxyPayrollRules::ApplyBankChoice(BatchRecord& r, const QString& bankNo, const QString& bankName,
                                                 const QString& kind)
{
    // The number and name are written as chosen, even when the table lookup below finds nothing.
    r[PayeeBankNo] = WithoutLineBreaks(bankNo);
    r[PayeeBankName] = WithoutLineBreaks(bankName);
    // The clearing number of the record chosen, never of the first record
    // that carries the same name.
    if (const std::optional<BankRecord> chosen = BankTableLookups::FindBankRecordOfKind(r[PayeeBankNo], kind, 0))
        r[ReceivingBankNo] = chosen->clearingBankNo;
}

} // namespace qf
