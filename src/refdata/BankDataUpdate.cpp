#include "refdata/BankDataUpdate.h"

#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/SystemError.h"
#include "refdata/TableFileCheck.h"
#include "refdata/ZipArchive.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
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
const QString kCardBinName = QStringLiteral("cardbin.txt");
const QString kBankTableName = QStringLiteral("roleid.txt");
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

bool SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

bool RenameFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData())
        == 0;
}

// One table taking its place in system/, with the old file kept aside until
// both tables are in.
struct TableSwap {
    QString fresh;
    QString target;
    QString backup;
    bool hadOld = false;
    bool placed = false;
};

bool KeepOldAside(TableSwap& swap)
{
    swap.hadOld = QFileInfo::exists(swap.target) || QFileInfo(swap.target).isSymLink();
    if (!swap.hadOld)
        return true;
    return ::link(QFile::encodeName(swap.target).constData(),
                  QFile::encodeName(swap.backup).constData())
        == 0
        || QFile::copy(swap.target, swap.backup);
}

void PutOldBack(const TableSwap& swap)
{
    if (!swap.placed)
        return;
    if (swap.hadOld)
        RenameFile(swap.backup, swap.target);
    else
        QFile::remove(swap.target);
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

// Unpacks the archive into the staging folder and checks the two tables;
// the fresh files in `swaps` on success, else why not in `reason`.
bool StageTables(const QString& archive, const QString& staging, TableSwap (&swaps)[2], QString& reason)
{
    UnzipLimits limits;
    limits.maxTotalBytes = quint64(2 * kMaxTableFileBytes);
    const QString unpacked = staging + QStringLiteral("/unpacked");
    errno = 0;
    if (UnzipToFolder(archive, unpacked, limits) != 1) {
        reason = FileSystemReason(errno);
        if (reason.isEmpty())
            reason = QStringLiteral("更新包不是有效的压缩文件");
        return false;
    }

    const QString names[2] = {kCardBinName, kBankTableName};
    const TableFileKind kinds[2] = {TableFileKind::CardBins, TableFileKind::Banks};
    for (int i = 0; i < 2; ++i) {
        const QString fresh = FindTableFile(unpacked, names[i], reason);
        if (fresh.isEmpty())
            return false;
        QByteArray bytes;
        const TableFileFault fault = ReadTableFile(kinds[i], fresh, bytes);
        if (!fault.ok()) {
            reason = names[i] + QStringLiteral("：") + fault.Text();
            return false;
        }
        if (!SyncFile(fresh)) {
            reason = SystemErrorText(errno);
            return false;
        }
        swaps[i].fresh = fresh;
        swaps[i].target = GetAppDirectory() + QStringLiteral("system/") + names[i];
        swaps[i].backup = staging + QLatin1Char('/') + names[i] + QStringLiteral(".old");
    }
    return true;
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
    const QString system = GetAppDirectory() + QStringLiteral("system");
    // Beside the tables, so that every move into place is a rename.
    QTemporaryDir staging(system + QStringLiteral("/.update-XXXXXX"));
    if (!staging.isValid()) {
        reason = SystemErrorText(errno);
        return -1;
    }
    TableSwap swaps[2];
    if (!StageTables(archive, staging.path(), swaps, reason))
        return -1;

    bool ok = true;
    for (TableSwap& swap : swaps) {
        ok = KeepOldAside(swap) && RenameFile(swap.fresh, swap.target);
        if (!ok) {
            reason = SystemErrorText(errno);
            break;
        }
        swap.placed = true;
    }
    if (!ok) {
        for (const TableSwap& swap : swaps)
            PutOldBack(swap);
        return -1;
    }
    return 0;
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

namespace {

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

} // namespace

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
