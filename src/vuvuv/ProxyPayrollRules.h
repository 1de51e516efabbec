#pragma once

#include "vuvuv/BatchPageRules.h"

namespace qf {

// The intra-bank payroll page (CProxyPayrollDlg, page code 104): salaries
// paid into accounts held at this bank. The list shows the name before the
// account; the file and the workbook carry the account first.
class ProxyPayrollRules : public BatchPageRules {
public:
    enum Field { Name, Account, Amount, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }
    enum Column { ColNumber, ColName, ColAccount, ColAmount, ColumnCount };

    static constexpr int kRecordLimit = 10000;
    static constexpr int kAccountMaxChars = 30;
    static constexpr int kNameMaxBytes = 64;

    ProxyPayrollRules();
    static const ProxyPayrollRules& instance();

    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;
    bool ParseTxtLine(const QString& line, BatchRecord& record) const override;
    void RecordToRow(const BatchRecord& record, QStringList& row) const override;
    BatchRecord RowToRecord(const QStringList& row) const override;
    QString RecordAmount(const BatchRecord& record) const override;
    void AppendTxtLine(const QStringList& row, QString& text) const override;
    QStringList ExcelRow(const QStringList& row) const override;
    bool PlaceExcelRow(const QStringList& cells, BatchRecord& record) const override;
};

} // namespace qf
