#pragma once

#include "framework/CBaseDialog.h"
#include "framework/FieldTable.h"
#include "framework/FormFields.h"
#include "framework/ListDocument.h"
#include "framework/RememberedFile.h"
#include "rosters/RosterFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <utility>

class CAmountEdit;
class CListControl;
class CMyEdit;
class CMyTransparentStatic;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qf {

// What one roster page is: its class, ids, texts, fields, file and bank search.
struct RosterPageTable {
    enum class BankSearch {
        Banks,   // every bank of the kind "0"
        OwnBanks // only the bank's own branches
    };

    QString className;
    int templateId = 0;
    int pageCode = 0;
    QString (*filePath)() = nullptr;
    // The roster's fields, once: list 1393's columns after 序号 (field f in
    // column f + 1, the account field 0), their places in the roster line,
    // the form's edits (id, kind, limit) of account, name and, where the
    // page has them, bank name (field 2) and bank number (field 3), and the
    // rules 确定 and every import check them by (RosterAccountRule).
    FieldTable fields;
    int numberWidth = 60; // 序号
    // The file's line counts and limits; its field count and codes come from `fields`.
    RosterFormat format;
    QString breadcrumb;                    // 1426
    QStringList labels;                    // 1430, 1428, 1444 and, with a bank-number edit, 1516
    bool accountTypedDigits = true;        // the account edit takes only digits as they are typed
    int nameField = 1;                     // the name's field
    BankSearch bankSearch = BankSearch::Banks;

    // The ids of the shared controls; a family of rosters numbers them its own way.
    struct ControlIds {
        int find = 1412, list = 1393, rowCount = 1330;
        int btnNew = 1333, btnOk = 1334, btnModify = 1335, btnCancel = 1336, btnDelete = 1337, btnExit = 1338;
    } ids;
    bool bankNameEdit = true;      // the bank-name edit with 查找 beside it; off: the page adds its own fields
    QString duplicateMessage = QStringLiteral("此账号已经存在,账号不可重复,请重新输入");
    bool loadDropsRepeats = false; // a line repeating an earlier account is left out when loading
    bool countFollowsEdits = true; // 1330 also counts after 确定 and 删除, not only after a load
    bool selectNewRow = true;      // 确定 of a new entry selects its row
    bool formKeepsCommitted = false; // 确定 leaves the record written in the form, else empties it
    QString exitCaption = QStringLiteral("提示");
    int exitPageCode = 106;
    int leavePageCode = 112; // posted as WM_PAGE_SHOWN when the leave question keeps the page; -1: none
};

// The account's rule on every roster: checked without the spaces around
// it (and kept so), required with the page's message, digits only.
FieldColumn& RosterAccountRule(FieldColumn& column, const QString& emptyMessage);

// The rules of a record's fields, field by field in the record's order,
// each its column's (the rule's own part: CheckFieldRule); the first
// refusal names record `number` (none when 0). What the file cannot carry
// is the page's later check.
RecordCheck CheckFieldRules(const FieldTable& table, QStringList& record, int number);

// The roster file's format as a page of the table reads and writes it.
RosterFormat RosterPageFormat(const RosterPageTable& table);

// A roster file read as a page of the table reads it: each line's record
// through the table's fields, a repeated account left out where the table
// says so, and `show` applied to each record (the texts the page keeps of
// it, what it completes; false leaves the line out). A chooser over the
// same file reads it here too, so that it offers what the page shows.
struct RosterRows {
    RosterLoad load;
    QVector<QStringList> records;
    QVector<QByteArray> lines; // the line each record was read from
    // With keepUnread: the records past the table's limit, and their lines.
    QVector<QStringList> unreadRecords;
    QVector<QByteArray> unreadLines;
    int leftOut = 0; // lines read and left out
};
// With keepUnread the lines past the table's limit are read on and kept
// unread (for the page that writes the roster back, and for a chooser that
// offers every row of the roster).
RosterRows ReadRosterRows(const RosterPageTable& table, const QString& path,
                          const std::function<bool(QStringList& record, int number)>& show, bool keepUnread = false);
// The texts every roster page keeps of a record: the name and, where the
// page has its edit, the bank name trimmed.
void KeepRosterTexts(const RosterPageTable& table, QStringList& record);

// Places a roster page's breadcrumb across the top, its form group below it
// and its list 30 pixels under the form, down to 100 pixels above the main
// window's bottom.
void LayoutRosterPage(QWidget* page, QLabel* breadcrumb, QWidget* form, QWidget* list);

// What every roster page does alike: its labels and selecting one row of its list.
CMyTransparentStatic* MakeRosterStatic(const QString& text, int id, QWidget* parent);
void SelectOnlyRow(CListControl* list, int row, bool focus);

// The bank's own 12-digit payment-system bank number: the setting
// "OwnBankNo", 307640519866 when it is not set.
QString OwnBankNumber();

} // namespace qf

// What every roster page's window does alike: its background, its layout
// when it is resized, choose mode dropped when it is hidden, enabling a set of
// controls and a refused check.
class CRosterWindowDlg : public CBaseDialog {
    Q_OBJECT
public:
    // A roster is the clerk's own file: rows the clerk leaves alone are
    // written back as they were read.
    explicit CRosterWindowDlg(int templateId, QWidget* parent = nullptr) : CBaseDialog(templateId, parent)
    {
        Document().KeepReadLines();
    }

protected:
    // The entry states of a roster: idle 新增, 退出 (and the list); with rows
    // 删除 too, with one chosen 修改 as well; an open entry 确定, 取消 and the form.
    static qf::EntryTable RosterEntryStates();
    // The leave question of a roster that keeps no file behind the user's
    // back ("信息尚未保存，是否退出该页面?", 是 and 否), asked and not carried
    // out: the rows let go, then `leave`, or stay. `pageCode` is posted when
    // the page stays (-1: none); `discarded` is what ConfirmLeave gives when
    // unsaved rows were let go.
    qf::LeaveAnswer AnswerLeaving(int pageCode, std::function<void()> leave, int discarded = 0);
    // 退出: "确定退出到欢迎界面？" (确定 and 取消); 确定 posts `pageCode`.
    void AskExitToWelcome(const QString& caption, int pageCode);
    virtual void LayoutPage() = 0;
    // Enables or disables the controls; null ones are skipped.
    static void SetEnabled(const QList<QWidget*>& controls, bool on);
    // A refused check: the message (caption "提示") and the focus.
    void Refuse(const QString& message, QWidget* focus = nullptr);
    // What the roster file holds as the page read or wrote it.
    void RememberFileState(const qf::RosterFileState& state) { m_fileState = state; }
    const qf::RosterFileState& FileState() const { return m_fileState; }
    // A write over a change another writer made to the roster file at path
    // since the page last read or wrote it goes ahead only when the user
    // says so.
    bool MayWriteOverChanges(const QString& path);
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qf::RosterFileState m_fileState; // what the file held when last read or written
};

// A roster page: the roster's rows in list 1393, a form of account, name,
// bank name and bank number, and the buttons 新增, 确定, 修改, 取消, 删除,
// 退出 and 查找. The page is Idle, Adding (a placeholder row waits at the end
// of the list) or Editing one row, fixed when 修改 opened it; every
// confirmed change and every delete rewrites the roster file, and showing
// the page reads it again. The rows, the entry, the file and the unsaved
// flag are the page's Document(). A roster that was not read whole is never
// rewritten. Pages that show more derive from it and
// build on the hooks; a page's constructor ends with InitPage().
class CRosterPageDlg : public CRosterWindowDlg {
    Q_OBJECT
public:
    CRosterPageDlg(const qf::RosterPageTable& table, QWidget* parent = nullptr);

    const qf::RosterPageTable& Table() const { return m_table; }
    int PageCode() const { return m_table.pageCode; }
    // The roster's own file, where the table puts it.
    QString FilePath() const { return m_table.filePath(); }
    // That file as this list holds it: whether the list took it whole.
    const qf::RememberedFile& File() const { return Document().File(); }
    bool Adding() const { return Document().Adding(); }
    bool Editing() const { return Document().Editing(); }
    bool LoadedWhole() const { return File().whole(); }

    // The roster file's format, read and written through the page's fields.
    qf::RosterFormat Format() const;

    // The page interface.
    void ResetForm(int clearModified) override;
    const qf::FieldTable* ListFields() const override { return &m_table.fields; }
    // The roster's checks of a record. Keyed (确定): account, name, the
    // page's own checks, a repeated account, what the page completes and
    // what the file cannot hold. Imported (the file read on show, a
    // workbook): the record is kept as the file has it, trimmed and
    // completed, never refused.
    qf::RecordCheck CheckListRecord(QStringList& record, int number, bool imported) override;
    // A row of the roster's own file as it loads: completed, not checked as an entry.
    qf::RecordCheck CheckLoadedRecord(QStringList& record);
    void SetHostDialog(CBaseDialog* host) override;
    int ExportTxt(CListControl* list, QString name, int ask) override;
    int ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum) override;

    CBaseDialog* m_pHostDialog = nullptr;

    // Controls, by their ids.
    QLabel* m_staticBreadcrumb = nullptr; // 1426
    QGroupBox* m_groupForm = nullptr;     // 1427
    CListControl* m_list = nullptr;       // 1393
    CAmountEdit* m_editAccount = nullptr; // 1399
    CMyEdit* m_editName = nullptr;        // 1400
    CMyEdit* m_editBankName = nullptr;    // 1401
    CAmountEdit* m_editBankNo = nullptr;  // 1515; none on a page without it
    QLabel* m_staticRowCount = nullptr;   // 1330
    QPushButton* m_btnNew = nullptr;      // 1333
    QPushButton* m_btnOk = nullptr;       // 1334
    QPushButton* m_btnModify = nullptr;   // 1335
    QPushButton* m_btnCancel = nullptr;   // 1336
    QPushButton* m_btnDelete = nullptr;   // 1337
    QPushButton* m_btnExit = nullptr;     // 1338
    QPushButton* m_btnFind = nullptr;     // 1412

public slots:
    virtual void OnNew();
    virtual void OnCommit();
    virtual void OnModify();
    virtual void OnCancelEntry();
    virtual void OnDelete();
    void OnExit();
    virtual void OnFindBank();

protected:
    qf::LeaveAnswer AskLeave() override;
    // ---- the form ----
    // The page's form described once: account, name and, where the page has
    // them, bank name and bank number, each bound to its record field; a
    // page adds its own fields in its constructor. The record the form
    // makes, showing a row, emptying the form and the text a record keeps of
    // a field (names trimmed) all come from it.
    qf::FormFields& Fields() { return m_fields; }
    const qf::FormFields& Fields() const { return m_fields; }
    // The record the form holds.
    QStringList FormRecord() const;
    // The record of a row of the list, and the list texts (columns 1..n) of a record.
    QStringList RowRecord(int row) const;
    QStringList RecordRow(const QStringList& record) const;
    // A record into a row, as the user's change; the form then shows it or
    // is emptied, as the table says.
    void WriteRecord(int row, const QStringList& record);
    // The row count 1330 shows.
    void ShowRowCount(int rows);

    // ---- where a page does more ----
    // What 新增 and 修改 open for input.
    virtual QList<QWidget*> EntryControls() const;
    // After 新增 has opened the entry.
    virtual void AfterNew() {}
    // 修改 on the selected row, after the buttons are set: false when the
    // row cannot be edited (the page goes back to Idle).
    virtual bool AfterModify(int row) { Q_UNUSED(row); return true; }
    // After 取消 closed the entry.
    virtual void AfterCancel() {}
    // A keyed record's check of the page's own after the name.
    virtual qf::RecordCheck CheckRecordExtra(const QStringList& record)
    {
        Q_UNUSED(record);
        return qf::RecordCheck::Accept();
    }
    // The fields the page fills in itself (a payee's bank numbers): of an
    // imported record from its own fields, never refused; of a keyed one, as
    // the last check, from the entry.
    virtual qf::RecordCheck CompleteRecord(QStringList& record, bool imported)
    {
        Q_UNUSED(record);
        Q_UNUSED(imported);
        return qf::RecordCheck::Accept();
    }
    // Shows a refusal: its message and the focus on its field.
    void ShowRefusal(const qf::RecordCheck& check);
    // The control a refusal of the field focuses.
    virtual QWidget* RefusalFocus(int field) const { return m_fields.Control(field); }
    // Runs the bank chooser of the page; on a choice puts its bank number
    // and name into the form and returns true.
    bool RunBankChooser(const QString& kind);
    // Every control that "disable all" takes.
    virtual QList<QWidget*> AllControls() const;
    // The controls each entry slot stands for: the buttons, the form
    // (EntryControls() but 确定 and 取消), the rest of AllControls() held off.
    virtual qf::EntryControls SlotControls() const;
    // Which slots each entry state enables.
    virtual qf::EntryTable EntryStates() const;
    // What 确定 leaves enabled.
    virtual QList<QWidget*> BrowseControls() const;
    // After the file was read on show (result of ImportTxt).
    virtual void AfterLoad(int result);
    // The state a selection puts the page in; its row goes into the form after.
    virtual void OnSelectionChanged();
    // The roster file may be rewritten; else says why not.
    bool MayRewrite();
    // Rewrites the roster file with the rows, each untouched one as it was
    // read; a failure is told and leaves the file as it was. True when written.
    bool RewriteRoster(const QVector<qf::ListDocument::FileRow>& rows);
    // Writes the rows to the roster file as RewriteRoster does, telling nothing.
    qf::RosterWrite WriteRosterRows(const QVector<qf::ListDocument::FileRow>& rows) const;
    // Leaving: the list, the entry and the form are emptied.
    void LeaveRoster();
    // Counts the rows into 1330 when the table says so.
    void AfterListChange();

    // Where a page adds its own rows to the form, below the four fields.
    QGridLayout* FormGrid() const { return m_formGrid; }
    int NextFormRow() const;
    // Ends construction: the buttons, the list, the first state.
    void InitPage();

    void DisableAll();
    int SelectedRow() const;
    void SelectOnly(int row);

    void showEvent(QShowEvent* event) override;
    void LayoutPage() override;

private:
    void LoadPage();

    qf::RosterPageTable m_table;
    qf::FormFields m_fields;
    QGridLayout* m_formGrid = nullptr;
};
