// The PIN library's settings files: the vendor's language file and the
// typed INI files of its two settings places (read, then written back).
#include "FuzzSupport.h"

#include "pinlib/ProfileFile.h"
#include "pinlib/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    const std::string path = qf::fuzz::PutFile(QStringLiteral("settings.ini"), data, size).toStdString();

    const pinlib::ProfileFile profile(path);
    (void)profile.String("LangName", "LangName00");
    (void)profile.Integer("LANGID", "langid01", 7);

    pinlib::IniRegistry registry(path, path);
    for (pinlib::Hive hive : {pinlib::Hive::LocalMachine, pinlib::Hive::CurrentUser}) {
        (void)registry.Read(hive, "InstallPath");
        (void)registry.Read(hive, "LangId");
    }
    registry.WriteDword(pinlib::Hive::CurrentUser, "LangId", 0x409);
    (void)registry.Read(pinlib::Hive::CurrentUser, "LangId");
    return 0;
}
