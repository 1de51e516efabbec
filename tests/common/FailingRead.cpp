#include "common/FailingRead.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_armed{false};
dev_t g_device = 0;
ino_t g_inode = 0;
off_t g_failAt = 0;
int g_error = EIO;

} // namespace

// Takes the place of the C library's read for the whole test program: the
// shared libraries (Qt's file engine) call this one.
extern "C" ssize_t read(int fd, void* data, size_t count)
{
    if (g_armed.load()) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_dev == g_device && info.st_ino == g_inode) {
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (at >= g_failAt) {
                errno = g_error;
                return -1;
            }
            if (at >= 0 && off_t(count) > g_failAt - at)
                count = size_t(g_failAt - at);
        }
    }
    return ::syscall(SYS_read, fd, data, count);
}

namespace qf::test {

FailingReads::FailingReads(const QString& path, qint64 offset, int error)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return;
    g_device = info.st_dev;
    g_inode = info.st_ino;
    g_failAt = off_t(offset);
    g_error = error;
    g_armed = true;
}

FailingReads::~FailingReads()
{
    g_armed = false;
}

} // namespace qf::test
