#include "platform/FileSaver.h"

#include "platform/Prompt.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace qf {

namespace {

std::atomic<bool> g_forceNamedTemporary{false};
thread_local QString t_lastFailure;
thread_local QString t_lastDiskError;
thread_local bool t_diskErrorTold = false;

std::mutex g_recorderMutex;
std::function<void(FileSaver::DiskStep, const QString&)> g_recorder;
std::function<int(const QString&)> g_folderSyncHook;

void Record(FileSaver::DiskStep step, const QString& what)
{
    std::function<void(FileSaver::DiskStep, const QString&)> recorder;
    {
        const std::lock_guard lock(g_recorderMutex);
        recorder = g_recorder;
    }
    if (recorder)
        recorder(step, what);
}

// Tries at a free temporary name before a save gives up: with six random
// letters or digits, only saves that keep their names (running) take any.
constexpr int kNameTries = 64;
// Not a system error: no free temporary name was found.
constexpr int kAllNamesHeld = -1;

// Why a save failed, from the system's error or the one above.
QString SaveErrorText(int error)
{
    if (error == kAllNamesHeld)
        return QStringLiteral("此文件的另一次保存正在进行，请稍后再试");
    return SystemErrorText(error);
}

constexpr char kTemporaryTag[] = ".qf-tmp-";
constexpr int kRandomLetters = 6;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// What every temporary name of the target's file begins with: "." + its
// name, cut at a character's start so the whole name stays within 255
// bytes, + ".qf-tmp-".
QByteArray TemporaryPrefix(const QByteArray& fileName)
{
    constexpr qsizetype kMostBytes = 255;
    const qsizetype room = kMostBytes - 1 - qsizetype(sizeof kTemporaryTag - 1) - kRandomLetters;
    qsizetype length = std::min(fileName.size(), room);
    while (length > 0 && length < fileName.size() && (uchar(fileName.at(length)) & 0xC0) == 0x80)
        --length;
    return '.' + fileName.left(length) + kTemporaryTag;
}

// From the system's source on each call: processes forked from one program
// share no sequence.
QByteArray RandomTemporaryName(const QByteArray& prefix)
{
    QByteArray name = prefix;
    quint64 random = QRandomGenerator::system()->generate64();
    for (int i = 0; i < kRandomLetters; ++i) {
        name += kLetters[random % (sizeof kLetters - 1)];
        random /= sizeof kLetters - 1;
    }
    return name;
}

// Whether `name` is one of the temporary names that begin with `prefix`:
// exactly six letters or digits after it.
bool IsTemporaryName(const char* name, const QByteArray& prefix)
{
    if (std::strlen(name) != std::size_t(prefix.size() + kRandomLetters)
        || std::strncmp(name, prefix.constData(), std::size_t(prefix.size())) != 0)
        return false;
    for (const char* letter = name + prefix.size(); *letter; ++letter)
        if (!std::strchr(kLetters, *letter))
            return false;
    return true;
}

// Whether the error of a sync says only that this file system keeps no
// cache to sync (a pseudo file system, one mounted read-only).
bool NothingToSync(int error)
{
    return error == EINVAL || error == EROFS || error == ENOTSUP;
}

// The folder's entries on the disk. A folder the user may write but not
// read cannot be opened to be synced: its whole file system is, then.
// 0, or the system's error.
int SyncFolderAt(int folder, int fileOnIt, const QString& path)
{
    std::function<int(const QString&)> hook;
    {
        const std::lock_guard lock(g_recorderMutex);
        hook = g_folderSyncHook;
    }
    if (hook)
        if (const int error = hook(path))
            return error;
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = 0;
    if (fd >= 0) {
        if (::fsync(fd) != 0)
            error = errno;
        ::close(fd);
    } else if (errno != EACCES || fileOnIt < 0 || ::syncfs(fileOnIt) != 0) {
        error = errno;
    }
    if (error != 0 && !NothingToSync(error))
        return error;
    Record(FileSaver::DiskStep::FolderSynced, path);
    return 0;
}

bool Denied(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) != 0
        && (errno == EACCES || errno == EPERM);
}

// Why a save file could not be made: the folder that gets the temporary
// file, or the file it replaces, refuses this user.
bool AccessDenied(const QString& path)
{
    const QFileInfo target(path);
    if (QFileInfo(target.absolutePath()).isDir() && Denied(target.absolutePath(), W_OK | X_OK))
        return true;
    return target.exists() && Denied(target.absoluteFilePath(), W_OK);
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

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// Whether the name in the folder still names the open file.
bool Names(int folder, const char* name, int fd)
{
    struct stat there{};
    struct stat held{};
    return ::fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0
        && SameFile(there, held);
}

// Removes the file at `name` in the folder when a killed save left it: a
// regular file with one name that no save holds locked. Only a save makes
// a file under a temporary name, and every save holds its temporary's lock
// from the moment it has the name until it is gone (checking after it took the lock that no other
// save removed the name meanwhile). So an unlocked one is a killed save's,
// whatever the file system keeps of its mode. The lock is taken before the
// name is looked at again, so a file that took the name meanwhile stays.
bool RemoveLeftover(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat info{};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && Names(folder, name, fd))
        removed = ::unlinkat(folder, name, 0) == 0;
    ::close(fd);
    return removed;
}

// Removes what killed saves of one file left in the folder: its names that
// begin with `prefix`. A folder the user may not list keeps them.
void RemoveLeftovers(int folder, const QByteArray& prefix)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return;
    }
    QList<QByteArray> found;
    while (const dirent* entry = ::readdir(listing))
        if (IsTemporaryName(entry->d_name, prefix))
            found << QByteArray(entry->d_name);
    ::closedir(listing);
    for (const QByteArray& name : found)
        RemoveLeftover(folder, name.constData());
}

// The save's own buffered writer on the temporary file: what fails is told
// with the system's reason in the user's language. It may seek (a ZIP
// writer goes back to complete its headers).
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    // Writes what is still buffered; false (with the reason set) when the
    // file did not take it all.
    bool flushBuffer()
    {
        qsizetype done = 0;
        while (done < m_buffer.size()) {
            const ssize_t written = ::pwrite(m_fd, m_buffer.constData() + done, std::size_t(m_buffer.size() - done),
                                             off_t(m_bufferStart + done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                fail(written < 0 ? errno : ENOSPC);
                return false;
            }
            done += written;
        }
        m_bufferStart += m_buffer.size();
        // What went through may be secret (a private key): it is not left
        // in freed memory.
        ::explicit_bzero(m_buffer.data(), std::size_t(m_buffer.size()));
        m_buffer.clear();
        return m_error == 0;
    }

    int error() const { return m_error; }
    void fail(int error)
    {
        if (m_error == 0) {
            m_error = error;
            setErrorString(SystemErrorText(error));
        }
    }

    bool seek(qint64 pos) override
    {
        if (!flushBuffer())
            return false;
        m_bufferStart = pos;
        return QIODevice::seek(pos);
    }

    qint64 size() const override
    {
        struct stat info{};
        const qint64 onDisk = ::fstat(m_fd, &info) == 0 ? qint64(info.st_size) : 0;
        return std::max(onDisk, m_bufferStart + qint64(m_buffer.size()));
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_error != 0)
            return -1;
        m_buffer.append(data, qsizetype(size));
        if (m_buffer.size() >= kBufferBytes && !flushBuffer())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype kBufferBytes = 256 * 1024;
    int m_fd;
    int m_error = 0;
    qint64 m_bufferStart = 0; // where in the file the buffered bytes go
    QByteArray m_buffer;
};

// The temporary file of one save. It is locked from the moment it exists
// until it has replaced its target (or is removed), so no other save takes
// it for a leftover.
class TemporaryFile {
public:
    TemporaryFile(int folder, const QString& target, const QByteArray& fileName)
        : m_folder(folder), m_target(target), m_prefix(TemporaryPrefix(fileName))
    {
    }
    ~TemporaryFile()
    {
        if (m_fd < 0)
            return;
        if (!m_name.isEmpty())
            ::unlinkat(m_folder, m_name.constData(), 0);
        ::close(m_fd);
    }

    // Nameless where the file system allows, else under a temporary name of
    // its target; what killed saves of the target left under such names is
    // removed first, on that road only (a nameless temporary leaves none, so
    // no save lists its folder there). `mode` is the mode it is made with (the umask and a
    // default ACL apply): the replaced file's, so its content is never
    // open to more people, not even while it is written.
    bool create(mode_t mode, int& error)
    {
        if (!g_forceNamedTemporary.load()) {
            m_fd = ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (m_fd >= 0)
                return lockNew(error);
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                error = errno;
                return false;
            }
        }
        RemoveLeftovers(m_folder, m_prefix);
        for (int attempt = 0; attempt < kNameTries; ++attempt) {
            const QByteArray name = RandomTemporaryName(m_prefix);
            m_fd = ::openat(m_folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (m_fd < 0 && errno == EEXIST)
                continue;
            if (m_fd < 0) {
                error = errno;
                return false;
            }
            if (!lockNew(error))
                return false;
            // Until the lock was taken another save of the target could take
            // the file for a leftover: if the name went, another is tried.
            if (!Names(m_folder, name.constData(), m_fd)) {
                ::close(m_fd);
                m_fd = -1;
                continue;
            }
            m_name = name;
            return true;
        }
        error = kAllNamesHeld;
        return false;
    }

    int fd() const { return m_fd; }
    mode_t newFileMode() const { return m_newMode; }

    // Everything on the disk: what the file system reports only now (a full
    // disk on a network share) still fails the save.
    bool sync(int& error)
    {
        if (::fsync(m_fd) != 0 && !NothingToSync(errno)) {
            error = errno;
            return false;
        }
        Record(FileSaver::DiskStep::FileSynced, m_target);
        return true;
    }

    // Gives the file its mode, then puts it in the target's place while it
    // is still held: the file at the target's name never has another mode.
    // With `newOnly` a file at the target's name stays (EEXIST). False when
    // the target's name does not hold the new file; once it does, what the
    // disk reports after (the folder's sync) goes to `diskError`.
    bool replace(const QByteArray& target, mode_t mode, bool newOnly, int& error, int& diskError)
    {
        ::fchmod(m_fd, mode);
        if (newOnly ? !placeNew(target, error) : !placeOver(target, error))
            return false;
        Record(FileSaver::DiskStep::Renamed, m_target);
        diskError = SyncFolderAt(m_folder, m_fd, QFileInfo(m_target).absolutePath());
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR && diskError == 0)
            diskError = errno;
        return true;
    }

private:
    bool placeOver(const QByteArray& target, int& error)
    {
        return (!m_name.isEmpty() || link(error)) && rename(target, 0, error);
    }

    // The file takes the target's name only where none stands: a nameless
    // one is linked there, a named one renamed without replacing.
    bool placeNew(const QByteArray& target, int& error)
    {
        if (m_name.isEmpty()) {
            if (linkTo(target.constData()) != 0) {
                error = errno;
                return false;
            }
            return true;
        }
        if (rename(target, RENAME_NOREPLACE, error) || error != EINVAL)
            return error == 0;
        // A file system that cannot refuse in the rename itself: the data
        // folder's lock keeps other runs of the program away meanwhile.
        struct stat there{};
        if (::fstatat(m_folder, target.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            error = EEXIST;
            return false;
        }
        return rename(target, 0, error);
    }

    // The named file takes the target's name (`flags` of renameat2).
    bool rename(const QByteArray& target, unsigned flags, int& error)
    {
        if (::renameat2(m_folder, m_name.constData(), m_folder, target.constData(), flags) != 0) {
            error = errno;
            return false;
        }
        error = 0;
        m_name.clear();
        return true;
    }

    // Takes the lock of a file just made, and learns the mode a new file
    // gets here.
    bool lockNew(int& error)
    {
        struct stat info{};
        if (::flock(m_fd, LOCK_EX) != 0 || ::fstat(m_fd, &info) != 0) {
            error = errno;
            return false;
        }
        m_newMode = info.st_mode & 07777;
        return true;
    }

    // Gives the nameless file the name; 0, or -1 with errno set.
    int linkTo(const char* name)
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        int linked = ::linkat(AT_FDCWD, self.constData(), m_folder, name, AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) // no /proc: the call that needs the capability
            linked = ::linkat(m_fd, "", m_folder, name, AT_EMPTY_PATH);
        return linked;
    }

    // The nameless file gets a temporary name of its target, only for the
    // instant before the rename.
    bool link(int& error)
    {
        RemoveLeftovers(m_folder, m_prefix);
        for (int attempt = 0; attempt < kNameTries; ++attempt) {
            const QByteArray name = RandomTemporaryName(m_prefix);
            if (linkTo(name.constData()) == 0) {
                m_name = name;
                return true;
            }
            if (errno != EEXIST) {
                error = errno;
                return false;
            }
        }
        error = kAllNamesHeld;
        return false;
    }

    int m_folder;
    QString m_target; // the path, for the record of the steps
    QByteArray m_prefix; // what the target's temporary names begin with
    QByteArray m_name; // empty while the file has none
    int m_fd = -1;
    mode_t m_newMode = 0644;
};

// The replaced file's extended attributes (its ACL among them) go to the
// new one, each where this process may set it; an ACL that the folder gave
// the new file and the old one had not is taken off again.
void CopyAttributes(const QByteArray& from, int to)
{
    const ssize_t size = ::llistxattr(from.constData(), nullptr, 0);
    QByteArray names(size > 0 ? size : 0, '\0');
    const ssize_t got = size > 0 ? ::llistxattr(from.constData(), names.data(), std::size_t(size)) : 0;
    bool hasAcl = false;
    for (const QByteArray& name : names.left(got > 0 ? got : 0).split('\0')) {
        if (name.isEmpty())
            continue;
        hasAcl = hasAcl || name == "system.posix_acl_access";
        const ssize_t length = ::lgetxattr(from.constData(), name.constData(), nullptr, 0);
        if (length < 0)
            continue;
        QByteArray value(length, '\0');
        const ssize_t read = ::lgetxattr(from.constData(), name.constData(), value.data(), std::size_t(length));
        if (read >= 0)
            ::fsetxattr(to, name.constData(), value.constData(), std::size_t(read), 0);
    }
    if (!hasAcl)
        ::fremovexattr(to, "system.posix_acl_access");
}

// The target's folder, held while the save names its files in it; opened
// only as a path, so a folder the user may write but not list will do.
class Folder {
public:
    explicit Folder(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~Folder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// How a save puts its file in place.
struct Placing {
    bool newOnly = false; // only where no file stands
    mode_t newMode = 0666; // a new file's, before the umask
};

SaveResult SaveThrough(const QString& path, const FileSaver::Writer& writer, const Placing& placing);

SaveResult Failure(const QString& reason, bool accessDenied = false)
{
    SaveResult result;
    result.error = reason;
    result.accessDenied = accessDenied;
    return result;
}

} // namespace

void FileSaver::RemoveLeftoversOf(const QString& file)
{
    const QFileInfo target(FinalPath(file));
    const Folder folder(target.absolutePath());
    if (folder.fd() >= 0)
        qf::RemoveLeftovers(folder.fd(), TemporaryPrefix(QFile::encodeName(target.fileName())));
}

bool FileSaver::RemoveIfLeftover(const QString& path)
{
    const QFileInfo file(path);
    const Folder folder(file.absolutePath());
    return folder.fd() >= 0 && RemoveLeftover(folder.fd(), QFile::encodeName(file.fileName()).constData());
}

int FileSaver::SyncFolder(const QString& folder)
{
    const Folder opened(folder);
    return opened.fd() < 0 ? errno : SyncFolderAt(opened.fd(), -1, QFileInfo(folder).absoluteFilePath());
}

int FileSaver::MoveIntoPlace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    // A symbolic link (a table kept aside as it was) has no data to sync.
    const int fd = ::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno != ELOOP)
        return errno;
    if (fd >= 0) {
        const int error = ::fsync(fd) != 0 && !NothingToSync(errno) ? errno : 0;
        ::close(fd);
        if (error != 0)
            return error;
    }
    Record(DiskStep::FileSynced, QFileInfo(to).absoluteFilePath());
    if (::rename(source.constData(), QFile::encodeName(to).constData()) != 0)
        return errno;
    Record(DiskStep::Renamed, QFileInfo(to).absoluteFilePath());
    return 0;
}

QString FileSaver::TakeFailure()
{
    return std::exchange(t_lastFailure, QString());
}

void FileSaver::ForgetFailure()
{
    t_lastFailure.clear();
    t_lastDiskError.clear();
}

QString SaveFailureReason(const QString& path, const SaveResult& result)
{
    return QStringLiteral("无法保存文件%1：%2").arg(path, result.error);
}

QString SaveFailedText(const QString& text)
{
    const QString failure = FileSaver::TakeFailure();
    return failure.isEmpty() ? text : text + QStringLiteral("\n\n") + failure;
}

QString SavedText(const QString& text)
{
    if (t_lastDiskError.isEmpty())
        return text;
    return std::exchange(t_diskErrorTold, true) ? QString() : t_lastDiskError;
}

bool TellSaved(QWidget* parent, const QString& text, const QString& caption)
{
    const QString told = SavedText(text);
    if (told.isEmpty())
        return false;
    Prompt::instance().message(parent, told, caption);
    return true;
}

void FileSaver::ForceNamedTemporary(bool force)
{
    g_forceNamedTemporary.store(force);
}

void FileSaver::SetDiskStepRecorder(std::function<void(DiskStep, const QString&)> recorder)
{
    const std::lock_guard lock(g_recorderMutex);
    g_recorder = std::move(recorder);
}

void FileSaver::SetFolderSyncHook(std::function<int(const QString&)> hook)
{
    const std::lock_guard lock(g_recorderMutex);
    g_folderSyncHook = std::move(hook);
}

namespace {

FileSaver::Writer WriterOf(const QByteArray& bytes)
{
    return [&bytes](QIODevice& out, QString& error) {
        if (out.write(bytes) != bytes.size()) {
            error = out.errorString();
            return false;
        }
        return true;
    };
}

SaveResult Told(const QString& path, SaveResult result)
{
    t_lastFailure = result.ok ? QString() : SaveFailureReason(path, result);
    t_lastDiskError = result.diskError.isEmpty()
        ? QString()
        : QStringLiteral("文件%1已写入，但磁盘报告错误（%2），请检查磁盘或U盘后重新保存").arg(path, result.diskError);
    t_diskErrorTold = false;
    return result;
}

} // namespace

SaveResult FileSaver::save(const QString& path, const QByteArray& bytes)
{
    return save(path, WriterOf(bytes));
}

SaveResult FileSaver::save(const QString& path, const Writer& writer)
{
    return Told(path, SaveThrough(path, writer, Placing{}));
}

SaveResult FileSaver::saveNew(const QString& path, const QByteArray& bytes, unsigned mode)
{
    return Told(path, SaveThrough(path, WriterOf(bytes), Placing{true, mode_t(mode & 0777)}));
}

namespace {

SaveResult SaveThrough(const QString& path, const FileSaver::Writer& writer, const Placing& placing)
{
    // Whatever stands at the path must be a regular file (a link to one
    // included) or nothing: a FIFO, socket, device or link loop stays.
    struct stat existing{};
    bool replaces = false;
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0) {
        if (placing.newOnly) {
            SaveResult result = Failure(SystemErrorText(EEXIST));
            result.exists = true;
            return result;
        }
        if (!S_ISREG(existing.st_mode))
            return Failure(NotRegularFileText());
        replaces = true;
    } else if (errno != ENOENT) {
        return Failure(SystemErrorText(errno), errno == EACCES || errno == EPERM);
    }
    const QString target = FinalPath(path);
    const QFileInfo targetInfo(target);
    const QByteArray fileName = QFile::encodeName(targetInfo.fileName());
    if (fileName.isEmpty())
        return Failure(SystemErrorText(EISDIR));
    const QByteArray targetPath = QFile::encodeName(target);
    // A file this user may not write (mode 0444) is not replaced behind its
    // mode: the save fails as one into a folder it may not write.
    if (replaces && ::faccessat(AT_FDCWD, targetPath.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return Failure(SystemErrorText(errno), errno == EACCES || errno == EPERM);

    const Folder folder(targetInfo.absolutePath());
    if (folder.fd() < 0)
        return Failure(SystemErrorText(errno), AccessDenied(target));
    TemporaryFile temporary(folder.fd(), targetInfo.absoluteFilePath(), fileName);
    int error = 0;
    if (!temporary.create(replaces ? existing.st_mode & 0777 : placing.newMode, error))
        return Failure(SaveErrorText(error), error != kAllNamesHeld && AccessDenied(target));

    {
        DescriptorDevice out(temporary.fd());
        QString reason;
        if (!writer(out, reason)) {
            if (reason.isEmpty())
                reason = out.error() != 0 ? out.errorString() : QStringLiteral("写入文件失败");
            return Failure(reason);
        }
        // What still sits in the buffer reaches the file only here: a full
        // disk must fail the save, never leave a short file in place.
        if (!out.flushBuffer())
            return Failure(out.errorString());
    }
    // A file that is replaced keeps its owner and group where this process
    // may give them (root saving a user's file), its attributes, and its
    // permissions, set last: a change of owner clears the set-id bits.
    mode_t mode = temporary.newFileMode();
    if (replaces) {
        if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
            && ::fchown(temporary.fd(), existing.st_uid, existing.st_gid) != 0)
            ::fchown(temporary.fd(), uid_t(-1), existing.st_gid); // a group of this user's, at least
        CopyAttributes(targetPath, temporary.fd());
        mode = existing.st_mode & 07777;
    }
    int diskError = 0;
    if (!temporary.sync(error) || !temporary.replace(fileName, mode, placing.newOnly, error, diskError)) {
        SaveResult result = Failure(SaveErrorText(error));
        result.exists = placing.newOnly && error == EEXIST;
        return result;
    }
    SaveResult result;
    result.ok = true;
    if (diskError != 0)
        result.diskError = SystemErrorText(diskError);
    return result;
}

} // namespace

} // namespace qf
