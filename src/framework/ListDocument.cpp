/*
 * Keeps one window's list state: the rows model, the optional found model, the entry machine, the
 * remembered file, the unsaved flag and the rows kept unread past the limit. Rows read from a file
 * come in through AppendRead, and read lines are dropped unless the list keeps them; a real change
 * by the user, through SetRow, drops a row's line so that it is encoded anew. FileRows builds what
 * a write of the file takes. WriteFirst brackets a write so that FileRows yields the state after
 * the change, and any Written report is held back until the change is made. An import snapshots
 * everything first and restores it on refusal, and DeleteRows keeps the found-row mapping and the
 * file-held range in step with the list.
 */
#include "framework/ListDocument.h"

#include "framework/CListControl.h"
#include "framework/ImportLoop.h"

#include <algorithm>
#include <utility>

namespace qf {

// The entry machine gets the address of m_modified, so it and this document share one flag; it
// gets its list only later, through SetLists.
ListDocument::ListDocument()
    : m_numbering([](int number) { return QString::number(number); }), m_entry(&m_modified, nullptr)
{
}

// Every row operation below checks m_rows for null, so until this is called they do nothing or
// return empty values.
void ListDocument::SetLists(CListModel* rows, CListModel* found)
{
    m_rows = rows;
    m_found = found;
    m_entry.SetList(rows);
}

void ListDocument::SetRowNumbering(std::function<QString(int)> numbering)
{
    m_numbering = std::move(numbering);
}

// ---- the rows ----

QStringList ListDocument::RowTexts(int row) const
{
    return m_rows ? m_rows->RowTexts(row) : QStringList();
}

QString ListDocument::Cell(int row, int column) const
{
    return m_rows ? m_rows->GetItemText(row, column) : QString();
}

void ListDocument::AppendRead(QVector<ListRow>&& rows, QVector<QByteArray>&& lines)
{
    if (!m_rows)
        return;
    // A list that keeps no read lines drops them here, so it is always written from the values it
    // shows.
    if (!m_keepLines)
        lines.clear();
    m_rows->AppendRows(std::move(rows), std::move(lines));
}

void ListDocument::AppendRead(const QVector<QStringList>& rows, const QVector<QByteArray>& lines)
{
    // Converts the texts to ListRow and copies the lines, because the rvalue overload takes
    // ownership of both.
    QVector<ListRow> cells;
    cells.reserve(rows.size());
    for (const QStringList& row : rows)
        cells.append(ListRow(row));
    AppendRead(std::move(cells), QVector<QByteArray>(lines));
}

void ListDocument::TakeBackLastRead()
{
    // Only removes the row and leaves the unsaved flag untouched, since nothing of the user's
    // changed.
    if (m_rows && m_rows->rowCount() > 0)
        m_rows->DeleteItem(m_rows->rowCount() - 1);
}

void ListDocument::AppendNew(const QVector<QStringList>& rows)
{
    // An empty batch returns before SetModified, so it never marks the list unsaved.
    if (!m_rows || rows.isEmpty())
        return;
    m_rows->AppendRows(rows);
    SetModified(true);
}

void ListDocument::SetRow(int row, const QStringList& texts, int firstColumn)
{
    // An out-of-range row is ignored, and so is the placeholder position only when it lies past
    // rowCount.
    if (!m_rows || row < 0 || row >= m_rows->rowCount())
        return;
    // An entry confirmed as it stood changes nothing: the row keeps its line.
    bool changed = false;
    // Cells are compared one by one: texts {"a","b"} at firstColumn 2 check columns 2 and 3, and
    // if only column 3 differs, only it is rewritten and the read line is nulled.
    for (int i = 0; i < texts.size(); ++i) {
        if (m_rows->GetItemText(row, firstColumn + i) == texts.at(i))
            continue;
        m_rows->SetItemText(row, firstColumn + i, texts.at(i));
        changed = true;
    }
    if (changed)
        m_rows->SetReadLine(row, QByteArray());
}

void ListDocument::ShowCell(int row, int column, const QString& text)
{
    if (m_rows)
        m_rows->SetItemText(row, column, text);
}

void ListDocument::ShowRow(int row, const QStringList& texts, int firstColumn)
{
    if (!m_rows)
        return;
    // Unlike SetRow, this writes every cell and neither clears the read line nor touches the flag.
    for (int i = 0; i < texts.size(); ++i)
        m_rows->SetItemText(row, firstColumn + i, texts.at(i));
}

QByteArray ListDocument::ReadLine(int row) const
{
    return m_rows ? m_rows->ReadLine(row) : QByteArray();
}

void ListDocument::KeepLine(int row, const QByteArray& line)
{
    // Ignored unless the list keeps read lines and the row exists.
    if (m_keepLines && m_rows && row >= 0 && row < m_rows->rowCount())
        m_rows->SetReadLine(row, line);
}

void ListDocument::SetCheck(int row, bool on)
{
    if (m_rows)
        m_rows->SetCheck(row, on);
}

// ---- changes a file must hold before the list does ----

QVector<ListDocument::FileRow> ListDocument::FileRows() const
{
    // While WriteFirst's write callback runs, the write sees the rows the list will hold after the
    // change, not the list as it stands.
    if (m_writingFirst)
        return m_pendingRows;
    return FileRowsWithout({});
}

QVector<ListDocument::FileRow> ListDocument::FileRowsWithout(const QVector<int>& rows) const
{
    // CommittedCount excludes an add's placeholder, so the placeholder is never written;
    // out-of-range or repeated indexes only mark nothing or mark twice. Example: count 4 and rows
    // {1,7} keep rows 0, 2 and 3, followed by the unread rows.
    const int count = CommittedCount();
    QVector<bool> left(count, false);
    for (int r : rows)
        if (r >= 0 && r < count)
            left[r] = true;
    QVector<FileRow> kept;
    kept.reserve(count);
    for (int r = 0; r < count; ++r)
        if (!left.at(r))
            kept.append({RowTexts(r), ReadLine(r)});
    kept += m_unread;
    return kept;
}

// ---- the row limit ----

void ListDocument::SetRowLimit(int rows, const QString& newRowRefusal)
{
    m_rowLimit = rows;
    m_newRowRefusal = newRowRefusal;
}

QString ListDocument::NewRowRefusal() const
{
    // A limit of 0 or less means no limit. With a limit of 3, three committed rows return the
    // refusal and two return an empty string.
    return m_rowLimit > 0 && CommittedCount() >= m_rowLimit ? m_newRowRefusal : QString();
}

// ---- the lines kept unread ----

void ListDocument::KeepUnread(QVector<FileRow> rows)
{
    m_unread = std::move(rows);
}

bool ListDocument::WriteFirst(QVector<FileRow> after, const std::function<bool()>& write,
                              const std::function<void()>& change)
{
    // The order matters: pending rows are set before the write and cleared after it. A Written
    // report made during the write is only recorded, and std::exchange takes and resets it.
    m_pendingRows = std::move(after);
    m_writingFirst = true;
    m_pendingWritten = false;
    const bool written = write();
    m_writingFirst = false;
    m_pendingRows.clear();
    const bool reported = std::exchange(m_pendingWritten, false);
    // On a failed write the change is not made and any recorded report is dropped.
    if (!written)
        return false;
    change();
    // The report is replayed after the change, so the flag and the file reflect the list as
    // changed.
    if (reported)
        Written(m_pendingPath, m_pendingWholeList);
    return true;
}

// ---- the entry ----

int ListDocument::BeginAdd(const QString& numberText)
{
    return m_entry.BeginAdd(numberText);
}

bool ListDocument::BeginEdit(int row)
{
    if (row < 0 || row >= CommittedCount())
        return false;
    m_entry.BeginEdit(row);
    return true;
}

bool ListDocument::AnotherRowHolds(int column, const QString& text) const
{
    // An open edit excludes its own row, so confirming a record does not clash with itself; -1
    // excludes nothing while adding.
    if (m_entry.AnotherRowHolds(column, text, m_entry.Editing() ? m_entry.EditRow() : -1))
        return true;
    return std::any_of(m_unread.cbegin(), m_unread.cend(),
                       [&](const FileRow& row) { return row.texts.value(column) == text; });
}

int ListDocument::RowToWrite()
{
    if (m_entry.Editing()) {
        const int row = m_entry.EditRow();
        // The fixed edit row is checked again, since deletions may have shortened the list since
        // the edit opened.
        return row >= 0 && row < CommittedCount() ? row : -1;
    }
    if (!m_entry.Adding() || !m_rows)
        return -1;
    // The placeholder is removed and a real row is inserted at the same index, numbered one past
    // it: if TakePlaceholder returns 5, row 5 gets RowNumber(6).
    const int row = m_entry.TakePlaceholder();
    m_rows->InsertItem(row, RowNumber(row + 1));
    return row;
}

void ListDocument::Committed(bool written)
{
    m_entry.Committed(written);
    // Only a commit that reached the file marks the remembered file as written.
    if (written)
        m_file.Written();
}

void ListDocument::CancelEntry()
{
    m_entry.Cancel();
}

// ---- the search view ----

void ListDocument::ShowFound(const QVector<int>& rows)
{
    if (!m_found || !m_rows)
        return;
    // The found list is rebuilt from scratch. Column 0 is numbered by position among the copies,
    // so source rows {7,2} show as "1" and "2".
    m_found->DeleteAllItems();
    QVector<QStringList> copies;
    copies.reserve(rows.size());
    for (int r : rows) {
        QStringList texts = m_rows->RowTexts(r);
        if (!texts.isEmpty())
            texts[0] = QString::number(int(copies.size()) + 1);
        copies.append(texts);
    }
    m_found->AppendRows(copies);
    ShowFoundRows(rows);
}

void ListDocument::ShowFoundRows(const QVector<int>& sourceRows)
{
    m_foundSource = sourceRows;
    // The search view counts as shown only when a found list exists.
    m_searchShown = m_found != nullptr;
}

int ListDocument::ShowAmongFound(int row)
{
    if (!m_searchShown || !m_found || !m_rows || row < 0 || row >= m_rows->rowCount())
        return -1;
    // A row already found is refreshed in place from column 1 on, keeping its found number.
    // Otherwise it joins at the end: with 3 found rows it goes in at index 3, numbered "4", and
    // the mapping grows to match.
    int at = int(m_foundSource.indexOf(row));
    if (at < 0) {
        at = m_found->rowCount();
        m_found->InsertItem(at, QString::number(at + 1));
        m_foundSource.append(row);
    }
    for (int c = 1; c < m_rows->columnCount(); ++c)
        m_found->SetItemText(at, c, m_rows->GetItemText(row, c));
    return at;
}

int ListDocument::RowOfShown(int shownRow) const
{
    // Without a search the shown index is the list index, bounded by CommittedCount so the
    // placeholder never maps to a row.
    if (!m_searchShown)
        return shownRow >= 0 && shownRow < CommittedCount() ? shownRow : -1;
    const int row = m_foundSource.value(shownRow, -1);
    return row >= 0 && row < CommittedCount() ? row : -1;
}

int ListDocument::ShownCount() const
{
    return m_searchShown ? int(m_foundSource.size()) : CommittedCount();
}

QVector<int> ListDocument::ShownRows() const
{
    if (m_searchShown)
        return m_foundSource;
    QVector<int> rows(CommittedCount());
    for (int r = 0; r < rows.size(); ++r)
        rows[r] = r;
    return rows;
}

// ---- list changes ----

void ListDocument::Renumber(CListModel* list, int from) const
{
    // The rows list is left alone when its numbers name rows. The found list always counts from 1
    // and ignores the numbering function.
    if (!list || (list == m_rows && m_keepNumbers))
        return;
    for (int r = std::max(from, 0); r < list->rowCount(); ++r)
        list->SetItemText(r, 0, list == m_found ? QString::number(r + 1) : RowNumber(r + 1));
}

QVector<int> ListDocument::DeleteRows(QVector<int> rows)
{
    const int count = CommittedCount();
    // Indexes are filtered, sorted descending and deduplicated: {2,5,2,9} with count 6 becomes
    // {5,2}.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }),
               rows.end());
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return rows;
    int firstFound = -1;
    // From the bottom up, so the rows still to go keep their places.
    for (int row : rows) {
        m_rows->DeleteItem(row);
        // A deleted row before the file's range shifts the range down; one inside it shrinks the
        // count; one after it changes nothing.
        if (row < m_fileRowsFirst)
            --m_fileRowsFirst;
        else if (row < m_fileRowsFirst + m_fileRowsHeld)
            --m_fileRowsHeld;
        // The mapping is walked backwards so that removing an entry skips none, and entries above
        // the deleted row move down one.
        for (int f = int(m_foundSource.size()) - 1; f >= 0; --f) {
            if (m_foundSource[f] == row) {
                if (m_found)
                    m_found->DeleteItem(f);
                m_foundSource.remove(f);
                firstFound = firstFound < 0 ? f : std::min(firstFound, f);
            } else if (m_foundSource[f] > row) {
                --m_foundSource[f];
            }
        }
    }
    // rows.last() is the smallest deleted index, the first row whose number can change.
    Renumber(m_rows, rows.last());
    if (firstFound >= 0)
        Renumber(m_found, firstFound);
    SetModified(true);
    return rows;
}

void ListDocument::ShowTableRows(const QVector<QStringList>& rows, bool append)
{
    if (!m_rows)
        return;
    // Replacing empties everything, including the entry, the search and the unread rows, but the
    // flag is left as it was.
    if (!append)
        EmptyLists();
    m_rows->AppendRows(rows);
}

void ListDocument::HoldFileRows(int first, int held)
{
    m_fileRowsFirst = first;
    m_fileRowsHeld = held;
}

void ListDocument::EmptyLists()
{
    HoldFileRows(0, 0);
    m_unread.clear();
    m_entry.Reset();
    m_searchShown = false;
    m_foundSource.clear();
    if (m_found)
        m_found->DeleteAllItems();
    if (m_rows)
        m_rows->DeleteAllItems();
}

void ListDocument::DeleteAll()
{
    EmptyLists();
    // What was saved is no longer what the window shows.
    SetModified(true);
}

ListDocument::Snapshot ListDocument::TakeSnapshot() const
{
    // Captures the texts, checks and read lines of every row, the found rows, the entry via Save,
    // and every flag and range field.
    Snapshot snapshot;
    if (m_rows) {
        snapshot.rows.reserve(m_rows->rowCount());
        for (int r = 0; r < m_rows->rowCount(); ++r) {
            snapshot.rows.append(m_rows->RowTexts(r));
            snapshot.checks.append(m_rows->GetCheck(r));
            snapshot.lines.append(m_rows->ReadLine(r));
        }
    }
    if (m_found) {
        for (int r = 0; r < m_found->rowCount(); ++r) {
            snapshot.found.append(m_found->RowTexts(r));
            snapshot.foundChecks.append(m_found->GetCheck(r));
        }
    }
    snapshot.unread = m_unread;
    snapshot.entry = m_entry.Save();
    snapshot.foundSource = m_foundSource;
    snapshot.searchShown = m_searchShown;
    snapshot.modified = m_modified;
    snapshot.file = m_file;
    snapshot.saveOffered = m_saveOffered;
    snapshot.askNextSave = m_askNextSave;
    snapshot.fileRowsFirst = m_fileRowsFirst;
    snapshot.fileRowsHeld = m_fileRowsHeld;
    return snapshot;
}

void ListDocument::Restore(const Snapshot& snapshot)
{
    if (m_rows) {
        m_rows->DeleteAllItems();
        QVector<ListRow> rows;
        rows.reserve(snapshot.rows.size());
        for (const QStringList& texts : snapshot.rows)
            rows.append(ListRow(texts));
        // Rows and their lines go back in one call; the checks are then reapplied only where they
        // were set.
        m_rows->AppendRows(std::move(rows), QVector<QByteArray>(snapshot.lines));
        for (int r = 0; r < snapshot.checks.size(); ++r)
            if (snapshot.checks.at(r))
                m_rows->SetCheck(r, true);
    }
    if (m_found) {
        m_found->DeleteAllItems();
        m_found->AppendRows(snapshot.found);
        for (int r = 0; r < snapshot.foundChecks.size(); ++r)
            if (snapshot.foundChecks.at(r))
                m_found->SetCheck(r, true);
    }
    m_unread = snapshot.unread;
    m_entry.Restore(snapshot.entry);
    m_foundSource = snapshot.foundSource;
    m_searchShown = snapshot.searchShown;
    m_modified = snapshot.modified;
    m_file = snapshot.file;
    m_saveOffered = snapshot.saveOffered;
    m_askNextSave = snapshot.askNextSave;
    // The file-held range is restored last, together with the other scalar state.
    HoldFileRows(snapshot.fileRowsFirst, snapshot.fileRowsHeld);
}

void ListDocument::RowsChanged()
{
    SetModified(true);
}

// ---- the file ----

void ListDocument::ImportBegins(const QString& path, RememberedFile::Origin origin)
{
    // The snapshot is taken before emptying, so that ImportRefused can put back the list as it
    // was.
    m_beforeImport = TakeSnapshot();
    EmptyLists();
    m_file.Imported(path, origin, false);
}

bool ListDocument::ImportEnds(const ImportOutcome& outcome)
{
    if (outcome.failed()) {
        ImportRefused();
        return false;
    }
    // A failed outcome is refused before this overload, so the row-count test below never sees it.
    return ImportEnds(outcome.whole(), outcome.leftOut());
}

bool ListDocument::ImportEnds(bool whole, int leftOut)
{
    // A file none of whose records is in the list is not the list's file.
    if (m_rows && m_rows->rowCount() == 0 && m_unread.isEmpty()) {
        ImportRefused();
        return false;
    }
    // Dropping the snapshot commits the import; a later ImportRefused then restores nothing.
    m_beforeImport.reset();
    m_file.SetWhole(whole, leftOut);
    // The list was emptied when the import began: its rows are the file's.
    HoldFileRows(0, m_rows ? m_rows->rowCount() : 0);
    // A later save would otherwise drop the refused records without a word.
    SetModified(m_rows && m_rows->rowCount() > 0 && !whole);
    return true;
}

void ListDocument::ImportRefused()
{
    // Without a pending snapshot, such as when no ImportBegins came first, nothing is restored.
    if (m_beforeImport)
        Restore(*m_beforeImport);
    m_beforeImport.reset();
}

void ListDocument::Opened(const QString& path, bool whole, int leftOut)
{
    // The rows already in the list are taken as the file's. The entry and the search close, but
    // m_unread is kept as it stands.
    m_beforeImport.reset();
    m_entry.Reset();
    m_searchShown = false;
    m_foundSource.clear();
    m_file.Imported(path, RememberedFile::Origin::RosterOpen, whole);
    m_file.SetWhole(whole, leftOut);
    HoldFileRows(0, m_rows ? m_rows->rowCount() : 0);
    SetModified(false);
}

void ListDocument::RowsJoinedFrom(const QString& path, RememberedFile::Origin origin, int joined, int leftOut)
{
    m_file.Imported(path, origin, false);
    m_file.SetWhole(false, leftOut);
    const int rows = CommittedCount();
    // joined is clamped to the committed rows: with 8 rows, joined 12 holds rows 0 to 7, and
    // joined 3 holds 3 rows from row 5.
    joined = std::clamp(joined, 0, rows);
    HoldFileRows(rows - joined, joined);
    SetModified(true);
}

void ListDocument::Chosen(const QString& path)
{
    m_file.Chosen(path);
}

void ListDocument::Written(const QString& path, bool wholeList)
{
    // During WriteFirst the report is stored, and WriteFirst replays it once the change is made.
    if (m_writingFirst) {
        // The list does not hold what was written until the change is made.
        m_pendingWritten = true;
        m_pendingPath = path;
        m_pendingWholeList = wholeList;
        return;
    }
    if (!wholeList) {
        // Part of the list over its own file: the other rows are in no file.
        if (!path.isEmpty() && path == m_file.path())
            SetModified(true);
        return;
    }
    // A whole-list write to another path does not mark the remembered file written, but the entry
    // machine is told through Saved either way.
    if (!path.isEmpty() && path == m_file.path())
        m_file.Written();
    m_entry.Saved();
}

void ListDocument::ForgetFile()
{
    // The unsaved flag is left as it was.
    m_file.Clear();
    HoldFileRows(0, 0);
}

void ListDocument::Clear()
{
    EmptyLists();
    m_file.Clear();
    // Unlike DeleteAll, this also forgets the file and both save flags, and clears the unsaved
    // flag.
    m_saveOffered = false;
    m_askNextSave = false;
    SetModified(false);
}

void ListDocument::Discard()
{
    // Cancel may put back the flag from before the entry, so SetModified(false) must come after
    // it.
    m_entry.Cancel();
    SetModified(false);
}

} // namespace qf
