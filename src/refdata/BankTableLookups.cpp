/*
 * Implements the bank and member-code look-ups declared alongside. Each look-up first waits for
 * any running load of its table through the shared RefTableLoader, then loads the file on the
 * calling thread if the table is still empty. Only after that does it reject a mode other than 0
 * or 1, so even a rejected call leaves the table loaded.
 */
#include "refdata/BankTableLookups.h"

namespace qf {

std::optional<BankRecord> FindInBankTable(RefTable which, const QString& key, const QString* kind, int mode)
{
    RefTableLoader& loader = RefTableLoader::instance();
    loader.waitForLoad(which);
    loader.loadIfEmpty(which);
    if (mode != 0 && mode != 1)
        return std::nullopt;
    // Any table other than OwnBanks is served from BankTable.
    const BankRecordTable& table = which == RefTable::OwnBanks ? OwnBankTable() : BankTable();
    const BankIndex index = mode == 0 ? ByBankNo : ByBankName;
    if (kind)
        return table.findFirstOfKind(index, key, *kind);
    return table.findFirst(index, key);
}

void MemberCodeLookups::LoadTable()
{
    RefTableLoader::instance().loadTable(RefTable::MemberCodes);
}

bool MemberCodeLookups::ParseTableLine(const QString& line, int lineNumber)
{
    return RefTableLoader::parseLine(RefTable::MemberCodes, line, lineNumber);
}

std::optional<MemberCode> MemberCodeLookups::FindMemberCode(const QString& key, int mode)
{
    RefTableLoader& loader = RefTableLoader::instance();
    loader.waitForLoad(RefTable::MemberCodes);
    loader.loadIfEmpty(RefTable::MemberCodes);
    if (mode != 0 && mode != 1)
        return std::nullopt;
    return mode == 0 ? MemberCodeTable().findFirst(0, key) : MemberCodeTable().findByKey(key);
}

std::optional<MemberCode> MemberCodeLookups::FindMemberCodeOfKind(const QString& key, const QString&, int mode)
{
    return FindMemberCode(key, mode);
}

} // namespace qf
