#pragma once

#include "framework/EntryMachine.h"
#include "framework/RememberedFile.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class CListModel;
class ListRow;

namespace qf {

struct ImportOutcome;

// The one owner of a window's list: its rows, the view a search shows over
// them, the entry in progress, the file the list belongs to and the unsaved
// flag. Pages read the state here and change it only through these
// operations, so a rule about the flag, the edited row or the file holds on
// every window that keeps a list. No widgets, no dialogs: what a user must
// be told comes back as a result for the page to show.
class ListDocument {
public:
    ListDocument();
    ListDocument(const ListDocument&) = delete;
    ListDocument& operator=(const ListDocument&) = delete;

    // rows: the window's list; found: the list a search fills (null: none).
    void SetLists(CListModel* rows, CListModel* found = nullptr);
    CListModel* Rows() const { return m_rows; }
    CListModel* Found() const { return m_found; }
    // Column 0 of row r (from 0) of either list; "1", "2", ... by default.
    void SetRowNumbering(std::function<QString(int number)> numbering);
    QString RowNumber(int number) const { return m_numbering(number); }
    // A list whose numbers name its rows rather than count them: a deletion
    // leaves the other rows' numbers as they stand.
    void KeepRowNumbers() { m_keepNumbers = true; }

    // ---- the rows ----
    // The texts of row r of the list (column 0 its number).
    QStringList RowTexts(int row) const;
    QString Cell(int row, int column) const;
    // The list is the clerk's own roster: a row the user did not change is
    // written back with the bytes it was read with. Any other list's files go
    // to the bank and are written from the values the list shows (trimmed,
    // completed, amounts in their written form), so no read line is kept.
    void KeepReadLines() { m_keepLines = true; }
    bool KeepsReadLines() const { return m_keepLines; }
    // Rows read from a file join the end of the list, each with the line it
    // was read from (none for a sheet row, none unless KeepsReadLines()): no
    // change of the user's, so a roster writes each back as it was read
    // until the user changes it.
    void AppendRead(QVector<ListRow>&& rows, QVector<QByteArray>&& lines = {});
    void AppendRead(const QVector<QStringList>& rows, const QVector<QByteArray>& lines = {});
    // The last row, read a moment ago, is refused after all: it goes, and
    // nothing of the user's changed.
    void TakeBackLastRead();
    // What a chooser shows of a table or a file it does not edit: rows with
    // no line to keep, never saved. They replace the list's rows, or with
    // `append` follow them; the flag stays as it was.
    void ShowTableRows(const QVector<QStringList>& rows, bool append = false);
    // Rows the user added to the list (a chooser, a command): new rows.
    void AppendNew(const QVector<QStringList>& rows);
    // The user changed the row (an entry's 确定, a command): it is written
    // anew from its texts. `texts` start at `firstColumn`. Texts the row
    // already holds are no change: a row confirmed as it stood keeps the
    // line it was read from.
    void SetRow(int row, const QStringList& texts, int firstColumn = 0);
    // What the page shows of a row (trimmed, completed from a table): no
    // change, so the row keeps the line it was read from.
    void ShowCell(int row, int column, const QString& text);
    void ShowRow(int row, const QStringList& texts, int firstColumn = 0);
    // The line row r was read from, as it was read (no line end); null when
    // the row was never read from a text file or the user changed it since.
    QByteArray ReadLine(int row) const;
    // The user changed the row and its file now holds it as `line` (the
    // fields the user left alone with the text they were read with): the
    // row is written with that line until the user changes it again. A
    // roster's only: other lists keep no line.
    void KeepLine(int row, const QByteArray& line);
    void SetCheck(int row, bool on);

    // ---- changes a file must hold before the list does ----
    // A row as a write of the list's file takes it: its texts (column 0 its
    // number) and the line it was read from (null: encoded anew).
    struct FileRow {
        QStringList texts;
        QByteArray line;
    };
    // The rows a write of the list's file takes: the committed rows and
    // after them the rows kept unread, or, while WriteFirst writes, the rows
    // the file will hold after the list's change.
    QVector<FileRow> FileRows() const;
    // The same without the given committed rows (indexes in the list).
    QVector<FileRow> FileRowsWithout(const QVector<int>& rows) const;

    // ---- the row limit ----
    // The most rows the list takes: what a read of its file shows and what
    // 新增 may bring it to; `newRowRefusal` is what 新增 says at it. One
    // limit for both roads, so a file the window wrote is one it reads.
    void SetRowLimit(int rows, const QString& newRowRefusal);
    int RowLimit() const { return m_rowLimit; }
    // Empty when 新增 may open (the list holds fewer committed rows than the
    // limit, or there is none); else what 新增 says.
    QString NewRowRefusal() const;

    // ---- the lines kept unread ----
    // A file longer than the limit: its rows past it, each with the line it
    // was read from (as the file holds it) and its texts (column 0 empty).
    // The list does not show them, but they are the file's rows all the
    // same: every write of the file writes them after the list's rows as
    // they were read, and no entry may take what one holds (AnotherRowHolds).
    // They go with the list (an import, Clear, DeleteAll).
    void KeepUnread(QVector<FileRow> rows);
    const QVector<FileRow>& Unread() const { return m_unread; }
    // A change of the list that its file must hold too: `write` writes the
    // file from FileRows(), which are `after`, and only when it returned true
    // is `change` made; a failed write changes nothing. A write that reported
    // itself done (Written) counts once the change is made.
    bool WriteFirst(QVector<FileRow> after, const std::function<bool()>& write, const std::function<void()>& change);

    // ---- the unsaved flag ----
    // The list holds what no file of the window holds yet, or an entry is open.
    bool Modified() const { return m_modified != 0; }

    // ---- the save commands' own flags ----
    // A text file was read into the list or a save dialog gave a path since
    // the window was emptied: a save without a dialog is offered.
    bool SaveOffered() const { return m_saveOffered; }
    void OfferSave() { m_saveOffered = true; }
    // The next save that lets the window decide asks for the file.
    bool AskNextSave() const { return m_askNextSave; }
    void SetAskNextSave(bool on) { m_askNextSave = on; }

    // ---- the entry ----
    bool Idle() const { return m_entry.Idle(); }
    bool Adding() const { return m_entry.Adding(); }
    bool Editing() const { return m_entry.Editing(); }
    bool EntryOpen() const { return m_entry.Open(); }
    bool PlaceholderPending() const { return m_entry.PlaceholderPending(); }
    // The rows of the list without the placeholder of an open 新增.
    int CommittedCount() const { return m_entry.CommittedCount(); }
    // The list row an open 修改 writes: fixed when the entry opened, whatever
    // the selection does since. -1 when no edit is open.
    int EditRow() const { return m_entry.EditRow(); }
    // 新增: opens the entry; with a number, the placeholder row goes at the
    // end of the list (its row returned, else -1).
    int BeginAdd(const QString& numberText = QString());
    // 新增 with the placeholder numbered after the committed rows.
    int BeginAddNumbered() { return BeginAdd(RowNumber(CommittedCount() + 1)); }
    // 修改 of a committed row of the list; false (nothing opened) when there
    // is no such row.
    bool BeginEdit(int row);
    // A committed row other than the one an open edit writes, or a row kept
    // unread, holds `text` in `column`: an entry may not repeat it.
    bool AnotherRowHolds(int column, const QString& text) const;
    // 确定 is about to write: the row to write into. An edit: its fixed row.
    // A new record: the placeholder goes, a numbered row is appended and its
    // index returned. -1 when no entry is open.
    int RowToWrite();
    // 确定 wrote the entry. written: the change also reached the window's
    // file, which now holds the list, so nothing is unsaved.
    void Committed(bool written = false);
    // 取消: the placeholder goes, the flag is what it was before the entry.
    void CancelEntry();

    // ---- the search view ----
    bool SearchShown() const { return m_searchShown; }
    // Fills the found list with copies of the given rows of the list,
    // numbered from 1, and shows it.
    void ShowFound(const QVector<int>& rows);
    // Shows the found list as it stands (its rows came from sourceRows).
    void ShowFoundRows(const QVector<int>& sourceRows);
    void HideFound() { m_searchShown = false; }
    // Row r of the list (written or added) shows among the found rows: where
    // it stands there, with its texts again, else joining them at the end.
    // Its found row is returned (-1: no search shown).
    int ShowAmongFound(int row);
    // The list row a row of the list in use stands for (-1: none).
    int RowOfShown(int shownRow) const;
    int ShownCount() const;
    // The rows of the list in use, as the user sees them.
    QVector<int> ShownRows() const;

    // ---- list changes outside an entry ----
    // Deletes rows of the list (their indexes in the list) and their twins
    // among the found rows; renumbers both. Returns the rows deleted, in
    // descending order, so a page's own per-row data can follow.
    QVector<int> DeleteRows(QVector<int> rows);
    // 删除全部: every row goes, the entry closes.
    void DeleteAll();
    // The list and its file as they stand, to be put back when a change
    // cannot reach the window's file (a roster rewrite that failed) or an
    // import is refused whole: a change commits whole or not at all.
    struct Snapshot {
        QVector<QStringList> rows;
        QVector<bool> checks;
        QVector<QByteArray> lines;
        QVector<FileRow> unread;
        QVector<QStringList> found;
        QVector<bool> foundChecks;
        QVector<int> foundSource;
        EntryMachine::Held entry;
        bool searchShown = false;
        int modified = 0;
        RememberedFile file;
        bool saveOffered = false;
        bool askNextSave = false;
        int fileRowsFirst = 0;
        int fileRowsHeld = 0;
    };
    Snapshot TakeSnapshot() const;
    void Restore(const Snapshot& snapshot);
    // A change made to the list's rows by the page itself (a cell rewritten,
    // a row appended by a chooser): the list no longer matches its file.
    void RowsChanged();

    // ---- the file ----
    const RememberedFile& File() const { return m_file; }
    // A command that rewrites the window's file without a dialog (a roster's
    // 删除, 删除全部, 确定) may go ahead: no file, or one taken whole.
    bool MayRewriteFile() const { return m_file.empty() || m_file.MayWriteUnasked(); }
    // Where a write without a dialog goes: the remembered file when it may be
    // written unasked; empty when the save dialog must ask.
    QString UnaskedSavePath() const { return m_file.MayWriteUnasked() ? m_file.textPath() : QString(); }

    // An import is about to fill the list from path: the list, the found
    // rows and the entry are emptied, the file is remembered, not yet whole.
    // What they were is kept until the import ends, for an import that
    // fails to leave them as they were.
    void ImportBegins(const QString& path, RememberedFile::Origin origin);
    // The import ended with the rows read appended. The list holds what it
    // took of the file, and the file is the list's, only when the import did
    // not fail (ImportOutcome::failed: the file could be read through and no
    // line or cell ended the import) and at least one of its records is in
    // the list; otherwise the rows, the file and the flag are put back as
    // they were before it, and false is returned. A list read in part keeps what it left out of the file
    // (refused, or never read after a stop, the clerk's included): a save
    // over the file asks first, naming that count.
    bool ImportEnds(const ImportOutcome& outcome);
    // The same for a reader of its own: whole when every line of the file
    // became a row; leftOut: the file's records the list did not take (-1:
    // not known). Only a list that holds its whole file counts as saved.
    bool ImportEnds(bool whole, int leftOut = -1);
    // The import is refused whole: the list, its file and the flag are put
    // back as they were before ImportBegins.
    void ImportRefused();
    // A roster file was opened (read) into the list; whole as above.
    void Opened(const QString& path, bool whole, int leftOut = -1);
    // Rows read from path joined the rows already there (the last `joined`
    // rows of the list): the list belongs to that file, which holds only
    // part of it, and is unsaved. leftOut: the file's records the list did
    // not take (-1: not known).
    void RowsJoinedFrom(const QString& path, RememberedFile::Origin origin, int joined, int leftOut = -1);
    // The records of the list's file that the list holds: the rows the
    // import or open took of it, less those the user deleted since. A row
    // the user added is none of them.
    int FileRowsHeld() const { return m_fileRowsHeld; }
    // A save dialog of this window gave the path the next writes go to.
    void Chosen(const QString& path);
    // A write of the list to path succeeded. wholeList: every committed row
    // was written (not only the rows a search shows); only then is nothing
    // unsaved. Part of the list written over the list's own file leaves it
    // unsaved: the other rows are in no file.
    void Written(const QString& path, bool wholeList = true);
    // The list no longer belongs to any file (the file was deleted).
    void ForgetFile();
    // The window is emptied: no rows, no entry, no file, nothing unsaved.
    void Clear();
    // The user chose to leave without saving: nothing of the list counts as
    // unsaved any more.
    void Discard();

private:
    void SetModified(bool on) { m_modified = on ? 1 : 0; }
    void Renumber(CListModel* list, int from) const;
    // No rows, no found rows, no entry.
    void EmptyLists();
    // The list's rows from first on (`held` of them) are the records its
    // file holds.
    void HoldFileRows(int first, int held);

    CListModel* m_rows = nullptr;
    CListModel* m_found = nullptr;
    std::function<QString(int)> m_numbering;
    bool m_keepNumbers = false;
    bool m_keepLines = false;
    int m_modified = 0;
    EntryMachine m_entry;
    RememberedFile m_file;
    bool m_saveOffered = false;
    bool m_askNextSave = false;
    bool m_searchShown = false;
    QVector<int> m_foundSource; // the list row each found row came from
    int m_rowLimit = 0;
    QString m_newRowRefusal;
    QVector<FileRow> m_unread;
    // The rows read from the list's file: they follow one another in the
    // list, the first of them at m_fileRowsFirst.
    int m_fileRowsFirst = 0;
    int m_fileRowsHeld = 0;
    // The list as it was when the import under way began.
    std::optional<Snapshot> m_beforeImport;
    // While WriteFirst writes: the rows the list will hold after its change,
    // and the write's own report, made good once the change is made.
    bool m_writingFirst = false;
    QVector<FileRow> m_pendingRows;
    bool m_pendingWritten = false;
    QString m_pendingPath;
    bool m_pendingWholeList = false;
};

} // namespace qf
