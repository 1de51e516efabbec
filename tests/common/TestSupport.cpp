/*
 * Implements the scoped helpers declared in TestSupport.h, plus small file and path helpers. Each
 * of TempAppDirectory, ScopedFifo, DiskFull, ScopedEnv and NoRootFileRights changes one piece of
 * process or thread state in its constructor and puts it back in its destructor, so they nest with
 * the scopes that hold them.
 */
#include "common/TestSupport.h"

#include "platform/AppDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <linux/capability.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf::test {

TempAppDirectory::TempAppDirectory()
{
    // Throwing here comes before SetAppDirectory, so the program folder is left as it was.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    QDir(m_dir.path()).mkpath(QStringLiteral("system"));
    SetAppDirectory(m_dir.path());
}

TempAppDirectory::~TempAppDirectory()
{
    // Members are destroyed after this body runs, so the program folder is unset before m_dir
    // removes its files.
    SetAppDirectory(QString());
}

QString TempAppDirectory::path() const
{
    // The trailing '/' lets filePath join by plain concatenation: "system/a" becomes
    // "<dir>/system/a".
    return m_dir.path() + QLatin1Char('/');
}

QString TempAppDirectory::filePath(const QString& relative) const
{
    return path() + relative;
}

ScopedFifo::ScopedFifo(const QString& path) : m_path(QFile::encodeName(path))
{
    // When mkfifo fails (for example, the path already exists), no thread starts and made() is
    // false. The destructor then neither joins nor unlinks.
    m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    if (!m_made)
        return;
    // The watcher wakes every 10 seconds until the destructor sets m_finished. Each timeout tries
    // a non-blocking open for writing, which releases a reader stuck in open; after the close that
    // reader reads end-of-file.
    m_watch = std::thread([this] {
        std::unique_lock lock(m_mutex);
        while (!m_finished) {
            // wait_for may also wake spuriously; only a real timeout with m_finished still false
            // tries the open.
            if (m_done.wait_for(lock, std::chrono::seconds(10)) == std::cv_status::timeout && !m_finished) {
                // Succeeds only while a reader has it open, never blocks.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_waited = true;
                    ::close(fd);
                }
            }
        }
    });
}

ScopedFifo::~ScopedFifo()
{
    {
        // m_finished is set under the mutex so the watcher cannot check it, miss the notify and
        // sleep a full 10 seconds.
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
    if (m_watch.joinable())
        m_watch.join();
    // Only a FIFO this object made is removed, never a file that was already at the path.
    if (m_made)
        ::unlink(m_path.constData());
}

DiskFull::DiskFull(qint64 roomBytes)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("cannot read the file-size limit");
    // Only the soft limit is saved and changed; the hard limit stays where it was.
    m_oldSoft = limit.rlim_cur;
    // The write fails with EFBIG instead of the process being killed.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With the default roomBytes of 0, any write that extends a file fails.
    limit.rlim_cur = rlim_t(roomBytes);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("cannot set the file-size limit");
}

DiskFull::~DiskFull()
{
    rlimit limit{};
    // The current limits are read first so the hard limit is passed back unchanged.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_oldSoft);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_oldHandler);
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
{
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    // m_had tells an unset variable from one set to empty, which qgetenv alone cannot.
    if (m_had)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

namespace {

// The calling thread's capabilities (pid 0: this thread only).
bool ThreadCapabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the capability interface uses two 32-bit data words, hence the array of two.
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

NoRootFileRights::NoRootFileRights()
{
    __user_cap_data_struct data[2]{};
    // When reading fails, nothing changes and m_dropped stays false, so the destructor does
    // nothing.
    if (!ThreadCapabilities(data, false))
        return;
    m_savedEffective[0] = data[0].effective;
    m_savedEffective[1] = data[1].effective;
    // Capability n is bit n % 32 of word n / 32; capability 33, for instance, would be bit 1 of
    // data[1]. Only the effective set is cleared, and permitted is kept, so the destructor can
    // raise them again.
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    m_dropped = ThreadCapabilities(data, true);
}

NoRootFileRights::~NoRootFileRights()
{
    __user_cap_data_struct data[2]{};
    // The current sets are read back so permitted and inheritable are written as they now stand.
    if (!m_dropped || !ThreadCapabilities(data, false))
        return;
    data[0].effective = m_savedEffective[0];
    data[1].effective = m_savedEffective[1];
    ThreadCapabilities(data, true);
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives the same empty result as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write throws, as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

QString FixturePath(const QString& name)
{
    // QF_FIXTURES_DIR must be a string literal, since it is joined to "/" at compile time.
    return QStringLiteral(QF_FIXTURES_DIR "/") + name;
}

QString ScreenshotPath(const QString& name)
{
    return QStringLiteral(QF_SCREENSHOT_DIR "/") + name;
}

bool SaveScreenshot(const QImage& image, const QString& name)
{
    const QString path = ScreenshotPath(name);
    // The parent folder is made first, so a name may contain subfolders.
    return QDir().mkpath(QFileInfo(path).path()) && image.save(path);
}

} // namespace qf::test
