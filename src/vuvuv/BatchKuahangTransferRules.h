#pragma once

#include "vuvuv/BatchPageRules.h"

namespace qf {

// What the payee chooser hands back for one roster payee.
struct KuahangPayeeChoice {
    QString account;
    QString accountName;
    QString bankName;
    QString bankNo;
    QString clearingBankNo;
    QString payeeType;    // "企业", "个人" or anything else
    QString transferMode; // the roster's "普通", "超级网银" or empty
};

// The inter-bank batch transfer page (CBatchTansforKuahangDlg, page code
// 113): transfers to accounts held at other banks, each with its transfer
// mode, the payee's bank and that bank's numbers.
class BatchKuahangTransferRules : public BatchPageRules {
public:
    // The fields of a record. Mode holds the mode text ("普通", "加急",
    // "实时"); PayeeType "企业", "个人" or empty for neither. BankNo and
    // ClearingNo are hidden fields: the numbers of the bank chosen for this
    // record (bank chooser, payee chooser, the line or row imported, the row
    // being edited); empty when none was chosen. The check replaces them with
    // the numbers the row gets.
    enum Field { Account, Name, Mode, Amount, BankNo, BankName, ClearingNo, Remark, PayeeType, FieldCount };
    int FieldCountOfRecord() const override { return FieldCount; }

    static constexpr int kRecordLimit = 2000;
    // 1,000,000.00: the most one 普通 or 实时 transfer may carry.
    static constexpr qint64 kModeCapFen = Q_INT64_C(100000000);

    BatchKuahangTransferRules();

    static const BatchKuahangTransferRules& instance();

    RecordCheck CheckRecord(BatchRecord& record, int number, int listRows, RecordSource source) const override;

    // The three transfer modes, in the order the mode list shows them (the
    // first is the mode a fresh page starts with).
    static const QStringList& Modes();
    // Mode text <-> file code: "普通" <-> "0", "加急" <-> "1", "实时" <-> "2".
    // Any other text gives "0"; any other code gives empty (a format error).
    static const ValueCodec& ModeCodec();
    static QString ModeCode(const QString& mode);
    static QString ModeFromCode(const QString& code);
    // The kind of bank-number table record a mode's bank must be: "0" for
    // "普通" and "加急", "1" otherwise. Also the bank chooser's kind filter.
    static QString BankKindOfMode(const QString& mode);
    // "普通" and "实时" carry at most kModeCapFen; "加急" has no cap.
    static bool ModeHasCap(const QString& mode);

    // The remarks offered for a payee type: the nine transfer purposes for
    // "企业", the seventeen payroll purposes for "个人", none otherwise (the
    // page then asks for the payee type first).
    static const QStringList& RemarksFor(const QString& payeeType);

    // The bank chooser ended with OK on a bank (its number and name; both
    // empty when nothing was selected): the record takes its name and both
    // numbers of that one table record, whatever was chosen before.
    void ApplyBankChoice(BatchRecord& record, const QString& bankNo, const QString& bankName) const;
    // The payee chooser ended with OK: account, name, bank name and both
    // numbers come from the roster payee; its type sets the payee type when it
    // is "企业" or "个人"; its mode "普通" sets "普通", any other "实时".
    void ApplyPayeeChoice(BatchRecord& record, const KuahangPayeeChoice& payee) const;

    // The two numbers a record's row gets, and whether its bank is a record
    // of the mode's kind. The check and the row writer go through this one
    // look-up: the chosen numbers when the record carries some that the table
    // either does not hold or holds under the mode's kind (an empty clearing
    // number then comes from that same table record); otherwise the first
    // table record of the mode's kind with the bank name.
    struct BankNumbers {
        bool bankOfMode = false;
        QString bankNo;
        QString clearingNo;
    };
    BankNumbers ResolveBank(const BatchRecord& record) const;
};

} // namespace qf
