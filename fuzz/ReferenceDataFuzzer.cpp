// The reference database's data file, imported into each of its tables of a
// database in the scratch program folder.
#include "FuzzSupport.h"

#include "payment_pages/CReferenceDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    // Opened once: every import replaces the rows of its table.
    static CReferenceDatabase* const database = new CReferenceDatabase;
    const QString path = qf::fuzz::PutFile(QStringLiteral("refdata.txt"), data, size);
    for (ReferenceTableType table = ReferenceTable::Torgent; table <= ReferenceTable::SameCityTransfer; ++table) {
        database->ImportDataFile(path, table);
        qf::fuzz::ResetPrompt();
    }
    return 0;
}
