#pragma once

#include "framework/EntryController.h"
#include "framework/ListDocument.h"
#include "framework/Money.h"
#include "framework/UnsavedQuestion.h"
#include "vuvuv/BatchPageRules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class CListModel;
class QWidget;

namespace qf {

class WorkbookReader;
struct ImportOutcome;
struct RecordResult;

// The amounts of the committed rows of a batch list, by row index, and their
// sum. When a row goes, the amounts of the rows behind it move down with
// them, so entry i always belongs to list row i and the total is the exact
// sum of the listed rows. Ten thousand of the largest amounts pass the range
// of qint64 fen, so the sum is kept in 128 bits.
class RowAmountMap {
public:
    // Sets the amount of a row (a new row is added, a known one replaced).
    void Set(int row, Money amount);
    // The row is removed from the list: its amount goes, later rows move down.
    void RemoveRow(int row);
    void Clear();

    Money Amount(int row) const;
    // The total with two decimals ("0.00", "99999999999999900.00").
    QString TotalText() const;
    int Size() const { return int(m_fen.size()); }

private:
    __extension__ typedef __int128 FenSum;
    QVector<qint64> m_fen;
    FenSum m_total = 0;
};

// The shared half of every batch page without its widgets: the totals, the
// search, the leave question and the text and workbook files, over the
// page's list document (its rows, found rows, entry, file and unsaved flag).
// The page widget moves texts between its controls and BatchRecords, calls
// these operations, shows what they return and sets the buttons.
//
// Message boxes and file dialogs go through qf::Prompt; notice-box texts go
// to the notice handler, in the order the flows produce them.
class BatchPageCore {
public:
    // Results of ImportTxt (besides the number of rows taken).
    static constexpr int kImportCancelled = -1;   // open dialog cancelled, or workbook unusable
    static constexpr int kImportNotOpened = -2;   // the file cannot be read
    static constexpr int kImportStopped = -3;     // the unsaved-data question stopped the import
    static constexpr int kImportFormatError = -4; // a line of the wrong form
    static constexpr int kImportLimit = -5;       // more records than the page takes

    // document: the page's; the core gives it the two lists (the models
    // belong to the page's views) and the page's row numbering.
    // entry: the page's entry commands over the document; null: the core's own.
    BatchPageCore(const BatchPageRules& rules, ListDocument& document, CListModel* mainList,
                  CListModel* searchList, EntryController* entry = nullptr);
    BatchPageCore(const BatchPageCore&) = delete;
    BatchPageCore& operator=(const BatchPageCore&) = delete;

    const BatchPageRules& Rules() const { return m_rules; }
    const BatchPageTable& Table() const { return m_rules.Table(); }
    CListModel* MainList() const { return m_main; }
    CListModel* SearchList() const { return m_search; }
    ListDocument& Document() { return m_doc; }
    const ListDocument& Document() const { return m_doc; }

    // Puts the page's column headers into both lists.
    void SetupColumns();

    // Where notice-box texts go (the page: ShowNotice, then show the box).
    void SetNoticeHandler(std::function<void(const QString&)> handler) { m_notice = std::move(handler); }
    // The parent of the message boxes and dialogs the flows open.
    void SetDialogParent(QWidget* parent) { m_parent = parent; }

    // Called before each record of the text and workbook imports and
    // exports with the work done and the whole (bytes of a text file read,
    // rows of a sheet or a list); false cancels. A cancelled import keeps the
    // rows taken before; a cancelled export writes nothing and reports
    // failure. By default every run goes to its end.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    // Called before a file flow shows a message or a notice (not a refused
    // record's message, which leaves its import running), so a progress box
    // is closed first.
    void SetProgressEnd(std::function<void()> end) { m_progressEnd = std::move(end); }
    // Called as a run of the progress callback begins: an export (text or
    // workbook) or an import, so a page can caption its box for each.
    void SetProgressStart(std::function<void(bool exporting)> start) { m_progressStart = std::move(start); }

    // ---- state ----
    bool Modified() const { return m_doc.Modified(); }
    bool Modifying() const { return m_doc.Editing(); }
    bool RowPending() const { return m_doc.PlaceholderPending(); }
    bool EntryOpen() const { return m_doc.Adding(); }
    bool SearchShown() const { return m_doc.SearchShown(); }
    // 保存 is offered: a text file was read or a save dialog gave a path
    // since the page was emptied.
    bool SaveEnabled() const { return m_doc.SaveOffered(); }
    bool PathChosen() const { return File().origin() == RememberedFile::Origin::SaveDialog; }
    QString SavePath() const { return File().textPath(); }
    const RememberedFile& File() const { return m_doc.File(); }
    // The payroll pages' ask flag: the next 保存数据 shows the save dialog.
    bool AskFlag() const { return m_doc.AskNextSave(); }

    // ---- totals ----
    // The totals read the page's reset texts until the next row is written
    // or deleted; then they count the committed rows of the list again.
    void ClearTotals();
    // The committed rows of the main list (the pending row of an open entry
    // is not one).
    int CommittedRowCount() const;
    QString CountText() const;
    QString TotalText() const;
    // The committed rows of the main list, or the rows found while the search
    // list is shown.
    QList<QStringList> VisibleRows() const;
    // Every committed row: what every save without a dialog writes.
    QList<QStringList> CommittedRows() const;

    // ---- entry ----
    // 新增: appends the pending row (numbered count + 1) and returns its index.
    int BeginNewRecord();
    // 修改 on the selected row of the list in use (-1: none selected; then
    // "您未选择要修改的记录,请选择记录" and false). The row it writes is fixed
    // here, whatever the selection does until 确定 or 取消.
    bool BeginEdit(int selectedRow);
    // A selected row of the list in use as a record (row selection, 修改).
    BatchRecord RecordOfRow(int row) const;

    struct CommitResult {
        RecordCheck check;    // refused: show check.message, focus check.field
        bool written = false; // false with an accepted check: no row to write (edit open)
        int row = -1;         // the main-list row written
    };
    // 确定: checks the record (numbered with the main list's rows) and writes
    // it into the edited row or a new row at the end. The record comes back
    // as checked (trimmed, codes set).
    CommitResult CommitRecord(BatchRecord& record);
    // Writes a record into columns 1 to the last of a main-list row: a
    // change of the user's, so the row is written anew from its texts.
    void WriteRecord(int row, const BatchRecord& record);
    // 取消: closes the entry; the pending row goes; `reset` (the page's own)
    // runs before an edited row is shown again.
    void CancelEntry(const std::function<void()>& reset = {});
    // 删除 on the selected row of the list in use: while the search list is
    // shown, that found row and its twin in the main list. Asks first. True
    // when a row went.
    bool DeleteSelected(int selectedRow);
    // 删除 on several selected rows of the main list: asks first, then every
    // one goes and the rest are renumbered. True when rows went.
    bool DeleteRows(const QList<int>& selectedRows);
    // 删除全部: asks the page's question, then empties the list; the totals
    // read the page's 删除全部 texts. True when the rows went.
    bool DeleteAll();

    // ---- search ----
    // 查找: fills the search list with the main-list rows that match in
    // `column`; exact compares whole texts (amounts by value), otherwise
    // amounts lie between low and high (both included) and texts contain the
    // query (the page's anywhere columns) or begin with it. Returns the rows
    // found, or kSearchRefused (a message shown, the lists as they were) when
    // a bound of the amount range is no amount.
    static constexpr int kSearchRefused = -1;
    int Search(int column, bool exact, const QString& query, const QString& low = QString(),
               const QString& high = QString());
    // 返回.
    void ReturnFromSearch();

    // ---- leaving ----
    // The unsaved-data question when leaving, asked and not carried out:
    // the save it offers, or the rows let go, then the page emptied; a stay
    // has posted WM_PAGE_SHOWN with the page code.
    LeaveAnswer AskLeave();
    // Empties the page: lists, totals, remembered path and entry states.
    void ClearPage();
    // The default file name: title, '-', local time "%Y%m%d%H%M%S".
    QString DefaultFileName(bool workbook = false) const;

    // ---- text files ----
    // 打开TXT: the unsaved-data question, the list emptied, the text import.
    // The ImportTxt result, or kImportStopped.
    int OpenTxt(const QString& path = QString());
    // The text import into the (emptied) main list; asks for the file when
    // path is empty. Rows taken, or a negative kImport... result.
    int ImportTxt(const QString& path = QString());
    // 保存为TXT (to a file chosen in its dialog), 保存: the whole list,
    // whatever a search shows. 1 written, 0 not.
    int SaveAsTxt();
    int Save();
    // 保存数据 of the payroll pages: to the remembered file, or through the
    // save dialog while the ask flag is set (or no file is remembered).
    int SaveData();
    // 导出TXT of the direct-debit page: always through the save dialog,
    // with no record limit; "导出文本文件失败" when nothing was written.
    int ExportTxtAsked();
    // The text writer at a page's command: the rows of `list` (the search
    // list: the rows found, else the whole list) to name, asked when ask;
    // "导出文本成功" on success. 1 written, 0 not.
    int ExportTxt(const CListModel* list, const QString& name, bool ask);
    // The same of rows given (the whole list, or only part of it).
    int ExportTxt(const QList<QStringList>& rows, const QString& name, bool ask);
    // The text of the file (header and records, CR LF) from the rows'
    // texts: the text file and the encrypted file's payload alike. With
    // `cancelled`, under the progress box, which may stop it.
    QString TxtFileText(const QList<QStringList>& rows, bool* cancelled = nullptr) const;

    // ---- workbooks ----
    // 打开Excel: the unsaved-data question, the list emptied, the workbook
    // import. Rows taken, kImportCancelled or kImportStopped. A workbook that
    // cannot be read is told and leaves the list as it was.
    int OpenExcel(const QString& path = QString());
    int ImportExcelFile(const QString& path = QString());
    // 保存为Excel: 1 written, 0 not.
    int SaveAsExcel();
    // The workbook writer of the main list's committed rows: 1 written, 0 not.
    int ExportExcelFile(const QString& path);

    // ---- encrypted file ----
    // The empty-list and record-limit checks before the encrypted file is
    // written (the page writes it); false when a message refused the save.
    bool EncryptedSaveFits();

private:
    // The unsaved-data question; false stops (WM_PAGE_SHOWN posted).
    // failureText: the message when the offered save fails.
    bool AskToSave(const QString& failureText);
    UnsavedQuestion SaveQuestion(const QString& failureText) const;
    // The save the unsaved-data question offers: 1 written, 0 failed, -1
    // stopped by the clerk in a dialog or a question.
    int SaveOffered();
    // Rows a text write takes: each one's texts (its number in column 0, as
    // the list it comes from shows it).
    struct TxtRows {
        QList<QStringList> texts;
        bool wholeList = true; // every committed row, not only the rows found
    };
    TxtRows WholeListRows() const;
    TxtRows ShownRows() const;
    // Where a text write goes: the save dialog (its path becomes the list's
    // file when the whole list is written), the list's file when it may be
    // written unasked (else the dialog), or the name given.
    enum class TxtTarget { Asked, Unasked, Named };
    // The text writer: 1 written (path in *written), 0 failed, -1 stopped
    // by the clerk (the save dialog or the question about a file read in part).
    int WriteTxt(const TxtRows& rows, const QString& name, TxtTarget target, QString* written);
    // The bytes of the file: the header, then each row as the line it was
    // read with while the user has not changed it, else encoded anew; CR LF
    // after each. The progress callback runs per row and may cancel.
    QByteArray TxtFileBytes(const TxtRows& rows, bool* cancelled) const;
    // A text write of the whole list (保存, 保存数据, the offered save):
    // as WriteTxt. On success the list counts as saved.
    int WriteWholeList(const QString& name, TxtTarget target);
    // "导出文本文件失败" after a write that failed (not one the clerk
    // stopped); 1 written, 0 not.
    int WholeListSaveTold(int result);
    // The path a save without a dialog writes: the remembered file when it
    // may be written unasked, else the one chosen in the save dialog
    // (proposing proposedName). Empty when the dialog was cancelled.
    QString UnaskedSavePath(const QString& proposedName);
    // Empty-list and save-limit texts; false when the rows cannot be saved.
    // limit, limitText: a save form's own (0, empty: the record limit and
    // saveLimitText).
    bool RowsFitSave(int rows, const QString& emptyText, bool limited = true, int limit = 0,
                     const QString& limitText = QString());
    // The save dialog, then "你确定要保存到文件: %s" and the question about
    // a file read in part; empty when any stops.
    // (Workbooks: AskWorkbookSavePath.)
    QString AskSavePath(const QString& proposedName);
    void Notice(const QString& text);
    void ShowMessage(const QString& text, const QString& caption, bool endsProgress = true);
    void StartProgress(bool exporting) const
    {
        if (m_progressStart)
            m_progressStart(exporting);
    }
    void EndProgress() const
    {
        if (m_progressEnd)
            m_progressEnd();
    }
    // 打开TXT, 打开Excel: the unsaved-data question, the open dialog (unless
    // a path is given), then the list emptied and the import.
    int OpenImport(const QString& path, bool workbook);
    // The list, its totals and entry go; path becomes the page's file.
    void ClearForImport(const QString& path, RememberedFile::Origin origin);
    // The rows of the sheet a workbook import reads: the page's limit and
    // the heading, and one more that shows whether the sheet goes on.
    int WorkbookRowLimit() const;
    int ImportWorkbook(const QString& path, const WorkbookReader& reader);
    // Rows taken by a text or workbook import, gathered for one append.
    struct ImportedRows;
    // Checks an imported record and, when accepted, adds its row with the
    // line it was read from (null for a sheet row).
    RecordResult TakeImported(BatchRecord& record, int number, ImportedRows& taken);
    // The rows go into the list and the document settles the import
    // (ListDocument::ImportEnds); false when it put back the list as it was,
    // and the totals with it.
    bool EndImport(ImportedRows& taken, const ImportOutcome& outcome);
    // A text of the file flows where the page shows it.
    void Show(ShownIn where, const QString& text, const QString& caption = QStringLiteral("提示"));
    bool GoOn(qint64 done, qint64 total) const { return !m_progress || m_progress(done, total); }
    int ListInUseCount() const { return m_doc.ShownCount(); }

    const BatchPageRules& m_rules;
    ListDocument& m_doc;
    std::unique_ptr<EntryController> m_ownEntry;
    EntryController& m_entry;
    CListModel* m_main;
    CListModel* m_search;
    QWidget* m_parent = nullptr;
    std::function<void(const QString&)> m_notice;
    Progress m_progress;
    std::function<void()> m_progressEnd;
    std::function<void(bool)> m_progressStart;

    enum class TotalsShown { Counted, Reset, DeletedAll };
    TotalsShown m_totalsShown = TotalsShown::Reset;
    // The totals shown before the running import emptied the list.
    TotalsShown m_totalsBeforeImport = TotalsShown::Reset;
};

} // namespace qf
