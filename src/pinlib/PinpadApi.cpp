/*
 * Wraps the vendor's PIN-pad library. The base class opens the library through the loader when
 * constructed and closes it when destroyed, and each derived API looks up its entries by name,
 * holding null for any that are missing. PinpadVerifyApi also owns the parameter block: it is
 * filled once at construction and then topped up by PrepareRun before each operation. Put32 and
 * Get32 read and write its 32-bit fields little-endian.
 */
#include "pinlib/PinpadApi.h"

namespace pinlib {

namespace {

// Lowest byte first: 500 (0x1F4) is stored as F4 01 00 00.
void Put32(PinpadParams& params, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        params.bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(const PinpadParams& params, std::size_t offset)
{
    std::uint32_t value = 0;
    // Starts at the highest byte so that bytes[offset] ends up lowest, which makes this the
    // inverse of Put32.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | params.bytes[offset + i];
    return value;
}

} // namespace

void CallPinpadParam(Pinpad_Param_t param, std::uint32_t langId, int flag)
{
    // Null when the library failed to load or lacks the entry, in which case nothing is called.
    if (param)
        param(&langId, flag);
}

PinpadLibrary::PinpadLibrary(LibraryLoader& loader)
    : m_loader(loader)
    , m_library(loader.Open(kPinpadLibrary))
{
}

PinpadLibrary::~PinpadLibrary()
{
    // Open may have returned null, so only a library that was actually opened is closed.
    if (m_library)
        m_loader.Close(m_library);
}

PinpadVerifyApi::PinpadVerifyApi(LibraryLoader& loader)
    : PinpadLibrary(loader)
    , Indicator(Lookup<Pinpad_Indicator_t>("Pinpad_Indicator"))
    , GetKeyInfo(Lookup<Pinpad_GetKeyInfo_t>("Pinpad_GetKeyInfo"))
    , Param(Lookup<Pinpad_Param_t>("Pinpad_Param"))
{
    // The first field carries the block's own size, 180.
    Put32(Params, 0, kPinpadParamsSize);
    Params.bytes[14] = 1;
    Params.bytes[15] = 7;
    Put32(Params, 20, 500);
}

void PinpadVerifyApi::PrepareRun(std::uint32_t operation, std::uint32_t slotId)
{
    // OR keeps whatever other bits are already at offset 16 and only adds bit 1.
    Put32(Params, 16, Get32(Params, 16) | 2u);
    Put32(Params, 28, 2);
    Put32(Params, 32, slotId);
    Params.bytes[36] = 6;
    Params.bytes[37] = 30;
    Put32(Params, 24, operation);
}

PinpadDialogApi::PinpadDialogApi(LibraryLoader& loader)
    : PinpadLibrary(loader)
    , ShowDialog(Lookup<Pinpad_ShowDialog_t>("Pinpad_ShowDialog"))
    , Param(Lookup<Pinpad_Param_t>("Pinpad_Param"))
{
}

void PinpadDialogApi::Show(const std::u16string& title, const std::u16string& message) const
{
    if (!ShowDialog)
        return;
    // The pointers refer into the caller's strings, so they are valid only for the duration of
    // this call.
    PinDialogText text { title.c_str(), message.c_str(), 0 };
    ShowDialog(8, &text);
}

PinpadTextApi::PinpadTextApi(LibraryLoader& loader)
    : PinpadLibrary(loader)
    , MLGetText(Lookup<Pinpad_MLGetText_t>("Pinpad_MLGetText"))
    , Param(Lookup<Pinpad_Param_t>("Pinpad_Param"))
{
}

} // namespace pinlib
