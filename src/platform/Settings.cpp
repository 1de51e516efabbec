#include "platform/Settings.h"

#include "platform/FileSaver.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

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

// The file's bytes; none where it cannot be read (an empty file is read).
std::optional<QByteArray> ReadSettingsFile(const QString& path)
{
    QFile file(path);
    if (!OpenRegularFile(file))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// A line of an INI file as Qt reads it: a section header or a setting
// ("key=value"), named by its place; a line Qt passes over and leaves out
// when it writes the file again (a note after ';', any other line without
// '=', such as a note after '#'); or a blank one.
struct IniLine {
    QByteArray text;
    QByteArray place; // "[section]", or "[section]\nkey" for a setting
    bool passedOver = false;
};

QList<IniLine> IniLines(const QByteArray& bytes)
{
    QList<IniLine> lines;
    // Settings before any section are Qt's [General] ones, and written there.
    QByteArray section = "[General]";
    QList<QByteArray> texts = bytes.split('\n');
    if (bytes.endsWith('\n'))
        texts.removeLast();
    for (QByteArray& text : texts) {
        if (text.endsWith('\r'))
            text.chop(1);
        const QByteArray trimmed = text.trimmed();
        IniLine line{text, QByteArray(), false};
        if (trimmed.startsWith('[')) {
            section = trimmed;
            line.place = section;
        } else if (!trimmed.startsWith(';') && trimmed.contains('=')) {
            line.place = section + '\n' + trimmed.left(trimmed.indexOf('=')).trimmed();
        } else {
            line.passedOver = !trimmed.isEmpty();
        }
        lines << line;
    }
    return lines;
}

// `written` with the lines of `before` that Qt passed over put back, each
// after the nearest line above it that is still there (a section header or
// a setting), else at the top.
QByteArray WithPassedOverLines(const QByteArray& before, const QByteArray& written)
{
    const QList<IniLine> now = IniLines(written);
    QSet<QByteArray> places;
    for (const IniLine& line : now)
        places.insert(line.place);
    QHash<QByteArray, QByteArray> keptAfter; // by place; the top has the empty one
    QByteArray anchor;
    for (const IniLine& line : IniLines(before)) {
        if (line.passedOver)
            keptAfter[anchor] += line.text + '\n';
        else if (places.contains(line.place))
            anchor = line.place;
    }
    if (keptAfter.isEmpty())
        return written;
    QByteArray merged = keptAfter.value(QByteArray());
    for (const IniLine& line : now) {
        merged += line.text + '\n';
        if (!line.place.isEmpty())
            merged += keptAfter.value(line.place);
    }
    return merged;
}

// Qt's INI settings drop, when they write their file again, every line they
// pass over. The file as it was when the settings were opened is kept, and
// what Qt wrote is given those lines back when the settings go.
class IniFileSettings final : public QSettings {
public:
    explicit IniFileSettings(const QString& path)
        : QSettings(path, QSettings::IniFormat), m_before(ReadSettingsFile(path).value_or(QByteArray()))
    {
    }

    ~IniFileSettings() override
    {
        sync();
        // A line Qt cannot parse is a format error to it, yet it writes.
        if (status() == QSettings::AccessError || m_before.isEmpty())
            return;
        // What Qt wrote, unread, is never replaced by the kept lines alone.
        const std::optional<QByteArray> written = ReadSettingsFile(fileName());
        if (!written || *written == m_before)
            return;
        const QByteArray merged = WithPassedOverLines(m_before, *written);
        if (merged != *written)
            FileSaver::save(fileName(), merged);
    }

private:
    QByteArray m_before;
};

std::unique_ptr<QSettings> IniSettings(const QString& path)
{
    return std::make_unique<IniFileSettings>(SettingsFileOrNowhere(path));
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
