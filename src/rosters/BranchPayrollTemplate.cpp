/*
 * Maps the roster's field table onto the branch payroll sheet, checks each imported row and builds
 * the transfer file's lines and name. SheetFields keeps the fields that read a positive sheet
 * column, sorted by that column; ReadColumns and ColumnKind both come from it, so they agree on
 * order and kind.
 */
#include "rosters/BranchPayrollTemplate.h"

#include "framework/FieldTable.h"
#include "framework/FileFieldChecks.h"
#include "framework/Money.h"
#include "framework/PageWorkbook.h"
#include "platform/Clock.h"

#include <algorithm>

namespace qf::BranchPayrollTemplate {

namespace {

// The columns of the table the sheet gives, in the sheet's order.
QList<const FieldColumn*> SheetFields(const FieldTable& fields)
{
    QList<const FieldColumn*> read;
    for (const FieldColumn& c : fields.Columns())
        if (c.sheet > 0 && c.sheetReads)
            read << &c;
    std::sort(read.begin(), read.end(), [](const FieldColumn* a, const FieldColumn* b) { return a->sheet < b->sheet; });
    return read;
}

} // namespace

QList<int> ReadColumns(const FieldTable& fields)
{
    QList<int> columns;
    for (const FieldColumn* c : SheetFields(fields))
        columns << c->sheet;
    return columns;
}

SheetColumn ColumnKind(const FieldTable& fields, int column)
{
    for (const FieldColumn* c : SheetFields(fields))
        if (c->sheet == column)
            return c->cell;
    // A column no read field holds is read as plain text.
    return SheetColumn::Text;
}

QString CheckRow(const FieldTable& fields, const QStringList& record, const QString& cellRefusal, int number)
{
    if (!cellRefusal.isEmpty())
        return cellRefusal;
    const QList<const FieldColumn*> read = SheetFields(fields);
    // All text checks run before any amount check, so a row bad in both is refused for its text.
    for (const FieldColumn* c : read) {
        if (QString message = CheckFileFieldText(number, c->heading, record.value(c->field), 0); !message.isEmpty())
            return message;
    }
    // The transfer file carries the amount as the bank reads it: plain digits
    // with at most two decimals, never "1,234.50" or a third decimal.
    for (const FieldColumn* c : read) {
        // value() gives an empty text past the record's end, and an empty amount is not refused.
        const QString amount = record.value(c->field);
        if (c->cell == SheetColumn::Amount && !amount.isEmpty() && !Money::parse(amount))
            return RecordMessage(number, AmountRefusal(QStringLiteral("转账金额格式不正确"), amount));
    }
    return QString();
}

QString ConversionLine(const QStringList& listRow)
{
    // For example, ["1","a","b","c","d","e","f"] gives "a|b|c|d|e": the leading column and the
    // last are dropped.
    return listRow.mid(1, 5).join(QLatin1Char('|'));
}

QString ConversionFileName()
{
    return QStringLiteral("行内批量转账") + Clock::format("-%Y%m%d") + QStringLiteral(".txt");
}

} // namespace qf::BranchPayrollTemplate
