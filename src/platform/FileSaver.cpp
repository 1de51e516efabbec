#include "platform/FileSaver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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
    return ::access(QFile::encodeName(path).constData(), mode) != 0 && (errno == EACCES || errno == EPERM);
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

// The temporary files of a save are named after the target (".batch.txt.qfsave-"
// and six letters) beside it, so a rename puts them in place, and a save
// killed half-way leaves a name that the next save of that file recognises.
const QString kTemporaryMark = QStringLiteral(".qfsave-");

QString TemporaryPrefix(const QString& fileName)
{
    return QLatin1Char('.') + fileName + kTemporaryMark;
}

// Removes what killed saves of this file left behind. A save in progress
// holds a lock on its temporary file; one whose process died holds none.
void RemoveLeftovers(const QString& folder, const QString& fileName)
{
    const QString prefix = TemporaryPrefix(fileName);
    const QStringList names = QDir(folder).entryList({prefix + QStringLiteral("??????")},
                                                     QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        // The filter reads '[' in a file name as a wildcard: the name itself decides.
        if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info{};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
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

    // Made beside the target, exclusively, locked while it is written.
    bool create(const QString& folder, const QString& fileName, int& error)
    {
        const QString prefix = folder + QLatin1Char('/') + TemporaryPrefix(fileName);
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString suffix;
            for (int i = 0; i < 6; ++i) {
                const int n = int(QRandomGenerator::global()->bounded(52));
                suffix += QLatin1Char(char(n < 26 ? 'A' + n : 'a' + n - 26));
            }
            m_path = QFile::encodeName(prefix + suffix);
            // The mode as any new file gets it (the umask applies).
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                ::flock(m_fd, LOCK_EX | LOCK_NB);
                return true;
            }
            if (errno != EEXIST) {
                error = errno;
                return false;
            }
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
    RemoveLeftovers(folder, fileName);

    TemporaryFile temporary;
    int error = 0;
    if (!temporary.create(folder, fileName, error)) {
        result.error = ErrorText(error);
        result.accessDenied = AccessDenied(target);
        return result;
    }
    // A file that is replaced keeps its permissions.
    struct stat existing{};
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(temporary.fd(), existing.st_mode & 07777);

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
    if (!temporary.finish(error) || !temporary.replace(target, error)) {
        result.error = ErrorText(error);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace qf
