#pragma once

// The key vendor's token and PIN-pad entries, as this library and its test
// stand-ins see them. The vendor ships them as libQ7Token_ZRB.so and
// libQ7Pinpad_ZRB.so; nothing here links against them, every entry is looked
// up by name. Wide texts are UTF-16.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kPinpadParamsSize = 180;

// The parameter block of one PIN operation; the offsets are the vendor's.
struct PinpadParams {
    std::uint8_t bytes[kPinpadParamsSize];
};

// Title and message for Pinpad_ShowDialog. The vendor's record is three
// words; on a 64-bit build each word is pointer-sized (24 bytes in all).
struct PinDialogText {
    const char16_t* title;
    const char16_t* message;
    std::uintptr_t reserved; // always 0
};

extern "C" {
int Tokmar_GetSlotList(int kind, std::uint32_t* slots, std::uint32_t* count);
// Never called here: their addresses are handed to Pinpad_Indicator.
void Tokmar_Login(void);
void Tokmar_ChangePin(void);

std::uint32_t Pinpad_GetKeyInfo(int what);
int Pinpad_Indicator(int mode, void (*tokenEntry)(void), std::uint32_t keyInfo, PinpadParams* params);
void Pinpad_Param(std::uint32_t* langId, int flag);
void Pinpad_ShowDialog(int kind, PinDialogText* text);
void Pinpad_MLGetText(const char16_t* section, const char16_t* key, char16_t* buffer, int size);
}

using TokmarEntry = void (*)(void);
using Tokmar_GetSlotList_t = decltype(&Tokmar_GetSlotList);
using Pinpad_GetKeyInfo_t = decltype(&Pinpad_GetKeyInfo);
using Pinpad_Indicator_t = decltype(&Pinpad_Indicator);
using Pinpad_Param_t = decltype(&Pinpad_Param);
using Pinpad_ShowDialog_t = decltype(&Pinpad_ShowDialog);
using Pinpad_MLGetText_t = decltype(&Pinpad_MLGetText);
