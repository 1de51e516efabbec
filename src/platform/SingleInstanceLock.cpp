#include "platform/SingleInstanceLock.h"

#include "platform/AppDirectory.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace qf {
namespace {

// A descriptor of the folder when it is safe to lock in: a folder, not a
// link to one, that this user owns, no other user may write (else another
// could take the lock file first and switch the check off, or on for good)
// and this user may. -1 with the reason otherwise. The checks are made on
// the opened folder, so nothing can be swapped in between.
int OpenPrivateFolder(const QString& folder, QString* reason)
{
    const QString shown = QDir::toNativeSeparators(folder);
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        const bool isLink = (error == ELOOP || error == ENOTDIR)
            && ::lstat(QFile::encodeName(folder).constData(), &link) == 0 && S_ISLNK(link.st_mode);
        *reason = QStringLiteral("%1：%2").arg(shown, isLink ? QStringLiteral("该文件夹是符号链接") : SystemErrorText(error));
        return -1;
    }
    struct stat st {};
    QString why;
    if (::fstat(fd, &st) != 0)
        why = SystemErrorText(errno);
    else if (st.st_uid != ::getuid())
        why = QStringLiteral("该文件夹属于其他用户");
    else if ((st.st_mode & 0022) != 0)
        why = QStringLiteral("其他用户可以写入该文件夹");
    else if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        why = SystemErrorText(errno);
    if (why.isEmpty())
        return fd;
    ::close(fd);
    *reason = QStringLiteral("%1：%2").arg(shown, why);
    return -1;
}

bool IsPrivateFolder(const QString& folder, QString* reason)
{
    const int fd = OpenPrivateFolder(folder, reason);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The user's home as the user database names it: the same in every session.
QString UserHome()
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/')
        return QFile::decodeName(found->pw_dir);
    return QDir::homePath();
}

// Opens the path and locks it for this process alone, without waiting:
// the descriptor, or -1 with heldElsewhere set when another holder has the
// lock, else with why nothing could be had (the path and the reason).
int OpenLocked(const QString& path, int flags, bool& heldElsewhere, QString& failure)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    heldElsewhere = fd >= 0 && error == EWOULDBLOCK;
    if (!heldElsewhere)
        failure = QStringLiteral("%1：%2").arg(QDir::toNativeSeparators(path), SystemErrorText(error));
    return -1;
}

} // namespace

QString SingleInstanceLock::PrepareFolder(const QString& folder, QString* reason)
{
    QString why;
    const QString path = QDir::cleanPath(folder);
    if (const int error = MakeFolder(QFileInfo(path).path(), true)) {
        // Name the folder where the making stopped: the deepest one there.
        QString stopped = QFileInfo(path).path();
        while (!QFileInfo(stopped).exists() && QFileInfo(stopped).path() != stopped)
            stopped = QFileInfo(stopped).path();
        why = QStringLiteral("无法在%1中新建文件夹：%2").arg(QDir::toNativeSeparators(stopped), SystemErrorText(error));
    } else {
        // Made for this user only; one already there must prove itself.
        const int made = ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 ? 0 : errno;
        if (made != 0 && made != EEXIST)
            why = QStringLiteral("无法新建文件夹%1：%2").arg(QDir::toNativeSeparators(path), SystemErrorText(made));
        else if (IsPrivateFolder(path, &why))
            return path;
    }
    if (reason)
        *reason = why;
    return QString();
}

QString SingleInstanceLock::lockFolder(QString* reason)
{
    QString why;
    QString folder;
    const QString forTests = qEnvironmentVariable("QUILLFAST_LOCK_DIR");
    if (!forTests.isEmpty()) {
        if (IsPrivateFolder(forTests, &why))
            folder = forTests;
    } else {
        // Named from the user database, never from $HOME, $XDG_RUNTIME_DIR
        // or $TMPDIR: a terminal, su, a remote login or a desktop session may
        // each say another folder, and each would then hold a lock of its own.
        folder = PrepareFolder(UserHome() + QStringLiteral("/.local/share/QuillfastTool/lock"), &why);
    }
    if (folder.isEmpty() && reason)
        *reason = why;
    return folder;
}

SingleInstanceLock::SingleInstanceLock(const QString& name)
{
    const QString folder = lockFolder(&m_failure);
    if (folder.isEmpty())
        return;
    QString fileName = name;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    m_path = folder + QLatin1Char('/') + fileName + QStringLiteral(".lock");
    m_fd = OpenLocked(m_path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, m_heldElsewhere, m_failure);
}

bool SingleInstanceLock::SetNote(const QString& note)
{
    if (m_fd < 0)
        return false;
    const QByteArray bytes = note.toUtf8();
    return ::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
}

QString SingleInstanceLock::note() const
{
    if (m_path.isEmpty())
        return QString();
    // Never more than a path; the file is the holder's, opened without
    // following a link put in its place.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QString();
    char buffer[4096];
    const ssize_t read = ::pread(fd, buffer, sizeof buffer, 0);
    ::close(fd);
    return read > 0 ? QString::fromUtf8(buffer, read) : QString();
}

SingleInstanceLock::~SingleInstanceLock()
{
    // Closing the descriptor releases the lock; the file stays for the next run.
    if (m_fd >= 0)
        ::close(m_fd);
}

DataFolderLock::DataFolderLock(const QString& folder)
    : m_folder(QDir::cleanPath(folder))
{
    // Opened for reading only: a folder any user of it may read can be
    // locked by each of them, and it is the folder's own lock they meet.
    m_fd = OpenLocked(m_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, m_heldElsewhere, m_failure);
}

DataFolderLock::~DataFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace qf
