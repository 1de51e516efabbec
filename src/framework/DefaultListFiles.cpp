// The default list text file of every page: no header, each line '|' then
// each field of columns 1 to the last followed by '|', CR LF, GBK.
#include "framework/DefaultListFiles.h"

#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/FieldTable.h"
#include "framework/ImportLoop.h"
#include "framework/ListHelpers.h"
#include "framework/PageTextFile.h"
#include "framework/UnsavedQuestion.h"
#include "framework/ReadFileLine.h"
#include "framework/RosterLineCodec.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/Clock.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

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
        return ask ? -1 : 0; // a dialog the clerk cancelled failed nothing
    const QByteArray bytes = qf::ListFileLines(Document(), list, [](const QStringList& row) {
        QString line = QStringLiteral("|");
        for (qsizetype c = 1; c < row.size(); ++c)
            line += qf::RemoveLineFeeds(row.at(c)) + QLatin1Char('|');
        return line;
    });
    return WriteListText(path, bytes, ask != 0);
}

int CBaseDialog::WriteListText(const QString& path, const QByteArray& bytes, bool chosen)
{
    // A character GBK cannot hold is never written as '?': nothing is
    // written, and no earlier save's reason is told for it.
    qf::FileSaver::ForgetFailure();
    if (bytes.isNull() || !qf::FileSaver::save(path, bytes).ok)
        return 0;
    qf::TellSaved(this, QString());
    if (chosen)
        RememberListFile(path, qf::RememberedFile::Origin::SaveDialog, 0);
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

namespace {

// The program's own rosters lie in the data folder's system/ (the payer
// chooser reads one there). Any other file comes from outside.
TextSource SourceOfListFile(const QString& path)
{
    const QString own = QFileInfo(GetAppDirectory() + QStringLiteral("system")).canonicalFilePath();
    return !own.isEmpty() && QFileInfo(path).canonicalPath() == own ? TextSource::Own : TextSource::Outside;
}

} // namespace

const FieldTable& ListImportFields(const CBaseDialog* page, int columns, FieldTable& plain)
{
    if (const FieldTable* own = page->ListFields())
        return *own;
    QList<FieldColumn> texts;
    for (int c = 1; c < columns; ++c)
        texts << FieldColumn(QString(), 100, c - 1);
    plain = FieldTable(std::move(texts));
    return plain;
}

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

    ListDocument& document = page->Document();
    // The list shows the rows a search found: the file's rows join the list
    // and are what the search view shows then.
    const bool joining = document.SearchShown() && list->Model() == document.Found();
    if (!joining && list->Model() != document.Rows())
        return -2; // no list of the page's
    // Rows joining a search's view are put back from here; an import into
    // the list is the document's to settle.
    const ListDocument::Snapshot before = joining ? document.TakeSnapshot() : ListDocument::Snapshot();
    if (!joining)
        document.ImportBegins(path, RememberedFile::Origin::TextImport);
    const int firstNew = document.Rows() ? document.Rows()->rowCount() : 0;

    const int columns = list->GetColumnCount();
    // Every line holds one field per list column after 序号, each closed by
    // '|': a '|' more or less would shift or lose a field.
    const RosterLineCodec codec(columns - 1, {columns});
    FieldTable plain;
    const FieldTable& table = ListImportFields(page, columns, plain);
    bool refusedWhole = false;
    bool limitReached = false;
    int taken = 0;
    QString lateFormatMessage;
    QStringList fields;
    TextImport import;
    import.boxParent = page;
    import.source = SourceOfListFile(path);
    import.recordBytes = [&](const QString& read, const QByteArray& bytes, int number,
                             int lineNumber) -> RecordResult {
        const QString line = lineForm ? lineForm(read) : read;
        const int linesBefore = number - 1;
        const RosterLineCodec::Fit fit = codec.Read(line, &fields);
        if (fit != RosterLineCodec::Fit::Ok && linesBefore < 2) {
            refusedWhole = true;
            return RecordVerdict::FormatError;
        }
        if (taken >= kListImportRowLimit) {
            limitReached = true;
            return RecordVerdict::Stop;
        }
        if (fit != RosterLineCodec::Fit::Ok) {
            lateFormatMessage = RosterLineCodec::FitMessage(fit, linesBefore, lineNumber);
            return RecordVerdict::FormatError;
        }
        // The row keeps the line it was read from: what the page shows of it
        // is no change.
        const int row = document.Rows()->rowCount();
        // The line's fields are the list's columns after 序号.
        QStringList record = table.RowToRecord(QStringList{QString()} + fields, table.FieldCount());
        if (amountColumn != 0) {
            if (const RecordCheck check = page->CheckListRecord(record, number, true); !check.accepted())
                return RecordResult::Refuse(check.message, check.titleCaption ? QString() : kCaption);
        }
        QStringList texts{RowNumberAfterLast(document.Rows())};
        table.RecordToRow(record, texts);
        document.AppendRead(QVector<QStringList>{texts}, {bytes});
        document.SetCheck(row, true);
        ++taken;
        return RecordVerdict::Taken;
    };
    const ImportOutcome outcome = ImportTextLines(file, import);

    // The document settles what the list took of the file: a file that could
    // not be read through, a line that ends the import, or nothing taken
    // leaves the list, its file and its flag as they were.
    bool took = false;
    if (!joining) {
        if (refusedWhole)
            document.ImportRefused();
        else
            took = document.ImportEnds(outcome);
    } else if (outcome.failed() || refusedWhole || taken == 0) {
        document.Restore(before);
    } else {
        // The list holds more than the file: no file holds it whole.
        QVector<int> added;
        for (int r = firstNew; r < document.Rows()->rowCount(); ++r)
            added << r;
        document.ShowFound(added);
        document.ForgetFile();
        document.RowsChanged();
        took = true;
    }
    if (took)
        page->RememberListFile(path, RememberedFile::Origin::TextImport, outcome.leftOut());
    if (outcome.readFailed) {
        prompt.message(page, ReadFailureMessage(path, outcome), kCaption);
        return -2;
    }
    if (refusedWhole) {
        prompt.message(page, kFormatError, kCaption);
        return -4;
    }
    if (outcome.badLine) {
        prompt.message(page, BadLineMessage(outcome), kCaption);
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

QByteArray ListFileLines(const ListDocument& document, const CListControl* list,
                         const std::function<QString(const QStringList& row)>& encode,
                         const std::function<bool(const QByteArray& line)>& ownLayout)
{
    const auto line = [&encode](const QStringList& row) {
        bool encoded = false;
        const QByteArray bytes = AnsiCodec::encode(encode(row), &encoded);
        return encoded ? bytes : QByteArray();
    };
    // The rows of the page's list, or of the rows a search shows: each
    // stands for a row of the document, which knows the line it was read from.
    QVector<int> rows;
    if (list->Model() == document.Rows()) {
        rows.resize(list->GetItemCount());
        for (int r = 0; r < rows.size(); ++r)
            rows[r] = r;
    } else if (document.SearchShown() && list->Model() == document.Found()) {
        rows = document.ShownRows();
    } else {
        QByteArray bytes("", 0);
        for (int r = 0; r < list->GetItemCount(); ++r) {
            const QByteArray encoded = line(list->Model()->RowTexts(r));
            if (encoded.isNull())
                return QByteArray();
            bytes += encoded + "\r\n";
        }
        return bytes;
    }
    QByteArray bytes("", 0);
    for (int row : rows) {
        QByteArray kept = document.ReadLine(row);
        if (kept.isNull() || (ownLayout && !ownLayout(kept)))
            kept = line(document.RowTexts(row));
        if (kept.isNull())
            return QByteArray();
        bytes += kept + "\r\n";
    }
    return bytes;
}

QString RowNumberAfterLast(const CListControl* list)
{
    return RowNumberAfterLast(list->Model());
}

QString RowNumberAfterLast(const CListModel* list)
{
    const int last = list->rowCount() - 1;
    return QString::number(last < 0 ? 1 : list->GetItemText(last, 0).toInt() + 1);
}

} // namespace qf
