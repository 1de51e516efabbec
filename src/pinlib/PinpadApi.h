#pragma once

#include "pinlib/LibraryLoader.h"
#include "pinlib/PinpadVendor.h"

#include <cstdint>
#include <string>

namespace pinlib {

inline constexpr const char* kTokenLibrary = "libQ7Token_ZRB.so";
inline constexpr const char* kPinpadLibrary = "libQ7Pinpad_ZRB.so";

// Calls Pinpad_Param, when present, with a copy of the language id, so the
// vendor cannot change ours.
void CallPinpadParam(Pinpad_Param_t param, std::uint32_t langId, int flag);

// Loads the PIN-pad library when created and frees it when destroyed. An
// entry that is missing is held as null.
class PinpadLibrary {
public:
    PinpadLibrary(const PinpadLibrary&) = delete;
    PinpadLibrary& operator=(const PinpadLibrary&) = delete;

protected:
    explicit PinpadLibrary(LibraryLoader& loader);
    ~PinpadLibrary();

    template <class Entry>
    Entry Lookup(const char* name) const
    {
        return m_library ? reinterpret_cast<Entry>(m_loader.Find(m_library, name)) : nullptr;
    }

private:
    LibraryLoader& m_loader;
    void* m_library = nullptr;
};

// One PIN operation at a time, over one parameter block.
class PinpadVerifyApi : public PinpadLibrary {
public:
    explicit PinpadVerifyApi(LibraryLoader& loader);

    // Sets the fields the vendor expects before each run; the rest of the
    // block stays as the previous run left it.
    void PrepareRun(std::uint32_t operation, std::uint32_t slotId);

    Pinpad_Indicator_t Indicator = nullptr;
    Pinpad_GetKeyInfo_t GetKeyInfo = nullptr;
    Pinpad_Param_t Param = nullptr;
    PinpadParams Params {};
};

class PinpadDialogApi : public PinpadLibrary {
public:
    explicit PinpadDialogApi(LibraryLoader& loader);

    // Shows the vendor's dialog, when the entry is there.
    void Show(const std::u16string& title, const std::u16string& message) const;

    Pinpad_ShowDialog_t ShowDialog = nullptr;
    Pinpad_Param_t Param = nullptr;
};

class PinpadTextApi : public PinpadLibrary {
public:
    explicit PinpadTextApi(LibraryLoader& loader);

    Pinpad_MLGetText_t MLGetText = nullptr;
    Pinpad_Param_t Param = nullptr;
};

} // namespace pinlib
