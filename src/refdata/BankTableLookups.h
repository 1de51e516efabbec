#pragma once

#include "refdata/BankTable.h"

#include <QString>

#include <optional>

namespace qf {

// The loading routine and look-ups of the bank-number chooser over
// BankTable, as static members so that the chooser class can inherit them
// (class CBankChooseDlg : public CBaseDialog, public qf::BankTableLookups)
// and pages can call them without a chooser object. Results are copies.
class BankTableLookups {
public:
    // One load of system/roleid.txt into the table on the calling thread
    // (the loader's step for this table).
    static void LoadTable();
    // One non-empty line into the table; true always.
    static bool ParseTableLine(const QString& line);
    // Waits for a running load, reads the file itself when the table is
    // empty, then gives the first record in key order whose bank number
    // (mode 0) or bank name (mode 1) equals key exactly; any other mode
    // finds nothing.
    static std::optional<BankRecord> FindBankRecord(const QString& key, int mode);
    // As FindBankRecord, but the record's kind must equal kind too.
    static std::optional<BankRecord> FindBankRecordOfKind(const QString& key, const QString& kind, int mode);
};

// The same over OwnBankTable (clearing-bank numbers cut to 12 characters),
// for the own-bank chooser.
class OwnBankTableLookups {
public:
    static void LoadTable();
    static bool ParseTableLine(const QString& line);
    static std::optional<BankRecord> FindBankRecord(const QString& key, int mode);
    static std::optional<BankRecord> FindBankRecordOfKind(const QString& key, const QString& kind, int mode);
};

// The loading routine and look-ups over MemberCodeTable (system/vipcode.txt),
// for the member-code chooser.
class MemberCodeLookups {
public:
    static void LoadTable();
    // Line 1 is the header and is skipped, as is an empty line; true always.
    static bool ParseTableLine(const QString& line, int lineNumber);
    // Waits for a running load, reads the file itself when the table is
    // empty, then gives the first member in name order whose code (mode 0)
    // or name (mode 1) equals key exactly.
    static std::optional<MemberCode> FindMemberCode(const QString& key, int mode);
    // As FindMemberCode; the second text is accepted and not used.
    static std::optional<MemberCode> FindMemberCodeOfKind(const QString& key, const QString& unused, int mode);
};

} // namespace qf
