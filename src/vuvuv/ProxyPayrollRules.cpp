#include "vuvuv/ProxyPayrollRules.h"

#include "framework/TextChecks.h"

namespace qf {

ProxyPayrollRules::ProxyPayrollRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 104;
    t.columns = {
        {QStringLiteral("序号"), 60},
        {QStringLiteral("姓名"), 150},
        {QStringLiteral("账号"), 200},
        {QStringLiteral("工资金额"), 200},
    };
    t.fieldCount = FieldCount;
    t.amountColumn = ColAmount;
    t.importSumColumn = ColAmount;

    t.recordLimit = kRecordLimit;
    t.recordLimitText = QStringLiteral("已超过代发工具上限一万条!");
    t.importLimitText = QStringLiteral("已超过代发工具上限一万条!导入终止!");
    t.excelLimitText = QStringLiteral("已超过代发工具上限一万条!导入终止");
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限一万条!");

    const QString emptyText = QStringLiteral("代发信息为空,请先添加代发信息后再保存");
    t.emptySaveText = emptyText;
    t.emptySaveAsTxtText = emptyText;
    t.emptyExportTxtText = emptyText;
    t.emptySaveAsExcelText = emptyText;
    t.emptyExportExcelText = emptyText;

    t.txtFileName = QStringLiteral("本行工资发放-企网");
    t.excelFileName = t.txtFileName;
    t.txtHeader = QStringLiteral("账号|姓名|工资金额");
    t.headerWord = QStringLiteral("账号");
    t.excelHeaders = {QStringLiteral("账号"), QStringLiteral("姓名"), QStringLiteral("金额")};
    t.excelAmountColumn = 3;
    t.excelDigitColumns = {1};

    t.SetPayrollStyle();
    t.leaveNameTimeFormat = QStringLiteral("%Y%m%d");
    t.deleteAllQuestion = QStringLiteral("确定要删除全部本行工资发放信息吗?");

    t.countFormat = QStringLiteral("%d   人");
    t.totalFormat = QStringLiteral("%.2lf   元");
    t.countResetText = QStringLiteral("0  人");
    t.totalResetText = QStringLiteral("0.00  元");
    t.countDeleteAllText = QStringLiteral("0   人");
    t.totalDeleteAllText = QStringLiteral("0.00  元");
}

const ProxyPayrollRules& ProxyPayrollRules::instance()
{
    static const ProxyPayrollRules rules;
    return rules;
}

RecordCheck ProxyPayrollRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    if (listRows > kRecordLimit)
        return RecordCheck::Refuse(m_table.recordLimitText, -1);

    r[Account] = TrimSpaces(r[Account]);
    if (r[Account].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，账号不能为空", number), Account);
    if (!IsAllDigits(r[Account]))
        return RecordCheck::Refuse(RecordMessage("第%d条数据，账号请输入数字", number), Account);
    if (QString m = CheckFileFieldChars(number, QStringLiteral("账号"), r[Account], kAccountMaxChars); !m.isEmpty())
        return RecordCheck::Refuse(m, Account);

    r[Name] = TrimSpaces(r[Name]);
    if (r[Name].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，账户名称不能为空", number), Name);
    if (QString m = CheckFileFieldText(number, QStringLiteral("账户名称"), r[Name], kNameMaxBytes); !m.isEmpty())
        return RecordCheck::Refuse(m, Name);

    r[Amount] = TrimSpaces(r[Amount]);
    if (r[Amount].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，转账金额不能为空", number), Amount);
    return CheckAmountField(number, r[Amount], Amount, QStringLiteral("转账金额"));
}

bool ProxyPayrollRules::ParseTxtLine(const QString& line, BatchRecord& r) const
{
    QStringView f[3];
    if (!SplitTxtLine(line, f, 3))
        return false;
    r[Account] = f[0].toString();
    r[Name] = f[1].toString();
    r[Amount] = f[2].toString();
    return true;
}

void ProxyPayrollRules::RecordToRow(const BatchRecord& r, QStringList& row) const
{
    while (row.size() < ColumnCount)
        row << QString();
    row[ColName] = r[Name];
    row[ColAccount] = r[Account];
    row[ColAmount] = r[Amount];
}

BatchRecord ProxyPayrollRules::RowToRecord(const QStringList& row) const
{
    BatchRecord r(FieldCount);
    r[Name] = row.value(ColName);
    r[Account] = row.value(ColAccount);
    r[Amount] = row.value(ColAmount);
    return r;
}

QString ProxyPayrollRules::RecordAmount(const BatchRecord& r) const
{
    return r[Amount];
}

void ProxyPayrollRules::AppendTxtLine(const QStringList& row, QString& text) const
{
    text += row.value(ColAccount);
    text += QLatin1Char('|');
    text += row.value(ColName);
    text += QLatin1Char('|');
    text += row.value(ColAmount);
}

QStringList ProxyPayrollRules::ExcelRow(const QStringList& row) const
{
    return {row.value(ColAccount), row.value(ColName), row.value(ColAmount)};
}

bool ProxyPayrollRules::PlaceExcelRow(const QStringList& cells, BatchRecord& r) const
{
    r[Account] = cells.value(0);
    r[Name] = cells.value(1);
    // A plain amount gets its two decimals; anything else ("1,234.50", a
    // number with three decimals) goes to the check as it stands and is
    // refused there, never read as another amount.
    const QString amount = cells.value(2).trimmed();
    const std::optional<Money> value = Money::parse(amount);
    r[Amount] = value ? value->toString() : amount;
    return true;
}

} // namespace qf
