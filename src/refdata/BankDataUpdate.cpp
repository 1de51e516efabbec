#include "refdata/BankDataUpdate.h"

#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/FileSaver.h"
#include "platform/SystemError.h"
#include "refdata/TableFileCheck.h"
#include "refdata/ZipArchive.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace qf {

class UpdateRelay : public QObject {
public:
    explicit UpdateRelay(QObject* target) : m_target(target) {}

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != WM_UPDATE_PROGRESS && e->type() != WM_UPDATE_RESULT)
            return QObject::event(e);
        if (m_target)
            QCoreApplication::sendEvent(m_target, e);
        return true;
    }

private:
    QPointer<QObject> m_target;
};

namespace {

constexpr qsizetype kMaxProfileValue = 255;
const QString kUpgradeSection = QStringLiteral("upgrade_address");
// The one file of the folder whose name is `name` whatever its case; empty,
// with the reason for the user, when there is none, more than one, or
// something else than a file of that name.
QString FindTableFile(const QString& folder, const QString& name, QString& reason)
{
    QString found;
    int items = 0;
    bool notAFile = false;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System
                                   | QDir::NoDotAndDotDot);
    for (const QFileInfo& item : entries) {
        if (item.fileName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        ++items;
        notAFile = notAFile || !item.isFile() || item.isSymLink();
        found = item.absoluteFilePath();
    }
    if (items == 1 && !notAFile)
        return found;
    reason = items == 0 ? QStringLiteral("更新包中没有%1").arg(name)
        : items > 1     ? QStringLiteral("更新包中有多个%1").arg(name)
                        : name + QStringLiteral("：") + NotRegularFileText();
    return QString();
}

// The update's own folder in system/ (beside the tables, so that every move
// into place is a rename): ".update-XXXXXX" while it is filled, renamed to
// ".install-XXXXXX" once it holds both checked tables, which is the moment
// the update is decided. A start finds an unfinished one by those names:
// it completes an ".install-" one (each table still in it takes its
// place) and removes an ".update-" one (the tables are untouched). It is
// locked for as long as its update runs, so no start takes it meanwhile.
const QString kStagingPrefix = QStringLiteral(".update-");
const QString kDecidedPrefix = QStringLiteral(".install-");

class UpdateFolder {
public:
    explicit UpdateFolder(const QString& system) : m_system(system)
    {
        QByteArray pattern = QFile::encodeName(system + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX"));
        if (!::mkdtemp(pattern.data()))
            return;
        m_path = QFile::decodeName(pattern);
        m_fd = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0) {
            m_error = errno;
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            remove();
        }
    }
    ~UpdateFolder()
    {
        if (!m_keep)
            remove();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UpdateFolder(const UpdateFolder&) = delete;
    UpdateFolder& operator=(const UpdateFolder&) = delete;

    bool made() const { return m_fd >= 0; }
    int error() const { return m_error; }
    QString path() const { return m_path; }
    QString file(const QString& name) const { return m_path + QLatin1Char('/') + name; }

    // Decides the update, or takes the decision back: renames the folder
    // to its other name. 0 or the system's error, once the rename is on the
    // disk.
    int decide(bool decided)
    {
        const QString& from = decided ? kStagingPrefix : kDecidedPrefix;
        const QString& to = decided ? kDecidedPrefix : kStagingPrefix;
        QString renamed = m_path;
        renamed.replace(renamed.lastIndexOf(from), from.size(), to);
        if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(renamed).constData()) != 0)
            return errno;
        m_path = renamed;
        m_decided = decided;
        return FileSaver::SyncFolder(m_system);
    }
    // Left for the next start to complete.
    void keep() { m_keep = true; }

private:
    // A decided folder is undecided first, in one step: removed file by
    // file, it could leave one table for the next start to place.
    void remove()
    {
        if (m_decided && decide(false) != 0 && m_decided)
            return;
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
        m_path.clear();
    }

    QString m_system;
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_decided = false;
    bool m_keep = false;
};

// One table taking its place in system/, with the old file kept aside in
// the update's folder until both tables are in.
struct TableSwap {
    QString name;
    QString target;
    bool hadOld = false;
    bool placed = false;
};

QString OldName(const TableSwap& swap)
{
    return swap.name + QStringLiteral(".old");
}

bool KeepOldAside(TableSwap& swap, const UpdateFolder& folder)
{
    swap.hadOld = QFileInfo::exists(swap.target) || QFileInfo(swap.target).isSymLink();
    if (!swap.hadOld)
        return true;
    const QString backup = folder.file(OldName(swap));
    return ::link(QFile::encodeName(swap.target).constData(), QFile::encodeName(backup).constData()) == 0
        || QFile::copy(swap.target, backup);
}

// Takes a placed table out again, into the update's folder, and puts the
// old one back. At every instant in between the folder holds the new table
// or the old one holds its place, so a start completes the update or finds
// it undone.
bool PutOldBack(TableSwap& swap, const UpdateFolder& folder)
{
    if (!swap.placed)
        return true;
    if (FileSaver::MoveIntoPlace(swap.target, folder.file(swap.name)) != 0)
        return false;
    swap.placed = false;
    return !swap.hadOld || FileSaver::MoveIntoPlace(folder.file(OldName(swap)), swap.target) == 0;
}

// The system's reason for a failed file operation, when errno holds one the
// user can act on; empty otherwise.
QString FileSystemReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    case EPERM:
    case EIO:
        return SystemErrorText(error);
    default:
        return QString();
    }
}

const QString kTableNames[2] = {QStringLiteral("cardbin.txt"), QStringLiteral("roleid.txt")};

// Unpacks the archive into the update's folder, checks the two tables and
// moves each, synced, to its own name there; false, with why not in
// `reason`, when the archive does not pass.
bool StageTables(const QString& archive, const UpdateFolder& folder, TableSwap (&swaps)[2], QString& reason)
{
    UnzipLimits limits;
    limits.maxTotalBytes = quint64(2 * kMaxTableFileBytes);
    const QString unpacked = folder.file(QStringLiteral("unpacked"));
    errno = 0;
    if (UnzipToFolder(archive, unpacked, limits) != 1) {
        reason = FileSystemReason(errno);
        if (reason.isEmpty())
            reason = QStringLiteral("更新包不是有效的压缩文件");
        return false;
    }

    const TableFileKind kinds[2] = {TableFileKind::CardBins, TableFileKind::Banks};
    QString fresh[2];
    for (int i = 0; i < 2; ++i) {
        fresh[i] = FindTableFile(unpacked, kTableNames[i], reason);
        if (fresh[i].isEmpty())
            return false;
        QByteArray bytes;
        const TableFileFault fault = ReadTableFile(kinds[i], fresh[i], bytes);
        if (!fault.ok()) {
            reason = kTableNames[i] + QStringLiteral("：") + fault.Text();
            return false;
        }
        swaps[i].name = kTableNames[i];
        swaps[i].target = GetAppDirectory() + QStringLiteral("system/") + kTableNames[i];
    }
    for (int i = 0; i < 2; ++i) {
        if (const int error = FileSaver::MoveIntoPlace(fresh[i], folder.file(kTableNames[i]))) {
            reason = SystemErrorText(error);
            return false;
        }
    }
    return true;
}

std::mutex g_stageHookMutex;
std::function<void(UpdateStage)> g_stageHook;

void RunStageHook(UpdateStage stage)
{
    std::function<void(UpdateStage)> hook;
    {
        std::lock_guard lock(g_stageHookMutex);
        hook = g_stageHook;
    }
    if (hook)
        hook(stage);
}

// The update workers still known, for the stop at exit.
struct WorkerRegistry {
    std::mutex mutex;
    std::list<std::unique_ptr<UpdateWorker>> workers;
};

WorkerRegistry& Workers()
{
    static auto* registry = new WorkerRegistry();
    return *registry;
}

} // namespace

class UpdateWorker {
public:
    explicit UpdateWorker(const std::shared_ptr<CUpdateTask>& task)
        : m_task(task), m_thread([this, owned = std::shared_ptr<CUpdateTask>(task)]() mutable {
              RunUpdate(owned);
              // The task goes now, not when the worker is joined.
              owned.reset();
              m_finished = true;
          })
    {
    }
    ~UpdateWorker()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    UpdateWorker(const UpdateWorker&) = delete;
    UpdateWorker& operator=(const UpdateWorker&) = delete;

    bool finished() const { return m_finished; }
    void stop()
    {
        if (const auto task = m_task.lock())
            task->Stop();
    }

private:
    std::weak_ptr<CUpdateTask> m_task;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

QString ReadPrivateProfileString(const QString& path, const QString& section, const QString& key)
{
    QFile file(path);
    if (!qf::OpenRegularFile(file))
        return QString();
    const QString text = AnsiCodec::decode(file.readAll());
    bool inSection = false;
    bool sectionSeen = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Only the first section of that name is read.
            if (sectionSeen)
                return QString();
            qsizetype end = line.indexOf(QLatin1Char(']'));
            if (end < 0)
                end = line.size();
            inSection = line.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            sectionSeen = inSection;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed().left(kMaxProfileValue).toString();
    }
    return QString();
}

QString UpdateSettingsFilePath()
{
    return GetAppDirectory() + QStringLiteral("system/config.ini");
}

int ReadUpgradeAddress(QString& port, QString& host, QString& path)
{
    const QString file = UpdateSettingsFilePath();
    host = ReadPrivateProfileString(file, kUpgradeSection, QStringLiteral("URI"));
    port = ReadPrivateProfileString(file, kUpgradeSection, QStringLiteral("PORT"));
    path = ReadPrivateProfileString(file, kUpgradeSection, QStringLiteral("URIPath"));
    return host.isEmpty() || port.isEmpty() || path.isEmpty() ? 0 : 1;
}

int DecimalValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}

int InstallBankData(const QString& archive, QString& reason)
{
    reason.clear();
    UpdateFolder folder(GetAppDirectory() + QStringLiteral("system"));
    if (!folder.made()) {
        reason = SystemErrorText(folder.error() != 0 ? folder.error() : errno);
        return -1;
    }
    TableSwap swaps[2];
    if (!StageTables(archive, folder, swaps, reason))
        return -1;
    const auto fail = [&reason](int error) {
        reason = SystemErrorText(error);
        return -1;
    };
    for (TableSwap& swap : swaps)
        if (!KeepOldAside(swap, folder))
            return fail(errno);
    // Both tables (synced as they were moved in) and the folder's entries on
    // the disk before the update is decided.
    if (const int error = FileSaver::SyncFolder(folder.path()))
        return fail(error);
    RunStageHook(UpdateStage::Staged);
    if (const int error = folder.decide(true))
        return fail(error);

    int error = 0;
    for (TableSwap& swap : swaps) {
        error = FileSaver::MoveIntoPlace(folder.file(swap.name), swap.target);
        if (error != 0)
            break;
        // A copy read from an earlier update's folder gives way to it.
        RedirectDataFile(swap.target, QString());
        swap.placed = true;
        RunStageHook(UpdateStage::TablePlaced);
    }
    if (error == 0)
        error = FileSaver::SyncFolder(GetAppDirectory() + QStringLiteral("system"));
    if (error == 0)
        return 0;
    // Undone table by table (then undecided as the folder goes): a table
    // that cannot go back leaves the update decided, for the next start to
    // complete.
    for (TableSwap& swap : swaps) {
        if (!PutOldBack(swap, folder)) {
            folder.keep();
            break;
        }
    }
    return fail(error);
}

namespace {

// Whether the name is one that mkdtemp or mkstemps made of the pattern
// prefix + "XXXXXX" + suffix.
bool MadeName(QStringView name, QStringView prefix, QStringView suffix)
{
    constexpr qsizetype kMarks = 6;
    if (name.size() != prefix.size() + kMarks + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QStringView marks = name.mid(prefix.size(), kMarks);
    return std::all_of(marks.begin(), marks.end(), [](QChar c) {
        return c.unicode() < 128 && std::isalnum(c.unicode());
    });
}

} // namespace

QString FinishInterruptedUpdates()
{
    const QString system = GetAppDirectory() + QStringLiteral("system");
    const int writeError = FolderWriteError(system);
    QString unfinished;
    // Read from their places again, unless they still cannot take them.
    for (const QString& table : kTableNames)
        RedirectDataFile(system + QLatin1Char('/') + table, QString());
    // Listed whole and picked by MadeName: name filters would compile a
    // pattern each, on every start, for a folder that rarely holds any.
    const QStringList names =
        QDir(system).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = system + QLatin1Char('/') + name;
        if (writeError != 0 && !MadeName(name, kDecidedPrefix, QString()))
            continue;
        if (MadeName(name, QStringLiteral("etransfer-"), QStringLiteral(".tmp"))) {
            FileSaver::RemoveIfLeftover(path);
            continue;
        }
        if (!MadeName(name, kStagingPrefix, QString()) && !MadeName(name, kDecidedPrefix, QString()))
            continue;
        // Only a real folder that no running update holds.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            bool placed = false;
            bool complete = true;
            if (name.startsWith(kDecidedPrefix)) {
                for (const QString& table : kTableNames) {
                    const QFileInfo fresh(path + QLatin1Char('/') + table);
                    if (!fresh.exists())
                        continue;
                    const QString target = system + QLatin1Char('/') + table;
                    const int error =
                        writeError != 0 ? writeError : FileSaver::MoveIntoPlace(fresh.filePath(), target);
                    placed = placed || error == 0;
                    complete = complete && error == 0;
                    if (error != 0) {
                        RedirectDataFile(target, fresh.filePath());
                        unfinished = SystemErrorText(error);
                    }
                }
            }
            // Every table placed for good before the folder goes.
            if (complete && (!placed || FileSaver::SyncFolder(system) == 0))
                QDir(path).removeRecursively();
        }
        ::close(fd);
    }
    return unfinished;
}

QString CUpdateTask::DefaultHost()
{
    return QStringLiteral("localhost");
}

CUpdateTask::CUpdateTask(QObject* dialog, const void* document)
    : m_strHost(DefaultHost()), m_pDialog(dialog), m_pDocument(document),
      m_relay(new UpdateRelay(dialog), [](UpdateRelay* relay) { relay->deleteLater(); }),
      m_downloader(m_relay.get())
{
}

CUpdateTask::~CUpdateTask() = default;

QString CUpdateTask::FailureReason() const
{
    std::lock_guard lock(m_stateMutex);
    return m_failureReason;
}

void CUpdateTask::SetFailureReason(const QString& reason)
{
    std::lock_guard lock(m_stateMutex);
    m_failureReason = reason;
}

void CUpdateTask::PostResult(int code)
{
    QCoreApplication::postEvent(m_relay.get(), new PageMessageEvent(WM_UPDATE_RESULT, 0, code));
}

void CUpdateTask::Stop()
{
    {
        std::lock_guard lock(m_stateMutex);
        m_stopped = true;
        m_held = false;
    }
    m_stateChanged.notify_all();
    m_downloader.Stop();
}

bool CUpdateTask::Hold()
{
    std::lock_guard lock(m_stateMutex);
    if (m_installing)
        return false;
    m_held = true;
    m_downloader.Hold();
    return true;
}

void CUpdateTask::Resume()
{
    {
        std::lock_guard lock(m_stateMutex);
        m_held = false;
    }
    m_stateChanged.notify_all();
    m_downloader.Resume();
}

bool CUpdateTask::BeginInstall()
{
    std::unique_lock lock(m_stateMutex);
    m_stateChanged.wait(lock, [this] { return !m_held || m_stopped; });
    if (m_stopped)
        return false;
    m_installing = true;
    return true;
}

void SetUpdateStageHook(std::function<void(UpdateStage)> hook)
{
    std::lock_guard lock(g_stageHookMutex);
    g_stageHook = std::move(hook);
}

int RunUpdate(const std::shared_ptr<CUpdateTask>& task)
{
    CHttpDownloader& downloader = task->m_downloader;
    int result = 0;
    // The address goes to the download as the settings hold it: its
    // "http://" or "https://" decides whether the download uses TLS.
    if (downloader.Open(task->m_strHost, task->m_nPort) < 0)
        result = -1;
    else if (downloader.SendRequest(task->m_nPort, task->m_strPath) < 0)
        result = -2;
    else if (downloader.ReceiveResponse() < 0)
        result = -3;
    else if (downloader.DownloadToFile() < 0) {
        result = -4;
        task->SetFailureReason(downloader.FailureReason());
    }
    else {
        RunStageHook(UpdateStage::Downloaded);
        // A cancel answered while the archive was arriving or just after
        // it holds: nothing is installed then.
        if (task->BeginInstall()) {
            RunStageHook(UpdateStage::Installing);
            QString reason;
            result = InstallBankData(downloader.DownloadedFile(), reason);
            task->SetFailureReason(reason);
        } else {
            result = -4;
        }
    }
    // The download is this update's own file: whatever became of it, it goes.
    downloader.DiscardDownload();
    task->PostResult(result);
    return result;
}

UpdateWorker* StartUpdateWorker(const std::shared_ptr<CUpdateTask>& task)
{
    WorkerRegistry& registry = Workers();
    std::lock_guard lock(registry.mutex);
    registry.workers.remove_if([](const std::unique_ptr<UpdateWorker>& worker) {
        return worker->finished();
    });
    registry.workers.push_back(std::make_unique<UpdateWorker>(task));
    return registry.workers.back().get();
}

void StopUpdateWorkers()
{
    WorkerRegistry& registry = Workers();
    std::list<std::unique_ptr<UpdateWorker>> workers;
    {
        std::lock_guard lock(registry.mutex);
        workers.swap(registry.workers);
    }
    QCoreApplication* app = QCoreApplication::instance();
    const bool guiThread = app && QThread::currentThread() == app->thread();
    for (const auto& worker : workers) {
        worker->stop();
        // A step under way (connecting, a message the worker shows) ends
        // first; the GUI thread keeps serving the worker meanwhile.
        while (!worker->finished()) {
            if (guiThread)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    workers.clear();
}

} // namespace qf
