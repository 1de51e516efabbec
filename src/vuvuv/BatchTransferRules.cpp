/*
 * Builds the table of the intra-bank batch transfer page and gives the page its own record and
 * save checks. The constructor fills `m_table` once, and `instance()` shares that one object from
 * its first call. `CheckRecord` takes its steps in a fixed order: the record limit, the payee
 * type, the account and name, the amount, and then the purpose, from which it derives
 * `PurposeCode`. `PreSaveCheck` stops a text save while any row lacks a payee type.
 */
#include "vuvuv/BatchTransferRules.h"

#include "framework/PurposeLists.h"

namespace qf {

BatchTransferRules::BatchTransferRules()
{
    BatchPageTable& t = m_table;
    t.pageCode = 108;
    using AR = ValueCodec::AmountRead;
    using K = FormFields::Kind;
    // The 序号 column is 60 wide, and `true` gives the text file a header line built from the field
    // table.
    t.SetFields({PayeeAccountColumn(Account),
                 PayeeNameColumn(Name, 150),
                 FieldColumn(QStringLiteral("金额"), 100, Amount)
                     .Codec(ValueCodec::Amount(AR::LeadingZero, AR::AsIs))
                     .Txt(2)
                     .Sheet(3, SheetColumn::Amount)
                     .Entry(1405, K::Amount)
                     .AmountFormat(AmountFormatMessage(QStringLiteral("转账金额"))),
                 // Kept in the hidden 1461: the code of the purpose chosen.
                 FieldColumn(QStringLiteral("摘要码"), 150, PurposeCode)
                     .Txt(3)
                     .Sheet(4, SheetColumn::WholeText)
                     .Entry(1461, K::Digits),
                 FieldColumn(QStringLiteral("摘要"), 150, Purpose).Txt(4).Sheet(5).Entry(1418, K::Choice),
                 FieldColumn(QStringLiteral("收款人类型"), 150, PayeeType)
                     .Codec(PayeeTypeCodec())
                     .Txt(5)
                     .Sheet(6, SheetColumn::Text, QStringLiteral("收款人类型（企业：0   个人：1）"))
                     // Neither type chosen leaves the column as it was.
                     .KeepsUnchosen()},
                60, true);
    t.fieldCount = FieldCount;
    // Derived from the field table rather than fixed, so reordering the columns keeps the amount
    // total right.
    t.amountColumn = t.fields.ColumnOf(Amount);
    // Being non-zero, this makes the text import end with its summary.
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
    // Unlike the text saves, the two workbook saves each have their own empty-list text.
    t.emptySaveAsExcelText = QStringLiteral("批量转账信息为空,请先添加代发信息后再保存");
    t.emptyExportExcelText = QStringLiteral("批量信息为空,请先添加代发信息后再保存");

    t.txtFileName = QStringLiteral("本行批量转账-企网");
    t.excelFileName = t.txtFileName;

    // The fuzzy search matches these three columns anywhere in the text, and every other column
    // only at its start.
    t.fuzzyAnywhereColumns = {t.fields.ColumnOf(Account), t.fields.ColumnOf(PurposeCode), t.fields.ColumnOf(Purpose)};
    t.searchFields = {Account, Name, Amount};
    // The hidden field button stands for the payee account too.
    t.hiddenSearchField = Account;
}

const BatchTransferRules& BatchTransferRules::instance()
{
    // A function-local static, built on the first call and shared by every later caller.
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
    // The code sits at the purpose's own index, so the purpose at index 2 gives
    // `g_payrollPurposeCodes[2]`. An index with no code gives empty, which `CheckRecord` refuses.
    return i >= 0 && i < g_payrollPurposeCodes.size() ? g_payrollPurposeCodes.at(i) : QString();
}

const ValueCodec& BatchTransferRules::PayeeTypeCodec()
{
    // Neither type writes an empty code; an unknown code reads as neither.
    // Literals, not file statics: a rules object built at start-up may ask first.
    static const ValueCodec codec = ValueCodec::Choice(
        {{QStringLiteral("企业"), QStringLiteral("0")}, {QStringLiteral("个人"), QStringLiteral("1")}}, QString(),
        QLatin1String(""));
    return codec;
}

QString BatchTransferRules::PayeeTypeCode(const QString& typeText)
{
    return PayeeTypeCodec().Write(typeText);
}

RecordCheck BatchTransferRules::CheckRecord(BatchRecord& r, int number, int listRows, RecordSource) const
{
    // The pending row counts toward the limit for a keyed record: 10000 rows pass and 10001
    // refuse. Field -1 names no field.
    if (listRows > kRecordLimit)
        return RecordCheck::Refuse(m_table.recordLimitText, -1);
    if (!PayeeTypeCodec().Codes(r[PayeeType]))
        return RecordCheck::Refuse(RecordMessage("第%d条数据，请选择企业或个人账户类型", number), PayeeType);

    // The first refusal of account or name ends the check, and the record keeps their trimmed
    // texts.
    if (RecordCheck c = CheckFields(r, number, {Account, Name}); !c.accepted())
        return c;

    // The amount is trimmed in place in `r[Amount]` before it is judged.
    if (RecordCheck c = CheckAmountField(number, r[Amount], Amount, QStringLiteral("转账金额")); !c.accepted())
        return c;

    if (r[Purpose].isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，请输入摘要", number), Purpose);
    const QString code = CodeOfPurpose(r[Purpose]);
    if (code.isEmpty())
        return RecordCheck::Refuse(RecordMessage("第%d条数据，摘要不在可选的摘要中", number), Purpose);
    // Written only once every step has passed, so a refused record keeps its earlier code.
    r[PurposeCode] = code;
    return RecordCheck::Accept();
}

QString BatchTransferRules::PreSaveCheck(const QList<QStringList>& rows) const
{
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows.at(i);
        // `RowCell` gives a null text past a short row's end, so a missing cell counts as empty.
        // Messages count rows from 1.
        if (RowCell(row, m_table.fields.ColumnOf(PayeeType)).isEmpty())
            return QStringLiteral("第%1条记录,收款人类型不能为空,请选择收款人类型").arg(i + 1);
    }
    return QString();
}

} // namespace qf
