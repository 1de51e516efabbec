#pragma once

#include "vuvuv/BatchPageRules.h"

namespace qf {

// The intra-bank batch transfer page (CBatchTransforDlg, page code 108):
// transfers to payees who hold accounts at this bank.
class BatchTransferRules : public BatchPageRules {
public:
    // The fields of a record. PayeeType holds the chosen option, "企业",
    // "个人" or empty for neither.
    enum Field { Account, Name, Amount, PurposeCode, Purpose, PayeeType, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }

    static constexpr int kRecordLimit = 10000;

    BatchTransferRules();

    static const BatchTransferRules& instance();

    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;
    QString PreSaveCheck(const QList<QStringList>& rows) const override;

    // The page's 17 purposes in table order, and the code of a purpose (the
    // whole text; empty when it is none of them).
    static const QStringList& Purposes();
    static QString CodeOfPurpose(const QString& purpose);

    // Payee type between its list text and its file code: "企业" <-> "0",
    // "个人" <-> "1"; anything else gives empty.
    static const ValueCodec& PayeeTypeCodec();
    static QString PayeeTypeCode(const QString& typeText);
};

} // namespace qf
