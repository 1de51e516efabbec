#include "vuvuv/BatchKuahangPayrollRules.h"

#include "framework/TextChecks.h"
#include "refdata/BankTableLookups.h"

namespace qf {

namespace {

// Columns 1 to the last, each closed by '|': the text line and the workbook
// row carry the same fields in the list's order.
constexpr int kFirstFileColumn = BatchKuahangPayrollRules::ColAccount;
constexpr int kLastFileColumn = BatchKuahangPayrollRules::ColAmount;

} // namespace

BatchKuahangPayrollRules::BatchKuahangPayrollRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 122;
    t.columns = {
        {QStringLiteral("序号"), 50},
        {QStringLiteral("收款人账号"), 150},
        {QStringLiteral("收款人名称"), 120},
        {QStringLiteral("收款人行号"), 80},
        {QStringLiteral("收款人行名"), 80},
        {QStringLiteral("收款人开户行行号"), 150},
        {QStringLiteral("收款人清算行行号"), 150},
        {QStringLiteral("金额"), 150},
    };
    t.fieldCount = FieldCount;
    t.amountColumn = ColAmount;
    t.importSumColumn = ColAmount;

    t.recordLimit = kRecordLimit;
    t.recordLimitText = QStringLiteral("已超过代发工具上限2000条!");
    t.importLimitText = QStringLiteral("已超过代发工具上限2000条!导入终止!");
    t.excelLimitText = t.recordLimitText;
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限2000条!");

    t.emptySaveText = QStringLiteral("跨行工资发放信息为空,请先添加转账信息后再保存");
    t.emptySaveAsTxtText = QStringLiteral("跨行工资发放信息为空,请先添加信息后再保存");
    t.emptyExportTxtText = t.emptySaveText;
    t.emptySaveAsExcelText = QStringLiteral("跨行工资发放信息为空,请先添加代发信息后再保存");
    t.emptyExportExcelText = QStringLiteral("批量信息为空,请先添加代发信息后再保存");

    t.txtFileName = QStringLiteral("跨行工资发放-企网");
    t.excelFileName = t.txtFileName;
    t.txtHeader = QStringLiteral("收款人账号|收款人名称|收款人行号|收款人行名|收款人开户行行号|收款人清算行行号|金额|");
    t.headerWord = QStringLiteral("收款人账号");
    for (int c = kFirstFileColumn; c <= kLastFileColumn; ++c)
        t.excelHeaders << t.columns.at(c).header;
    // A numeric name or bank name loses its decimals; the amount keeps what
    // was typed.
    t.excelCutDecimalColumns = {2, 4};
    t.excelAmountColumn = 7;
    // Account, bank number (sheet column 5 gives it; column 3 is read and
    // replaced) and clearing-bank number.
    t.excelDigitColumns = {1, 5, 6};

    t.fuzzyAnywhereColumns = {ColAccount, ColName};
    // A found row's twin: columns 1 to 6 equal, the amount not compared.
    for (int c = ColAccount; c <= ColClearingNo; ++c)
        t.twinColumns << c;
    t.searchFields = {{QStringLiteral("收款人账号"), ColAccount},
                      {QStringLiteral("收款人名称"), ColName},
                      {QStringLiteral("金额"), ColAmount}};
    t.showAmountWords = true;
    t.controls.openExcel.text = QStringLiteral("打开EXCEL");
    t.controls.saveAsExcel.text = QStringLiteral("保存为EXCEL");
}

const BatchKuahangPayrollRules& BatchKuahangPayrollRules::instance()
{
    static const BatchKuahangPayrollRules rules;
    return rules;
}

// ---- banks ----

void BatchKuahangPayrollRules::ApplyBankChoice(BatchRecord& r, const QString& bankNo, const QString& bankName) const
{
    r[BankNo] = bankNo;
    r[BankName] = bankName;
    r[ClearingNo].clear();
    if (bankNo.isEmpty())
        return;
    // The chooser offered the banks of this page's kind; the clearing number
    // is that chosen record's own, not the first one's of the same name.
    if (const std::optional<BankRecord> chosen = RecordOfBankNo(bankNo))
        r[ClearingNo] = chosen->clearingBankNo;
}

std::optional<BankRecord> BatchKuahangPayrollRules::RecordOfBankNo(const QString& bankNo)
{
    std::optional<BankRecord> record = BankTableLookups::FindBankRecordOfKind(bankNo, BankKind(), 0);
    if (!record)
        record = BankTableLookups::FindBankRecord(bankNo, 0);
    return record;
}

BatchKuahangPayrollRules::BankNumbers BatchKuahangPayrollRules::ResolveBank(const BatchRecord& r) const
{
    BankNumbers numbers;
    if (!r[BankNo].isEmpty()) {
        // Both numbers come from the record of the bank number; a number the
        // table does not hold keeps the clearing number carried with it.
        numbers.bankNo = r[BankNo];
        numbers.clearingNo = r[ClearingNo];
        if (const std::optional<BankRecord> chosen = RecordOfBankNo(r[BankNo]))
            numbers.clearingNo = chosen->clearingBankNo;
        return numbers;
    }
    if (const std::optional<BankRecord> named = BankTableLookups::FindBankRecord(r[BankName], 1)) {
        numbers.bankNo = named->bankNo;
        numbers.clearingNo = named->clearingBankNo;
    }
    return numbers;
}

// ---- the record check ----

RecordCheck BatchKuahangPayrollRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    const auto refuse
        = [number](const char* format, int field) { return RecordCheck::Refuse(RecordMessage(format, number), field); };
    if (listRows > kRecordLimit)
        return RecordCheck::Refuse(m_table.recordLimitText, -1);

    if (RecordCheck c = CheckPayeeFields(r, number, {Account, Name, BankName}); !c.accepted())
        return c;
    // Numbers from a file go into the file as they are: they must fit its line.
    if (QString m = CheckFileFieldText(number, QStringLiteral("收款人行号"), r[BankNo], 0); !m.isEmpty())
        return RecordCheck::Refuse(m, BankName);
    if (QString m = CheckFileFieldText(number, QStringLiteral("收款人清算行行号"), r[ClearingNo], 0); !m.isEmpty())
        return RecordCheck::Refuse(m, BankName);
    // A row without its bank's numbers would reach the bank unpayable.
    const BankNumbers bank = ResolveBank(r);
    if (bank.bankNo.isEmpty() || bank.clearingNo.isEmpty())
        return refuse("第%d条数据，收款账户开户行不在行号表中，请点击查询按钮选择开户行", BankName);

    // Beyond what the amount edit lets anyone type is beyond the cap too.
    if (CheckAmountText(TrimSpaces(r[Amount])) == AmountTextCheck::TooLarge)
        return refuse("第%d条数据，转账金额不得大于100万元", Amount);
    Money amount;
    if (RecordCheck c = CheckAmountField(number, r[Amount], Amount, QStringLiteral("转账金额"), &amount); !c.accepted())
        return c;
    if (amount.fen() > kAmountCapFen)
        return refuse("第%d条数据，转账金额不得大于100万元", Amount);

    r[BankNo] = bank.bankNo;
    r[ClearingNo] = bank.clearingNo;
    return RecordCheck::Accept();
}

// ---- rows and files ----

bool BatchKuahangPayrollRules::ParseTxtLine(const QString& line, BatchRecord& r) const
{
    QStringView f[8];
    if (!SplitTxtLine(line, f, 8))
        return false;
    r[Account] = f[0].toString();
    r[Name] = f[1].toString();
    // f[2], 收款人行号, gives way to f[4], 收款人开户行行号.
    r[BankNo] = f[4].toString();
    r[BankName] = f[3].toString();
    r[ClearingNo] = f[5].toString();
    // The amount goes to the bank as the file holds it.
    r[Amount] = f[6].toString();
    return true;
}

bool BatchKuahangPayrollRules::PlaceExcelRow(const QStringList& cells, BatchRecord& r) const
{
    const auto cell = [&cells](int sheetColumn) { return RowCell(cells, sheetColumn - 1); };
    r[Account] = cell(1);
    r[Name] = cell(2);
    // Sheet column 5, 收款人开户行行号, gives the bank number; column 3 is
    // read and replaced by it.
    r[BankNo] = cell(5);
    r[BankName] = cell(4);
    r[ClearingNo] = cell(6);
    r[Amount] = cell(7);
    return true;
}

void BatchKuahangPayrollRules::RecordToRow(const BatchRecord& r, QStringList& row) const
{
    while (row.size() < ColumnCount)
        row << QString();
    row[ColAccount] = r[Account];
    row[ColName] = r[Name];
    row[ColBankNo] = r[BankNo];
    row[ColBankName] = r[BankName];
    row[ColOpeningBankNo] = r[BankNo];
    row[ColClearingNo] = r[ClearingNo];
    row[ColAmount] = r[Amount];
}

BatchRecord BatchKuahangPayrollRules::RowToRecord(const QStringList& row) const
{
    // A selected row gives its own bank numbers too: an edit without a new
    // bank choice keeps them, where a look-up by the bank's name would hand it
    // the numbers of the first bank of that name.
    BatchRecord r(FieldCount);
    r[Account] = RowCell(row, ColAccount);
    r[Name] = RowCell(row, ColName);
    r[BankNo] = RowCell(row, ColBankNo);
    r[BankName] = RowCell(row, ColBankName);
    r[ClearingNo] = RowCell(row, ColClearingNo);
    r[Amount] = RowCell(row, ColAmount);
    return r;
}

QString BatchKuahangPayrollRules::RecordAmount(const BatchRecord& r) const
{
    return r[Amount];
}

void BatchKuahangPayrollRules::AppendTxtLine(const QStringList& row, QString& text) const
{
    for (int c = kFirstFileColumn; c <= kLastFileColumn; ++c) {
        text += RowCell(row, c);
        text += QLatin1Char('|');
    }
}

QStringList BatchKuahangPayrollRules::ExcelRow(const QStringList& row) const
{
    QStringList cells;
    for (int c = kFirstFileColumn; c <= kLastFileColumn; ++c)
        cells << RowCell(row, c);
    return cells;
}

} // namespace qf
