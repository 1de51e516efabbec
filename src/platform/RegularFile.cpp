#include "platform/RegularFile.h"

#include "platform/SystemError.h"

#include <QFile>

#include <algorithm>
#include <new>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf {

namespace {

// The descriptor when it is open on a regular file, made blocking again;
// otherwise it is closed and -1 returned (errno EINVAL for anything but a
// regular file).
int KeepRegularFile(int fd)
{
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

int OpenRegularFileDescriptor(const QString& path, int extraFlags)
{
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; it is taken
    // off again once the file is known to be regular.
    return KeepRegularFile(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extraFlags));
}

int CreateRegularFileDescriptor(const QString& path, mode_t mode)
{
    // Emptied only once it is known to be a regular file: a FIFO without a
    // reader fails the open at once (ENXIO), one with a reader the check.
    const int fd = KeepRegularFile(::open(QFile::encodeName(path).constData(),
                                          O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, mode));
    if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool SomethingElseThanAFileAt(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool NothingAt(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT;
}

QString OpenFailureText(int error)
{
    return error == EINVAL ? NotRegularFileText() : SystemErrorText(error);
}

bool OpenRegularFile(QFile& file)
{
    const int fd = OpenRegularFileDescriptor(file.fileName());
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

qint64 ReadChecked(QIODevice& device, char* data, qint64 max, int* error)
{
    errno = 0;
    const qint64 read = device.read(data, max);
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (read >= 0 && !(file && file->error() == QFileDevice::ReadError))
        return read;
    // The system's reason, taken before anything else may change it.
    *error = errno != 0 ? errno : EIO;
    return -1;
}

bool ReadWholeFile(QIODevice& device, QByteArray& bytes, int* error, qint64 limit)
{
    constexpr qint64 kChunk = 1 << 20;
    bytes.clear();
    try {
        // One block of the size the file says it has: a file larger than
        // memory fails here, before anything is read
        const qint64 expected = device.isSequential() ? 0 : device.size() - device.pos();
        // (and room for the read that finds its end).
        bytes.reserve(qsizetype(std::max<qint64>(0, limit >= 0 ? std::min(expected, limit) : expected) + kChunk));
        for (;;) {
            const qint64 want = limit >= 0 ? std::min(kChunk, limit - bytes.size()) : kChunk;
            if (want <= 0)
                return true;
            const qsizetype held = bytes.size();
            bytes.resize(held + want);
            const qint64 read = ReadChecked(device, bytes.data() + held, want, error);
            bytes.resize(held + std::max<qint64>(read, 0));
            if (read < 0) {
                bytes = QByteArray();
                return false;
            }
            if (read == 0)
                return true;
        }
    } catch (const std::bad_alloc&) {
        bytes = QByteArray();
        *error = ENOMEM;
        return false;
    }
}

} // namespace qf
