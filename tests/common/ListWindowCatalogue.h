#pragma once

// Every window that keeps a list, each with a driver that works it as a
// clerk does: through its buttons, its list and the scripted prompt. The
// rules every such window keeps are tested over this catalogue, so a window
// added later is covered by one more entry.

#include "common/TestWorkbook.h"
#include "platform/Prompt.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class CBaseDialog;
class CListControl;
class QAbstractButton;
class QLineEdit;

namespace qf {
struct FieldColumn;
class FieldTable;
class ListDocument;
class ScriptedPrompt;
}

namespace qf::test {

class ListWindow {
public:
    virtual ~ListWindow() = default;

    // The window, shown (made by the catalogue entry, owned by the driver).
    virtual CBaseDialog* Page() = 0;
    const ListDocument& Document();

    // ---- files ----
    // A file of at least three records, every line of which the window takes.
    virtual QByteArray WholeSource() = 0;
    // One line (without its line end) the window refuses; appended to the
    // whole source it makes a file the window takes only in part.
    virtual QByteArray RefusedLine() = 0;
    // Reads path into the list through the window's own open or import
    // command, answering its open dialog with path. Questions asked on the
    // way take the scripted prompt's default answer.
    virtual void Open(const QString& path) = 0;

    // ---- the list and the entry ----
    virtual CListControl* List() = 0;
    virtual void PressAdd() = 0;
    // The 修改 button as the window holds it, whatever its caption reads.
    virtual QAbstractButton* ModifyButton() = 0;
    void PressModify();
    virtual void PressOk() = 0;
    // The 确定 button: lit exactly while an entry is open.
    virtual QAbstractButton* OkButton() = 0;
    virtual void PressCancel() = 0;
    // Changes one field of the open entry's form to a value no row holds,
    // so 确定 gives a valid record that differs from every row.
    virtual void ChangeField() = 0;
    // 删除 of the selected row (its question answered 是).
    virtual void PressDelete() = 0;
    // Opens 新增 with a valid record no row holds in its form, so 确定 adds
    // it; false where the driver cannot. By default the first row's form
    // with ChangeField's change.
    virtual bool EnterNewRecord();
    // What the page's enabled controls show, each as "objectName=text": an
    // edit's text, a list's chosen text, a box's check, a date.
    QStringList FormShown();

    // ---- steps the rules take ----
    // Selects row r with a click on the list, as the user does.
    void ClickRow(int row);
    // 修改 of row r with ChangeField's change, then 确定; true when 修改
    // opened and 确定 closed the entry. The prompt is cleared before 修改,
    // so what it shows after tells why not.
    bool EditRow(int row, ScriptedPrompt& prompt);
    // 删除 of row r, its question answered 是 (the prompt cleared first).
    void DeleteRow(int row, ScriptedPrompt& prompt);

    // ---- commands only some windows have ----
    // 查找 of the first row's value of the first column the window searches;
    // false: no search.
    virtual bool SearchFirst() { return false; }
    // 查找 that leaves exactly one found row shown.
    bool SearchOne();
    // The window's open command with its file dialog cancelled; false where
    // the window opens no file through a dialog.
    virtual bool OpenCancelled()
    {
        Open(QString());
        return true;
    }
    // 返回 from the search list to the whole list; false: no search.
    virtual bool ReturnFromSearch() { return false; }
    // A save without a dialog (保存, 保存数据, 保存名册); null: none.
    virtual QAbstractButton* UnaskedSaveButton() { return nullptr; }
    // 删除全部 (its question answered 是 by the test); null: none.
    virtual QAbstractButton* DeleteAllButton() { return nullptr; }
    // The answer that confirms 删除全部's question: 是, or 确定 where the
    // window asks 确定/取消.
    virtual Prompt::Answer DeleteAllConfirmation() { return Prompt::Answer::Yes; }
    // Commands that ask for a file to write and the extension each appends.
    struct SaveDialog {
        QAbstractButton* button;
        QString extension; // ".txt", ".xlsx", ".M"
        // false where the command writes another layout than the window
        // reads (a transfer file made from the list).
        bool sameLayout = true;
    };
    virtual QList<SaveDialog> SaveDialogs() { return {}; }
    // While a search shows, the window's save dialogs write only the rows
    // found (after saying so); false: they write the whole list.
    virtual bool ExportsFoundRows() { return false; }
    // The leave question (ConfirmLeave) offers to save the list; false where
    // it only asks whether to leave, or where leaving asks nothing at all.
    virtual bool LeaveQuestionSaves() { return true; }

    // ---- every value comes back as it was written ----
    enum class FieldKind { Text, Digits, Amount, Date, Choice };
    // A field of the window's text file.
    struct FileField {
        QString name;       // for messages
        int index;          // its place among a data line's fields
        FieldKind kind;
        int maxBytes = 0;   // a text's limit in GBK bytes; 0: none
        // Values to try besides the kind's own table (the choices of a
        // choice, valid numbers of a digits field).
        QStringList values = {};
        // Values the window writes changed on purpose: value read -> value
        // written.
        QList<QPair<QString, QString>> normalised = {};
        // Values of the kind's table the window refuses on purpose.
        QStringList refused = {};
    };
    // The fields of the window's text file; empty: the round trip is not run.
    virtual QList<FileField> FileFields() { return {}; }
    // A data line (GBK, no line end) of WholeSource's form with the field at
    // `index` set to `value`; `number` counts the lines from 1, for windows
    // whose lines carry their number.
    virtual QByteArray LineWith(int index, const QString& value, int number);
    // What comes before the data lines of a file (a header line); by default
    // nothing.
    virtual QByteArray FileHead() { return {}; }
    // false where the window's text save writes another layout than it reads.
    virtual bool WritesWhatItReads() { return true; }
    // The window's file is the clerk's own roster: a row the clerk did not
    // change is written back with the bytes it was read with. Every other
    // window's files go to the bank, written as the list shows each row.
    virtual bool KeepsReadLines() { return false; }
    // The file the window rewrites by itself after every change (a roster's
    // own file); empty: none. It is checked as a text save is.
    virtual QString OwnFile() { return {}; }
    // The text a sealed ".M" file written by the window holds, as the bank
    // opens it; null where the window writes none or the file does not open.
    virtual QByteArray SealedPayload(const QString& path)
    {
        (void)path;
        return QByteArray();
    }
    // Reads a workbook into the list through the window's own command,
    // answering its open dialog with path; false: the window reads none.
    virtual bool OpenWorkbook(const QString& path)
    {
        (void)path;
        return false;
    }
    // The id of the form's control of a field of the window's table; 0
    // where the form has none. By default the column's own control.
    virtual int ControlOf(const FieldColumn& column);
    // The workbook OpenWorkbook reads has a heading row above its records;
    // false: the records start at the sheet's first row.
    virtual bool WorkbookHeading() { return false; }
    // The rows (the columns after 序号) that the choosers reading the
    // window's own file list, whatever filters they are given; none where no
    // chooser reads it.
    virtual QList<QStringList> ChooserRows() { return {}; }

    // ---- values the program puts into a field ----
    // The headings of the columns a chooser of the window's form fills (a
    // bank's name from 查找); none where no chooser fills one.
    virtual QStringList ChosenColumns() { return {}; }
    // The chooser's table of that column made to hold `value` too.
    virtual void OfferChosen(const QString& heading, const QString& value)
    {
        (void)heading;
        (void)value;
    }
    // Opens 新增 with a valid record no row holds and fills the column
    // through its chooser with `value`, offered as OfferChosen offers it;
    // false where the driver cannot.
    virtual bool EnterChosen(const QString& heading, const QString& value)
    {
        (void)heading;
        (void)value;
        return false;
    }
    // ---- the row limit ----
    // The most rows the window reads, which is also the most 新增 keys, and
    // what 新增 says at it; rows 0 where 新增 has no limit or the window
    // has no 新增.
    struct RowLimit {
        int rows = 0;
        QString refusal;
    };
    virtual RowLimit NewRowLimit() { return {}; }
    // A data line (GBK, no line end) of WholeSource's form that the window
    // takes and that differs from the line of every other number (its
    // account); null where the driver has none.
    virtual QByteArray NumberedLine(int number)
    {
        (void)number;
        return QByteArray();
    }

    // ---- the one-account rule ----
    // The form's account edit, and what the window says when an entry takes
    // another row's account; null where the window keeps no such rule.
    virtual QLineEdit* AccountEdit() { return nullptr; }
    virtual QString RepeatedAccountRefusal() { return {}; }

    // Lines of the window's own file (no line end) that hold a row the
    // window cannot classify as it would write it (a payee neither 本行 nor
    // 他行, or of no type): read and kept, they stop no other row.
    virtual QList<QByteArray> UnclassifiedLines() { return {}; }
};

// What a window's field table does not say of a field of its text file: the
// values to try besides its kind's own, what the window changes on purpose
// and what it refuses (see ListWindow::FileField), by the column's heading.
struct FieldValues {
    const char* heading;
    QStringList values = {};
    QList<QPair<QString, QString>> normalised = {};
    QStringList refused = {};
};
// The fields of the text file a window's field table reads: each column read
// from a line, named by its heading, at its place among the line's fields
// (after a line's number or leading '|'), of the kind its codec and form
// entry give, with its limit in GBK bytes; `values` adds each field's own
// values. A heading in `values` that no such column has fails the test that
// reads the list. A place only written (read and dropped: another column
// reads its field) is a field of the file too.
QList<ListWindow::FileField> FileFieldsOf(const FieldTable& table, const QList<FieldValues>& values = {});
// The same fields in lines that begin with a '|' the table's layout does not
// hold (added by a roster's line codec or the default list files).
QList<ListWindow::FileField> AfterLeadingBar(QList<ListWindow::FileField> fields);

// A workbook OpenWorkbook reads: the list row `row` (row[0] its number) in
// the sheet columns of the window's field table (FieldColumn::sheet), each
// written as its codec writes it, under the table's SheetHeaders() where the
// window reads a heading; sheet column `sheet` (1-based; 0: none) holds
// `cell` instead, an empty text leaving it empty.
QList<PlacedCell> SheetRecord(ListWindow& window, const QStringList& row, int sheet = 0, const Cell& cell = {});

// The bank table (system/roleid.txt) of a fixture's banks (none: no
// fixture) and one bank more named `name`, of both kinds, whose clearing
// bank is the bank's own, loaded, with the top view's bank choosers over
// it. The choosers go with the object, and the table it found comes back.
class OfferedBank {
public:
    OfferedBank(const char* fixture, const QString& name);
    ~OfferedBank();
    OfferedBank(const OfferedBank&) = delete;
    OfferedBank& operator=(const OfferedBank&) = delete;

private:
    struct Choosers;
    std::unique_ptr<Choosers> m_choosers;
    QByteArray m_found; // the table file as it was; null: none
};
// Clicks `find` and answers the bank chooser it opens: searches for `name`
// and picks the first bank of that name. True when one was offered.
bool ChooseBank(QAbstractButton* find, const QString& name);

struct ListWindowEntry {
    const char* name;
    std::function<std::unique_ptr<ListWindow>()> make;
};

inline std::ostream& operator<<(std::ostream& os, const ListWindowEntry& e) { return os << e.name; }

// The catalogue: each kind of window adds its own entries.
std::vector<ListWindowEntry> ListWindowCatalogue();
// The catalogue's window of that name, made; null when there is none.
std::unique_ptr<ListWindow> MakeListWindow(const char* name);
void AddBatchListWindows(std::vector<ListWindowEntry>& windows);
void AddRosterListWindows(std::vector<ListWindowEntry>& windows);
void AddFileRosterListWindows(std::vector<ListWindowEntry>& windows);
void AddAgreementListWindows(std::vector<ListWindowEntry>& windows);
void AddSingleEntryListWindows(std::vector<ListWindowEntry>& windows);

} // namespace qf::test
