#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace qf {

// The program's own settings (the recent-file list): an INI file in the
// user's configuration folder, under the organisation and application names
// the program has always used.
std::unique_ptr<QSettings> AppSettings();

QString SettingsOrganization();
QString SettingsApplication();

// Qt's own settings (the file dialogs' history, sizes and last folder) go to
// the folder, not to the user's configuration folder.
void KeepQtSettingsIn(const QString& folder);

// An INI file beside the program (or anywhere else) read as INI, whatever
// the platform's native format.
std::unique_ptr<QSettings> IniFile(const QString& path);

} // namespace qf
