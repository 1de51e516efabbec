#include "platform/Settings.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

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

// A scratch INI file for Qt to read or write: in the temporary folder, else
// (a TMPDIR that cannot be written) beside the settings file itself.
bool OpenScratch(QTemporaryFile& file, const QString& settingsFile)
{
    const QString name = QStringLiteral("/quillfast-settings-XXXXXX.ini");
    file.setFileTemplate(QDir::tempPath() + name);
    if (file.open())
        return true;
    file.setFileTemplate(QFileInfo(settingsFile).path() + name);
    return file.open();
}

// Qt's reading of INI bytes: the settings they hold. Qt reads INI files
// only from a file, so the bytes go to a scratch file first.
bool ParseIni(const QByteArray& bytes, const QString& settingsFile, QSettings::SettingsMap& map)
{
    QTemporaryFile file;
    if (!OpenScratch(file, settingsFile) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    const QSettings ini(file.fileName(), QSettings::IniFormat);
    for (const QString& key : ini.allKeys())
        if (!key.isEmpty()) // "=value": no setting Qt could give back
            map.insert(key, ini.value(key));
    return true;
}

// Qt's writing of the settings as INI: its sections and lines.
std::optional<QByteArray> WriteIni(const QSettings::SettingsMap& map, const QString& settingsFile)
{
    QTemporaryFile file;
    if (!OpenScratch(file, settingsFile))
        return std::nullopt;
    {
        QSettings ini(file.fileName(), QSettings::IniFormat);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return std::nullopt;
    }
    return ReadSettingsFile(file.fileName());
}

// A line of an INI file, with its line end: a section header or a setting
// ("key=value"), named by its place; anything else (a note after ';' or
// '#', a line without '=', a blank one) has no place.
struct IniLine {
    QByteArray text; // with its line end, if it has one
    QByteArray section;
    QByteArray place; // "[section]", or "[section]\nkey" for a setting
    bool blank = false;
};

QList<IniLine> IniLines(const QByteArray& bytes)
{
    QList<IniLine> lines;
    // Settings before any section are Qt's [General] ones.
    QByteArray section = "[General]";
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', at);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        IniLine line{bytes.mid(at, next - at), QByteArray(), QByteArray(), false};
        at = next;
        const QByteArray trimmed = line.text.trimmed();
        if (trimmed.startsWith('[')) {
            section = trimmed;
            line.place = section;
        } else if (!trimmed.startsWith(';') && !trimmed.startsWith('#') && trimmed.indexOf('=') > 0) {
            line.place = section + '\n' + trimmed.left(trimmed.indexOf('=')).trimmed();
        }
        line.blank = trimmed.isEmpty();
        line.section = section;
        lines << line;
    }
    return lines;
}

// Qt's lines by place, without their line ends.
QHash<QByteArray, QByteArray> LinesByPlace(const QByteArray& bytes)
{
    QHash<QByteArray, QByteArray> byPlace;
    for (const IniLine& line : IniLines(bytes))
        if (!line.place.isEmpty())
            byPlace.insert(line.place, line.text.trimmed());
    return byPlace;
}

// `current` with the settings that differ between `before` and `after`
// (Qt's writing of what the file holds and of what it is to hold) changed
// in place: a changed setting's line replaced, a removed one's dropped, a
// new one added after the last line of its section (the section added at
// the end when there is none). Every other line stays byte for byte.
QByteArray MergeChanges(const QByteArray& current, const QByteArray& before, const QByteArray& after)
{
    const QHash<QByteArray, QByteArray> was = LinesByPlace(before);
    const QList<IniLine> wanted = IniLines(after);
    QHash<QByteArray, QByteArray> now;
    for (const IniLine& line : wanted)
        if (!line.place.isEmpty())
            now.insert(line.place, line.text.trimmed());

    const QList<IniLine> lines = IniLines(current);
    const QByteArray eol = current.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QSet<QByteArray> present;
    for (const IniLine& line : lines)
        present.insert(line.place);
    // New settings, by section, in Qt's order; new sections with their header.
    QHash<QByteArray, QByteArray> added;
    QList<QByteArray> newSections;
    for (const IniLine& line : wanted) {
        if (line.place.isEmpty() || line.place == line.section || was.contains(line.place)
            || present.contains(line.place))
            continue;
        if (!present.contains(line.section) && !added.contains(line.section))
            newSections << line.section;
        added[line.section] += line.text.trimmed() + eol;
    }
    // Where each section's new settings go: after its last line that is not blank.
    QHash<QByteArray, qsizetype> lastOf;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!lines.at(i).blank && present.contains(lines.at(i).section))
            lastOf[lines.at(i).section] = i;

    QByteArray merged;
    const auto endLine = [&merged, &eol] {
        if (!merged.isEmpty() && !merged.endsWith('\n'))
            merged += eol;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines.at(i);
        const bool setting = !line.place.isEmpty() && line.place != line.section;
        if (setting && was.contains(line.place) && !now.contains(line.place))
            continue; // removed
        if (setting && was.contains(line.place) && now.value(line.place) != was.value(line.place)) {
            const bool ended = line.text.endsWith('\n');
            merged += now.value(line.place);
            if (ended)
                merged += line.text.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
        } else {
            merged += line.text;
        }
        if (lastOf.value(line.section, -1) == i && added.contains(line.section)) {
            endLine();
            merged += added.take(line.section);
        }
    }
    for (const QByteArray& section : newSections) {
        endLine();
        if (!merged.isEmpty())
            merged += eol;
        merged += section + eol + added.value(section);
    }
    return merged;
}

// Qt's INI settings write their file whole from what they parsed of it, so
// notes, lines they do not understand and values that are not UTF-8 would
// be lost or garbled. This format reads as Qt's INI does; its writing reads
// the file again (Qt holds the file's lock meanwhile, so no other settings
// object writes in between) and changes only the lines of the settings
// that changed.
bool ReadKeepingLines(QIODevice& device, QSettings::SettingsMap& map)
{
    const auto* file = qobject_cast<QFileDevice*>(&device);
    return ParseIni(device.readAll(), file ? file->fileName() : QString(), map);
}

bool WriteKeepingLines(QIODevice& device, const QSettings::SettingsMap& map)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file)
        return false;
    const QByteArray current = ReadSettingsFile(file->fileName()).value_or(QByteArray());
    QSettings::SettingsMap held;
    if (!ParseIni(current, file->fileName(), held))
        return false;
    const std::optional<QByteArray> before = WriteIni(held, file->fileName());
    const std::optional<QByteArray> after = WriteIni(map, file->fileName());
    if (!before || !after)
        return false;
    const QByteArray merged = current.trimmed().isEmpty() ? *after : MergeChanges(current, *before, *after);
    return device.write(merged) == merged.size();
}

QSettings::Format KeepingLinesFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), ReadKeepingLines, WriteKeepingLines);
    return format;
}

std::unique_ptr<QSettings> IniSettings(const QString& path)
{
    return std::make_unique<QSettings>(SettingsFileOrNowhere(path), KeepingLinesFormat());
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
