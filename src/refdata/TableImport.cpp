#include "refdata/TableImport.h"

#include "framework/WorkerProgress.h"
#include "platform/Prompt.h"
#include "refdata/CFileInputDlg.h"
#include "refdata/TableFileCheck.h"
#include "refdata/TableLoader.h"

#include <QFileInfo>

#include <memory>
#include <new>

namespace qf {

TableImportOutcome ImportTableFile(RefTable table, const QString& path, QWidget* owner, const QString& caption)
{
    const TableFileKind kind = table == RefTable::MemberCodes ? TableFileKind::MemberCodes : TableFileKind::Banks;
    QFileInfo info(path);
    const qint64 total = info.isFile() ? info.size() : 0;

    // The check and the copy run on a worker; the window's thread keeps the
    // progress box answering meanwhile. Nothing is replaced before the
    // worker has passed BeginChanges, which a standing cancel question holds.
    TableFileFault fault;
    SaveResult saved;
    QString written;
    bool replaced = false;
    const bool ran = RunBehindProgress(owner, caption, total, [&](WorkerProgress& progress) {
        try {
            QByteArray bytes;
            fault = ReadTableFile(kind, path, bytes, [&progress](qint64 done) {
                progress.Report(done);
                return !progress.Cancelled();
            });
            if (!fault.ok() || !progress.BeginChanges())
                return;
            saved = ReplaceTableFileAndReload(table, bytes);
            written = SavedText(QString()); // told on this thread only
            replaced = true;
        } catch (const std::bad_alloc&) {
            fault = {TableFileFault::TooLarge, 0, {}};
        }
    });

    TableImportOutcome outcome;
    outcome.replaced = replaced && saved.ok;
    outcome.written = written;
    if (!ran || fault.kind == TableFileFault::Cancelled)
        outcome.cancelled = true;
    else if (!fault.ok())
        outcome.reason = fault.Text();
    else if (!saved.ok)
        outcome.reason = saved.error;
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
    QString text = outcome.written.isEmpty() ? import.succeeded : outcome.written;
    if (!outcome.replaced) {
        text = import.failed;
        if (!outcome.reason.isEmpty())
            text += QLatin1Char('\n') + outcome.reason;
    }
    Prompt::instance().message(view, text, QStringLiteral("提示"));
    return true;
}

} // namespace qf
