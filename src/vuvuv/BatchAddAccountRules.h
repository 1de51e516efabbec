#pragma once

#include "vuvuv/BatchPageRules.h"

namespace qf {

// The employee data upload page (CBatchTansforAddAccountDlg, page code 123):
// name, identity number and mobile number of the employees the bank is to
// open cards for. No amounts.
class BatchAddAccountRules : public BatchPageRules {
public:
    enum Field { Name, IdNumber, Mobile, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }

    static constexpr int kRecordLimit = 2000;
    static constexpr int kIdNumberChars = 18;
    static constexpr int kMobileChars = 11;

    BatchAddAccountRules();

    static const BatchAddAccountRules& instance();

    // Keyed records are refused with texts that carry no record number;
    // imported ones with "第%d条数据，" before them.
    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;
};

} // namespace qf
