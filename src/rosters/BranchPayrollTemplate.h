#pragma once

#include <QString>
#include <QStringList>

namespace qf {

class WorkbookReader;

// The branch payroll workbook that the payroll roster's 导入 converts, and
// the intra-bank transfer file (PayrollConversionFile) that 导出 writes.
namespace BranchPayrollTemplate {

constexpr int kColumnCount = 8;   // the used range's width
constexpr int kFirstDataRow = 5;  // rows 1 to 4 hold titles and headings
constexpr int kLastDataRow = 10000;
constexpr int kNameColumn = 2;    // B
constexpr int kAmountColumn = 5;  // E
constexpr int kAccountColumn = 7; // G

// One sheet row as the reader takes it.
struct Row {
    enum class Outcome {
        Empty,      // the three cells are empty: not counted
        Taken,      // name, amount and account hold the texts
        Refused,    // message says why; the import goes on
        StopImport, // a date, truth value or error: the workbook is refused
    };
    Outcome outcome = Outcome::Empty;
    QString name;
    QString amount;
    QString account;
    QString message;
};

// Sheet row `row`; `number` is the row's count among the rows read, which a
// refusal names. A number in the account column has lost its digits beyond
// the 15th already; a '|', line break or text GBK cannot hold would break the
// transfer file's line; an amount that is no plain amount of at most two
// decimals is refused.
Row ReadRow(const WorkbookReader& reader, int row, int number);

// The transfer file's line of a list row: columns 1 to 5 as shown, joined by '|'.
QString ConversionLine(const QStringList& listRow);
// "行内批量转账-" and today's date as "%Y%m%d", then ".txt".
QString ConversionFileName();

} // namespace BranchPayrollTemplate
} // namespace qf
