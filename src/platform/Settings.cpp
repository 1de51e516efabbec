#include "platform/Settings.h"

#include <QSettings>

namespace qf {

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
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       SettingsOrganization(), SettingsApplication());
}

void KeepQtSettingsIn(const QString& folder)
{
    // Qt keeps them in the native format, which the program's own settings
    // (INI format) do not use, so only Qt's move.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

std::unique_ptr<QSettings> IniFile(const QString& path)
{
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace qf
