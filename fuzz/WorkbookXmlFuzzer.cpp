// The workbook's XML scanner against expat on any bytes, fed in chunks of a
// size the first byte chooses: where the scanner reads a document it gives
// expat's events; it refuses only what expat refuses (or a name no workbook
// writes); it leaves a document to expat only before any event.
#include "platform/XmlEvents.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chunk = size_t(data[0] % 16) + 1;
    const std::string xml(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const size_t each : {chunk, xml.size()}) {
        const qf::test::XmlRun scanned = qf::test::ScanXml(xml, each);
        if (!qf::test::ScannerAgrees(scanned, qf::test::ExpatXml(xml, each)))
            __builtin_trap();
    }
    return 0;
}
