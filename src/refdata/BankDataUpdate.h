#pragma once

#include "framework/ShellLink.h"
#include "refdata/CHttpDownloader.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The worker's result, in lParam, posted to the update dialog: 0 installed,
// -1 to -4 the failing download step, -1 also a refused archive.
constexpr QEvent::Type WM_UPDATE_RESULT = static_cast<QEvent::Type>(kWmUser + 103);

namespace qf {

// A value of a Windows-style settings file read the way the system reads
// them: section and key without regard to case, the first match wins, the
// value trimmed and cut to 255 characters, ',' and '%' taken as written.
// Empty when the file, the section or the key is missing.
QString ReadPrivateProfileString(const QString& path, const QString& section,
                                 const QString& key);

// system/config.ini in the data folder: the update server's address.
QString UpdateSettingsFilePath();

// Reads "URI", "PORT" and "URIPath" of section "upgrade_address"; 0 when
// any of them is empty, else 1.
int ReadUpgradeAddress(QString& port, QString& host, QString& path);

// The decimal number at the start of the text (blanks and a sign allowed
// before it), 0 when there is none; the way the port text becomes a number.
int DecimalValue(const QString& text);

// Installs a downloaded archive into system/: it must hold cardbin.txt and
// roleid.txt, each passing the check of its kind (TableFileCheck.h);
// nothing else is taken from it. Both tables are replaced, or neither,
// whenever the program is killed: what a kill leaves unfinished the next
// start completes or undoes (FinishInterruptedUpdates). 0 once both are on
// the disk, or -1 with `reason` saying why for the user (the table and its
// first bad line, or the system's reason: a full disk, a read-only folder).
// The archive is left where it is; the tables are not reloaded here.
int InstallBankData(const QString& archive, QString& reason);

// For the start, before a table is read: completes an installation killed
// once it was decided, removes the folder of one killed before, and
// removes what a killed download left in system/ (files and folders no
// running update holds). An installation that cannot be completed (system/
// cannot be written, a table cannot take its place) is left for the next
// start, and each of its tables still in its folder is read from there
// meanwhile (RedirectDataFile), so the program runs on the two tables of
// that one update: the system's reason is returned then, else an empty
// text. Nothing is written or removed in a system/ that cannot be written.
QString FinishInterruptedUpdates();

class UpdateRelay;

// The address of one update and the download that fetches it. The worker
// and the dialog share it: it lives until both are done with it.
class CUpdateTask {
public:
    // The host the task has before the settings set theirs.
    static QString DefaultHost();

    // dialog receives the progress and the result (on the GUI thread, for as
    // long as it exists); document is kept for the caller.
    CUpdateTask(QObject* dialog, const void* document);
    ~CUpdateTask();
    CUpdateTask(const CUpdateTask&) = delete;
    CUpdateTask& operator=(const CUpdateTask&) = delete;

    void SetHost(const QString& host) { m_strHost = host; }
    void SetPath(const QString& path) { m_strPath = path; }
    void SetPort(const QString& decimalPort) { m_nPort = DecimalValue(decimalPort); }

    // Any thread: stop the download before its next chunk, and never
    // install what it brought; hold it before its next chunk, or before the
    // installation, until Resume. Hold is false when the installation has
    // already begun: it is too late to cancel then.
    void Stop();
    bool Hold();
    void Resume();
    // The worker, once the archive is in: waits while the task is held; true
    // when the archive may be installed (from then on Hold is refused),
    // false when the update was stopped.
    bool BeginInstall();

    // The worker's message to the dialog.
    void PostResult(int code);
    // Why the installation failed, for the user; empty when it did not.
    QString FailureReason() const;
    void SetFailureReason(const QString& reason);

    QString m_strHost;
    int m_nPort = 8080;
    QString m_strPath = QStringLiteral("/eweb/etransfer.zip");
    QObject* m_pDialog;
    const void* m_pDocument;
    // Lives on the GUI thread and forwards to the dialog while it exists, so
    // that a worker never posts to a dialog that has gone. The downloader
    // reports its progress here too.
    std::unique_ptr<UpdateRelay, void (*)(UpdateRelay*)> m_relay;
    CHttpDownloader m_downloader;

private:
    mutable std::mutex m_stateMutex;
    QString m_failureReason;
    std::condition_variable m_stateChanged;
    bool m_held = false;
    bool m_stopped = false;
    bool m_installing = false;
};

// Tests only: called on the worker once the download is complete (before a
// cancel can still stop the installation) and once the installation has
// begun; by the installation once both tables are ready beside the old
// ones, and after each table has taken its place; empty for none.
enum class UpdateStage { Downloaded, Installing, Staged, TablePlaced };
void SetUpdateStageHook(std::function<void(UpdateStage)> hook);

// The worker's body: download the archive and install it. Returns the
// result code it also posts to the dialog.
int RunUpdate(const std::shared_ptr<CUpdateTask>& task);

// Starts RunUpdate on a worker thread of its own. The thread holds the task
// until it ends; StopUpdateWorkers stops and joins every worker still there.
class UpdateWorker;
UpdateWorker* StartUpdateWorker(const std::shared_ptr<CUpdateTask>& task);
// Stops every running update and waits for its worker, serving the GUI
// thread's events meanwhile (a worker may be showing a message).
void StopUpdateWorkers();

} // namespace qf
