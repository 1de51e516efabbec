#include "vuvuv/BatchKuahangTransferRules.h"

#include "framework/PurposeLists.h"
#include "framework/TextChecks.h"
#include "refdata/BankTableLookups.h"
#include "vuvuv/BatchTransferRules.h"

namespace qf {

namespace {

const QString kOrdinary = QStringLiteral("普通");
const QString kUrgent = QStringLiteral("加急");
const QString kRealTime = QStringLiteral("实时");
const QString kCompany = QStringLiteral("企业");
const QString kPerson = QStringLiteral("个人");

} // namespace

BatchKuahangTransferRules::BatchKuahangTransferRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 113;
    using AR = ValueCodec::AmountRead;
    // The bank number is listed twice, as 收款人行号 and 收款人开户行行号: the
    // text line reads the first, the sheet the second, and both write both.
    // The bank and its numbers are never typed: 查找 (1063) fills them, the
    // name chosen from the bank table; no control of the form holds the
    // numbers. A remark may be any text.
    using K = FormFields::Kind;
    t.SetFields({PayeeAccountColumn(Account),
                 PayeeNameColumn(Name, 120),
                 FieldColumn(QStringLiteral("转款方式"), 80, Mode)
                     .Codec(ModeCodec())
                     .Txt(2)
                     .Sheet(3)
                     .Entry(1395, K::Choice)
                     .Label(QStringLiteral("转账方式:")),
                 FieldColumn(QStringLiteral("金额"), 80, Amount)
                     .Codec(ValueCodec::Amount(AR::LeadingZero, AR::AsIs))
                     .Txt(3)
                     .Sheet(4, SheetColumn::Amount)
                     .Entry(1405, K::Amount)
                     .AmountFormat(AmountFormatMessage(QStringLiteral("转账金额"))),
                 BankNumberColumn(QStringLiteral("收款人行号"), 150, BankNo).Txt(4).SheetWritten(5),
                 FieldColumn(QStringLiteral("收款人行名"), 150, BankName)
                     .Txt(5)
                     .Sheet(6)
                     .Entry(1034, K::Choice, 60, QStringLiteral("收款账户开户行"))
                     .Label(QStringLiteral("收款人账户开户行:"))
                     .Trim(FieldColumn::Rule::Trim::Blanks)
                     .Required(QStringLiteral("收款账户开户行不能为空，请点击查询按钮选择开户行")),
                 BankNumberColumn(QStringLiteral("收款人开户行行号"), 150, BankNo)
                     .TxtWritten(6)
                     .Sheet(7, SheetColumn::Digits),
                 BankNumberColumn(QStringLiteral("收款人清算行行号"), 150, ClearingNo)
                     .Txt(7)
                     .Sheet(8, SheetColumn::Digits),
                 FieldColumn(QStringLiteral("备注"), 150, Remark)
                     .Txt(8)
                     .Sheet(9)
                     .Entry(1418, K::Text)
                     .Trim(FieldColumn::Rule::Trim::Spaces),
                 FieldColumn(QStringLiteral("收款人类型"), 150, PayeeType)
                     .Codec(BatchTransferRules::PayeeTypeCodec())
                     .Txt(9)
                     .Sheet(10, SheetColumn::Text, QStringLiteral("收款人类型（企业：0   个人：1）"))
                     // Neither type chosen leaves the column as it was.
                     .KeepsUnchosen()},
                50, true);
    t.fieldCount = FieldCount;
    t.amountColumn = t.fields.ColumnOf(Amount);
    t.importSumColumn = t.amountColumn;

    // Every check, import and save counts two thousand records; the texts
    // say the same number.
    t.recordLimit = kRecordLimit;
    t.recordLimitText = QStringLiteral("已超过代发工具上限两千条!");
    t.importLimitText = QStringLiteral("已超过代发工具上限两千条!导入终止!");
    t.excelLimitText = t.recordLimitText;
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限两千条!");

    const QString emptyText = QStringLiteral("转账信息为空,请先添加转账信息后再保存");
    t.emptySaveText = emptyText;
    t.emptySaveAsTxtText = emptyText;
    t.emptyExportTxtText = emptyText;
    t.emptySaveAsExcelText = QStringLiteral("批量转账信息为空,请先添加代发信息后再保存");
    t.emptyExportExcelText = QStringLiteral("批量信息为空,请先添加代发信息后再保存");

    t.txtFileName = QStringLiteral("跨行批量转账-企网");
    t.excelFileName = QStringLiteral("跨行批量转账工具");
    t.fuzzyAnywhereColumns = {t.fields.ColumnOf(Account), t.fields.ColumnOf(Name)};
    t.searchFields = {Account, Name, Amount};
    t.showAmountWords = true;
}

const BatchKuahangTransferRules& BatchKuahangTransferRules::instance()
{
    static const BatchKuahangTransferRules rules;
    return rules;
}

// ---- modes, remarks ----

const QStringList& BatchKuahangTransferRules::Modes()
{
    static const QStringList modes = {kOrdinary, kUrgent, kRealTime};
    return modes;
}

const ValueCodec& BatchKuahangTransferRules::ModeCodec()
{
    // A text of none of the modes writes "0"; a code of none is a line of another form.
    static const ValueCodec codec = ValueCodec::Choice(
        {{kOrdinary, QStringLiteral("0")}, {kUrgent, QStringLiteral("1")}, {kRealTime, QStringLiteral("2")}},
        QStringLiteral("0"));
    return codec;
}

QString BatchKuahangTransferRules::ModeCode(const QString& mode)
{
    return ModeCodec().Write(mode);
}

QString BatchKuahangTransferRules::ModeFromCode(const QString& code)
{
    return ModeCodec().ReadTxt(code).value_or(QString());
}

QString BatchKuahangTransferRules::BankKindOfMode(const QString& mode)
{
    return mode == kOrdinary || mode == kUrgent ? QStringLiteral("0") : QStringLiteral("1");
}

bool BatchKuahangTransferRules::ModeHasCap(const QString& mode)
{
    return mode == kOrdinary || mode == kRealTime;
}

const QStringList& BatchKuahangTransferRules::RemarksFor(const QString& payeeType)
{
    static const QStringList none;
    if (payeeType == kCompany)
        return g_transferPurposes;
    if (payeeType == kPerson)
        return g_payrollPurposes;
    return none;
}

// ---- banks ----

BatchKuahangTransferRules::BankNumbers BatchKuahangTransferRules::ResolveBank(const BatchRecord& r) const
{
    const QString kind = BankKindOfMode(r[Mode]);
    const std::optional<BankRecord> named = BankTableLookups::FindBankRecordOfKind(r[BankName], kind, 1);
    BankNumbers numbers;
    numbers.bankOfMode = named.has_value();

    if (!r[BankNo].isEmpty()) {
        // A number the table does not hold (a file from elsewhere, a table
        // imported since) stays as chosen; one the table holds only under the
        // other kind belongs to a bank chosen for another mode and gives way.
        if (!BankTableLookups::FindBankRecord(r[BankNo], 0)) {
            numbers.bankNo = r[BankNo];
            numbers.clearingNo = r[ClearingNo];
            return numbers;
        }
        // Both numbers come from the record of the bank number: a clearing
        // number carried beside it that belongs to another record gives way.
        if (const std::optional<BankRecord> chosen = BankTableLookups::FindBankRecordOfKind(r[BankNo], kind, 0)) {
            numbers.bankNo = r[BankNo];
            numbers.clearingNo = chosen->clearingBankNo;
            return numbers;
        }
    }
    if (named) {
        numbers.bankNo = named->bankNo;
        numbers.clearingNo = named->clearingBankNo;
    }
    return numbers;
}

void BatchKuahangTransferRules::ApplyBankChoice(BatchRecord& r, const QString& bankNo, const QString& bankName) const
{
    r[BankNo] = bankNo;
    r[BankName] = bankName;
    r[ClearingNo].clear();
    if (bankNo.isEmpty())
        return;
    // The chooser offered the records of the mode's kind; the clearing number
    // is that record's own.
    if (const std::optional<BankRecord> chosen
        = BankTableLookups::FindBankRecordOfKind(bankNo, BankKindOfMode(r[Mode]), 0))
        r[ClearingNo] = chosen->clearingBankNo;
}

void BatchKuahangTransferRules::ApplyPayeeChoice(BatchRecord& r, const KuahangPayeeChoice& payee) const
{
    r[Account] = payee.account;
    r[Name] = payee.accountName;
    r[BankName] = payee.bankName;
    r[BankNo] = payee.bankNo;
    r[ClearingNo] = payee.clearingBankNo;
    if (payee.payeeType == kCompany || payee.payeeType == kPerson)
        r[PayeeType] = payee.payeeType;
    r[Mode] = payee.transferMode == kOrdinary ? kOrdinary : kRealTime;
}

// ---- the record check ----

RecordCheck BatchKuahangTransferRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    const auto refuse
        = [number](const char* format, int field) { return RecordCheck::Refuse(RecordMessage(format, number), field); };
    if (listRows > kRecordLimit)
        return RecordCheck::Refuse(m_table.recordLimitText, -1);

    if (RecordCheck c = CheckFields(r, number, {Account, Name, BankName}); !c.accepted())
        return c;

    Money amount;
    if (RecordCheck c = CheckAmountField(number, r[Amount], Amount, QStringLiteral("转账金额"), &amount); !c.accepted())
        return c;

    if (r[PayeeType] != kCompany && r[PayeeType] != kPerson)
        return refuse("第%d条数据，请选择企业或个人账户类型", PayeeType);

    // Fields that go into the file as they are: a remark from a file need not
    // be one of the offered purposes, but it must fit the line.
    if (RecordCheck c = CheckFields(r, number, {Remark}); !c.accepted())
        return c;
    if (QString m = CheckFieldText(number, BankNo, r[BankNo]); !m.isEmpty())
        return RecordCheck::Refuse(m, BankName);
    if (QString m = CheckFieldText(number, ClearingNo, r[ClearingNo]); !m.isEmpty())
        return RecordCheck::Refuse(m, BankName);

    const BankNumbers bank = ResolveBank(r);
    if (!bank.bankOfMode)
        return refuse("第%d条数据，转账方式与收款人开户行不匹配，请检查相关信息是否正确", Mode);
    if (ModeHasCap(r[Mode]) && amount.fen() > kModeCapFen)
        return refuse("第%d条数据，转账方式为实时或者普通时，金额不得大于100万元", Amount);

    r[BankNo] = bank.bankNo;
    r[ClearingNo] = bank.clearingNo;
    return RecordCheck::Accept();
}

} // namespace qf
