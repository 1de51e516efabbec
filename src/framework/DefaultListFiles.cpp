// The default list text file of every page: no header, each line '|' then
// each field of columns 1 to the last followed by '|', CR LF, GBK.
#include "framework/DefaultListFiles.h"

#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/ImportLoop.h"
#include "framework/ListHelpers.h"
#include "framework/PageTextFile.h"
#include "framework/ReadFileLine.h"
#include "framework/RosterLineCodec.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace {

const QString kCaption = QStringLiteral("提示");
const QString kTextFilter = QStringLiteral("Text Files (*.txt)|*.txt||");
const QString kFormatError = QStringLiteral("导入文件格式错误，导入失败！");

} // namespace

int CBaseDialog::ExportTxt(CListControl* list, QString name, int ask)
{
    if (!list)
        return 0;
    const QString path = ask ? qf::AskTextSavePath(this, name + qf::Clock::format("%Y%m%d")) : name;
    if (path.isEmpty())
        return 0;
    QString text;
    const int columns = list->GetColumnCount();
    for (int r = 0; r < list->GetItemCount(); ++r) {
        text += QLatin1Char('|');
        for (int c = 1; c < columns; ++c)
            text += qf::RemoveLineFeeds(list->GetItemText(r, c)) + QLatin1Char('|');
        text += QLatin1String("\r\n");
    }
    return WriteListText(path, text, ask != 0);
}

int CBaseDialog::WriteListText(const QString& path, const QString& text, bool chosen)
{
    bool encoded = false;
    const QByteArray bytes = qf::AnsiCodec::encode(text, &encoded);
    // A character GBK cannot hold is never written as '?': nothing is written.
    if (!encoded || !qf::FileSaver::save(path, bytes).ok)
        return 0;
    if (chosen)
        RememberListFile(path, qf::RememberedFile::Origin::SaveDialog, true);
    return 1;
}

int CBaseDialog::ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum)
{
    if (!list)
        return -2;
    const bool chosen = path.isEmpty();
    if (chosen) {
        path = qf::Prompt::instance().openFile(this, kTextFilter);
        if (path.isEmpty())
            return -1;
    }
    return qf::ImportListText(this, list, path, chosen, amountColumn, count, sum);
}

namespace qf {

int ImportListText(CBaseDialog* page, CListControl* list, const QString& path, bool tellUnreadable, int amountColumn,
                   QString* count, QString* sum, const ListLineForm& lineForm)
{
    if (!page || !list)
        return -2;
    Prompt& prompt = Prompt::instance();
    QFile file(path);
    if (!OpenRegularFile(file)) {
        // A file the user chose is never passed over in silence; the list,
        // its file and its flag stay as they were.
        if (tellUnreadable)
            prompt.message(page, qf::FileNotReadMessage(path), kCaption);
        return -2;
    }

    ListDocument detached;
    ListDocument& document = DocumentOfList(page, list, detached);
    // A file of another form is refused whole: the list gets back its rows, its file and its flag.
    const ListDocument::Snapshot before = document.TakeSnapshot();
    document.ImportBegins(path, RememberedFile::Origin::TextImport);

    const int columns = list->GetColumnCount();
    // Every line holds one field per list column after 序号, each closed by
    // '|': a '|' more or less would shift or lose a field.
    const RosterLineCodec codec(columns - 1, {columns});
    bool refusedWhole = false;
    bool limitReached = false;
    QString lateFormatMessage;
    QStringList fields;
    TextImport import;
    import.record = [&](const QString& read, int number, int lineNumber) {
        const QString line = lineForm ? lineForm(read) : read;
        const int linesBefore = number - 1;
        const RosterLineCodec::Fit fit = codec.Read(line, &fields);
        if (fit != RosterLineCodec::Fit::Ok && linesBefore < 2) {
            refusedWhole = true;
            return RecordVerdict::FormatError;
        }
        if (list->GetItemCount() >= kListImportRowLimit) {
            limitReached = true;
            return RecordVerdict::Stop;
        }
        if (fit != RosterLineCodec::Fit::Ok) {
            lateFormatMessage = RosterLineCodec::FitMessage(fit, linesBefore, lineNumber);
            return RecordVerdict::FormatError;
        }
        // Every field, an empty one too, so no field keeps the line before's value.
        page->SetImportField(0, QString());
        for (int i = 0; i < fields.size(); ++i)
            page->SetImportField(i + 1, fields.at(i));
        if (amountColumn != 0 && !page->ValidateForm(number, 1))
            return RecordVerdict::Refused;
        const int row = list->InsertItem(list->GetItemCount(), RowNumberAfterLast(list));
        list->SetCheck(row, true);
        page->FormToRow(row);
        return RecordVerdict::Taken;
    };
    const ImportOutcome outcome = ImportTextLines(file, import);

    if (refusedWhole) {
        document.Restore(before);
        prompt.message(page, kFormatError, kCaption);
        return -4;
    }
    // From here on the list holds the file, or the part of it read before the import stopped.
    document.ImportEnds(outcome.whole());
    page->RememberListFile(path, RememberedFile::Origin::TextImport, outcome.whole());
    if (outcome.tooLong) {
        prompt.message(page, ImportLineReader::LineErrorMessage(outcome.lineNumber), kCaption);
        return -4;
    }
    if (limitReached) {
        prompt.message(page, ListImportLimitMessage());
        return -5;
    }
    if (outcome.formatError) {
        prompt.message(page, lateFormatMessage, kCaption);
        return -4;
    }
    // Scrolled once: scrolling after every row lays the whole view out again each time.
    if (list->GetItemCount() > 0)
        list->EnsureVisible(list->GetItemCount() - 1);

    if (amountColumn != 0) {
        SumListColumn(sum, list, amountColumn, count);
        prompt.message(page, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(outcome.read).arg(outcome.taken),
                       kCaption);
    } else if (count) {
        *count = QString::number(outcome.taken);
    }
    return outcome.taken;
}

QString RowNumberAfterLast(const CListControl* list)
{
    const int last = list->GetItemCount() - 1;
    return QString::number(last < 0 ? 1 : list->GetItemText(last, 0).toInt() + 1);
}

} // namespace qf
