#include "platform/Settings.h"

#include "platform/RegularFile.h"

#include <QSettings>
#include <QStandardPaths>

namespace qf {
namespace {

// QSettings reads its file with a blocking open and to its end, so a FIFO in
// its place would hang the program and a device never end. Anything there
// but a regular file is read as no settings at all, and writes fail: no path
// below /dev/null can be read or created, so nothing at the real path is
// touched. A path with nothing at it yet is kept, so new settings are written.
const QString kNowhere = QStringLiteral("/dev/null");

QString SettingsFileOrNowhere(const QString& path)
{
    return SomethingElseThanAFileAt(path) ? kNowhere + QStringLiteral("/settings.ini") : path;
}

std::unique_ptr<QSettings> IniSettings(const QString& path)
{
    return std::make_unique<QSettings>(SettingsFileOrNowhere(path), QSettings::IniFormat);
}

} // namespace

QString SettingsOrganization()
{
    return QStringLiteral("应用程序向导生成的本地应用程序");
}

QString SettingsApplication()
{
    return QStringLiteral("QuillfastTool");
}

std::unique_ptr<QSettings> AppSettings()
{
    // The file Qt's user-scope INI settings would use, named here so it can be
    // looked at before anything reads it. Qt's fallback files (the
    // organisation's own, the machine's under /etc/xdg) are not read: the
    // program never writes them.
    return IniSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                       + QLatin1Char('/') + SettingsOrganization() + QLatin1Char('/')
                       + SettingsApplication() + QStringLiteral(".ini"));
}

void KeepQtSettingsIn(const QString& folder)
{
    // Qt keeps them in the native format, which the program's own settings
    // (INI format) do not use, so only Qt's move. Qt reads the file itself
    // when a file dialog opens: with anything but a file in its place the
    // dialogs keep no history.
    const bool usable = !SomethingElseThanAFileAt(folder + QStringLiteral("/QtProject.conf"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, usable ? folder : kNowhere);
}

std::unique_ptr<QSettings> IniFile(const QString& path)
{
    return IniSettings(path);
}

} // namespace qf
