#include "counter/CounterPayrollRules.h"

#include "counter/CounterBatchFile.h"
#include "framework/TextChecks.h"
#include "refdata/BankTableLookups.h"

namespace qf {

// ---- CounterPayrollRules ----

CounterPayrollRules::CounterPayrollRules(int pageCode, int recordLimit, const Names& names, FieldTable fields,
                                         int fieldCount, int amountField)
    : m_encryptedFileName(names.encryptedFile)
{
    BatchPageTable& t = m_table;
    SetCounterPageTable(t, pageCode, recordLimit, names.txtFile, names.deleteAllQuestion);
    t.SetFields(std::move(fields), 100, false);
    t.fieldCount = fieldCount;
    t.amountColumn = t.fields.ColumnOf(amountField);
    t.importSumColumn = t.amountColumn;
    t.encryptedSaveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限条!");
    t.saveButtonRole = BatchPageTable::SaveButtonRole::EncryptedFile;
    t.hiddenButtons = {t.controls.removeAll.id};
    t.multiSelect = true;
    t.lastColumnFillsList = true;
    // All five file buttons stay offered during an entry or an edit.
    t.fileButtonsStayEnabled = true;
}

ValueCodec CounterPayrollRules::AmountCodec()
{
    using AR = ValueCodec::AmountRead;
    return ValueCodec::Amount(AR::TwoDecimals, AR::TwoDecimals);
}

FieldColumn CounterPayrollRules::AmountColumn(int field, int txt, int sheet)
{
    // The form reads back at most 16 characters.
    return FieldColumn(QStringLiteral("金额（元）"), 200, field)
        .Codec(AmountCodec())
        .Txt(txt)
        .Sheet(sheet, SheetColumn::Amount, QStringLiteral("金额(元)"))
        .Entry(1405, FormFields::Kind::Amount, 16);
}

QString CounterPayrollRules::ImportedAmount(const QString& text)
{
    return *AmountCodec().ReadTxt(text);
}

RecordCheck CounterPayrollRules::FirstRefusal(std::initializer_list<std::function<RecordCheck()>> checks)
{
    for (const auto& check : checks) {
        if (RecordCheck result = check(); !result.accepted())
            return result;
    }
    return RecordCheck::Accept();
}

RecordCheck CounterPayrollRules::CheckLimit(int listRows) const
{
    return listRows > m_table.recordLimit ? RecordCheck::Refuse(m_table.recordLimitText, -1) : RecordCheck::Accept();
}

RecordCheck CounterPayrollRules::CheckAccount(BatchRecord& r, int field, int number) const
{
    r[field] = TrimSpaces(r[field]);
    if (r[field].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，账号不能为空", number), field);
    if (!IsAllDigits(r[field]))
        return RecordCheck::Refuse(RecordMessage("第%d条数据，账号请输入数字", number), field);
    if (const int limit = EntryOf(field).limit; r[field].size() > limit)
        return RecordCheck::Refuse(RecordMessage(number, QStringLiteral("账号不能大于%1位").arg(limit)), field);
    return RecordCheck::Accept();
}

RecordCheck CounterPayrollRules::CheckName(BatchRecord& r, int field, int number) const
{
    r[field] = TrimSpaces(r[field]);
    if (r[field].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，账户名称不能为空", number), field);
    return CheckText(r, field, number);
}

RecordCheck CounterPayrollRules::CheckAmount(BatchRecord& r, int field, int number)
{
    r[field] = TrimSpaces(r[field]);
    if (r[field].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，转账金额不能为空", number), field);
    Money amount;
    switch (CheckAmountText(r[field], &amount)) {
    case AmountTextCheck::Malformed:
    case AmountTextCheck::TooLarge:
        return RecordCheck::Refuse(RecordMessage("第%d条数据，金额格式错误", number), field);
    case AmountTextCheck::Zero:
        return RecordCheck::Refuse(RecordMessage("第%d条数据，转账金额必须大于0", number), field);
    case AmountTextCheck::Ok:
        break;
    }
    r[field] = amount.toString();
    return RecordCheck::Accept();
}

RecordCheck CounterPayrollRules::CheckText(const BatchRecord& r, int field, int number) const
{
    const FieldColumn& column = EntryOf(field);
    const QString message = CheckCounterFieldText(number, column.MessageName(), r[field], column.limit);
    return message.isEmpty() ? RecordCheck::Accept() : RecordCheck::Refuse(message, field);
}

// ---- GMProxyPayrollRules ----

GMProxyPayrollRules::GMProxyPayrollRules()
    : CounterPayrollRules(
          124, kRecordLimit,
          {QStringLiteral("行内代发工资-柜面-"), QStringLiteral("行内代发工资(加密)-"),
           QStringLiteral("确定要删除全部行内代发工资信息吗?")},
          FieldTable({FieldColumn(QStringLiteral("收方账户户名"), 150, Name)
                          .Txt(0)
                          .Sheet(1)
                          .Entry(1403, FormFields::Kind::Text, 30, QStringLiteral("账户名称")),
                      FieldColumn(QStringLiteral("收方账号"), 200, Account)
                          .Txt(1)
                          .Sheet(2, SheetColumn::Digits)
                          .Entry(1404, FormFields::Kind::Digits, 32),
                      AmountColumn(Amount, 2, 3),
                      FieldColumn(QStringLiteral("身份证号（可为空）"), 200, IdNumber)
                          .Txt(3)
                          .Sheet(4, SheetColumn::Digits, QStringLiteral("身份证号(可为空)"))
                          .Entry(1406, FormFields::Kind::Digits, 18, QStringLiteral("身份证号"))},
                     CounterLineLayout()),
          FieldCount, Amount)
{
}

const GMProxyPayrollRules& GMProxyPayrollRules::instance()
{
    static const GMProxyPayrollRules rules;
    return rules;
}

RecordCheck GMProxyPayrollRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    return FirstRefusal({
        [&] { return CheckLimit(listRows); },
        [&] { return CheckAccount(r, Account, number); },
        [&] { return CheckName(r, Name, number); },
        [&] { return CheckAmount(r, Amount, number); },
        [&] { return CheckText(r, IdNumber, number); },
    });
}

// ---- GMKuaHangProxyPayrollRules ----

GMKuaHangProxyPayrollRules::GMKuaHangProxyPayrollRules()
    : CounterPayrollRules(
          125, kRecordLimit,
          {QStringLiteral("跨行代发工资-柜面-"), QStringLiteral("跨行代发工资(加密)-"),
           QStringLiteral("确定要删除全部跨行代发工资信息吗?")},
          // Both bank numbers are filled by 查找 (1063) or 浏览..., never typed:
          // no control of the form holds them.
          FieldTable({FieldColumn(QStringLiteral("接收行行号"), 200, ReceivingBankNo)
                          .Txt(0)
                          .Sheet(1, SheetColumn::Digits)
                          .Entry(0, FormFields::Kind::Digits),
                      FieldColumn(QStringLiteral("收款人开户行行号"), 200, PayeeBankNo)
                          .Txt(1)
                          .Sheet(2, SheetColumn::Digits)
                          .Entry(0, FormFields::Kind::Digits),
                      FieldColumn(QStringLiteral("收款人账号"), 200, Account)
                          .Txt(2)
                          .Sheet(3, SheetColumn::Digits)
                          .Entry(1404, FormFields::Kind::Digits, 32),
                      FieldColumn(QStringLiteral("收方人名称"), 200, Name)
                          .Txt(3)
                          .Sheet(4)
                          .Entry(1403, FormFields::Kind::Text, 30, QStringLiteral("账户名称")),
                      AmountColumn(Amount, 4, 5),
                      FieldColumn(QStringLiteral("附言（可为空）"), 200, Remark)
                          .Txt(5)
                          .Sheet(6, SheetColumn::Text, QStringLiteral("附言(可为空)"))
                          .Entry(1559, FormFields::Kind::Text, 60, QStringLiteral("附言"))},
                     CounterLineLayout()),
          FieldCount, Amount)
{
    m_table.leftAlignedColumns = {m_table.fields.ColumnOf(Amount), m_table.fields.ColumnOf(Remark)};
}

const GMKuaHangProxyPayrollRules& GMKuaHangProxyPayrollRules::instance()
{
    static const GMKuaHangProxyPayrollRules rules;
    return rules;
}

RecordCheck GMKuaHangProxyPayrollRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    const auto bankNo = [this, &r, number](int field, const char* emptyMessage) {
        r[field] = TrimSpaces(r[field]);
        if (r[field].isEmpty())
            return RecordCheck::Refuse(RecordMessage(emptyMessage, number), field);
        return CheckText(r, field, number);
    };
    return FirstRefusal({
        [&] { return CheckLimit(listRows); },
        [&] { return CheckAccount(r, Account, number); },
        [&] { return CheckName(r, Name, number); },
        [&] { return bankNo(ReceivingBankNo, "第%d条数据，接收行行号不能为空"); },
        [&] { return bankNo(PayeeBankNo, "第%d条数据，收款人开户行行号不能为空"); },
        [&] { return CheckAmount(r, Amount, number); },
        [&] { return CheckText(r, Remark, number); },
    });
}

BatchRecord GMKuaHangProxyPayrollRules::RowToRecord(const QStringList& row) const
{
    BatchRecord r = BatchPageRules::RowToRecord(row);
    r[PayeeBankName] = PayeeBankNameOf(r[PayeeBankNo]);
    return r;
}

QString GMKuaHangProxyPayrollRules::PayeeBankNameOf(const QString& bankNo)
{
    const std::optional<BankRecord> found = BankTableLookups::FindBankRecord(bankNo, 0);
    return found ? found->bankName : bankNo;
}

namespace {

// A chooser's text without the line breaks a roster or table line may carry.
QString WithoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

void GMKuaHangProxyPayrollRules::ApplyPayeeChoice(BatchRecord& r, const PayeeChoice& payee)
{
    r[Account] = WithoutLineBreaks(payee.account);
    r[Name] = WithoutLineBreaks(payee.name);
    r[PayeeBankName] = WithoutLineBreaks(payee.bankName);
    r[PayeeBankNo] = WithoutLineBreaks(payee.bankNo);
    r[ReceivingBankNo] = WithoutLineBreaks(payee.clearingBankNo);
}

void GMKuaHangProxyPayrollRules::ApplyBankChoice(BatchRecord& r, const QString& bankNo, const QString& bankName,
                                                 const QString& kind)
{
    r[PayeeBankNo] = WithoutLineBreaks(bankNo);
    r[PayeeBankName] = WithoutLineBreaks(bankName);
    // The clearing number of the record chosen, never of the first record
    // that carries the same name.
    if (const std::optional<BankRecord> chosen = BankTableLookups::FindBankRecordOfKind(r[PayeeBankNo], kind, 0))
        r[ReceivingBankNo] = chosen->clearingBankNo;
}

} // namespace qf
