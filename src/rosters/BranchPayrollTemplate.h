#pragma once

#include <QString>
#include <QStringList>

#include "framework/PageWorkbook.h"

namespace qf {

// The branch payroll workbook that the payroll roster's 导入 converts, and
// the intra-bank transfer file (PayrollConversionFile) that 导出 writes.
namespace BranchPayrollTemplate {

constexpr int kColumnCount = 8;   // the used range's width
constexpr int kFirstDataRow = 5;  // rows 1 to 4 hold titles and headings
constexpr int kLastDataRow = 10000;
constexpr int kNameColumn = 2;    // B
constexpr int kAmountColumn = 5;  // E
constexpr int kAccountColumn = 7; // G

// The kind of text a sheet column holds: the name a whole text, the amount
// an amount, the account digits (a number there has lost its digits beyond
// the 15th already).
SheetColumn ColumnKind(int column);

// One sheet row as the import takes it: its cells by column (cells[c - 1]).
struct Row {
    bool taken = false;
    QString name;
    QString amount;
    QString account;
    QString message; // why the row was refused; the import goes on
};

// `number` is the row's count among the rows read, which a refusal names.
// numberInDigits: a number stood in the account column. A '|', line break
// or text GBK cannot hold would break the transfer file's line; an amount
// that is no plain amount of at most two decimals is refused.
Row CheckRow(const QStringList& cells, bool numberInDigits, int number);

// The transfer file's line of a list row: columns 1 to 5 as shown, joined by '|'.
QString ConversionLine(const QStringList& listRow);
// "行内批量转账-" and today's date as "%Y%m%d", then ".txt".
QString ConversionFileName();

} // namespace BranchPayrollTemplate
} // namespace qf
