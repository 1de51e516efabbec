#include "platform/AppDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <mutex>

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
        // Copy under a temporary name first, so a copy cut short never
        // stands in for a table at the next start.
        const QString partial = destination + QStringLiteral(".seeding");
        QFile::remove(partial);
        if (!target.mkpath(QFileInfo(relative).path()) || !QFile::copy(source, partial)
            || !QFile::rename(partial, destination)) {
            QFile::remove(partial);
            failed << destination;
            continue;
        }
        // The defaults beside the program may be read-only; the user's copy
        // must not be.
        QFile(destination).setPermissions(QFile(destination).permissions() | QFileDevice::WriteOwner);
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

QString AppFilePath(const QString& windowsRelativePath)
{
    return GetAppDirectory() + ToLocalPath(windowsRelativePath);
}

} // namespace qf
