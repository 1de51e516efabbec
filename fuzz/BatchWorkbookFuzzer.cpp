// The workbook import of every batch page (through its core, no widgets) on
// the same input file.
#include "BatchPages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    const QString path = qf::fuzz::PutFile(QStringLiteral("input.xlsx"), data, size);
    qf::fuzz::ImportOnEveryPage([&path](qf::BatchPageCore& core) { core.ImportExcelFile(path); });
    return 0;
}
