#include "refdata/BankTableLookups.h"

#include "refdata/TableLoader.h"

namespace qf {
namespace {

std::optional<BankRecord> findBank(RefTable which, const QString& key, const QString* kind, int mode)
{
    RefTableLoader& loader = RefTableLoader::instance();
    loader.waitForLoad(which);
    loader.loadIfEmpty(which);
    if (mode != 0 && mode != 1)
        return std::nullopt;
    const BankRecordTable& table = which == RefTable::Banks ? BankTable() : OwnBankTable();
    if (kind)
        return table.findFirst(mode == 0 ? ByKindAndBankNo : ByKindAndBankName,
                               BankRecordTable::kindKey(*kind, key));
    return table.findFirst(mode == 0 ? ByBankNo : ByBankName, key);
}

} // namespace

void BankTableLookups::LoadTable()
{
    RefTableLoader::instance().loadTable(RefTable::Banks);
}

bool BankTableLookups::ParseTableLine(const QString& line)
{
    return RefTableLoader::parseLine(RefTable::Banks, line, 0);
}

std::optional<BankRecord> BankTableLookups::FindBankRecord(const QString& key, int mode)
{
    return findBank(RefTable::Banks, key, nullptr, mode);
}

std::optional<BankRecord> BankTableLookups::FindBankRecordOfKind(const QString& key, const QString& kind, int mode)
{
    return findBank(RefTable::Banks, key, &kind, mode);
}

void OwnBankTableLookups::LoadTable()
{
    RefTableLoader::instance().loadTable(RefTable::OwnBanks);
}

bool OwnBankTableLookups::ParseTableLine(const QString& line)
{
    return RefTableLoader::parseLine(RefTable::OwnBanks, line, 0);
}

std::optional<BankRecord> OwnBankTableLookups::FindBankRecord(const QString& key, int mode)
{
    return findBank(RefTable::OwnBanks, key, nullptr, mode);
}

std::optional<BankRecord> OwnBankTableLookups::FindBankRecordOfKind(const QString& key, const QString& kind, int mode)
{
    return findBank(RefTable::OwnBanks, key, &kind, mode);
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
