#pragma once

#include "refdata/BankTable.h"
#include "refdata/TableLoader.h"

#include <QString>

#include <optional>

namespace qf {

// Waits for a running load of the bank table, reads its file on the calling
// thread when the table is empty, then gives the first record in key order
// whose bank number (mode 0) or bank name (mode 1) equals key exactly and,
// when kind is given, whose kind equals it too. Any other mode finds nothing.
std::optional<BankRecord> FindInBankTable(RefTable table, const QString& key, const QString* kind, int mode);

// The loading routine and look-ups of a bank-number chooser, as static
// members so that the chooser class can inherit them
// (class CBankChooseDlg : public CBaseDialog, public qf::BankTableLookups)
// and pages can call them without a chooser object. Results are copies.
template <RefTable Table>
class BankTableLookupsOf {
public:
    // One load of system/roleid.txt into the table on the calling thread
    // (the loader's step for this table).
    static void LoadTable() { RefTableLoader::instance().loadTable(Table); }
    // One non-empty line into the table; true always.
    static bool ParseTableLine(const QString& line) { return RefTableLoader::parseLine(Table, line, 0); }
    static std::optional<BankRecord> FindBankRecord(const QString& key, int mode)
    {
        return FindInBankTable(Table, key, nullptr, mode);
    }
    static std::optional<BankRecord> FindBankRecordOfKind(const QString& key, const QString& kind, int mode)
    {
        return FindInBankTable(Table, key, &kind, mode);
    }
};

// Over BankTable (CBankChooseDlg) and over OwnBankTable, whose clearing-bank
// numbers are cut to 12 characters (CBankzrChooseDlg).
using BankTableLookups = BankTableLookupsOf<RefTable::Banks>;
using OwnBankTableLookups = BankTableLookupsOf<RefTable::OwnBanks>;

// The loading routine and look-ups over MemberCodeTable (system/vipcode.txt),
// for the member-code chooser (CVipCodeChooseDlg).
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
