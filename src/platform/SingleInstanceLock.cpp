#include "platform/SingleInstanceLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf {
namespace {

// Only a folder of the user's own that nobody else can write is safe to
// lock in, and only one the user can write is sure to hold the lock file.
bool IsPrivateFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()
           && (st.st_mode & 0077) == 0 && ::faccessat(AT_FDCWD, native.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

QString SingleInstanceLock::lockFolder()
{
    const QString forTests = qEnvironmentVariable("QUILLFAST_LOCK_DIR");
    if (!forTests.isEmpty())
        return IsPrivateFolder(forTests) ? forTests : QString();
    // Named from the user id, never from $XDG_RUNTIME_DIR or $TMPDIR: a
    // terminal, a remote login or a desktop session may each say another
    // folder, and each would then hold a lock of its own.
    const QString runtime = QStringLiteral("/run/user/%1").arg(getuid());
    if (IsPrivateFolder(runtime))
        return runtime;
    const QString folder = QStringLiteral("/tmp/quillfast-%1").arg(getuid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return IsPrivateFolder(folder) ? folder : QString();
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
