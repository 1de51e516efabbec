#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSettings;

namespace qf {

// The program's own settings (the recent-file list): an INI file in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), under the
// organisation and application names the program has always used. A FIFO,
// device or folder in its place reads as no settings and is never written.
// A write (sync, or once the returned object goes) reads the file again
// under the settings' lock and changes only the lines of the settings that
// changed: every other line (notes, lines Qt does not understand, values
// that are not UTF-8) stays byte for byte where it stood. A file in GBK
// (edited by hand) is read as GBK and what is written in it is GBK too; a
// setting GBK cannot hold is then not written. Sections and keys
// are matched as Qt reads them, so hand-spelled ones take changes too. A
// write that could not read the file first (or after a reading of it that
// failed) writes nothing, warns, and leaves the settings' status an error.
// A write that fails, for whatever reason, is told (see
// SetSettingsWriteNotice) when the returned object goes.
std::unique_ptr<QSettings> AppSettings();

QString SettingsOrganization();
QString SettingsApplication();

// Qt's own settings (the file dialogs' history, sizes and last folder) go to
// the folder, not to the user's configuration folder; with a FIFO, device or
// folder in the place of their file there, the dialogs keep no history.
void KeepQtSettingsIn(const QString& folder);

// An INI file beside the program (or anywhere else) read as INI, whatever
// the platform's native format; anything there but a regular file reads as
// empty, as AppSettings does.
std::unique_ptr<QSettings> IniFile(const QString& path);

// Where a settings write the program cannot make is told to the clerk,
// besides the warning on standard error: the first after the notice is
// installed (or the first before, at once), and no later one. An empty
// function tells no one and forgets what was not told.
void SetSettingsWriteNotice(std::function<void(const QString&)> notice);

// Tests only: while set, every reading of a settings file fails as it does
// on a disk too full for the copy Qt parses.
void SetSettingsReadsFailForTest(bool fail);

} // namespace qf
