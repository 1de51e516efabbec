// The card-BIN manager's own list (cardbin.txt beside system/), read as the
// manager opens.
#include "FuzzSupport.h"

#include "framework/CCardBinManageDlg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init(true);
    qf::fuzz::PutFile(QStringLiteral("cardbin.txt"), data, size);
    CCardBinManageDlg manager;
    return 0;
}
