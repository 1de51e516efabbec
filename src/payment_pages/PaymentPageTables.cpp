/*
 * Builds the parts that single-entry payment page tables share. These are field columns made from
 * column looks, copies of a table with a changed limit or changed controls, and a roster binding.
 * It also holds the wording of the common input rules and checks, and the look-ups into the
 * reference database and the clearing-house dialog.
 */
#include "payment_pages/PaymentPageTables.h"

#include "payment_pages/CNormalQueryBankDlg.h"
#include "payment_pages/CReferenceDatabase.h"
#include "rosters/CRosterPageDlg.h"

namespace qf::PaymentPageParts {

QList<FieldColumn> ListColumns(const QList<ListColumnLook>& columns, int first)
{
    QList<FieldColumn> list;
    for (const ListColumnLook& column : columns) {
        // Field numbers run on from first in list order. With first = 1, the third look becomes
        // field 3, text-file position 2 and sheet column 3.
        const int field = int(list.size()) + first;
        // The digits flag wins over an Amount kind.
        const SheetColumn cell = column.digits                             ? SheetColumn::Digits
                               : column.kind == FormFields::Kind::Amount ? SheetColumn::Amount
                                                                         : SheetColumn::Text;
        list << FieldColumn(column.heading, column.width, field)
                    .Codec(column.codec)
                    .Txt(field - 1)
                    .Sheet(field, cell)
                    .Entry(column.control, column.kind, column.limit)
                    .Label(column.label);
        // When the edit counts bytes and typed is 0, the limit is used instead. For example, typed
        // 0 and limit 30 give TypedBytes(30).
        if (column.typedInBytes)
            list.last().TypedBytes(column.typed > 0 ? column.typed : column.limit);
        else
            list.last().Typed(column.typed);
        list.last().rule = column.rule;
    }
    return list;
}

void KeptRoster(SingleEntryTable& table, const RosterPageTable& roster, const QList<int>& pageFields)
{
    QList<FieldColumn> columns = roster.fields.Columns();
    for (FieldColumn& column : columns) {
        // A negative txt, or a position past the end of pageFields (value() gives 0), leaves the
        // column without a field (-1).
        const int field = column.txt >= 0 ? pageFields.value(column.txt) : 0;
        column.field = field > 0 ? field : -1;
    }
    table.rosterPath = roster.filePath;
    table.rosterFields = FieldTable(columns, roster.fields.Layout());
}

FieldTable WithLimit(const FieldTable& table, int field, int limit)
{
    QList<FieldColumn> columns = table.Columns();
    // ColumnOf counts from 1, hence the -1. The field must be one the table shows.
    columns[table.ColumnOf(field) - 1].limit = limit;
    return FieldTable(columns, table.Layout());
}

FieldTable WithControls(const FieldTable& table, const QList<QPair<int, int>>& fieldControls)
{
    QList<FieldColumn> columns = table.Columns();
    for (const auto& [field, control] : fieldControls)
        columns[table.ColumnOf(field) - 1].control = control;
    return FieldTable(columns, table.Layout());
}

namespace {

FieldColumn::Rule Trimmed()
{
    FieldColumn::Rule rule;
    rule.trim = FieldColumn::Rule::Trim::Spaces;
    return rule;
}

} // namespace

FieldColumn::Rule AccountRule()
{
    constexpr int shortest = 10;
    const QString tooShort = QStringLiteral("请保证收款账号长度至少为%d位");
    FieldColumn::Rule rule = Trimmed();
    // The empty-text message has the count filled in and ends "至少为10位". tooShort keeps its %d.
    rule.empty = QString(tooShort).replace(QLatin1String("%d"), QString::number(shortest));
    rule.notDigits = QStringLiteral("收款账号请输入数字");
    rule.least = shortest;
    rule.tooShort = tooShort;
    return rule;
}

FieldColumn::Rule NameRule()
{
    return RequiredRule(QStringLiteral("请输入户名"));
}

FieldColumn::Rule RemarkRule()
{
    FieldColumn::Rule rule = Trimmed();
    // The %d is left in the text, to be filled with the column's limit.
    rule.tooLong = QStringLiteral("请保证附言内容最多为%d字符");
    return rule;
}

FieldColumn::Rule RequiredRule(const QString& message)
{
    FieldColumn::Rule rule = Trimmed();
    rule.empty = message;
    return rule;
}

CheckStep RuleCheck(int field)
{
    return {CheckStep::Rule, field, {}};
}

CheckStep AmountCheck(int field)
{
    return {CheckStep::Amount,
            field,
            {QStringLiteral("请输入转账金额"), QStringLiteral("金额格式错误"), QStringLiteral("转账金额不能为0")}};
}

int TorgentBankNames(QStringList& names)
{
    CReferenceDatabase* document = ReferenceDocument();
    // Without a reference document the result is -1 and names is left unchanged.
    return document ? document->GetTorgentBankNames(names) : -1;
}

int TorgentBankNo(const QString& name, QString& number)
{
    CReferenceDatabase* document = ReferenceDocument();
    return document ? document->GetTorgentBankNo(name, number) : -1;
}

bool RunClearingHouseQuery(QWidget* parent, QStringList& results)
{
    CNormalQueryBankDlg dialog(parent);
    // On a cancel, results keeps its previous contents.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    results = {dialog.m_strClearingHouseNo, dialog.m_strClearingHouseName, dialog.m_strClearingBankNo,
               dialog.m_strClearingBankName};
    return true;
}

} // namespace qf::PaymentPageParts
