#pragma once

#include <QString>

class QImage;

namespace qf {

// The program's toolbox of system queries; nothing in the program calls
// them. None of them throws.

// Non-zero when this is a 32-bit process on a 64-bit system.
int IsRunningUnderWow64();

// The whole text as UTF-8 in a new zero-terminated buffer (the caller frees
// it with delete[]); nothing happens when buffer is null.
void ToUtf8(const QString& text, char** buffer);

// Non-zero when the user has administrator rights: the superuser, or a
// member of the group "sudo", "wheel" or "admin". 0 when the groups cannot
// be read.
int IsUserAdministrator();

// Maps the state systemd reports for a service (the properties LoadState,
// ActiveState and UnitFileState of `systemctl show`).
struct ServiceState {
    QString loadState;
    QString activeState;
    QString unitFileState;
};
// 0 running, -1 stopped, -2 anything else (also an unknown service).
int ServiceRunState(const ServiceState& state);
// 0 started with the system, -1 another start type, -2 unknown service.
int ServiceAutoStartState(const ServiceState& state);

// The service's state as systemd reports it: 0 running, -1 stopped, -2 any
// other state or any failure (no systemd, an unknown or malformed name).
int GetServiceRunState(const QString& serviceName);
// 0 when the service starts with the system, -1 another start type, -2 on
// failure.
int GetServiceAutoStartState(const QString& serviceName);
// Reconfiguring services is not this program's business here: always 103
// (the service manager was not opened).
int EnableAndStartService(const QString& serviceName);

// 1 when the system's major version (the kernel release) is above 4.
int IsNtVersion5OrLater();
// 1 when the version text (as the browser keeps it, at most 20 bytes)
// starts with a number above 3.
int IsVersionText4OrLater(const QString& version);
// There is no such browser here: its version key is always missing, so 0.
int IsInternetExplorer4OrLater();

// The folder, with a trailing '/', of the module (a handle from dlopen;
// null: the program); empty when its path cannot be read.
QString GetModuleFolder(void* module);
// Writes the program's full path into the 260-byte buffer and cuts it at
// the last '/', leaving the folder without it; returns the cut position, or
// null when the path cannot be read or does not fit.
char* CutToExeFolder(char* buffer);

// Loads the picture kept as the program's resource ":/<type>/<id>" (the
// module is ignored: resources belong to the whole program). The picture
// the pointer held is deleted and cleared first. 1 loaded, 0 not.
int LoadImageFromResource(void* module, unsigned resourceId, const QString& resourceType,
                          QImage*& picture);

// Starting a program in another user's session has no counterpart here:
// always false.
bool RunInConsoleUserSession(const QString& applicationPath, const QString& commandLine);

// Opens an http or https address in the desktop's browser; any other
// address is ignored.
void OpenUrlInInternetExplorer(const QString& address);

} // namespace qf
