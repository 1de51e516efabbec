#include "payment_pages/PaymentPageTables.h"

#include "payment_pages/CNormalQueryBankDlg.h"
#include "payment_pages/CReferenceDatabase.h"
#include "rosters/CRosterPageDlg.h"

namespace qf::PaymentPageParts {

QHash<int, int> ControlIds(const QList<int>& pageIds)
{
    static const int engineIds[] = {1125, 1126, 1127, 1128, 1129, 1130, 1131, 1132, 1133, 1134,
                                    1135, 1143, 1136, 1116, 1117, 1118, 1119, 1120, 1121, 1122,
                                    1123, 1124, 1137, 1138, 1139, 1140, 1141, 1142};
    QHash<int, int> ids;
    for (qsizetype i = 0; i < pageIds.size() && i < qsizetype(std::size(engineIds)); ++i)
        ids.insert(engineIds[i], pageIds.at(i));
    return ids;
}

QList<FieldColumn> ListColumns(const QList<ListColumnLook>& columns, int first)
{
    QList<FieldColumn> list;
    for (const ListColumnLook& column : columns) {
        const int field = int(list.size()) + first;
        const SheetColumn cell = column.digits                             ? SheetColumn::Digits
                               : column.kind == FormFields::Kind::Amount ? SheetColumn::Amount
                                                                         : SheetColumn::Text;
        list << FieldColumn(column.heading, column.width, field)
                    .Txt(field - 1)
                    .Sheet(field, cell)
                    .Entry(0, column.kind, column.limit);
    }
    return list;
}

void KeptRoster(SingleEntryTable& table, const RosterPageTable& roster, const QList<int>& pageFields)
{
    QList<FieldColumn> columns = roster.fields.Columns();
    for (FieldColumn& column : columns) {
        const int field = column.txt >= 0 ? pageFields.value(column.txt) : 0;
        column.field = field > 0 ? field : -1;
    }
    table.rosterPath = roster.filePath;
    table.rosterFields = FieldTable(columns, roster.fields.Layout());
}

FieldTable WithLimit(const FieldTable& table, int field, int limit)
{
    QList<FieldColumn> columns = table.Columns();
    columns[table.ColumnOf(field) - 1].limit = limit;
    return FieldTable(columns, table.Layout());
}

CheckStep AccountCheck(int column, bool beforeExport)
{
    return {beforeExport ? CheckStep::LengthThenDigits : CheckStep::DigitsThenLength,
            column,
            10,
            {QStringLiteral("请保证收款账号长度至少为%d位"), QStringLiteral("收款账号请输入数字")}};
}

CheckStep NameCheck(int column)
{
    return RequiredCheck(column, QStringLiteral("请输入户名"));
}

CheckStep AmountCheck(int column)
{
    return {CheckStep::Amount,
            column,
            0,
            {QStringLiteral("请输入转账金额"), QStringLiteral("金额格式错误"), QStringLiteral("转账金额不能为0")}};
}

CheckStep RemarkCheck(const FieldTable& fields, int column)
{
    return {CheckStep::MaxChars, column, fields.ColumnShowing(column).limit,
            {QStringLiteral("请保证附言内容最多为%d字符")}};
}

CheckStep RequiredCheck(int column, const QString& text)
{
    return {CheckStep::Required, column, 0, {text}};
}

int TorgentBankNames(QStringList& names)
{
    CReferenceDatabase* document = ReferenceDocument();
    return document ? document->GetTorgentBankNames(names) : -1;
}

int TorgentBankNo(const QString& name, QString& number)
{
    CReferenceDatabase* document = ReferenceDocument();
    return document ? document->GetTorgentBankNo(name, number) : -1;
}

bool RunClearingHouseQuery(QWidget* parent, QStringList& record)
{
    CNormalQueryBankDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record[3] = dialog.m_strClearingHouseNo;
    record[4] = dialog.m_strClearingHouseName;
    record[5] = dialog.m_strClearingBankNo;
    record[6] = dialog.m_strClearingBankName;
    return true;
}

} // namespace qf::PaymentPageParts
