#include "refdata/TableImport.h"

#include "framework/CProgressDlg.h"
#include "framework/ProgressRun.h"
#include "platform/ManualResetEvent.h"
#include "platform/Prompt.h"
#include "refdata/CFileInputDlg.h"
#include "refdata/TableFileCheck.h"
#include "refdata/TableLoader.h"

#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace qf {
namespace {

// One import as its worker carries it out: the check of the picked file,
// then, when it passed and was not cancelled, the replacement.
struct ImportRun {
    std::atomic<qint64> done{0};
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    TableFileFault fault;
    SaveResult saved;
    bool replaced = false;
};

void RunImport(ImportRun& run, RefTable table, TableFileKind kind, const QString& path)
{
    try {
        QByteArray bytes;
        run.fault = ReadTableFile(kind, path, bytes, [&run](qint64 done) {
            run.done = done;
            return !run.cancelled;
        });
        if (run.fault.ok() && !run.cancelled) {
            run.saved = ReplaceTableFileAndReload(table, bytes);
            run.replaced = true;
        }
    } catch (const std::bad_alloc&) {
        run.fault = {TableFileFault::TooLarge, 0, {}};
    }
    std::lock_guard lock(run.mutex);
    run.finished = true;
    run.ended.notify_all();
}

} // namespace

TableImportOutcome ImportTableFile(RefTable table, const QString& path, QWidget* owner, const QString& caption)
{
    const TableFileKind kind = table == RefTable::MemberCodes ? TableFileKind::MemberCodes : TableFileKind::Banks;
    QFileInfo info(path);
    const qint64 total = info.isFile() ? info.size() : 0;

    // The check and the copy run on a worker; the window's thread keeps the
    // progress box answering meanwhile.
    ImportRun run;
    std::thread worker([&run, table, kind, path] { RunImport(run, table, kind, path); });
    CProgressDlg box(owner);
    ManualResetEvent cancel;
    ProgressRun progress(box, cancel);
    progress.Begin(caption);
    bool asking = true;
    for (;;) {
        {
            std::unique_lock lock(run.mutex);
            if (run.ended.wait_for(lock, std::chrono::milliseconds(10), [&run] { return run.finished; }))
                break;
        }
        if (asking && !progress.Step(run.done, total)) {
            run.cancelled = true;
            asking = false;
        }
    }
    worker.join();
    progress.Finish();

    TableImportOutcome outcome;
    outcome.replaced = run.replaced && run.saved.ok;
    if (run.fault.kind == TableFileFault::Cancelled || (run.cancelled && !run.replaced))
        outcome.cancelled = true;
    else if (!run.fault.ok())
        outcome.reason = run.fault.Text();
    else if (!run.saved.ok)
        outcome.reason = run.saved.error;
    return outcome;
}

bool OnTableImportCommand(int command, QWidget* view)
{
    struct Import {
        RefTable table;
        QString succeeded;
        QString failed;
    };
    std::unique_ptr<CTableFileInputDlg> dialog;
    Import import;
    if (command == 32788) {
        dialog = std::make_unique<CFileInputDlg>(view);
        import = {RefTable::Banks, QStringLiteral("导入联行号文件成功"), QStringLiteral("导入联行号文件失败")};
    } else if (command == 32882) {
        dialog = std::make_unique<CFileNewInputDlg>(view);
        import = {RefTable::MemberCodes, QStringLiteral("导入供应链会员代码文件成功"),
                  QStringLiteral("导入供应链会员代码文件失败")};
    } else {
        return false;
    }
    if (dialog->exec() != QDialog::Accepted)
        return true;
    const QString path = dialog->GetFilePath();
    const QString caption = dialog->windowTitle();
    dialog.reset();

    // A file that is no table of its kind is refused whole: the old file and
    // the loaded table stay. One that passes replaces the file whole or not
    // at all, and the tables of that file load again.
    const TableImportOutcome outcome = ImportTableFile(import.table, path, view, caption);
    if (outcome.cancelled)
        return true;
    QString text = import.succeeded;
    if (!outcome.replaced) {
        text = import.failed;
        if (!outcome.reason.isEmpty())
            text += QLatin1Char('\n') + outcome.reason;
    }
    Prompt::instance().message(view, text, QStringLiteral("提示"));
    return true;
}

} // namespace qf
