// The bank-number table (system/roleid.txt) loaded into both bank tables,
// then looked up by the number and the name of the records it gave.
#include "FuzzSupport.h"

#include "refdata/BankTableLookups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    qf::fuzz::PutFile(QStringLiteral("system/roleid.txt"), data, size);
    qf::RefTableLoader& loader = qf::RefTableLoader::instance();
    loader.setPreWaitMs(0);
    for (qf::RefTable table : {qf::RefTable::Banks, qf::RefTable::OwnBanks}) {
        loader.loadTable(table);
        qf::BankRecordTable& records = table == qf::RefTable::Banks ? BankTable() : OwnBankTable();
        const QList<BankRecord> some = records.select({}).mid(0, 4);
        for (const BankRecord& record : some) {
            (void)qf::FindInBankTable(table, record.bankNo, nullptr, 0);
            (void)qf::FindInBankTable(table, record.bankName, &record.kind, 1);
        }
        // Nothing kept between inputs: memory that outlives an input makes
        // libFuzzer look for leaks after every one.
        records.clear();
    }
    return 0;
}
