#include "vuvuv/BatchTransferRules.h"

#include "framework/PurposeLists.h"
#include "framework/TextChecks.h"

namespace qf {

namespace {

const QString kCompany = QStringLiteral("企业");
const QString kPerson = QStringLiteral("个人");

} // namespace

BatchTransferRules::BatchTransferRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 108;
    t.columns = {
        {QStringLiteral("序号"), 60},
        {QStringLiteral("收款人账号"), 150},
        {QStringLiteral("收款人名称"), 150},
        {QStringLiteral("金额"), 100},
        {QStringLiteral("摘要码"), 150},
        {QStringLiteral("摘要"), 150},
        {QStringLiteral("收款人类型"), 150},
    };
    t.fieldCount = FieldCount;
    t.amountColumn = ColAmount;
    t.importSumColumn = 4;

    t.recordLimit = kRecordLimit;
    t.recordLimitText = QStringLiteral("已超过代发工具上限一万条!");
    t.importLimitText = QStringLiteral("已超过代发工具上限一万条!导入终止!");
    t.excelLimitText = QStringLiteral("已超过代发工具上限一万条!");
    t.saveLimitText = QStringLiteral("数据数量已超过代发工具文件保存上限一万条!");

    const QString emptyText = QStringLiteral("转账信息为空,请先添加转账信息后再保存");
    t.emptySaveText = emptyText;
    t.emptySaveAsTxtText = emptyText;
    t.emptyExportTxtText = emptyText;
    t.emptySaveAsExcelText = QStringLiteral("批量转账信息为空,请先添加代发信息后再保存");
    t.emptyExportExcelText = QStringLiteral("批量信息为空,请先添加代发信息后再保存");

    t.txtFileName = QStringLiteral("本行批量转账-企网");
    t.excelFileName = t.txtFileName;
    t.txtHeader = QStringLiteral("收款人账号|收款人名称|金额|摘要码|摘要|收款人类型（企业：0   个人：1）");
    t.headerWord = QStringLiteral("收款人账号");
    t.excelHeaders = {QStringLiteral("收款人账号"), QStringLiteral("收款人名称"), QStringLiteral("金额"),
                      QStringLiteral("摘要码"),     QStringLiteral("摘要"),
                      QStringLiteral("收款人类型（企业：0   个人：1）")};
    t.excelCutDecimalColumns = {2, 4};
    t.excelAmountColumn = 3;
    t.excelDigitColumns = {1};

    t.fuzzyAnywhereColumns = {1, 4, 5};
    t.searchFields = {{QStringLiteral("收款人账号"), ColAccount},
                      {QStringLiteral("收款人名称"), ColName},
                      {QStringLiteral("金额"), ColAmount}};
    // The hidden field button stands for the payee account too.
    t.hiddenSearchColumn = ColAccount;
}

const BatchTransferRules& BatchTransferRules::instance()
{
    static const BatchTransferRules rules;
    return rules;
}

const QStringList& BatchTransferRules::Purposes()
{
    return g_intraBankPayrollPurposes;
}

QString BatchTransferRules::CodeOfPurpose(const QString& purpose)
{
    const qsizetype i = g_intraBankPayrollPurposes.indexOf(purpose);
    return i >= 0 && i < g_payrollPurposeCodes.size() ? g_payrollPurposeCodes.at(i) : QString();
}

const ValueCodec& BatchTransferRules::PayeeTypeCodec()
{
    // Neither type writes an empty code; an unknown code reads as neither.
    static const ValueCodec codec = ValueCodec::Choice(
        {{kCompany, QStringLiteral("0")}, {kPerson, QStringLiteral("1")}}, QString(), QLatin1String(""));
    return codec;
}

QString BatchTransferRules::PayeeTypeCode(const QString& typeText)
{
    return PayeeTypeCodec().Write(typeText);
}

QString BatchTransferRules::PayeeTypeFromCode(const QString& code)
{
    return PayeeTypeCodec().ReadTxt(code).value_or(QString());
}

RecordCheck BatchTransferRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    if (listRows > kRecordLimit)
        return RecordCheck::Refuse(m_table.recordLimitText, -1);
    if (r[PayeeType] != kCompany && r[PayeeType] != kPerson)
        return RecordCheck::Refuse(RecordMessage("第%d条数据，请选择企业或个人账户类型", number), PayeeType);

    r[Account] = TrimSpaces(r[Account]);
    if (r[Account].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，收款账号不能为空", number), Account);
    if (!IsAllDigits(r[Account]))
        return RecordCheck::Refuse(RecordMessage("第%d条数据，收款账号请输入数字", number), Account);
    if (QString m = CheckFileFieldText(number, QStringLiteral("收款账号"), r[Account], kAccountMaxChars); !m.isEmpty())
        return RecordCheck::Refuse(m, Account);

    r[Name] = TrimSpaces(r[Name]);
    if (r[Name].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，请输入账户名称", number), Name);
    if (QString m = CheckFileFieldText(number, QStringLiteral("收款人名称"), r[Name], kNameMaxBytes); !m.isEmpty())
        return RecordCheck::Refuse(m, Name);

    if (RecordCheck c = CheckAmountField(number, r[Amount], Amount, QStringLiteral("转账金额")); !c.accepted())
        return c;

    if (r[Purpose].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，请输入摘要", number), Purpose);
    const QString code = CodeOfPurpose(r[Purpose]);
    if (code.isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，摘要不在可选的摘要中", number), Purpose);
    r[PurposeCode] = code;
    return RecordCheck::Accept();
}

bool BatchTransferRules::ParseTxtLine(const QString& line, BatchRecord& r) const
{
    QStringView f[6];
    if (!SplitTxtLine(line, f, 6))
        return false;
    r[Account] = f[0].toString();
    r[Name] = f[1].toString();
    r[Amount] = ImportedAmountText(f[2]);
    r[PurposeCode] = f[3].toString();
    r[Purpose] = f[4].toString();
    r[PayeeType] = PayeeTypeFromCode(f[5].toString());
    return true;
}

void BatchTransferRules::RecordToRow(const BatchRecord& r, QStringList& row) const
{
    while (row.size() < ColumnCount)
        row << QString();
    row[ColAccount] = r[Account];
    row[ColName] = r[Name];
    row[ColAmount] = r[Amount];
    row[ColPurposeCode] = r[PurposeCode];
    row[ColPurpose] = r[Purpose];
    if (r[PayeeType] == kCompany || r[PayeeType] == kPerson)
        row[ColPayeeType] = r[PayeeType];
}

BatchRecord BatchTransferRules::RowToRecord(const QStringList& row) const
{
    BatchRecord r(FieldCount);
    const auto cell = [&row](int c) -> const QString& { return RowCell(row, c); };
    r[Account] = cell(ColAccount);
    r[Name] = cell(ColName);
    r[Amount] = cell(ColAmount);
    r[PurposeCode] = cell(ColPurposeCode);
    r[Purpose] = cell(ColPurpose);
    r[PayeeType] = cell(ColPayeeType);
    return r;
}

QString BatchTransferRules::RecordAmount(const BatchRecord& r) const
{
    return r[Amount];
}

void BatchTransferRules::AppendTxtLine(const QStringList& row, QString& text) const
{
    const auto cell = [&row](int c) -> const QString& { return RowCell(row, c); };
    for (int c = ColAccount; c <= ColPurpose; ++c) {
        text += cell(c);
        text += QLatin1Char('|');
    }
    text += PayeeTypeCode(cell(ColPayeeType));
}

QStringList BatchTransferRules::ExcelRow(const QStringList& row) const
{
    const auto cell = [&row](int c) -> const QString& { return RowCell(row, c); };
    return {cell(ColAccount),     cell(ColName),    cell(ColAmount),
            cell(ColPurposeCode), cell(ColPurpose), PayeeTypeCode(cell(ColPayeeType))};
}

bool BatchTransferRules::PlaceExcelRow(const QStringList& cells, BatchRecord& r) const
{
    const auto cell = [&cells](int c) { return c <= cells.size() ? cells.at(c - 1) : QString(); };
    r[Account] = cell(1);
    r[Name] = cell(2);
    r[Amount] = cell(3);
    r[PurposeCode] = cell(4);
    r[Purpose] = cell(5);
    r[PayeeType] = PayeeTypeFromCode(cell(6));
    return true;
}

QString BatchTransferRules::PreSaveCheck(const QList<QStringList>& rows) const
{
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows.at(i);
        if (row.size() <= ColPayeeType || row.at(ColPayeeType).isEmpty())
            return QStringLiteral("第%1条记录,收款人类型不能为空,请选择收款人类型").arg(i + 1);
    }
    return QString();
}

} // namespace qf
