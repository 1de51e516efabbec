/*
 * Verifies the user's PIN through a vendor token library and PIN-pad libraries, all reached
 * through the LibraryLoader. VerifyUserPin opens the token library and its three entries, then
 * loads the language settings that set CurrentLangId. It takes the first key slot, runs the
 * PIN-pad indicator with the login entry and shows the outcome through a dialog API. When byte 168
 * of the returned block is set, it goes on to ChangeDefaultPin. The language and install folder
 * come from the SettingsStore, and texts come from the PIN-pad text API in the current language.
 */
#include "pinlib/PinLibrary.h"

#include "pinlib/ProfileFile.h"
#include "pinlib/Utf16.h"

#include <cstdio>

namespace pinlib {

namespace {

constexpr std::size_t kTextSize = 256;
constexpr std::size_t kLanguageNameLimit = 99;

std::string NumberedKey(const char* prefix, int number)
{
    char key[32];
    // At least two digits: ("LangName", 3) gives "LangName03".
    std::snprintf(key, sizeof key, "%s%02d", prefix, number);
    return key;
}

std::u16string LanguageName(const std::string& utf8)
{
    std::u16string name = Utf8ToUtf16(utf8);
    // The name is cut to 99 UTF-16 units; when the 99th unit is a high surrogate it is dropped
    // too, leaving 98.
    if (name.size() > kLanguageNameLimit) {
        name.resize(kLanguageNameLimit);
        // Never end on half of a surrogate pair.
        if (name.back() >= 0xD800 && name.back() <= 0xDBFF)
            name.pop_back();
    }
    return name;
}

} // namespace

int RunPinpadIndicator(PinpadVerifyApi& api, TokmarEntry tokenEntry)
{
    // Without Pinpad_GetKeyInfo the run cannot be made as the vendor expects
    // it, so it fails like a run without Pinpad_Indicator.
    if (!api.Indicator || !api.GetKeyInfo)
        return kPinpadMissing;
    // Bytes 12 and 13 get defaults only when zero, so values the caller set are kept.
    if (api.Params.bytes[12] == 0)
        api.Params.bytes[12] = 32;
    if (api.Params.bytes[13] == 0)
        api.Params.bytes[13] = 28;
    const std::uint32_t keyInfo = api.GetKeyInfo(2);
    return api.Indicator(0, tokenEntry, keyInfo, &api.Params);
}

PinLibrary::PinLibrary(LibraryLoader& loader, SettingsStore& settings)
    : m_loader(loader)
    , m_settings(settings)
    , m_textApi(loader)
{
}

int PinLibrary::VerifyUserPin()
{
    void* token = m_loader.Open(kTokenLibrary);
    if (!token)
        return kTokenLibraryMissing;
    const auto getSlotList = reinterpret_cast<Tokmar_GetSlotList_t>(m_loader.Find(token, "Tokmar_GetSlotList"));
    const auto login = reinterpret_cast<TokmarEntry>(m_loader.Find(token, "Tokmar_Login"));
    const auto changePin = reinterpret_cast<TokmarEntry>(m_loader.Find(token, "Tokmar_ChangePin"));
    if (!getSlotList || !login || !changePin) {
        m_loader.Close(token);
        return kTokenLibraryMissing;
    }
    // From here the token library stays loaded: the PIN-pad library is
    // handed its entries and may keep them beyond the run, so freeing it
    // could leave the vendor calling into unmapped code. Each call adds one
    // reference.

    LoadLanguageSettings();

    std::uint32_t slots[10] = {};
    std::uint32_t count = 10;
    // count goes in as the array's capacity and is tested for zero after the call; only the first
    // slot is used.
    if (getSlotList(1, slots, &count) != 0 || count == 0)
        return kNoKeySlot;
    const std::uint32_t slotId = slots[0];

    PinpadVerifyApi verify(m_loader);
    verify.PrepareRun(kVerifyPinOperation, slotId);
    // LoadLanguageSettings must run before this, since it sets the CurrentLangId passed here and
    // to every text lookup.
    CallPinpadParam(verify.Param, CurrentLangId, 1);
    const int result = RunPinpadIndicator(verify, login);

    const std::u16string title = GetCommonText(u"STR_ID_VERIFYPIN");
    PinpadDialogApi dialog(m_loader);
    CallPinpadParam(dialog.Param, CurrentLangId, 1);

    if (result == kPinEntryCancelled)
        return kPinEntryCancelled;
    if (result != 0) {
        dialog.Show(title, title + u" " + GetCommonText(u"STR_ID_FAIL"));
        return kPinNotVerified;
    }
    // A set byte 168 after a successful run leads to the change flow instead of the success
    // dialog.
    if (verify.Params.bytes[168] == 0) {
        dialog.Show(title, title + u" " + GetCommonText(u"STR_ID_SUCCESS"));
        return kPinVerified;
    }
    return ChangeDefaultPin(verify, changePin, slotId);
}

int PinLibrary::ChangeDefaultPin(PinpadVerifyApi& verify, TokmarEntry changePin, std::uint32_t slotId)
{
    PinpadDialogApi notice(m_loader);
    CallPinpadParam(notice.Param, CurrentLangId, 0);
    const std::u16string noticeTitle = GetCommonText(u"STR_ID_DEAULT_PIN");
    const std::u16string noticeMessage = GetCommonText(u"STR_ID_DEAULT_PIN_IS_INVALID");
    notice.Show(noticeTitle, noticeMessage);

    // The verify block is prepared again for the change operation and run with the
    // Tokmar_ChangePin entry.
    verify.PrepareRun(kChangePinOperation, slotId);
    CallPinpadParam(verify.Param, CurrentLangId, 0);
    const int result = RunPinpadIndicator(verify, changePin);
    if (result == 0)
        return kPinVerified;
    // A cancelled change shows no failure dialog but still counts as not verified.
    if (result != kPinEntryCancelled) {
        const std::u16string changeTitle = GetCommonText(u"STR_ID_CHANGEPIN");
        CallPinpadParam(notice.Param, CurrentLangId, 1);
        notice.Show(changeTitle, changeTitle + GetCommonText(u"STR_ID_FAIL"));
    }
    // A key that keeps its factory PIN is not verified: callers take 0 as
    // verified, and would otherwise let the default PIN stand for ever.
    return kPinNotVerified;
}

std::uint32_t PinLibrary::ConfiguredLangId()
{
    const auto usable = [](const std::optional<RegistryValue>& value) {
        return value && value->type == RegistryValue::Type::Dword && value->dword != 0;
    };
    // A nonzero dword in the user hive wins. Otherwise the machine value or kDefaultLangId is
    // written to the user hive, so the next call finds it there; the write's result is not
    // checked.
    const auto user = m_settings.Read(Hive::CurrentUser, "LangId");
    if (usable(user))
        return user->dword;
    const auto machine = m_settings.Read(Hive::LocalMachine, "LangId");
    const std::uint32_t langId = usable(machine) ? machine->dword : kDefaultLangId;
    m_settings.WriteDword(Hive::CurrentUser, "LangId", langId);
    return langId;
}

std::string PinLibrary::InstallPath()
{
    const auto value = m_settings.Read(Hive::LocalMachine, "InstallPath");
    // A value that is not a string, or is longer than kInstallPathLimit UTF-16 units, yields an
    // empty path, which LoadLanguageSettings treats as no install folder.
    if (!value || value->type != RegistryValue::Type::String
        || Utf8ToUtf16(value->text).size() > kInstallPathLimit)
        return {};
    return value->text;
}

void PinLibrary::LoadLanguageSettings()
{
    const std::uint32_t langId = ConfiguredLangId();
    const std::string installPath = InstallPath();
    // Without an install folder there is no language file to read: a path
    // formed from an empty folder would point at the file system's root.
    if (!installPath.empty()) {
        const ProfileFile file(installPath + "/langs/JQXLang_ZRB.ini");
        // position counts only accepted entries, so the table fills from 0 without gaps, and slots
        // past position keep what they held.
        int position = 0;
        for (int i = 0; i < kLanguageCount; ++i) {
            const std::string name = file.String("LangName", NumberedKey("LangName", i));
            if (name.empty())
                continue;
            const std::uint32_t id = file.Integer("LangID", NumberedKey("LangID", i), 0);
            if (id == 0)
                continue;
            LanguageTable[position] = { LanguageName(name), id };
            if (id == langId)
                CurrentLangIndex = position;
            ++position;
        }
    }
    // When no entry matches langId, CurrentLangIndex keeps its earlier value and CurrentLangId
    // comes from whatever that slot holds.
    CurrentLangId = LanguageTable[CurrentLangIndex].id;
}

std::u16string PinLibrary::GetCommonText(std::u16string_view key)
{
    CallPinpadParam(m_textApi.Param, CurrentLangId, 1);
    std::u16string text(kTextSize, u'\0');
    if (m_textApi.MLGetText) {
        // The key is copied into a std::u16string to get a NUL-terminated pointer, which a string
        // view does not promise.
        const std::u16string keyText(key);
        m_textApi.MLGetText(u"COMMON_INFO", keyText.c_str(), text.data(), static_cast<int>(kTextSize));
    }
    // The text is cut at the first NUL. Without MLGetText the buffer is all NULs and the result is
    // empty; a full buffer with no NUL keeps all 256 units.
    const auto end = text.find(u'\0');
    if (end != std::u16string::npos)
        text.resize(end);
    return text;
}

} // namespace pinlib
