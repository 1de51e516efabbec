// The PIN library's one export over the core. Other programs load this
// library, so it carries neither Qt nor any of the program's libraries.

#include "pinlib/PinLibrary.h"

namespace {

std::string OwnFolder();

// Made when the library is loaded and undone in reverse order when it is
// unloaded: the vendor libraries come from this library's own folder, found
// once at load, so a later change of the current directory cannot move it.
pinlib::FolderLibraryLoader g_loader(OwnFolder());
pinlib::IniRegistry g_settings = pinlib::IniRegistry::FromEnvironment();
pinlib::PinLibrary g_library(g_loader, g_settings);

std::string OwnFolder()
{
    return pinlib::FolderOfLoadedObject(reinterpret_cast<const void*>(&OwnFolder));
}

} // namespace

extern "C" __attribute__((visibility("default"))) int VerifyUserPin(void)
{
    return g_library.VerifyUserPin();
}
