#include "platform/Settings.h"

#include "platform/AnsiCodec.h"
#include "platform/FileSaver.h"
#include "platform/RegularFile.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <functional>
#include <optional>
#include <utility>

namespace qf {
namespace {

// QSettings reads its file with a blocking open and to its end, so a FIFO in
// its place would hang the program and a device never end. Anything there
// but a regular file is read as no settings at all, and writes fail: no path
// below /dev/null can be read or created, so nothing at the real path is
// touched. A path with nothing at it yet is kept, so new settings are written.
const QString kNowhere = QStringLiteral("/dev/null");

// The folders of the settings files Qt has written on this thread whose
// renames are not yet synced.
thread_local QSet<QString> t_writtenFolders;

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

// A settings file is read in its own encoding: a GBK one (edited by hand
// in a Windows editor) as GBK, by the rule every text file is read by. Qt
// reads INI bytes as UTF-8, and a file of nothing but ASCII is what Qt
// itself writes, so everything else is given to Qt as it is.
bool IsGbk(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Where the rule cannot tell, the file is taken as Qt writes it.
            const TextEncodingDecision decision = DecideTextEncoding(bytes);
            return decision.Decided() && decision.encoding == TextEncoding::Gbk;
        }
    }
    return false;
}

// The bytes as Qt reads them: UTF-8.
QByteArray ForQt(const QByteArray& bytes, bool gbk)
{
    return gbk ? AnsiCodec::decode(bytes).toUtf8() : bytes;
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

// A line of an INI file, with its line end, and what Qt reads in it: a
// section's header (the section's name, empty for the general one), a
// setting (its whole key, "section/key"), or neither (a note after ';' or
// '#', a line Qt does not understand, a blank one).
struct IniLine {
    QByteArray text; // with its line end, if it has one
    QString section;
    QString key;
    bool header = false;
    bool blank = false;
};

constexpr QByteArrayView kByteOrderMark{"\xEF\xBB\xBF", 3};

// The lines of the bytes with what Qt makes of each. Qt decides, through a
// probe it parses once: every header stands with a marker setting under it
// and every setting with a marker value, so a section or key spelled by hand
// ("[Recent File List]", a note after the header, blanks around '=', a
// byte-order mark before the first line) is matched with what Qt writes for
// it. False when the probe cannot be parsed.
bool ReadIniLines(const QByteArray& bytes, const QString& settingsFile, QList<IniLine>& lines, bool gbk = false)
{
    static const QString kSectionMarker = QStringLiteral("qf-probe-section-");
    lines.clear();
    QByteArray probe;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', at);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        IniLine line;
        line.text = bytes.mid(at, next - at);
        QByteArray trimmed = line.text.trimmed();
        if (at == 0 && trimmed.startsWith(kByteOrderMark))
            trimmed = trimmed.mid(kByteOrderMark.size()).trimmed();
        at = next;
        const QByteArray index = QByteArray::number(lines.size());
        line.blank = trimmed.isEmpty();
        if (trimmed.startsWith('[')) {
            line.header = true;
            probe += ForQt(trimmed, gbk) + '\n' + kSectionMarker.toLatin1() + index + "=\n";
        } else if (!trimmed.startsWith(';') && !trimmed.startsWith('#') && trimmed.indexOf('=') > 0) {
            probe += ForQt(trimmed.left(trimmed.indexOf('=')), gbk) + "=L" + index + '\n';
        }
        lines << line;
    }
    QSettings::SettingsMap read;
    if (!ParseIni(probe, settingsFile, read))
        return false;
    QString section; // of the lines before any header: the general one
    QHash<int, QString> keyOf;
    for (auto it = read.constBegin(); it != read.constEnd(); ++it) {
        const qsizetype slash = it.key().lastIndexOf(QLatin1Char('/'));
        const QString last = it.key().mid(slash + 1);
        if (last.startsWith(kSectionMarker))
            lines[last.mid(kSectionMarker.size()).toInt()].section = slash < 0 ? QString() : it.key().left(slash);
        else if (const QString value = it.value().toString(); value.startsWith(QLatin1Char('L')))
            keyOf.insert(value.mid(1).toInt(), it.key());
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        IniLine& line = lines[i];
        if (line.header)
            section = line.section;
        else
            line.section = section;
        line.key = keyOf.value(int(i));
    }
    return true;
}

// The settings' lines by key, without their line ends.
QHash<QString, QByteArray> LinesByKey(const QList<IniLine>& lines)
{
    QHash<QString, QByteArray> byKey;
    for (const IniLine& line : lines)
        if (!line.key.isEmpty())
            byKey.insert(line.key, line.text.trimmed());
    return byKey;
}

// `current` with the settings that differ between `before` and `after`
// (Qt's writing of what the file holds and of what it is to hold) changed
// in place: a changed setting's line replaced, a removed one's dropped, a
// new one added after the last line of its section (the section added at
// the end when there is none). Every other line stays byte for byte.
// A GBK file's lines stay GBK: Qt's lines (UTF-8) are written in GBK, or,
// where GBK cannot hold them, nothing is written (why says so). Empty when
// a text cannot be read.
std::optional<QByteArray> MergeChanges(const QByteArray& current, const QByteArray& before, const QByteArray& after,
                                       const QString& settingsFile, QString& why)
{
    QList<IniLine> beforeLines, wanted, lines;
    const bool gbk = IsGbk(current);
    if (!ReadIniLines(before, settingsFile, beforeLines) || !ReadIniLines(after, settingsFile, wanted)
        || !ReadIniLines(current, settingsFile, lines, gbk)) {
        why = QStringLiteral("未能读取该文件");
        return std::nullopt;
    }
    // Qt's line in the file's encoding.
    bool unwritable = false;
    const auto own = [gbk, &unwritable](const QByteArray& qtLine) {
        if (!gbk)
            return qtLine;
        bool ok = true;
        QByteArray bytes = AnsiCodec::encode(QString::fromUtf8(qtLine), &ok);
        unwritable = unwritable || !ok;
        return bytes;
    };
    const QHash<QString, QByteArray> was = LinesByKey(beforeLines);
    const QHash<QString, QByteArray> now = LinesByKey(wanted);

    const QByteArray eol = current.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QSet<QString> presentKeys;
    QSet<QString> presentSections{QString()}; // settings before any header are the general section's
    for (const IniLine& line : lines) {
        if (!line.key.isEmpty())
            presentKeys.insert(line.key);
        if (line.header)
            presentSections.insert(line.section);
    }
    // New settings, by section, in Qt's order; new sections with Qt's header.
    QHash<QString, QByteArray> added;
    QHash<QString, QByteArray> headerOf;
    QList<QString> newSections;
    for (const IniLine& line : wanted) {
        if (line.header)
            headerOf.insert(line.section, line.text.trimmed());
        if (line.key.isEmpty() || was.contains(line.key) || presentKeys.contains(line.key))
            continue;
        if (!presentSections.contains(line.section) && !added.contains(line.section))
            newSections << line.section;
        added[line.section] += own(line.text.trimmed()) + eol;
    }
    // Where each section's new settings go: after its last line that is not
    // blank (a setting removed there included).
    QHash<QString, qsizetype> lastOf;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!lines.at(i).blank)
            lastOf[lines.at(i).section] = i;

    QByteArray merged;
    const auto endLine = [&merged, &eol] {
        if (!merged.isEmpty() && !merged.endsWith('\n'))
            merged += eol;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines.at(i);
        const bool known = !line.key.isEmpty() && was.contains(line.key);
        if (known && !now.contains(line.key)) {
            // removed: a byte-order mark before it stays
            if (i == 0 && line.text.startsWith(kByteOrderMark))
                merged += kByteOrderMark.toByteArray();
        } else if (known && now.value(line.key) != was.value(line.key)) {
            if (i == 0 && line.text.startsWith(kByteOrderMark))
                merged += kByteOrderMark.toByteArray();
            merged += own(now.value(line.key));
            if (line.text.endsWith('\n'))
                merged += line.text.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
        } else {
            merged += line.text;
        }
        if (lastOf.value(line.section, -1) == i && added.contains(line.section)) {
            endLine();
            merged += added.take(line.section);
        }
    }
    // A general section with no line yet: its settings go first, as Qt puts them.
    if (added.contains(QString()))
        merged = own(headerOf.value(QString(), QByteArrayLiteral("[General]"))) + eol + added.take(QString()) + eol + merged;
    for (const QString& section : newSections) {
        if (section.isEmpty())
            continue;
        endLine();
        if (!merged.isEmpty())
            merged += eol;
        merged += own(headerOf.value(section)) + eol + added.value(section);
    }
    if (unwritable) {
        why = QStringLiteral("该文件为GBK编码，无法保存GBK不能表示的字符");
        return std::nullopt;
    }
    return merged;
}

// The files whose last reading failed (a disk too full for the scratch
// copy): the settings Qt holds of them are not what they hold, so a write
// would drop every setting it did not know of.
QMutex g_unreadLock;
QSet<QString> g_unread;
bool g_readsFailForTest = false;

// Why this thread's last settings write was refused, for the settings
// object to tell.
thread_local QString g_refusal;

// Where a write the program cannot make is told, and whether it was.
std::function<void(const QString&)> g_notice;
QString g_untold;
bool g_told = false;

void TellWriteFailure(const QString& text)
{
    qWarning("%s", qPrintable(text));
    std::function<void(const QString&)> notice;
    {
        const QMutexLocker locker(&g_unreadLock);
        if (g_told)
            return;
        if (!g_notice) {
            if (g_untold.isEmpty())
                g_untold = text;
            return;
        }
        g_told = true;
        notice = g_notice;
    }
    notice(text);
}

void NoteRead(const QString& file, bool ok)
{
    const QMutexLocker locker(&g_unreadLock);
    if (ok)
        g_unread.remove(file);
    else
        g_unread.insert(file);
}

bool LastReadFailed(const QString& file)
{
    const QMutexLocker locker(&g_unreadLock);
    return g_unread.contains(file);
}

bool ReadFailsForTest()
{
    const QMutexLocker locker(&g_unreadLock);
    return g_readsFailForTest;
}

// Qt's INI settings write their file whole from what they parsed of it, so
// notes, lines they do not understand and values that are not UTF-8 would
// be lost or garbled. This format reads as Qt's INI does; its writing reads
// the file again (Qt holds the file's lock meanwhile, so no other settings
// object writes in between) and changes only the lines of the settings
// that changed. A write after a reading that failed, or that cannot read
// the file first, writes nothing: the settings stay as the file holds them
// and the settings report the write as failed.
bool ReadKeepingLines(QIODevice& device, QSettings::SettingsMap& map)
{
    const auto* file = qobject_cast<QFileDevice*>(&device);
    const QString name = file ? file->fileName() : QString();
    const QByteArray bytes = device.readAll();
    const bool ok = !ReadFailsForTest() && ParseIni(ForQt(bytes, IsGbk(bytes)), name, map);
    NoteRead(name, ok);
    return ok;
}

bool WriteKeepingLines(QIODevice& device, const QSettings::SettingsMap& map)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file)
        return false;
    const QString name = file->fileName();
    // Told by the settings object once the write has failed.
    const auto refuse = [](const QString& why) {
        g_refusal = why;
        return false;
    };
    if (LastReadFailed(name))
        return refuse(QStringLiteral("此前未能读取该文件"));
    std::optional<QByteArray> current = QFileInfo::exists(name) ? ReadSettingsFile(name) : QByteArray();
    QSettings::SettingsMap held;
    if (!current || ReadFailsForTest() || !ParseIni(ForQt(*current, IsGbk(*current)), name, held))
        return refuse(QStringLiteral("未能读取该文件"));
    const std::optional<QByteArray> before = WriteIni(held, name);
    const std::optional<QByteArray> after = WriteIni(map, name);
    if (!before || !after)
        return refuse(QStringLiteral("未能写出设置"));
    QString why;
    std::optional<QByteArray> merged =
        current->trimmed().isEmpty() ? after : MergeChanges(*current, *before, *after, name, why);
    if (!merged)
        return refuse(why);
    if (device.write(*merged) != merged->size())
        return false;
    t_writtenFolders.insert(QFileInfo(name).absolutePath());
    return true;
}

QSettings::Format KeepingLinesFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), ReadKeepingLines, WriteKeepingLines);
    return format;
}

// Settings that tell a write they could not make (a file or folder that
// cannot be written, a write refused) when they go, which is when the
// program's settings are written. Qt writes the file whole to a synced
// temporary and renames it over the file; the folder is synced after that
// rename here, so settings written are on a stick pulled right after, as a
// save's file is.
class ToldSettings final : public QSettings {
public:
    ToldSettings(const QString& path, const QString& shown)
        : QSettings(SettingsFileOrNowhere(path), KeepingLinesFormat())
        , m_shown(shown)
    {
    }
    ~ToldSettings() override
    {
        g_refusal.clear();
        sync();
        for (const QString& folder : std::exchange(t_writtenFolders, {}))
            FileSaver::SyncFolder(folder);
        if (status() != QSettings::AccessError)
            return;
        QString why = g_refusal;
        if (why.isEmpty())
            why = QFileInfo(m_shown).exists() && !QFileInfo(m_shown).isReadable() ? QStringLiteral("无法读取该文件")
                                                                                  : QStringLiteral("无法写入该文件");
        TellWriteFailure(QStringLiteral("设置未保存（%1）：%2").arg(QDir::toNativeSeparators(m_shown), why));
    }

private:
    QString m_shown;
};

std::unique_ptr<QSettings> IniSettings(const QString& path)
{
    return std::make_unique<ToldSettings>(path, path);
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

void SetSettingsWriteNotice(std::function<void(const QString&)> notice)
{
    QString untold;
    {
        const QMutexLocker locker(&g_unreadLock);
        g_notice = notice;
        g_told = false;
        if (!notice) {
            g_untold.clear();
            return;
        }
        // A write that failed before anyone could be told is told now.
        std::swap(untold, g_untold);
        g_told = !untold.isEmpty();
    }
    if (!untold.isEmpty())
        notice(untold);
}

void SetSettingsReadsFailForTest(bool fail)
{
    const QMutexLocker locker(&g_unreadLock);
    g_readsFailForTest = fail;
}

} // namespace qf
