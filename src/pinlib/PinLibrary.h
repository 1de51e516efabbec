#pragma once

#include "pinlib/LibraryLoader.h"
#include "pinlib/PinpadApi.h"
#include "pinlib/SettingsStore.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pinlib {

// Results of VerifyUserPin.
inline constexpr int kPinVerified = 0;
inline constexpr int kTokenLibraryMissing = 1;
inline constexpr int kPinNotVerified = 2;
inline constexpr int kNoKeySlot = 3;
inline constexpr int kPinEntryCancelled = -100;

// What a run yields when the PIN-pad library cannot run it.
inline constexpr int kPinpadMissing = static_cast<int>(0xE011FFFFu);

inline constexpr std::uint32_t kVerifyPinOperation = 0x100001;
inline constexpr std::uint32_t kChangePinOperation = 0x100002;

inline constexpr int kLanguageCount = 40;
inline constexpr std::uint32_t kDefaultLangId = 1033;
// The longest install folder taken, in UTF-16 units.
inline constexpr std::size_t kInstallPathLimit = 259;

struct LanguageEntry {
    std::u16string name;
    std::uint32_t id = 0;
};

// Runs one PIN operation through Pinpad_Indicator with the holder's block.
int RunPinpadIndicator(PinpadVerifyApi& api, TokmarEntry tokenEntry);

// The PIN library with its loader and settings handed in. Creating it loads
// the PIN-pad library for texts; destroying it frees that again. One caller
// at a time: the language state is shared without a lock.
class PinLibrary {
public:
    PinLibrary(LibraryLoader& loader, SettingsStore& settings);
    PinLibrary(const PinLibrary&) = delete;
    PinLibrary& operator=(const PinLibrary&) = delete;

    int VerifyUserPin();

    void LoadLanguageSettings();
    std::u16string GetCommonText(std::u16string_view key);

    // Filled from the first entry on every LoadLanguageSettings; never
    // cleared.
    std::array<LanguageEntry, kLanguageCount> LanguageTable {};
    int CurrentLangIndex = 0;
    std::uint32_t CurrentLangId = 0;

private:
    std::uint32_t ConfiguredLangId();
    std::string InstallPath();
    int ChangeDefaultPin(PinpadVerifyApi& verify, TokmarEntry changePin, std::uint32_t slotId);

    LibraryLoader& m_loader;
    SettingsStore& m_settings;
    PinpadTextApi m_textApi;
};

} // namespace pinlib
