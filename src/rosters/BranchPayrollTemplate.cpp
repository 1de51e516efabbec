#include "rosters/BranchPayrollTemplate.h"

#include "framework/FileFieldChecks.h"
#include "framework/Money.h"
#include "framework/PageWorkbook.h"
#include "platform/Clock.h"

namespace qf::BranchPayrollTemplate {

SheetColumn ColumnKind(int column)
{
    switch (column) {
    case kNameColumn:
        return SheetColumn::WholeText;
    case kAmountColumn:
        return SheetColumn::Amount;
    default:
        return SheetColumn::Digits;
    }
}

Row CheckRow(const QStringList& cells, bool numberInDigits, int number)
{
    struct Column {
        int column;
        QString Row::*text;
        const char* name;
    };
    static const Column columns[] = {
        {kNameColumn, &Row::name, "姓名"},
        {kAmountColumn, &Row::amount, "金额"},
        {kAccountColumn, &Row::account, "账号"},
    };
    Row result;
    for (const Column& c : columns)
        result.*c.text = cells.value(c.column - 1);
    if (numberInDigits) {
        result.message = SheetCellFormatMessage();
        return result;
    }
    for (const Column& c : columns) {
        if (QString message = CheckFileFieldText(number, QString::fromUtf8(c.name), result.*c.text, 0);
            !message.isEmpty()) {
            result.message = message;
            return result;
        }
    }
    // The transfer file carries the amount as the bank reads it: plain digits
    // with at most two decimals, never "1,234.50" or a third decimal.
    if (!result.amount.isEmpty() && !Money::parse(result.amount)) {
        result.message = RecordMessage(number, QStringLiteral("转账金额格式不正确"));
        return result;
    }
    result.taken = true;
    return result;
}

QString ConversionLine(const QStringList& listRow)
{
    return listRow.mid(1, 5).join(QLatin1Char('|'));
}

QString ConversionFileName()
{
    return QStringLiteral("行内批量转账") + Clock::format("-%Y%m%d") + QStringLiteral(".txt");
}

} // namespace qf::BranchPayrollTemplate
