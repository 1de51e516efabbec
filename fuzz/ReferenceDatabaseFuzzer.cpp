// The reference database itself (system/refdata.db) on any bytes: opened as
// the program opens it, then every lookup the pages make, each with a value
// the one before found.
#include "FuzzSupport.h"

#include "payment_pages/CReferenceDatabase.h"

#include <QFile>

namespace {

QString FirstOf(const QStringList& values)
{
    return values.isEmpty() ? QStringLiteral("x") : values.first();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    const QString path = CReferenceDatabase::DatabasePath();
    // A journal left by the input before would be played back into this one.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    qf::fuzz::PutFile(QStringLiteral("system/refdata.db"), data, size);
    {
        CReferenceDatabase database;
        QStringList banks, provinces, cities, apsBanks, branches, sameCityBanks, clearingBanks;
        QString number, name, houseNumber, houseBankNumber;
        database.GetTorgentBankNames(banks);
        database.GetTorgentBankNo(FirstOf(banks), number);
        database.GetProvinceNames(provinces);
        database.GetCityNames(FirstOf(provinces), cities);
        database.GetApsBankNames(apsBanks);
        database.GetBranchNames(FirstOf(cities), FirstOf(apsBanks), branches);
        database.GetBranchNo(FirstOf(branches), number);
        database.GetSameCityBankNames(sameCityBanks);
        database.GetClearingHouseBankNames(FirstOf(sameCityBanks), clearingBanks);
        database.GetClearingHouseInfo(FirstOf(clearingBanks), name, houseNumber, houseBankNumber);
    }
    qf::fuzz::ResetPrompt();
    return 0;
}
