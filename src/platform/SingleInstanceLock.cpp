#include "platform/SingleInstanceLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf {

QString SingleInstanceLock::lockFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QString::fromLocal8Bit(runtime);
    // No session folder: a private one in the temporary folder ($TMPDIR or /tmp).
    const QString folder = QDir::tempPath() + QStringLiteral("/quillfast-%1").arg(getuid());
    const QByteArray native = QFile::encodeName(folder);
    mkdir(native.constData(), 0700);
    // Only a folder of our own that nobody else can write is safe to lock in.
    struct stat st {};
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()
        || (st.st_mode & 0077) != 0)
        return QString();
    return folder;
}

SingleInstanceLock::SingleInstanceLock(const QString& name)
{
    const QString folder = lockFolder();
    if (folder.isEmpty())
        return;
    QString fileName = name;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    m_path = folder + QLatin1Char('/') + fileName + QStringLiteral(".lock");
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    m_fd = fd;
}

SingleInstanceLock::~SingleInstanceLock()
{
    // Closing the descriptor releases the lock; the file stays for the next run.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace qf
