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
    t.columns = {
        {QStringLiteral("序号"), 50},
        {QStringLiteral("收款人账号"), 150},
        {QStringLiteral("收款人名称"), 120},
        {QStringLiteral("转款方式"), 80},
        {QStringLiteral("金额"), 80},
        {QStringLiteral("收款人行号"), 150},
        {QStringLiteral("收款人行名"), 150},
        {QStringLiteral("收款人开户行行号"), 150},
        {QStringLiteral("收款人清算行行号"), 150},
        {QStringLiteral("备注"), 150},
        {QStringLiteral("收款人类型"), 150},
    };
    t.fieldCount = FieldCount;
    t.amountColumn = ColAmount;
    t.importSumColumn = ColAmount;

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
    t.excelHeaders = {QStringLiteral("收款人账号"),
                      QStringLiteral("收款人名称"),
                      QStringLiteral("转款方式"),
                      QStringLiteral("金额"),
                      QStringLiteral("收款人行号"),
                      QStringLiteral("收款人行名"),
                      QStringLiteral("收款人开户行行号"),
                      QStringLiteral("收款人清算行行号"),
                      QStringLiteral("备注"),
                      QStringLiteral("收款人类型（企业：0   个人：1）")};
    t.txtHeader = QStringLiteral("收款人账号|收款人名称|转款方式|金额|收款人行号|收款人行名|收款人开户行行号|"
                                 "收款人清算行行号|备注|收款人类型（企业：0   个人：1）");
    t.headerWord = QStringLiteral("收款人账号");
    // A numeric name loses its decimals; other numeric cells, the amount
    // included, get two.
    t.excelCutDecimalColumns = {2};
    // Account, bank number (sheet column 7 gives it; column 5 is read and
    // replaced) and clearing-bank number.
    t.excelDigitColumns = {1, 7, 8};

    t.fuzzyAnywhereColumns = {ColAccount, ColName};
    t.searchFields = {{QStringLiteral("收款人账号"), ColAccount},
                      {QStringLiteral("收款人名称"), ColName},
                      {QStringLiteral("金额"), ColAmount}};
    t.showAmountWords = true;
    // A found row's twin: columns 1 to 9 equal, the payee type not compared.
    for (int c = ColAccount; c <= ColRemark; ++c)
        t.twinColumns << c;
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

QString BatchKuahangTransferRules::ModeCode(const QString& mode)
{
    if (mode == kUrgent)
        return QStringLiteral("1");
    if (mode == kRealTime)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

QString BatchKuahangTransferRules::ModeFromCode(const QString& code)
{
    if (code == QLatin1String("0"))
        return kOrdinary;
    if (code == QLatin1String("1"))
        return kUrgent;
    if (code == QLatin1String("2"))
        return kRealTime;
    return QString();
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

    if (RecordCheck c = CheckPayeeFields(r, number, {Account, Name, BankName}); !c.accepted())
        return c;

    Money amount;
    if (RecordCheck c = CheckAmountField(number, r[Amount], Amount, QStringLiteral("转账金额"), &amount); !c.accepted())
        return c;

    if (r[PayeeType] != kCompany && r[PayeeType] != kPerson)
        return refuse("第%d条数据，请选择企业或个人账户类型", PayeeType);

    // Fields that go into the file as they are: a remark from a file need not
    // be one of the offered purposes, but it must fit the line.
    r[Remark] = TrimSpaces(r[Remark]);
    if (QString m = CheckFileFieldText(number, QStringLiteral("备注"), r[Remark], 0); !m.isEmpty())
        return RecordCheck::Refuse(m, Remark);
    if (QString m = CheckFileFieldText(number, QStringLiteral("收款人行号"), r[BankNo], 0); !m.isEmpty())
        return RecordCheck::Refuse(m, BankName);
    if (QString m = CheckFileFieldText(number, QStringLiteral("收款人清算行行号"), r[ClearingNo], 0); !m.isEmpty())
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

// ---- rows and files ----

bool BatchKuahangTransferRules::ParseTxtLine(const QString& line, BatchRecord& r) const
{
    QStringView f[10];
    if (!SplitTxtLine(line, f, 10))
        return false;
    r[Mode] = ModeFromCode(f[2].toString());
    if (r[Mode].isEmpty())
        return false;
    r[Account] = f[0].toString();
    r[Name] = f[1].toString();
    r[Amount] = ImportedAmountText(f[3]);
    r[BankNo] = f[4].toString();
    r[BankName] = f[5].toString();
    // f[6], 收款人开户行行号, repeats the bank number and is not read.
    r[ClearingNo] = f[7].toString();
    r[Remark] = f[8].toString();
    r[PayeeType] = BatchTransferRules::PayeeTypeFromCode(f[9].toString());
    return true;
}

bool BatchKuahangTransferRules::PlaceExcelRow(const QStringList& cells, BatchRecord& r) const
{
    const auto cell = [&cells](int sheetColumn) { return RowCell(cells, sheetColumn - 1); };
    r[Mode] = ModeFromCode(cell(3));
    if (r[Mode].isEmpty())
        return false;
    r[Account] = cell(1);
    r[Name] = cell(2);
    r[Amount] = cell(4);
    // Sheet column 7, 收款人开户行行号, gives the bank number; column 5 is
    // read and replaced by it.
    r[BankNo] = cell(7);
    r[BankName] = cell(6);
    r[ClearingNo] = cell(8);
    r[Remark] = cell(9);
    r[PayeeType] = BatchTransferRules::PayeeTypeFromCode(cell(10));
    return true;
}

void BatchKuahangTransferRules::RecordToRow(const BatchRecord& r, QStringList& row) const
{
    while (row.size() < ColumnCount)
        row << QString();
    row[ColAccount] = r[Account];
    row[ColName] = r[Name];
    row[ColMode] = r[Mode];
    row[ColAmount] = r[Amount];
    row[ColBankNo] = r[BankNo];
    row[ColBankName] = r[BankName];
    row[ColOpeningBankNo] = r[BankNo];
    row[ColClearingNo] = r[ClearingNo];
    row[ColRemark] = r[Remark];
    // Neither type chosen leaves the column as it was.
    if (!BatchTransferRules::PayeeTypeCode(r[PayeeType]).isEmpty())
        row[ColPayeeType] = r[PayeeType];
}

BatchRecord BatchKuahangTransferRules::RowToRecord(const QStringList& row) const
{
    BatchRecord r(FieldCount);
    r[Account] = RowCell(row, ColAccount);
    r[Name] = RowCell(row, ColName);
    r[Mode] = RowCell(row, ColMode);
    r[Amount] = RowCell(row, ColAmount);
    // The row's bank stays its bank through an edit that chooses no other.
    r[BankNo] = RowCell(row, ColBankNo);
    r[BankName] = RowCell(row, ColBankName);
    r[ClearingNo] = RowCell(row, ColClearingNo);
    r[Remark] = RowCell(row, ColRemark);
    r[PayeeType] = RowCell(row, ColPayeeType);
    return r;
}

QString BatchKuahangTransferRules::RecordAmount(const BatchRecord& r) const
{
    return r[Amount];
}

void BatchKuahangTransferRules::AppendTxtLine(const QStringList& row, QString& text) const
{
    text += RowCell(row, ColAccount);
    text += QLatin1Char('|');
    text += RowCell(row, ColName);
    text += QLatin1Char('|');
    text += ModeCode(RowCell(row, ColMode));
    for (int c = ColAmount; c <= ColRemark; ++c) {
        text += QLatin1Char('|');
        text += RowCell(row, c);
    }
    text += QLatin1Char('|');
    text += BatchTransferRules::PayeeTypeCode(RowCell(row, ColPayeeType));
}

QStringList BatchKuahangTransferRules::ExcelRow(const QStringList& row) const
{
    QStringList cells = {RowCell(row, ColAccount), RowCell(row, ColName), ModeCode(RowCell(row, ColMode))};
    for (int c = ColAmount; c <= ColRemark; ++c)
        cells << RowCell(row, c);
    cells << BatchTransferRules::PayeeTypeCode(RowCell(row, ColPayeeType));
    return cells;
}

} // namespace qf
