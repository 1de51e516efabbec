#pragma once

#include "vuvuv/BatchPageRules.h"

namespace qf {

// The batch direct-debit page (CProxyReimbursementDlg, page codes 121 and
// 107): collection instructions that debit private customers' accounts
// under collection agreements. Only payers at this bank (本行) are taken.
class ProxyReimbursementRules : public BatchPageRules {
public:
    // OwnBank holds the list text "本行" or "他行".
    enum Field { Agreement, Customer, Account, Name, BankName, BankNo, Amount, OwnBank, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }

    static constexpr int kRecordLimit = 5000;

    ProxyReimbursementRules();
    static const ProxyReimbursementRules& instance();

    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;
    // "本行" <-> "1", "他行" <-> "0" in the file and the workbook.
    static const ValueCodec& OwnBankCodec();
    static QString OwnBankCode(const QString& ownBank);
    static QString OwnBankOfCode(const QString& code);
};

} // namespace qf
