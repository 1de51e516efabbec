#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "framework/PageWorkbook.h"

namespace qf {

class FieldTable;

// The branch payroll workbook that the payroll roster's 导入 converts, and
// the intra-bank transfer file (PayrollConversionFile) that 导出 writes.
// Which field stands in which sheet column, and of what kind, the roster's
// field table says.
namespace BranchPayrollTemplate {

constexpr int kColumnCount = 8;   // the used range's width
constexpr int kFirstDataRow = 5;  // rows 1 to 4 hold titles and headings
constexpr int kLastDataRow = 10000;

// The sheet columns the import reads, in the sheet's order, and the kind of
// text one holds (Text where the table reads none).
QList<int> ReadColumns(const FieldTable& fields);
SheetColumn ColumnKind(const FieldTable& fields, int column);

// Why a sheet row's record (the table's fields) is refused, empty when it is
// taken; the import goes on either way. `number` is the row's count among
// the rows read, which a refusal names. cellRefusal: the loop's refusal of
// a cell no field takes (a number a spreadsheet may have cut), naming its
// row, which this gives back. A '|',
// line break or text GBK cannot hold would break the transfer file's line;
// an amount that is no plain amount of at most two decimals is refused.
QString CheckRow(const FieldTable& fields, const QStringList& record, const QString& cellRefusal, int number);

// The transfer file's line of a list row: columns 1 to 5 as shown, joined by '|'.
QString ConversionLine(const QStringList& listRow);
// "行内批量转账-" and today's date as "%Y%m%d", then ".txt".
QString ConversionFileName();

} // namespace BranchPayrollTemplate
} // namespace qf
