// Stand-in for the vendor's PIN-pad library. Script:
//   QF_STANDIN_RESULTS      results of the Pinpad_Indicator runs of one
//                           verification, comma-separated; default "0"
//   QF_STANDIN_DEFAULT_PIN  "1": a verification that succeeds reports the
//                           factory PIN (byte 168)
// Each run leaves traces in the block (run count at byte 100, byte 12 set
// to 40, byte 13 cleared, flag 0x100), so a later run shows what was kept.
// Built also without Pinpad_Indicator (QF_STANDIN_NO_INDICATOR) or
// Pinpad_GetKeyInfo (QF_STANDIN_NO_GETKEYINFO).

#include "StandInLog.h"
#include "pinlib/PinpadVendor.h"
#include "pinlib/Utf16.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr std::uint32_t kKeyInfo = 0x5A5A0002;

#ifndef QF_STANDIN_NO_INDICATOR
std::string Hex(const std::uint8_t* bytes, std::size_t size)
{
    std::string text;
    char digits[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

std::string EntryName(TokmarEntry entry)
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<const void*>(entry), &info) && info.dli_sname)
        return info.dli_sname;
    return "?";
}
#endif

} // namespace

extern "C" {

#ifndef QF_STANDIN_NO_GETKEYINFO
std::uint32_t Pinpad_GetKeyInfo(int what)
{
    standin::Log("GetKeyInfo(" + std::to_string(what) + ")");
    return kKeyInfo;
}
#endif

#ifndef QF_STANDIN_NO_INDICATOR
int Pinpad_Indicator(int mode, TokmarEntry tokenEntry, std::uint32_t keyInfo, PinpadParams* params)
{
    char info[16];
    std::snprintf(info, sizeof info, "%08x", keyInfo);
    standin::Log("Indicator(" + std::to_string(mode) + "," + EntryName(tokenEntry) + "," + info + ")");
    standin::Log("Block " + Hex(params->bytes, kPinpadParamsSize));

    std::uint8_t* bytes = params->bytes;
    const unsigned run = bytes[100];
    const auto results = standin::Numbers(standin::Env("QF_STANDIN_RESULTS", "0"));
    const int result = run < results.size() ? static_cast<int>(results[run]) : 0;
    const bool verifying = bytes[24] == 0x01 && bytes[26] == 0x10;
    if (verifying && result == 0 && standin::Env("QF_STANDIN_DEFAULT_PIN") == "1")
        bytes[168] = 1;
    bytes[100] = static_cast<std::uint8_t>(run + 1);
    bytes[12] = 40;
    bytes[13] = 0;
    bytes[17] |= 0x01;
    return result;
}
#endif

void Pinpad_Param(std::uint32_t* langId, int flag)
{
    standin::Log("Param(" + std::to_string(*langId) + "," + std::to_string(flag) + ")");
}

void Pinpad_ShowDialog(int kind, PinDialogText* text)
{
    standin::Log("ShowDialog(" + std::to_string(kind) + "," + pinlib::Utf16ToUtf8(text->title) + "|"
                 + pinlib::Utf16ToUtf8(text->message) + "," + std::to_string(text->reserved) + ")");
}

// Answers "T(key)" for every key.
void Pinpad_MLGetText(const char16_t* section, const char16_t* key, char16_t* buffer, int size)
{
    standin::Log("MLGetText(" + pinlib::Utf16ToUtf8(section) + "," + pinlib::Utf16ToUtf8(key) + ","
                 + std::to_string(size) + ")");
    const std::u16string answer = u"T(" + std::u16string(key) + u")";
    const std::size_t length = std::min<std::size_t>(answer.size(), static_cast<std::size_t>(size) - 1);
    answer.copy(buffer, length);
    buffer[length] = u'\0';
}
}
