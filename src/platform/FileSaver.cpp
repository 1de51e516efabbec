#include "platform/FileSaver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf {

namespace {

bool Denied(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) != 0
        && (errno == EACCES || errno == EPERM);
}

// Why a save file could not be opened: the folder that gets the temporary
// file, or the file it replaces, refuses this user.
bool AccessDenied(const QString& path)
{
    const QFileInfo target(path);
    if (QFileInfo(target.absolutePath()).isDir() && Denied(target.absolutePath(), W_OK | X_OK))
        return true;
    return target.exists() && Denied(target.absoluteFilePath(), W_OK);
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A save writes ".qfsave-" and eight letters beside its target: short
// enough for a folder that holds a name of 255 bytes, and a pattern no one
// else uses. Older saves named theirs after the target (".batch.txt.qfsave-"
// and six letters). A save in progress holds a lock on its temporary file.
const QString kTemporaryMark = QStringLiteral(".qfsave-");
constexpr int kTemporaryLetters = 8;
constexpr int kOlderTemporaryLetters = 6;

bool IsLetters(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
}

bool IsTemporaryName(const QString& name)
{
    if (!name.startsWith(QLatin1Char('.')))
        return false;
    if (name.size() == kTemporaryMark.size() + kTemporaryLetters && name.startsWith(kTemporaryMark))
        return IsLetters(QStringView(name).mid(kTemporaryMark.size()));
    const qsizetype mark = name.size() - kOlderTemporaryLetters - kTemporaryMark.size();
    return mark > 1 && QStringView(name).mid(mark, kTemporaryMark.size()) == kTemporaryMark
        && IsLetters(QStringView(name).mid(mark + kTemporaryMark.size()));
}

// Removes from the folder what killed saves left behind: temporary files of
// this user's that no live save holds. A save takes its lock before it
// trusts its file (see TemporaryFile::create), so a file removed here was
// never any save's.
void RemoveLeftovers(const QString& folder)
{
    const QStringList names = QDir(folder).entryList({QLatin1Char('*') + kTemporaryMark + QLatin1Char('*')},
                                                     QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!IsTemporaryName(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat info{};
        struct stat there{};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &there) == 0
            && there.st_ino == info.st_ino && there.st_dev == info.st_dev)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// The file a save replaces: a symbolic link is followed, so the link stays
// and the file it names gets the new content.
QString FinalPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

class TemporaryFile {
public:
    ~TemporaryFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_path.constData());
        }
    }

    // Made beside the target, exclusively, and locked while it is written.
    // A file that another save's clean-up removed before the lock was taken
    // is given up for a new one.
    bool create(const QString& folder, int& error)
    {
        const QString prefix = folder + QLatin1Char('/') + kTemporaryMark;
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString suffix;
            for (int i = 0; i < kTemporaryLetters; ++i) {
                const int n = int(QRandomGenerator::global()->bounded(52));
                suffix += QLatin1Char(char(n < 26 ? 'A' + n : 'a' + n - 26));
            }
            m_path = QFile::encodeName(prefix + suffix);
            // The mode as any new file gets it (the umask applies).
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (m_fd < 0) {
                if (errno != EEXIST) {
                    error = errno;
                    return false;
                }
                continue;
            }
            struct stat info{};
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(m_fd, &info) == 0 && info.st_nlink > 0)
                return true;
            ::close(m_fd); // the clean-up that holds it removes it
            m_fd = -1;
        }
        error = EEXIST;
        return false;
    }

    int fd() const { return m_fd; }

    // Everything on the disk, the file closed: what the file system reports
    // only now (a full disk on a network share) still fails the save.
    bool finish(int& error)
    {
        if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
            error = errno;
            return false;
        }
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            error = errno;
            ::unlink(m_path.constData());
            return false;
        }
        return true;
    }

    bool replace(const QString& target, int& error)
    {
        if (std::rename(m_path.constData(), QFile::encodeName(target).constData()) != 0) {
            error = errno;
            ::unlink(m_path.constData());
            return false;
        }
        return true;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
};

} // namespace

SaveResult FileSaver::save(const QString& path, const QByteArray& bytes)
{
    return save(path, [&bytes](QIODevice& out, QString& error) {
        if (out.write(bytes) != bytes.size()) {
            error = out.errorString();
            return false;
        }
        return true;
    });
}

SaveResult FileSaver::save(const QString& path, const Writer& writer)
{
    SaveResult result;
    const QString target = FinalPath(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QString fileName = targetInfo.fileName();
    if (fileName.isEmpty() || targetInfo.isDir()) {
        result.error = QStringLiteral("not a file name: %1").arg(path);
        return result;
    }
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing{};
    const bool replaces = ::stat(targetName.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    // A file this user may not write (mode 0444) is not replaced behind its
    // mode: the save fails as one into a folder it may not write.
    if (replaces && ::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        const int refusal = errno;
        result.error = ErrorText(refusal);
        result.accessDenied = refusal == EACCES || refusal == EPERM;
        return result;
    }
    RemoveLeftovers(folder);

    TemporaryFile temporary;
    int error = 0;
    if (!temporary.create(folder, error)) {
        result.error = ErrorText(error);
        result.accessDenied = AccessDenied(target);
        return result;
    }

    {
        QFile out;
        if (!out.open(temporary.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            result.error = out.errorString();
            return result;
        }
        QString reason;
        if (!writer(out, reason)) {
            result.error = reason.isEmpty() ? out.errorString() : reason;
            return result;
        }
        // What still sits in the buffer reaches the file only here: a full
        // disk must fail the save, never leave a short file in place.
        if (!out.flush() || out.error() != QFileDevice::NoError) {
            result.error = out.errorString();
            return result;
        }
    }
    // A file that is replaced keeps its owner and group where this process
    // may give them (root saving a user's file), and its permissions, set
    // last: a change of owner clears the set-id bits.
    if (replaces) {
        if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
            && ::fchown(temporary.fd(), existing.st_uid, existing.st_gid) != 0)
            ::fchown(temporary.fd(), uid_t(-1), existing.st_gid); // a group of this user's, at least
        ::fchmod(temporary.fd(), existing.st_mode & 07777);
    }
    if (!temporary.finish(error) || !temporary.replace(target, error)) {
        result.error = ErrorText(error);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace qf
