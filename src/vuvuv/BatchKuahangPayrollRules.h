#pragma once

#include "refdata/BankTable.h"
#include "vuvuv/BatchPageRules.h"

#include <optional>

namespace qf {

// The inter-bank payroll page (CBatchTansforKuahangNDlg, page code 122):
// salaries paid to accounts held at other banks, each with the payee's bank
// and that bank's two numbers, at most 1,000,000.00 a record.
class BatchKuahangPayrollRules : public BatchPageRules {
public:
    // The fields of a record. BankNo and ClearingNo are hidden fields: the
    // numbers of the bank chosen for this record (bank chooser, or the line or
    // row imported); empty when none was chosen, and the check then fills them
    // from the bank table.
    enum Field { Account, Name, BankNo, BankName, ClearingNo, Amount, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }

    static constexpr int kRecordLimit = 2000;
    // 1,000,000.00: the most one payroll record may carry.
    static constexpr qint64 kAmountCapFen = Q_INT64_C(100000000);
    // The kind of bank the chooser offers here: the mode list this page hides
    // keeps "普通", whose banks are the ordinary participants.
    static QString BankKind() { return QStringLiteral("0"); }

    BatchKuahangPayrollRules();

    static const BatchKuahangPayrollRules& instance();

    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;

    // The bank chooser ended with OK on a bank (its number and name; both
    // empty when nothing was selected): the record takes the name and both
    // numbers of that one table record.
    void ApplyBankChoice(BatchRecord& record, const QString& bankNo, const QString& bankName) const;

    // The two numbers a record's row gets: the chosen bank number with its
    // clearing number (one from the table record of that number when the
    // record carries none); without a chosen number, both numbers of the first
    // table record with the bank name. Empty texts when nothing is found.
    struct BankNumbers {
        QString bankNo;
        QString clearingNo;
    };
    BankNumbers ResolveBank(const BatchRecord& record) const;
    // The table record of a bank number: of this page's kind first, else any.
    static std::optional<BankRecord> RecordOfBankNo(const QString& bankNo);
};

} // namespace qf
