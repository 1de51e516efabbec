#include "rosters/BranchPayrollTemplate.h"

#include "framework/FileFieldChecks.h"
#include "framework/Money.h"
#include "framework/PageWorkbook.h"
#include "platform/Clock.h"
#include "platform/Workbook.h"

namespace qf::BranchPayrollTemplate {

Row ReadRow(const WorkbookReader& reader, int row, int number)
{
    struct Column {
        int column;
        SheetColumn kind;
        QString Row::*text;
        const char* name;
    };
    static const Column columns[] = {
        {kNameColumn, SheetColumn::WholeText, &Row::name, "姓名"},
        {kAmountColumn, SheetColumn::Amount, &Row::amount, "金额"},
        {kAccountColumn, SheetColumn::Digits, &Row::account, "账号"},
    };
    Row result;
    bool filled = false;
    bool numberRefused = false;
    for (const Column& c : columns) {
        const WorkbookCell cell = reader.cell(row, c.column);
        const SheetCellText text = SheetCellToText(cell, c.kind);
        if (text.outcome == SheetCellText::Outcome::StopImport) {
            result.outcome = Row::Outcome::StopImport;
            result.message = SheetCellFormatMessage();
            return result;
        }
        numberRefused = numberRefused || text.outcome == SheetCellText::Outcome::RefuseRecord;
        // A text cell counts even when its text is empty.
        filled = filled || cell.kind != CellKind::Empty;
        result.*c.text = text.text;
    }
    if (!filled)
        return result;
    if (numberRefused) {
        result.outcome = Row::Outcome::Refused;
        result.message = SheetCellFormatMessage();
        return result;
    }
    for (const Column& c : columns) {
        if (QString message = CheckFileFieldText(number, QString::fromUtf8(c.name), result.*c.text, 0);
            !message.isEmpty()) {
            result.outcome = Row::Outcome::Refused;
            result.message = message;
            return result;
        }
    }
    // The transfer file carries the amount as the bank reads it: plain digits
    // with at most two decimals, never "1,234.50" or a third decimal.
    if (!result.amount.isEmpty() && !Money::parse(result.amount)) {
        result.outcome = Row::Outcome::Refused;
        result.message = RecordMessage(number, QStringLiteral("转账金额格式不正确"));
        return result;
    }
    result.outcome = Row::Outcome::Taken;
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
