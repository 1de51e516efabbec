#include "platform/AppDirectory.h"

#include "platform/FileSaver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <mutex>

#include <algorithm>
#include <cstring>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf {
namespace {

std::mutex g_mutex;
QString g_override;

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString DataDirectory()
{
    const QString home = qEnvironmentVariable("QUILLFAST_HOME");
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    return DefaultDataDirectory();
}

QString DefaultDataDirectory()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString GetAppDirectory()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    return DataDirectory();
}

QString PrivateKeyDirectory()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    return DefaultDataDirectory();
}

void SetAppDirectory(const QString& directory)
{
    std::lock_guard lock(g_mutex);
    g_override = withSlash(directory);
}

QString ProgramDirectory()
{
    static const QString dir = [] {
        const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        return target.isEmpty() ? QString() : withSlash(QFileInfo(target).absolutePath());
    }();
    return dir;
}

QStringList SeedDataFolder(const QString& defaultsFolder, const QString& targetFolder)
{
    QStringList failed;
    const QDir target(targetFolder);
    if (!target.mkpath(QStringLiteral(".")))
        failed << targetFolder;
    const QDir defaults(defaultsFolder);
    QDirIterator it(defaultsFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = defaults.relativeFilePath(source);
        const QString destination = target.filePath(relative);
        if (QFileInfo::exists(destination))
            continue;
        // Through the saver, so a copy cut short never stands in for a table
        // at the next start and a kill leaves nothing the next one keeps; a
        // new file of the user's (writable, whatever the defaults' mode). One
        // made meanwhile stays.
        QFile(destination + QStringLiteral(".seeding")).remove(); // what earlier runs left
        QFile defaultFile(source);
        const bool read = defaultFile.open(QIODevice::ReadOnly);
        const QByteArray bytes = read ? defaultFile.readAll() : QByteArray();
        if (!read || defaultFile.error() != QFileDevice::NoError || !target.mkpath(QFileInfo(relative).path())) {
            failed << destination;
            continue;
        }
        const SaveResult saved = FileSaver::saveNew(destination, bytes, 0666);
        FileSaver::ForgetFailure(); // told by the caller, naming the file
        if (!saved && !saved.exists)
            failed << destination;
    }
    return failed;
}

int MakeFolder(const QString& folder, bool withParents)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (withParents) {
        const QString parent = QFileInfo(path).path();
        if (parent != path)
            if (const int error = MakeFolder(parent, true))
                return error;
    }
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0777) == 0)
        return 0;
    const int error = errno;
    // A folder already there is no failure, whatever mkdir said of it (a
    // read-only disk says EROFS even where the folder stands).
    struct stat st {};
    if (::stat(native.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    return error;
}

DanglingLink DanglingLinkOn(const QString& folder)
{
    // The deepest part of the path that is there at all; when that is a link
    // (stat fails past it), it points to nothing.
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    for (;;) {
        const QFileInfo info(path);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode) && !info.exists())
                return {path, info.symLinkTarget()};
            return {};
        }
        const QString parent = info.path();
        if (parent == path)
            return {};
        path = parent;
    }
}

QString EmptyMountPlaceOn(const QString& folder, const QStringList& mountRoots)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList roots = mountRoots.isEmpty()
        ? QStringList{QStringLiteral("/run/media"), QStringLiteral("/media"), QStringLiteral("/mnt")}
        : mountRoots;
    for (const QString& root : roots) {
        if (!path.startsWith(root + QLatin1Char('/')))
            continue;
        // Every folder below the root that is there, from the root down: a
        // disk mounted on one of them lies on another device than the
        // folder above it.
        QString deepest;
        struct stat above {};
        if (::stat(QFile::encodeName(root).constData(), &above) != 0)
            return QString();
        for (const QString& part : path.mid(root.size() + 1).split(QLatin1Char('/'))) {
            const QString next = (deepest.isEmpty() ? root : deepest) + QLatin1Char('/') + part;
            struct stat here {};
            if (::stat(QFile::encodeName(next).constData(), &here) != 0 || !S_ISDIR(here.st_mode))
                break;
            if (here.st_dev != above.st_dev)
                return QString();
            deepest = next;
            above = here;
        }
        return deepest;
    }
    return QString();
}

namespace {

QString g_fstabForTest;
QString g_mountInfoForTest;

// A field of a mount table with its octal escapes (a blank, a tab, a line
// end, a backslash in a path) undone.
QString UnescapedField(QByteArrayView field)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArrayView digits = field.sliced(i + 1, 3);
            bool ok = digits.size() == 3;
            for (const char c : digits)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                bytes += char(digits.toInt(nullptr, 8));
                i += 3;
                continue;
            }
        }
        bytes += field[i];
    }
    return QFile::decodeName(bytes);
}

// The given field (from 0) of each line that is not a note, as a cleaned
// absolute path; fields that are no path ("none", "swap") left out.
QStringList PathFields(const QByteArray& table, int index)
{
    QStringList paths;
    for (const QByteArray& line : table.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QList<QByteArray> fields = trimmed.simplified().split(' ');
        if (fields.size() <= index)
            continue;
        const QString path = UnescapedField(fields.at(index));
        if (path.startsWith(QLatin1Char('/')))
            paths << QDir::cleanPath(path);
    }
    return paths;
}

QByteArray ReadTable(const QString& forTest, const char* system)
{
    QFile file(forTest.isEmpty() ? QString::fromLatin1(system) : forTest);
    // Both are read to their end as the system gives them (mountinfo has no
    // size to read by).
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QStringList FstabMountPoints(const QByteArray& fstab)
{
    return PathFields(fstab, 1);
}

QStringList MountInfoMountPoints(const QByteArray& mountInfo)
{
    return PathFields(mountInfo, 4);
}

namespace {

// The folder as the system names it: links on the way resolved as far as
// the folders are there.
QString SystemPathOf(const QString& folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QString rest;
    while (!QFileInfo::exists(path) && QFileInfo(path).path() != path) {
        rest = QLatin1Char('/') + QFileInfo(path).fileName() + rest;
        path = QFileInfo(path).path();
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? path : canonical) + rest);
}

bool OnTheWay(QByteArrayView path, QByteArrayView point)
{
    if (point == "/")
        return true;
    return path.startsWith(point) && (path.size() == point.size() || path[point.size()] == '/');
}

// The fstab mount points on the way to the folder but the root, which is
// always mounted, as the file system names them.
QByteArrayList CandidatesOn(QByteArrayView path, const QByteArray& fstab)
{
    QByteArrayList candidates;
    for (const QString& point : FstabMountPoints(fstab)) {
        const QByteArray native = QFile::encodeName(point);
        if (native != "/" && OnTheWay(path, native))
            candidates << native;
    }
    return candidates;
}

// The deepest candidate below every disk mounted on the way that has
// nothing mounted on it. The mount table is read on every start and may
// hold hundreds of lines, so each is only scanned for its fifth field,
// which is decoded only where it holds an escape.
QString UnmountedAmong(QByteArrayView path, const QByteArrayList& candidates, const QByteArray& mountInfo)
{
    qsizetype below = 0;
    std::vector<bool> mounted(size_t(candidates.size()), false);
    const char* at = mountInfo.constData();
    const char* const end = at + mountInfo.size();
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        if (!lineEnd)
            lineEnd = end;
        // The kernel parts the fields with one blank each (a blank in a
        // path is written "\\040").
        QByteArrayView field;
        const char* fieldStart = at;
        for (int index = 0; fieldStart && index < 4; ++index) {
            fieldStart = static_cast<const char*>(std::memchr(fieldStart, ' ', size_t(lineEnd - fieldStart)));
            if (fieldStart)
                ++fieldStart;
        }
        if (fieldStart) {
            const char* fieldEnd = static_cast<const char*>(std::memchr(fieldStart, ' ', size_t(lineEnd - fieldStart)));
            field = QByteArrayView(fieldStart, (fieldEnd ? fieldEnd : lineEnd) - fieldStart);
        }
        at = lineEnd + 1;
        if (field.isEmpty() || field[0] != '/')
            continue;
        QByteArray decoded;
        if (field.contains('\\')) {
            decoded = QFile::encodeName(QDir::cleanPath(UnescapedField(field)));
            field = decoded;
        }
        if (!OnTheWay(path, field))
            continue;
        below = std::max(below, field.size());
        for (qsizetype i = 0; i < candidates.size(); ++i)
            if (candidates[i] == field)
                mounted[size_t(i)] = true;
    }
    QByteArray found;
    for (qsizetype i = 0; i < candidates.size(); ++i)
        if (!mounted[size_t(i)] && candidates[i].size() > below && candidates[i].size() > found.size())
            found = candidates[i];
    return QFile::decodeName(found);
}

} // namespace

QString UnmountedMountPointOn(const QString& folder, const QByteArray& fstab, const QByteArray& mountInfo)
{
    const QByteArray path = QFile::encodeName(SystemPathOf(folder));
    const QByteArrayList candidates = CandidatesOn(path, fstab);
    return candidates.isEmpty() ? QString() : UnmountedAmong(path, candidates, mountInfo);
}

QString UnmountedMountPointOn(const QString& folder)
{
    QString fstab, mountInfo;
    {
        std::lock_guard lock(g_mutex);
        fstab = g_fstabForTest;
        mountInfo = g_mountInfoForTest;
    }
    // The mount table only where the small fstab names a mount place on
    // the way: most folders have none but the root.
    const QByteArray path = QFile::encodeName(SystemPathOf(folder));
    const QByteArrayList candidates = CandidatesOn(path, ReadTable(fstab, "/etc/fstab"));
    if (candidates.isEmpty())
        return QString();
    return UnmountedAmong(path, candidates, ReadTable(mountInfo, "/proc/self/mountinfo"));
}

void SetMountTablesForTest(const QString& fstab, const QString& mountInfo)
{
    std::lock_guard lock(g_mutex);
    g_fstabForTest = fstab;
    g_mountInfoForTest = mountInfo;
}

int FolderWriteError(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    // As this process may: the effective user, not the real one.
    return ::faccessat(AT_FDCWD, native.constData(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

QString ToLocalPath(const QString& windowsPath)
{
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1String("./")))
        path.remove(0, 2);
    return path;
}

namespace {

QHash<QString, QString> g_redirected;

} // namespace

QString AppFilePlace(const QString& windowsRelativePath)
{
    return GetAppDirectory() + ToLocalPath(windowsRelativePath);
}

QString AppFilePath(const QString& windowsRelativePath)
{
    const QString path = AppFilePlace(windowsRelativePath);
    std::lock_guard lock(g_mutex);
    return g_redirected.value(path, path);
}

void RedirectDataFile(const QString& path, const QString& actual)
{
    std::lock_guard lock(g_mutex);
    if (actual.isEmpty())
        g_redirected.remove(path);
    else
        g_redirected.insert(path, actual);
}

} // namespace qf
