#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

class QImage;

// Failed comparisons of texts print the text itself (UTF-8), not its bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace qf::test {

// A fresh program folder (with system/ in it) that GetAppDirectory points at
// for the life of the object.
class TempAppDirectory {
public:
    TempAppDirectory();
    ~TempAppDirectory();
    TempAppDirectory(const TempAppDirectory&) = delete;
    TempAppDirectory& operator=(const TempAppDirectory&) = delete;

    QString path() const; // with a trailing '/'
    QString filePath(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

// Sets (or, with an empty value, removes) an environment variable for the
// life of a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

// A FIFO made at path for the life of the object. Should a reader still
// wait on it after a few seconds, it is let go (the FIFO is opened for
// writing and closed, so the reader sees an empty file) and waited() tells:
// the test fails instead of hanging.
class ScopedFifo {
public:
    explicit ScopedFifo(const QString& path);
    ~ScopedFifo();
    ScopedFifo(const ScopedFifo&) = delete;
    ScopedFifo& operator=(const ScopedFifo&) = delete;

    bool made() const { return m_made; }
    bool waited() const { return m_waited; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_waited{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watch;
};

// Makes every file this process writes stop growing past roomBytes, the way
// a full disk stops it, for the life of a scope: a write beyond fails with an
// error, for any user and on any file system. Files already larger are not
// touched; only what is written past the limit fails.
class DiskFull {
public:
    explicit DiskFull(qint64 roomBytes = 0);
    ~DiskFull();
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    unsigned long long m_oldSoft = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// For the life of a scope, the calling thread meets file modes as an
// ordinary user does: root's rights to read, write and search past them are
// set aside, and given back after. A test run as root then sees a read-only
// or unsearchable folder fail as it fails for the clerk. A thread started
// meanwhile lacks them too, for its whole life; a program the test starts
// has them again.
class NoRootFileRights {
public:
    NoRootFileRights();
    ~NoRootFileRights();
    NoRootFileRights(const NoRootFileRights&) = delete;
    NoRootFileRights& operator=(const NoRootFileRights&) = delete;

private:
    unsigned m_savedEffective[2] = {0, 0};
    bool m_dropped = false;
};

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
// A fixture file under tests/fixtures/.
QString FixturePath(const QString& name);

// Where a test keeps a screenshot for people to look at: a folder of the
// build, so runs of different builds never overwrite each other's pictures.
QString ScreenshotPath(const QString& name);
// Saves the image there; false when it could not be written.
bool SaveScreenshot(const QImage& image, const QString& name);

} // namespace qf::test
