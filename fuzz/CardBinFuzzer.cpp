// The card-BIN table (system/cardbin.txt), then the account checks that use
// it on an account made of the table's own entries.
#include "FuzzSupport.h"

#include "framework/CardBin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    qf::fuzz::PutFile(QStringLiteral("system/cardbin.txt"), data, size);
    qf::LoadCardBinTable();
    const QList<qf::CardBinEntry> entries = qf::CardBinEntries();
    for (const qf::CardBinEntry& entry : entries.mid(0, 4)) {
        const QString inner = entry.key + QStringLiteral("00001234");
        (void)qf::LookupCardBin(inner);
        (void)qf::IsCardAccount19(entry.bin + inner + QStringLiteral("0"));
        (void)qf::VerifyAccountCheckDigit(entry.bin + entry.key);
    }
    qf::ClearCardBinTable(); // nothing kept between inputs; the next load reads the file again
    return 0;
}
