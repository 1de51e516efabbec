#pragma once

#include "vuvuv/BatchPageRules.h"

namespace qf {

// The intra-bank payroll page (CProxyPayrollDlg, page code 104): salaries
// paid into accounts held at this bank.
class ProxyPayrollRules : public BatchPageRules {
public:
    enum Field { Name, Account, Amount, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }

    static constexpr int kRecordLimit = 10000;

    ProxyPayrollRules();
    static const ProxyPayrollRules& instance();

    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;
};

} // namespace qf
