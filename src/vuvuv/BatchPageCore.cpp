#include "vuvuv/BatchPageCore.h"

#include "framework/CListControl.h"
#include "framework/ImportLoop.h"
#include "framework/PageTextFile.h"
#include "framework/PageWorkbook.h"
#include "framework/ReadFileLine.h"
#include "framework/UnsavedQuestion.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace qf {

namespace {

const QString kCaption = QStringLiteral("提示");
const QString kTextFilter = QStringLiteral("Text Files (*.txt)|*.txt||");
const QString kWorkbookExtension = QStringLiteral("xlsx");

QString ImportSummary(int total, int taken)
{
    return QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(total).arg(taken);
}

// The amount of a row: a text that is no amount counts 0.
Money AmountValue(const QString& text)
{
    return Money::parse(text).value_or(Money());
}

// The value of an amount looked for, or of a listed one: blanks around it and
// zeros at the end of its decimals change nothing (" 12.5" and "12.500" are
// 12.50). nullopt when the text is no amount.
std::optional<Money> SearchAmount(const QString& text)
{
    QString value = text.trimmed();
    if (value.contains(QLatin1Char('.'))) {
        while (value.endsWith(QLatin1Char('0')))
            value.chop(1);
        if (value == QLatin1String("."))
            value = QStringLiteral("0");
    }
    return Money::parse(value);
}

} // namespace

// ---- RowAmountMap ----

void RowAmountMap::Set(int row, Money amount)
{
    if (row < 0)
        return;
    if (row >= m_fen.size())
        m_fen.resize(row + 1, 0);
    m_total += FenSum(amount.fen()) - m_fen[row];
    m_fen[row] = amount.fen();
}

void RowAmountMap::RemoveRow(int row)
{
    if (row < 0 || row >= m_fen.size())
        return;
    m_total -= m_fen[row];
    m_fen.remove(row);
}

void RowAmountMap::Clear()
{
    m_fen.clear();
    m_total = 0;
}

QString RowAmountMap::TotalText() const
{
    // Amounts are never negative, nor is their sum.
    FenSum rest = m_total / 100;
    const int cents = int(m_total % 100);
    QString text;
    do {
        text.prepend(QLatin1Char(char('0' + int(rest % 10))));
        rest /= 10;
    } while (rest > 0);
    return text + QLatin1Char('.') + QLatin1Char(char('0' + cents / 10)) + QLatin1Char(char('0' + cents % 10));
}

Money RowAmountMap::Amount(int row) const
{
    return row >= 0 && row < m_fen.size() ? Money::fromFen(m_fen[row]) : Money();
}

// ---- BatchPageCore ----

BatchPageCore::BatchPageCore(const BatchPageRules& rules, ListDocument& document, CListModel* mainList,
                             CListModel* searchList, EntryController* entry)
    : m_rules(rules), m_doc(document), m_ownEntry(entry ? nullptr : std::make_unique<EntryController>(document)),
      m_entry(entry ? *entry : *m_ownEntry), m_main(mainList), m_search(searchList)
{
    m_doc.SetLists(mainList, searchList);
    m_doc.SetRowNumbering([&table = m_rules.Table()](int number) { return table.RowNumber(number); });
}

void BatchPageCore::SetupColumns()
{
    QStringList headings;
    QList<int> widths;
    for (int c = 0; c < Table().columnCount(); ++c) {
        headings << Table().columns.at(c).header;
        widths << Table().columns.at(c).width;
    }
    for (CListModel* list : {m_main, m_search}) {
        if (!list)
            continue;
        list->DeleteAllColumns();
        list->InsertColumns(0, headings, widths);
    }
}

void BatchPageCore::Notice(const QString& text)
{
    EndProgress();
    if (m_notice)
        m_notice(text);
}

void BatchPageCore::ShowMessage(const QString& text, const QString& caption, bool endsProgress)
{
    if (endsProgress)
        EndProgress();
    Prompt::instance().message(m_parent, text, caption);
}

void BatchPageCore::Show(ShownIn where, const QString& text, const QString& caption)
{
    if (where == ShownIn::NoticeBox)
        Notice(text);
    else
        ShowMessage(text, caption);
}

// ---- totals ----

void BatchPageCore::ClearTotals()
{
    m_totalsShown = TotalsShown::Reset;
}

int BatchPageCore::CommittedRowCount() const
{
    return m_doc.CommittedCount();
}

QString BatchPageCore::CountText() const
{
    switch (m_totalsShown) {
    case TotalsShown::Reset: return Table().countResetText;
    case TotalsShown::DeletedAll: return Table().countDeleteAllText;
    case TotalsShown::Counted: break;
    }
    return QString(Table().countFormat).replace(QLatin1String("%d"), QString::number(CommittedRowCount()));
}

QString BatchPageCore::TotalText() const
{
    switch (m_totalsShown) {
    case TotalsShown::Reset: return Table().totalResetText;
    case TotalsShown::DeletedAll: return Table().totalDeleteAllText;
    case TotalsShown::Counted: break;
    }
    // Summed from the rows the list holds, so the total is theirs whatever
    // changed them.
    RowAmountMap amounts;
    if (Table().amountColumn >= 0) {
        for (int r = 0; r < CommittedRowCount(); ++r)
            amounts.Set(r, AmountValue(m_doc.Cell(r, Table().amountColumn)));
    }
    return QString(Table().totalFormat).replace(QLatin1String("%.2lf"), amounts.TotalText());
}

QList<QStringList> BatchPageCore::CommittedRows() const
{
    QList<QStringList> rows;
    const int count = CommittedRowCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows.append(m_doc.RowTexts(r));
    return rows;
}

QList<QStringList> BatchPageCore::VisibleRows() const
{
    if (!SearchShown() || !m_search)
        return CommittedRows();
    QList<QStringList> rows;
    for (int r = 0; r < m_search->rowCount(); ++r)
        rows.append(m_search->RowTexts(r));
    return rows;
}

BatchPageCore::TxtRows BatchPageCore::WholeListRows() const
{
    TxtRows rows;
    rows.texts = CommittedRows();
    return rows;
}

BatchPageCore::TxtRows BatchPageCore::ShownRows() const
{
    if (!SearchShown() || !m_search)
        return WholeListRows();
    TxtRows rows;
    rows.texts = VisibleRows();
    rows.wholeList = false;
    return rows;
}

// ---- entry ----

int BatchPageCore::BeginNewRecord()
{
    return m_entry.New();
}

bool BatchPageCore::BeginEdit(int selectedRow)
{
    if (selectedRow < 0 || selectedRow >= ListInUseCount() || !m_entry.Modify(m_doc.RowOfShown(selectedRow))) {
        ShowMessage(QStringLiteral("您未选择要修改的记录,请选择记录"), kCaption);
        return false;
    }
    return true;
}

BatchRecord BatchPageCore::RecordOfRow(int row) const
{
    const CListModel* list = SearchShown() && m_search ? m_search : m_main;
    return m_rules.RowToRecord(list->RowTexts(row));
}

BatchPageCore::CommitResult BatchPageCore::CommitRecord(BatchRecord& record)
{
    CommitResult result;
    EntryController::Commit commit;
    commit.check = [&](int) {
        const int rows = m_main->rowCount();
        // A refusal names the record the form holds: the edited one, or the new last one.
        const int number = m_doc.Editing() ? m_doc.EditRow() + 1 : rows;
        result.check = m_rules.CheckRecordAndKinds(record, number, rows, RecordSource::Keyed);
        if (!result.check.accepted())
            return false;
        // The row 修改 opened on, whatever the selection did since, or a new
        // row at the end.
        m_doc.HideFound();
        return m_doc.Adding() || (m_doc.EditRow() >= 0 && m_doc.EditRow() < m_doc.CommittedCount());
    };
    commit.write = [&](int row) {
        WriteRecord(row, record);
        result.written = true;
        result.row = row;
    };
    m_entry.CommitEntry(commit); // an edit whose row is gone stays open
    return result;
}

void BatchPageCore::WriteRecord(int row, const BatchRecord& record)
{
    if (row < 0 || row >= m_main->rowCount())
        return;
    QStringList cells = m_doc.RowTexts(row);
    m_rules.RecordToRow(record, cells);
    m_doc.SetRow(row, cells.mid(1), 1);
    m_totalsShown = TotalsShown::Counted;
}

void BatchPageCore::CancelEntry(const std::function<void()>& reset)
{
    m_entry.Cancel(reset);
}

bool BatchPageCore::DeleteSelected(int selectedRow)
{
    if (selectedRow < 0 || selectedRow >= ListInUseCount()) {
        ShowMessage(QStringLiteral("请选择需要删除的记录"), kCaption);
        return false;
    }
    if (Prompt::instance().message(m_parent, QStringLiteral("确认删除选中的信息？"), kCaption,
                                   Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
        return false;
    // While the found rows are shown: that row and its twin in the list.
    if (m_entry.Delete({m_doc.RowOfShown(selectedRow)}).isEmpty())
        return false;
    m_totalsShown = TotalsShown::Counted;
    m_doc.RowsChanged();
    return true;
}

bool BatchPageCore::DeleteRows(const QList<int>& selectedRows)
{
    QVector<int> rows;
    for (int row : selectedRows) {
        if (row >= 0 && row < CommittedRowCount())
            rows << row;
    }
    if (rows.isEmpty()) {
        ShowMessage(QStringLiteral("请选择需要删除的记录"), kCaption);
        return false;
    }
    if (Prompt::instance().message(m_parent, QStringLiteral("确认删除选中的信息？"), kCaption,
                                   Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
        return false;
    if (m_entry.Delete(rows).isEmpty())
        return false;
    m_totalsShown = TotalsShown::Counted;
    return true;
}

bool BatchPageCore::DeleteAll()
{
    if (Prompt::instance().message(m_parent, Table().deleteAllQuestion, kCaption, Prompt::Buttons::YesNo,
                                   Prompt::Icon::Error)
        != Prompt::Answer::Yes)
        return false;
    m_entry.DeleteAll();
    m_totalsShown = TotalsShown::DeletedAll;
    return true;
}

// ---- search ----

int BatchPageCore::Search(int column, bool exact, const QString& query, const QString& low, const QString& high)
{
    if (!m_search)
        return 0;
    const bool amountColumn = column == Table().amountColumn;
    const bool anywhere = Table().fuzzyAnywhereColumns.contains(column);
    const std::optional<Money> exactAmount = SearchAmount(query);
    const std::optional<Money> lowAmount = SearchAmount(low);
    const std::optional<Money> highAmount = SearchAmount(high);
    if (!exact && amountColumn && (!lowAmount || !highAmount)) {
        ShowMessage(QStringLiteral("金额范围格式不正确,请重新输入"), kCaption);
        return kSearchRefused;
    }
    QVector<int> found;
    for (int r = 0; r < CommittedRowCount(); ++r) {
        const QString cell = m_main->GetItemText(r, column);
        bool match = false;
        if (exact) {
            match = amountColumn ? exactAmount && SearchAmount(cell) == exactAmount : cell == query;
        } else if (amountColumn) {
            const std::optional<Money> value = SearchAmount(cell);
            match = value && *lowAmount <= *value && *value <= *highAmount;
        } else {
            match = anywhere ? cell.contains(query) : cell.startsWith(query);
        }
        if (match)
            found.append(r);
    }
    m_doc.ShowFound(found);
    return int(found.size());
}

void BatchPageCore::ReturnFromSearch()
{
    m_doc.HideFound();
}

// ---- leaving ----

QString BatchPageCore::DefaultFileName(bool workbook) const
{
    return (workbook ? Table().excelFileName : Table().txtFileName) + QLatin1Char('-')
        + Clock::format("%Y%m%d%H%M%S");
}

UnsavedQuestion BatchPageCore::SaveQuestion(const QString& failureText) const
{
    UnsavedQuestion question;
    question.pageCode = Table().pageCode;
    question.caption = kCaption;
    question.failureText = failureText;
    // One success message a save: the writer's own, where it tells one.
    if (Table().exportTellsSuccess)
        question.successText.clear();
    return question;
}

bool BatchPageCore::AskToSave(const QString& failureText)
{
    EndProgress();
    return MayGoOn(AskAboutUnsaved(m_parent, m_doc, SaveQuestion(failureText), [this] { return SaveOffered(); }));
}

int BatchPageCore::SaveOffered()
{
    if (const QString notice = m_rules.PreSaveCheck(CommittedRows()); !notice.isEmpty()) {
        Notice(notice);
        return false;
    }
    if (File().MayWriteUnasked())
        return WriteWholeList(File().textPath(), TxtTarget::Named);
    return WriteWholeList(Table().txtFileName + QLatin1Char('-')
                              + Clock::format(Table().leaveNameTimeFormat.toLatin1().constData()),
                          TxtTarget::Asked);
}

int BatchPageCore::WriteWholeList(const QString& name, TxtTarget target)
{
    QString written;
    const int result = WriteTxt(WholeListRows(), name, target, &written);
    if (result > 0)
        m_doc.Written(written);
    return result;
}

QString BatchPageCore::UnaskedSavePath(const QString& proposedName)
{
    // A file an import did not take whole would lose the lines it refused;
    // never a bare default name in whatever the current folder is.
    if (File().MayWriteUnasked())
        return File().textPath();
    const QString path = AskTextSavePath(m_parent, proposedName);
    if (!path.isEmpty())
        m_doc.Chosen(path);
    return path;
}

LeaveAnswer BatchPageCore::AskLeave()
{
    EndProgress();
    return AnswerAboutUnsaved(
        m_parent, m_doc, SaveQuestion(Table().leaveSaveFailureText), [this] { return SaveOffered(); },
        [this] { ClearPage(); });
}

void BatchPageCore::ClearPage()
{
    // No rows, no entry, no file: nothing is unsaved.
    m_doc.Clear();
    ClearTotals();
}

// ---- text files ----

QString BatchPageCore::TxtFileText(const QList<QStringList>& rows, bool* cancelled) const
{
    QString text;
    text.reserve((rows.size() + 1) * 80);
    // A file without a header starts with its first record.
    if (!Table().txtHeader.isEmpty()) {
        text += Table().txtHeader;
        text += QLatin1String("\r\n");
    }
    // The bank's file holds every row as the list shows it, whether the
    // clerk touched the row or not.
    if (cancelled)
        StartProgress(true);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (cancelled && !GoOn(i, rows.size())) {
            *cancelled = true;
            return QString();
        }
        m_rules.AppendTxtLine(rows.at(i), text);
        text += QLatin1String("\r\n");
    }
    return text;
}

QByteArray BatchPageCore::TxtFileBytes(const TxtRows& rows, bool* cancelled) const
{
    const QString text = TxtFileText(rows.texts, cancelled);
    return *cancelled ? QByteArray() : AnsiCodec::encode(text);
}

int BatchPageCore::ExportTxt(const CListModel* list, const QString& name, bool ask)
{
    TxtRows rows = WholeListRows();
    if (list && list != m_main && list == m_search) {
        rows = ShownRows();
        if (!SearchShown()) {
            // The search list as it stands, though no search shows it.
            rows = TxtRows();
            rows.wholeList = false;
            for (int r = 0; r < m_search->rowCount(); ++r)
                rows.texts.append(m_search->RowTexts(r));
        }
    }
    QString written;
    return WriteTxt(rows, name, ask ? TxtTarget::Asked : TxtTarget::Named, &written) > 0 ? 1 : 0;
}

int BatchPageCore::ExportTxt(const QList<QStringList>& texts, const QString& name, bool ask)
{
    TxtRows rows = WholeListRows();
    if (texts != rows.texts) {
        rows = TxtRows();
        rows.texts = texts;
        rows.wholeList = false;
    }
    QString written;
    return WriteTxt(rows, name, ask ? TxtTarget::Asked : TxtTarget::Named, &written) > 0 ? 1 : 0;
}

int BatchPageCore::WriteTxt(const TxtRows& rows, const QString& name, TxtTarget target, QString* written)
{
    // Only this save's reason is told with its failure.
    FileSaver::ForgetFailure();
    if (rows.texts.isEmpty()) {
        ShowMessage(Table().emptyExportTxtText, kCaption);
        return 0;
    }
    QString path;
    switch (target) {
    case TxtTarget::Asked:
        path = AskTextSavePath(m_parent, name);
        if (path.isEmpty())
            return -1;
        // A file that receives only the rows found is not the list's file.
        if (rows.wholeList)
            m_doc.Chosen(path);
        m_doc.SetAskNextSave(true);
        break;
    case TxtTarget::Unasked:
        path = UnaskedSavePath(name);
        if (path.isEmpty())
            return -1;
        break;
    case TxtTarget::Named:
        // A name the caller gives is written; it becomes no file of this page.
        if (name.isEmpty())
            return 0;
        path = name;
        break;
    }
    if (Table().preSaveCheckOnEverySave) {
        if (const QString notice = m_rules.PreSaveCheck(rows.texts); !notice.isEmpty()) {
            Notice(notice);
            return 0;
        }
    }
    // Built in memory first: a cancelled export leaves any earlier file as it was.
    bool cancelled = false;
    const QByteArray bytes = TxtFileBytes(rows, &cancelled);
    // The box shows the lines being built, not the file being written.
    EndProgress();
    if (cancelled || !FileSaver::save(path, bytes).ok)
        return 0;
    *written = path;
    if (const QString told = SavedText(Table().exportTellsSuccess ? Table().txtWrittenText : QString());
        !told.isEmpty())
        ShowMessage(told, QString());
    return 1;
}

bool BatchPageCore::RowsFitSave(int rows, const QString& emptyText, bool limited, int limit, const QString& limitText)
{
    if (rows == 0) {
        ShowMessage(emptyText, kCaption);
        return false;
    }
    if (limited && rows > (limit > 0 ? limit : Table().recordLimit)) {
        ShowMessage(limitText.isEmpty() ? Table().saveLimitText : limitText, kCaption);
        return false;
    }
    return true;
}

QString BatchPageCore::AskSavePath(const QString& proposedName)
{
    return AskTextSavePath(m_parent, proposedName, [this](const QString& path) { return ConfirmSaveTo(m_parent, path); });
}

int BatchPageCore::SaveAsTxt()
{
    // The file goes to the bank: the whole batch, whatever a search shows.
    const TxtRows rows = WholeListRows();
    if (!RowsFitSave(int(rows.texts.size()), Table().emptySaveAsTxtText, Table().saveAsTxtLimited))
        return 0;
    if (const QString notice = m_rules.PreSaveCheck(rows.texts); !notice.isEmpty()) {
        Notice(notice);
        return 0;
    }
    const QString path = AskSavePath(DefaultFileName());
    if (path.isEmpty())
        return 0;
    m_doc.OfferSave();
    m_doc.Chosen(path);
    QString written;
    if (WriteTxt(rows, path, TxtTarget::Named, &written) <= 0) {
        ShowMessage(SaveFailedText(QStringLiteral("导出文本文件失败")), kCaption);
        return 0;
    }
    m_doc.Written(path);
    return 1;
}

int BatchPageCore::SaveData()
{
    if (CommittedRowCount() > Table().recordLimit) {
        ShowMessage(Table().saveLimitText, kCaption);
        return 0;
    }
    // Never a bare default name in whatever the current folder is.
    const bool ask = m_doc.AskNextSave() || File().textPath().isEmpty();
    return WholeListSaveTold(WriteWholeList(DefaultFileName(), ask ? TxtTarget::Asked : TxtTarget::Unasked));
}

int BatchPageCore::ExportTxtAsked()
{
    if (CommittedRowCount() == 0) {
        ShowMessage(Table().emptySaveAsTxtText, kCaption);
        return 0;
    }
    return WholeListSaveTold(WriteWholeList(DefaultFileName(), TxtTarget::Asked));
}

int BatchPageCore::Save()
{
    // The whole list, whatever a search shows.
    const QList<QStringList> rows = CommittedRows();
    if (!RowsFitSave(int(rows.size()), Table().emptySaveText))
        return 0;
    if (const QString notice = m_rules.PreSaveCheck(rows); !notice.isEmpty()) {
        Notice(notice);
        return 0;
    }
    return WholeListSaveTold(WriteWholeList(DefaultFileName(), TxtTarget::Unasked));
}

int BatchPageCore::WholeListSaveTold(int result)
{
    // A dialog the clerk cancelled failed nothing.
    if (result == 0)
        ShowMessage(SaveFailedText(QStringLiteral("导出文本文件失败")), kCaption);
    return result > 0 ? 1 : 0;
}

int BatchPageCore::OpenImport(const QString& chosenPath, bool workbook)
{
    if (!AskToSave(QStringLiteral("保存文件失败！")))
        return kImportStopped;
    // A cancelled open dialog leaves the list and its file as they were;
    // an entry left open goes, as with any import.
    const QString path = !chosenPath.isEmpty() ? chosenPath
        : workbook                             ? AskWorkbookOpenPath(m_parent)
                                               : Prompt::instance().openFile(m_parent, kTextFilter);
    if (path.isEmpty()) {
        CancelEntry();
        return kImportCancelled;
    }
    if (!workbook) {
        const int result = ImportTxt(path);
        if (result == kImportNotOpened)
            CancelEntry();
        return result;
    }
    // A workbook that cannot be read is told and leaves the list as it was.
    WorkbookReader reader;
    if (!OpenWorkbookTold(m_parent, reader, path, WorkbookRowLimit())) {
        CancelEntry();
        return kImportCancelled;
    }
    return ImportWorkbook(path, reader);
}

void BatchPageCore::ClearForImport(const QString& path, RememberedFile::Origin origin)
{
    // An entry left open goes with any import, taken or not.
    m_doc.CancelEntry();
    m_totalsBeforeImport = m_totalsShown;
    m_doc.ImportBegins(path, origin);
    ClearTotals();
}

struct BatchPageCore::ImportedRows {
    QVector<ListRow> rows;
    QStringList scratch;
    // Records accepted, also those a limit took back.
    int accepted = 0;
};

RecordResult BatchPageCore::TakeImported(BatchRecord& record, int number, ImportedRows& taken)
{
    const RecordCheck check =
        m_rules.CheckRecordAndKinds(record, number, int(taken.rows.size()), RecordSource::Imported);
    if (!check.accepted())
        return RecordResult::Refuse(check.message, kCaption);
    // The texts go through one list for the whole import, into a row of the
    // list's own.
    QStringList& row = taken.scratch;
    row.resize(Table().columnCount());
    std::fill(row.begin(), row.end(), QString());
    row[0] = Table().RowNumber(int(m_main->rowCount() + taken.rows.size() + 1));
    m_rules.RecordToRow(record, row);
    taken.rows.append(ListRow(row));
    ++taken.accepted;
    return RecordVerdict::Taken;
}

bool BatchPageCore::EndImport(ImportedRows& taken, const ImportOutcome& outcome)
{
    const bool rowsTaken = !taken.rows.isEmpty();
    m_doc.AppendRead(std::move(taken.rows));
    // The document decides whether the list took the file; one that did not
    // leaves the list, its file, its flags and so the totals as they were.
    if (!m_doc.ImportEnds(outcome)) {
        m_totalsShown = m_totalsBeforeImport;
        return false;
    }
    if (rowsTaken)
        m_totalsShown = TotalsShown::Counted;
    return true;
}

int BatchPageCore::OpenTxt(const QString& path)
{
    return OpenImport(path, false);
}

int BatchPageCore::ImportTxt(const QString& chosenPath)
{
    const QString path = chosenPath.isEmpty() ? Prompt::instance().openFile(m_parent, kTextFilter) : chosenPath;
    if (path.isEmpty())
        return kImportCancelled;
    // A file that cannot be read leaves the list, its file and the flag.
    QFile file(path);
    if (!qf::OpenRegularFile(file)) {
        ShowMessage(FileNotReadMessage(path), kCaption);
        return kImportNotOpened;
    }
    ClearForImport(path, RememberedFile::Origin::TextImport);
    m_doc.OfferSave();

    const BatchPageTable& table = Table();
    ImportedRows taken;
    int result = 0;
    TextImport import;
    // A clerk's file may begin with titles and a heading, whether or not
    // the page's own form has a header line.
    import.heading = &table.fields;
    // Record messages carry the record's number; line messages the line of
    // the file as an editor counts it (header and blank lines included).
    import.boxParent = m_parent;
    import.record = [&](const QString& text, int number, int lineNumber) -> RecordResult {
        if (table.txtImportLimited && taken.rows.size() == table.recordLimit) {
            Notice(table.importLimitText);
            result = kImportLimit;
            if (table.importLimitEmptiesList) {
                taken.rows.clear();
                return RecordVerdict::StopTakingNone;
            }
            return RecordVerdict::Stop;
        }
        BatchRecord record(table.fieldCount);
        if (!m_rules.ParseTxtLine(text, record)) {
            Show(table.txtFormatErrorShownIn, ImportLineReader::LineErrorMessage(lineNumber));
            result = kImportFormatError;
            return RecordVerdict::FormatError;
        }
        return TakeImported(record, number, taken);
    };
    import.progress = [this](qint64 done, qint64 total) { return GoOn(done, total); };
    StartProgress(false);
    const ImportOutcome outcome = ImportTextLines(file, import);
    if (outcome.badLine) {
        Show(table.txtFormatErrorShownIn, BadLineMessage(outcome));
        result = kImportFormatError;
    }
    file.close();
    EndProgress();
    if (outcome.readFailed) {
        // A file read in part is no file: nothing of it is taken.
        ShowMessage(ReadFailureMessage(path, outcome), kCaption);
        taken = ImportedRows();
        result = kImportNotOpened;
    }
    const int count = int(taken.rows.size());
    EndImport(taken, outcome);
    if (result < 0)
        return result;
    if (table.importSumColumn != 0)
        ShowMessage((table.importSummaryFormat.isEmpty() ? ImportSummary(outcome.read, count)
                                                         : table.importSummaryFormat.arg(count))
                        + HeadingPassedNote(outcome),
                    kCaption);
    return count;
}

// ---- workbooks ----

int BatchPageCore::OpenExcel(const QString& chosenPath)
{
    return OpenImport(chosenPath, true);
}

int BatchPageCore::ImportExcelFile(const QString& chosenPath)
{
    const QString path = chosenPath.isEmpty() ? AskWorkbookOpenPath(m_parent) : chosenPath;
    if (path.isEmpty())
        return kImportCancelled;
    WorkbookReader reader;
    if (!OpenWorkbookTold(m_parent, reader, path, WorkbookRowLimit()))
        return kImportCancelled;
    return ImportWorkbook(path, reader);
}

int BatchPageCore::WorkbookRowLimit() const
{
    return Table().excelImportLimited ? Table().recordLimit + 2 : -1;
}

int BatchPageCore::ImportWorkbook(const QString& path, const WorkbookReader& reader)
{
    const BatchPageTable& table = Table();
    const WorkbookRange range = reader.usedRange();
    // Sheet column c is record field c, wherever the used range begins.
    const int lastColumn = range.lastColumn();
    if (table.refuseWiderSheet && lastColumn > table.columnCount()) {
        ShowMessage(QStringLiteral("excel文件格式与列表格式不匹配"), QString());
        return kImportCancelled;
    }
    // The list now comes from a workbook: no text file is remembered.
    ClearForImport(path, RememberedFile::Origin::WorkbookImport);

    ImportedRows taken;
    SheetImport import;
    // The first used row (or sheet row 1) may be the heading; every row to
    // the last used row is read.
    import.firstRow = table.excelReadsFromSheetRow2 ? 1 : range.firstRow;
    import.heading = &table.fields;
    import.lastColumn = lastColumn;
    // Each cell is read as its column's kind in the page's table.
    import.columnKind = [&table](int c) { return table.fields.SheetKind(c); };
    import.fixedLength = [&table](int c) { return table.fields.SheetFixedLength(c); };
    // Every cell refusal the notice box tells stays in it.
    QStringList cellNotices;
    import.boxParent = m_parent;
    import.record = [&](const QStringList& cells, const QString& cellRefusal, int number,
                        int sheetRow) -> RecordResult {
        if (table.excelImportLimited && number > table.recordLimit) {
            Show(table.excelLimitShownIn, table.excelLimitText);
            return RecordVerdict::Stop;
        }
        if (!cellRefusal.isEmpty()) {
            // A spreadsheet number has lost the digits after the 15th already.
            if (table.cellFormatErrorShownIn == ShownIn::MessageBox)
                return RecordResult::Refuse(cellRefusal, QString());
            cellNotices << cellRefusal;
            Notice(cellNotices.join(QStringLiteral("\r\n")));
            return RecordVerdict::Refused;
        }
        BatchRecord record(table.fieldCount);
        if (!m_rules.PlaceExcelRow(cells, record)) {
            ShowMessage(ImportLineReader::LineErrorMessage(sheetRow), kCaption);
            return RecordVerdict::FormatError;
        }
        return TakeImported(record, number, taken);
    };
    import.progress = [this](qint64 done, qint64 total) { return GoOn(done, total); };
    StartProgress(false);
    const ImportOutcome outcome = ImportSheetRows(reader, import);
    const int count = int(taken.rows.size());
    EndImport(taken, outcome);
    // A row of another form failed the import, told as it was read: the
    // list is as it was and nothing says what was imported.
    if (outcome.formatError)
        return kImportFormatError;
    if (outcome.badCell) {
        cellNotices << SheetRowCellMessage(outcome.lineNumber);
        Show(table.cellFormatErrorShownIn,
             table.cellFormatErrorShownIn == ShownIn::NoticeBox ? cellNotices.join(QStringLiteral("\r\n"))
                                                                 : cellNotices.constLast(),
             QString());
        return kImportCancelled;
    }
    ShowMessage(ImportSummary(outcome.read, count) + HeadingPassedNote(outcome), kCaption);
    return count;
}

int BatchPageCore::SaveAsExcel()
{
    if (!RowsFitSave(CommittedRowCount(), Table().emptySaveAsExcelText, true, Table().excelSaveLimit,
                     Table().excelSaveLimitText))
        return 0;
    const QString path = AskWorkbookSavePath(m_parent, DefaultFileName(true) + QLatin1Char('.') + kWorkbookExtension);
    if (path.isEmpty())
        return 0;
    m_doc.OfferSave();
    if (!ConfirmWorkbookReplace(m_parent, path))
        return 0;
    const int written = ExportExcelFile(path);
    if (written)
        m_doc.Written(path);
    return written;
}

int BatchPageCore::ExportExcelFile(const QString& path)
{
    const QList<QStringList> rows = CommittedRows();
    if (rows.isEmpty()) {
        ShowMessage(Table().emptyExportExcelText, kCaption);
        return 0;
    }
    WorkbookWriter writer(Table().excelSheet);
    for (int c = 0; c < Table().excelHeaders.size(); ++c)
        writer.setText(1, c + 1, Table().excelHeaders.at(c));
    StartProgress(true);
    for (int i = 0; i < rows.size(); ++i) {
        // Cancelled: nothing is saved, an earlier file stays as it was.
        if (!GoOn(i, rows.size()))
            return 0;
        const QStringList cells = m_rules.ExcelRow(rows.at(i));
        for (int c = 0; c < cells.size(); ++c)
            writer.setText(i + 2, c + 1, cells.at(c));
    }
    return SaveWorkbookTold(m_parent, writer, path, [this] { EndProgress(); });
}

// ---- encrypted file ----

bool BatchPageCore::EncryptedSaveFits()
{
    return RowsFitSave(CommittedRowCount(), Table().emptySaveText, true, 0, Table().encryptedSaveLimitText);
}

} // namespace qf
