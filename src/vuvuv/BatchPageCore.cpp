#include "vuvuv/BatchPageCore.h"

#include "framework/CListControl.h"
#include "framework/PageTextFile.h"
#include "framework/PageWorkbook.h"
#include "framework/ReadFileLine.h"
#include "framework/ShellLink.h"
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
const QString kCellFormatMessage = SheetCellFormatMessage();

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

BatchPageCore::BatchPageCore(const BatchPageRules& rules, CListModel* mainList, CListModel* searchList,
                             int* modifiedFlag)
    : m_rules(rules), m_main(mainList), m_search(searchList), m_modified(modifiedFlag ? modifiedFlag : &m_ownModified),
      m_entry(m_modified, mainList)
{
}

void BatchPageCore::SetupColumns()
{
    for (CListModel* list : {m_main, m_search}) {
        if (!list)
            continue;
        list->DeleteAllColumns();
        for (int c = 0; c < Table().columnCount(); ++c)
            list->InsertColumn(c, Table().columns.at(c).header, Table().columns.at(c).width);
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

void BatchPageCore::UpdateListTotals(int row, const QString& amountText)
{
    m_amounts.Set(row, AmountValue(amountText));
    m_totalsShown = TotalsShown::Counted;
}

void BatchPageCore::ClearTotals()
{
    m_amounts.Clear();
    m_totalsShown = TotalsShown::Reset;
}

int BatchPageCore::CommittedRowCount() const
{
    return m_entry.CommittedCount();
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
    return QString(Table().totalFormat).replace(QLatin1String("%.2lf"), m_amounts.TotalText());
}

QList<QStringList> BatchPageCore::CommittedRows() const
{
    QList<QStringList> rows;
    const int count = CommittedRowCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows.append(m_main->RowTexts(r));
    return rows;
}

QList<QStringList> BatchPageCore::VisibleRows() const
{
    if (!m_searchShown || !m_search)
        return CommittedRows();
    QList<QStringList> rows;
    for (int r = 0; r < m_search->rowCount(); ++r)
        rows.append(m_search->RowTexts(r));
    return rows;
}

void BatchPageCore::RenumberMain(int from)
{
    for (int r = from; r < m_main->rowCount(); ++r)
        m_main->SetItemText(r, 0, Table().RowNumber(r + 1));
}

int BatchPageCore::ListInUseCount() const
{
    return m_searchShown && m_search ? m_search->rowCount() : CommittedRowCount();
}

// ---- entry ----

int BatchPageCore::BeginNewRecord()
{
    return m_entry.BeginAdd(Table().RowNumber(m_entry.CommittedCount() + 1));
}

bool BatchPageCore::BeginEdit(int selectedRow)
{
    if (selectedRow < 0 || selectedRow >= ListInUseCount()) {
        ShowMessage(QStringLiteral("您未选择要修改的记录,请选择记录"), kCaption);
        return false;
    }
    m_entry.BeginEdit(MainRowOf(selectedRow));
    return true;
}

int BatchPageCore::MainRowOf(int selectedRow) const
{
    if (!m_searchShown || !m_search)
        return selectedRow >= 0 && selectedRow < CommittedRowCount() ? selectedRow : -1;
    if (selectedRow < 0 || selectedRow >= m_search->rowCount())
        return -1;
    // The first main-list row with the same texts is the one a found row stands for.
    const QStringList found = m_search->RowTexts(selectedRow);
    QList<int> columns = Table().twinColumns;
    if (columns.isEmpty()) {
        for (int c = 1; c < Table().columnCount(); ++c)
            columns << c;
    }
    for (int r = 0; r < CommittedRowCount(); ++r) {
        bool same = true;
        for (int c : columns)
            same = same && m_main->GetItemText(r, c) == found.value(c);
        if (same)
            return r;
    }
    return -1;
}

void BatchPageCore::EditRowSelected(int selectedRow)
{
    if (m_entry.Editing() && selectedRow >= 0)
        m_entry.SetEditRow(MainRowOf(selectedRow));
}

BatchRecord BatchPageCore::RecordOfRow(int row) const
{
    const CListModel* list = m_searchShown && m_search ? m_search : m_main;
    return m_rules.RowToRecord(list->RowTexts(row));
}

BatchPageCore::CommitResult BatchPageCore::CommitRecord(BatchRecord& record)
{
    CommitResult result;
    const int rows = m_main->rowCount();
    // A refusal names the record the form holds: the edited one, or the new last one.
    const int number = m_entry.Editing() && m_entry.EditRow() >= 0 ? m_entry.EditRow() + 1 : rows;
    result.check = m_rules.CheckRecord(record, number, rows, RecordSource::Keyed);
    if (!result.check.accepted())
        return result;

    int target = -1;
    if (m_entry.Editing()) {
        // The row whose texts the form holds: the one 修改 opened, or the one
        // selected since; never a selection 查找 or 返回 left behind.
        const int editRow = m_entry.EditRow();
        target = editRow >= 0 && editRow < CommittedRowCount() ? editRow : -1;
        m_searchShown = false;
        if (target < 0)
            return result; // the edit stays open
    } else {
        m_searchShown = false;
        target = m_entry.TakePlaceholder();
        m_main->InsertItem(target, Table().RowNumber(target + 1));
    }

    WriteRecord(target, record);

    result.written = true;
    result.row = target;
    m_entry.Committed();
    return result;
}

void BatchPageCore::WriteRecord(int row, const BatchRecord& record)
{
    if (row < 0 || row >= m_main->rowCount())
        return;
    QStringList cells = m_main->RowTexts(row);
    m_rules.RecordToRow(record, cells);
    for (int c = 1; c < cells.size(); ++c)
        m_main->SetItemText(row, c, cells.at(c));
    if (Table().amountColumn >= 0)
        UpdateListTotals(row, m_rules.RecordAmount(record));
    m_totalsShown = TotalsShown::Counted;
}

void BatchPageCore::CancelEntry()
{
    m_entry.Cancel();
}

bool BatchPageCore::DeleteSelected(int selectedRow)
{
    const bool fromSearch = m_searchShown && m_search;
    if (selectedRow < 0 || selectedRow >= ListInUseCount()) {
        ShowMessage(QStringLiteral("请选择需要删除的记录"), kCaption);
        return false;
    }
    if (Prompt::instance().message(m_parent, QStringLiteral("确认删除选中的信息？"), kCaption,
                                   Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
        return false;

    int mainRow = selectedRow;
    if (fromSearch) {
        mainRow = m_searchSource.value(selectedRow, -1);
        m_search->DeleteItem(selectedRow);
        m_searchSource.remove(selectedRow);
        for (int r = selectedRow; r < m_search->rowCount(); ++r)
            m_search->SetItemText(r, 0, QString::number(r + 1));
        for (int& source : m_searchSource) {
            if (source > mainRow)
                --source;
        }
    }
    if (mainRow >= 0 && mainRow < CommittedRowCount()) {
        m_main->DeleteItem(mainRow);
        m_amounts.RemoveRow(mainRow);
        m_totalsShown = TotalsShown::Counted;
        RenumberMain(mainRow);
    }
    SetModified(true);
    return true;
}

bool BatchPageCore::DeleteRows(const QList<int>& selectedRows)
{
    QList<int> rows;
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
    std::sort(rows.begin(), rows.end());
    // From the bottom up, so the rows still to go keep their places.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        m_main->DeleteItem(*it);
        m_amounts.RemoveRow(*it);
    }
    m_totalsShown = TotalsShown::Counted;
    RenumberMain(rows.first());
    SetModified(true);
    return true;
}

bool BatchPageCore::DeleteAll()
{
    if (Prompt::instance().message(m_parent, Table().deleteAllQuestion, kCaption, Prompt::Buttons::YesNo,
                                   Prompt::Icon::Error)
        != Prompt::Answer::Yes)
        return false;
    m_searchShown = false;
    if (m_search)
        m_search->DeleteAllItems();
    m_searchSource.clear();
    m_main->DeleteAllItems();
    m_amounts.Clear();
    m_totalsShown = TotalsShown::DeletedAll;
    m_entry.Reset();
    // The list changed: what was saved is no longer what the page shows.
    m_entry.ListChanged();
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
    m_search->DeleteAllItems();
    m_searchSource.clear();
    m_searchShown = true;

    QVector<QStringList> found;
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
        if (!match)
            continue;
        QStringList row = m_main->RowTexts(r);
        row[0] = QString::number(found.size() + 1);
        found.append(row);
        m_searchSource.append(r);
    }
    m_search->AppendRows(found);
    return int(found.size());
}

void BatchPageCore::ReturnFromSearch()
{
    m_searchShown = false;
}

// ---- leaving ----

QString BatchPageCore::DefaultFileName(bool workbook) const
{
    return (workbook ? Table().excelFileName : Table().txtFileName) + QLatin1Char('-')
        + Clock::format("%Y%m%d%H%M%S");
}

bool BatchPageCore::AskToSave(const QString& failureText)
{
    if (!Modified())
        return true;
    const Prompt::Answer answer = Prompt::instance().message(
        m_parent, QStringLiteral("信息尚未保存，是否导出保存?"), kCaption, Prompt::Buttons::YesNoCancel);
    if (answer == Prompt::Answer::No)
        return true;
    if (answer == Prompt::Answer::Yes) {
        if (SaveOffered()) {
            SetModified(false);
            ShowMessage(QStringLiteral("导出文本成功"), kCaption);
            return true;
        }
        ShowMessage(failureText, kCaption);
    }
    PostPageShown(Table().pageCode);
    return false;
}

int BatchPageCore::SaveOffered()
{
    const QList<QStringList> rows = CommittedRows();
    if (const QString notice = m_rules.PreSaveCheck(rows); !notice.isEmpty()) {
        Notice(notice);
        return 0;
    }
    if (m_file.MayWriteUnasked())
        return ExportTxt(rows, m_file.textPath(), false);
    return ExportTxt(rows, Table().txtFileName + QLatin1Char('-') + Clock::format(Table().leaveNameTimeFormat.toLatin1().constData()), true);
}

QString BatchPageCore::UnaskedSavePath(const QString& proposedName)
{
    // A file an import did not take whole would lose the lines it refused;
    // never a bare default name in whatever the current folder is.
    if (m_file.MayWriteUnasked())
        return m_file.textPath();
    const QString path = AskTextSavePath(m_parent, proposedName);
    if (!path.isEmpty())
        m_file.Chosen(path);
    return path;
}

int BatchPageCore::ConfirmLeave()
{
    if (!AskToSave(Table().leaveSaveFailureText))
        return -1;
    ClearPage();
    SetModified(false);
    return 0;
}

void BatchPageCore::ClearPage()
{
    m_searchShown = false;
    m_main->DeleteAllItems();
    if (m_search)
        m_search->DeleteAllItems();
    m_searchSource.clear();
    ClearTotals();
    m_file.Clear();
    m_bSaveEnabled = false;
    m_entry.Reset();
    m_bQuickSave = false;
    m_bAskFlag = false;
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

int BatchPageCore::ExportTxt(const QList<QStringList>& rows, const QString& name, bool ask)
{
    if (rows.isEmpty()) {
        ShowMessage(Table().emptyExportTxtText, kCaption);
        return 0;
    }
    QString path;
    if (ask) {
        path = AskTextSavePath(m_parent, name);
        if (path.isEmpty())
            return 0;
        m_file.Chosen(path);
        m_bAskFlag = true;
    } else if (m_bQuickSave) {
        path = UnaskedSavePath(name);
        if (path.isEmpty())
            return 0;
    } else if (!name.isEmpty()) {
        // A name the caller gives is written; it becomes no file of this page.
        path = name;
    } else {
        return 0;
    }
    if (Table().preSaveCheckOnEverySave) {
        if (const QString notice = m_rules.PreSaveCheck(rows); !notice.isEmpty()) {
            Notice(notice);
            return 0;
        }
    }
    // Built in memory first: a cancelled export leaves any earlier file as it was.
    bool cancelled = false;
    const QString text = TxtFileText(rows, &cancelled);
    // The box shows the lines being built, not the file being written.
    EndProgress();
    if (cancelled || !FileSaver::save(path, AnsiCodec::encode(text)).ok)
        return 0;
    if (path == m_file.path())
        m_file.Written();
    if (Table().exportTellsSuccess)
        ShowMessage(Table().txtWrittenText, QString());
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
    Prompt& prompt = Prompt::instance();
    const QString path = AskTextSavePath(m_parent, proposedName);
    if (path.isEmpty())
        return QString();
    if (prompt.message(m_parent, QStringLiteral("你确定要保存到文件: %1").arg(path), kCaption,
                       Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
        return QString();
    return path;
}

int BatchPageCore::SaveAsTxt()
{
    const QList<QStringList> rows = VisibleRows();
    if (!RowsFitSave(int(rows.size()), Table().emptySaveAsTxtText, Table().saveAsTxtLimited))
        return 0;
    if (const QString notice = m_rules.PreSaveCheck(rows); !notice.isEmpty()) {
        Notice(notice);
        return 0;
    }
    const QString path = AskSavePath(DefaultFileName());
    if (path.isEmpty())
        return 0;
    m_bSaveEnabled = true;
    // The chosen file, even when an earlier 保存 failed and left its flag.
    m_bQuickSave = false;
    m_file.Chosen(path);
    if (!ExportTxt(rows, path, false)) {
        ShowMessage(QStringLiteral("导出文本文件失败"), kCaption);
        return 0;
    }
    // The rows found by a search are not the whole batch.
    if (!m_searchShown)
        SetModified(false);
    return 1;
}

int BatchPageCore::SaveData()
{
    const QList<QStringList> rows = VisibleRows();
    if (rows.size() > Table().recordLimit) {
        ShowMessage(Table().saveLimitText, kCaption);
        return 0;
    }
    m_bQuickSave = true;
    // Never a bare default name in whatever the current folder is.
    const bool ask = m_bAskFlag || m_file.textPath().isEmpty();
    const int written = ExportTxt(rows, DefaultFileName(), ask);
    m_bQuickSave = false;
    if (!written) {
        ShowMessage(QStringLiteral("导出文本文件失败"), kCaption);
        return 0;
    }
    if (!m_searchShown)
        SetModified(false);
    return 1;
}

int BatchPageCore::ExportTxtAsked()
{
    const QList<QStringList> rows = CommittedRows();
    if (rows.isEmpty()) {
        ShowMessage(Table().emptySaveAsTxtText, kCaption);
        return 0;
    }
    m_bQuickSave = true;
    const int written = ExportTxt(rows, DefaultFileName(), true);
    m_bQuickSave = false;
    if (!written) {
        ShowMessage(QStringLiteral("导出文本文件失败"), kCaption);
        return 0;
    }
    SetModified(false);
    return 1;
}

int BatchPageCore::Save()
{
    const QList<QStringList> rows = VisibleRows();
    if (!RowsFitSave(int(rows.size()), Table().emptySaveText))
        return 0;
    if (const QString notice = m_rules.PreSaveCheck(rows); !notice.isEmpty()) {
        Notice(notice);
        return 0;
    }
    m_bQuickSave = true;
    if (!ExportTxt(rows, DefaultFileName(), false)) {
        ShowMessage(QStringLiteral("导出文本文件失败"), kCaption);
        return 0;
    }
    m_bQuickSave = false;
    if (!m_searchShown)
        SetModified(false);
    return 1;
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
        ClearForImport();
        return ImportTxt(path);
    }
    // A workbook that cannot be read is told and leaves the list as it was.
    WorkbookReader reader;
    if (!OpenWorkbookTold(m_parent, reader, path, WorkbookRowLimit())) {
        CancelEntry();
        return kImportCancelled;
    }
    ClearForImport();
    return ImportWorkbook(path, reader);
}

void BatchPageCore::ClearForImport()
{
    SetModified(false);
    m_entry.Reset();
    // The found rows point into the list that is about to go.
    m_searchShown = false;
    if (m_search)
        m_search->DeleteAllItems();
    m_searchSource.clear();
    ClearTotals();
    m_main->DeleteAllItems();
}

void BatchPageCore::EndImport(int result, bool everyLineTaken)
{
    m_file.SetWhole(result >= 0 && everyLineTaken);
    // Only a list that holds every record of its file counts as saved: a
    // later save would otherwise drop the refused records without a word.
    SetModified(m_main->rowCount() > 0 && (result < 0 || !everyLineTaken));
}

bool BatchPageCore::TakeImported(BatchRecord& record, int number, QVector<ListRow>& rows, QVector<Money>& amounts,
                                 QStringList& row)
{
    const RecordCheck check = m_rules.CheckRecord(record, number, int(rows.size()), RecordSource::Imported);
    if (!check.accepted()) {
        ShowMessage(check.message, kCaption, false);
        return false;
    }
    // The texts go through one list for the whole import, into a row of the
    // list's own.
    row.resize(Table().columnCount());
    std::fill(row.begin(), row.end(), QString());
    row[0] = Table().RowNumber(int(m_main->rowCount() + rows.size() + 1));
    m_rules.RecordToRow(record, row);
    rows.append(ListRow(row));
    amounts.append(AmountValue(m_rules.RecordAmount(record)));
    return true;
}

void BatchPageCore::AppendImported(QVector<ListRow>&& rows, const QVector<Money>& amounts)
{
    const int first = m_main->rowCount();
    if (!rows.isEmpty())
        m_totalsShown = TotalsShown::Counted;
    m_main->AppendRows(std::move(rows));
    for (int i = 0; i < amounts.size(); ++i)
        m_amounts.Set(first + i, amounts.at(i));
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
    // Remembered before it is read, as not taken whole until every line was.
    m_file.Imported(path, RememberedFile::Origin::TextImport, false);
    m_bSaveEnabled = true;
    QFile file(path);
    if (!qf::OpenRegularFile(file))
        return kImportNotOpened;
    m_main->DeleteAllItems();
    ClearTotals();

    const BatchPageTable& table = Table();
    QVector<ListRow> rows;
    QVector<Money> amounts;
    QStringList scratch;
    // Record messages carry the record's number; line messages the line of
    // the file as an editor counts it (header and blank lines included).
    int dataLines = 0;
    int refused = 0;
    int result = 0;
    bool cancelled = false;
    bool beforeFirstLine = true;
    ImportLineReader reader(&file);
    QString text;
    StartProgress(false);
    const qint64 fileSize = file.size(); // asked once: each ask is a stat of the file
    for (;;) {
        if (!GoOn(file.pos(), fileSize)) {
            cancelled = true;
            break;
        }
        const ImportLineReader::Result next = reader.Next(text);
        if (next == ImportLineReader::Result::End)
            break;
        if (next == ImportLineReader::Result::TooLong) {
            Show(table.txtFormatErrorShownIn, reader.LineErrorMessage());
            result = kImportFormatError;
            break;
        }
        // A blank line ends nothing: the lines after it are read too.
        if (text.trimmed().isEmpty())
            continue;
        if (std::exchange(beforeFirstLine, false)
            && (table.headerAlwaysFirstLine || (!table.headerWord.isEmpty() && text.contains(table.headerWord))))
            continue;
        if (table.txtImportLimited && rows.size() == table.recordLimit) {
            Notice(table.importLimitText);
            if (table.importLimitEmptiesList) {
                rows.clear();
                amounts.clear();
            }
            result = kImportLimit;
            break;
        }
        ++dataLines;
        BatchRecord record(table.fieldCount);
        if (!m_rules.ParseTxtLine(text, record)) {
            Show(table.txtFormatErrorShownIn, reader.LineErrorMessage());
            result = kImportFormatError;
            break;
        }
        if (!TakeImported(record, dataLines, rows, amounts, scratch))
            ++refused;
    }
    file.close();
    EndProgress();
    const int taken = int(rows.size());
    AppendImported(std::move(rows), amounts);
    EndImport(result, !cancelled && refused == 0);
    if (result < 0)
        return result;
    if (table.importSumColumn != 0)
        ShowMessage(table.importSummaryFormat.isEmpty() ? ImportSummary(dataLines, taken)
                                                        : table.importSummaryFormat.arg(taken),
                    kCaption);
    return taken;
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
    // The list now comes from a workbook: no text file is remembered.
    m_file.Imported(path, RememberedFile::Origin::WorkbookImport, false);
    const BatchPageTable& table = Table();
    const WorkbookRange range = reader.usedRange();
    // Sheet column c is record field c, wherever the used range begins.
    const int lastColumn = range.lastColumn();
    if (table.refuseWiderSheet && lastColumn > table.columnCount()) {
        ShowMessage(QStringLiteral("excel文件格式与列表格式不匹配"), QString());
        return kImportCancelled;
    }

    QVector<ListRow> rows;
    QVector<Money> amounts;
    QStringList scratch;
    int counted = 0;
    int refused = 0;
    int result = 0;
    bool complete = true;
    // The header is the first used row (or sheet row 1); every row below it
    // to the last used row is read.
    const int headerRow = table.excelReadsFromSheetRow2 ? 1 : range.firstRow;
    StartProgress(false);
    for (int r = headerRow + 1; r <= range.lastRow(); ++r) {
        // A row without a value is empty in every column and counts for
        // nothing (a cell with a format alone may lie far below the data).
        if (!reader.rowHasCells(r))
            continue;
        if (!GoOn(counted, reader.valueRowCount())) {
            complete = false;
            break;
        }
        if (table.excelImportLimited && counted >= table.recordLimit) {
            Show(table.excelLimitShownIn, table.excelLimitText);
            complete = false;
            break;
        }
        QStringList cells;
        bool allEmpty = true;
        bool numberInDigits = false;
        bool badCell = false;
        for (int c = 1; c <= lastColumn; ++c) {
            const WorkbookCell cell = reader.cell(r, c);
            const SheetColumn kind = c == table.excelAmountColumn ? SheetColumn::Amount
                : table.excelDigitColumns.contains(c)             ? SheetColumn::Digits
                : table.excelCodeColumns.contains(c)              ? SheetColumn::Code
                : table.excelCutDecimalColumns.contains(c)        ? SheetColumn::WholeText
                                                                  : SheetColumn::Text;
            const SheetCellText text = SheetCellToText(cell, kind);
            if (text.outcome == SheetCellText::Outcome::StopImport) {
                badCell = true;
                break;
            }
            allEmpty = allEmpty && cell.kind == CellKind::Empty;
            numberInDigits = numberInDigits || text.outcome == SheetCellText::Outcome::RefuseRecord;
            cells << text.text;
        }
        if (badCell) {
            Show(table.cellFormatErrorShownIn, kCellFormatMessage, QString());
            result = kImportCancelled;
            break;
        }
        if (allEmpty)
            continue;
        ++counted;
        if (numberInDigits) {
            // A spreadsheet number has lost the digits after the 15th already.
            Show(table.cellFormatErrorShownIn, kCellFormatMessage, QString());
            ++refused;
            continue;
        }
        BatchRecord record(table.fieldCount);
        if (!m_rules.PlaceExcelRow(cells, record)) {
            ShowMessage(ImportLineReader::LineErrorMessage(r), kCaption);
            complete = false;
            break;
        }
        if (!TakeImported(record, counted, rows, amounts, scratch))
            ++refused;
    }
    const int taken = int(rows.size());
    AppendImported(std::move(rows), amounts);
    EndImport(result, complete && refused == 0);
    if (result < 0)
        return result;
    ShowMessage(ImportSummary(counted, taken), kCaption);
    return taken;
}

int BatchPageCore::SaveAsExcel()
{
    if (!RowsFitSave(CommittedRowCount(), Table().emptySaveAsExcelText, true, Table().excelSaveLimit,
                     Table().excelSaveLimitText))
        return 0;
    const QString path = AskWorkbookSavePath(m_parent, DefaultFileName(true) + QLatin1Char('.') + kWorkbookExtension);
    if (path.isEmpty())
        return 0;
    m_bSaveEnabled = true;
    if (!ConfirmWorkbookReplace(m_parent, path))
        return 0;
    const int written = ExportExcelFile(path);
    if (written)
        SetModified(false);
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
