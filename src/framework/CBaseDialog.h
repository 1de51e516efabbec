#pragma once

#include "framework/EntryController.h"
#include "framework/ListDocument.h"
#include "framework/RecordCheck.h"
#include "framework/RememberedFile.h"
#include "framework/UnsavedQuestion.h"

#include <QDialog>
#include <QList>
#include <QString>

class CListControl;
namespace qf {
class FieldTable;
class FormFields;
}
class QComboBox;
class QLineEdit;
class QScrollBar;

// The base of every page, chooser and roster: four flags, Enter moving the
// focus like Tab, the one-time card-BIN load, the form's length check and the
// page interface through which the business view and the list helpers drive
// a page without knowing its class.
class CBaseDialog : public QDialog {
    Q_OBJECT
public:
    CBaseDialog(int templateId, QWidget* parent = nullptr);
    ~CBaseDialog() override;

    int TemplateId() const { return m_templateId; }

    // Shows the dialog as a page inside the given widget instead of a window.
    void EmbedIn(QWidget* host);
    bool IsEmbedded() const { return !isWindow(); }
    // A page that scrolls its own form (keeping a header in place) needs no
    // more room from its host than the host has; any other page whose
    // controls reach beyond its room is scrolled by the host.
    virtual bool ScrollsItself() const { return false; }

    // The page interface.
    virtual void ResetForm(int clearModified);
    // What leaving the page would do, answered once and carried out by
    // whoever leaves: an open entry is settled first (kept open: stay),
    // then the page's own question (AskLeave).
    qf::LeaveAnswer AnswerLeave();
    // Leaves at once: the answer carried out. -1: the page stays; else 0 or
    // the page's own positive code.
    int ConfirmLeave();
    // An open 新增/修改 settled before a save, an open or an import
    // (EntryController::Settle); true when no entry is open.
    bool SettleEntry() { return m_entryCommands.Settle(this); }
    virtual bool ValidateForm(int line, int fromImport);
    virtual void FormToRow(int row);
    virtual void SetImportField(int column, QString value);
    // The fields of the page's list, named once. A page that gives them
    // imports each line or sheet row through them and CheckListRecord,
    // never through its form; null: each list column after 序号 is a plain
    // text field.
    virtual const qf::FieldTable* ListFields() const { return nullptr; }
    // The page's checks of one record of its list (fields trimmed and
    // completed in place), number the record's among those read; what it
    // refuses comes back as the message and the field, for the caller to show.
    // The text import asks it when given an amount column, the workbook
    // import of every row.
    virtual qf::RecordCheck CheckListRecord(QStringList& record, int number, bool imported);
    virtual void SetHostDialog(CBaseDialog* host);
    virtual int OnAccountChosen(CListControl* rosterList);
    virtual int ExportTxt(CListControl* list, QString name, int ask);
    virtual int ExportExcel(CListControl* list, QString name);
    // What the default workbook export says once written; empty: its own
    // words.
    virtual QString ExcelWrittenText() const { return QString(); }
    virtual int ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum);
    // The default text and workbook imports took a file into the list, or
    // the default text export wrote it to a file chosen in its dialog; a
    // page that remembers its file takes it from here. leftOut: the file's
    // records the list did not take (0: every one became a row; -1: not
    // known).
    virtual void RememberListFile(const QString& path, qf::RememberedFile::Origin origin, int leftOut);

    // Whether the form may be read: the first field (of the forms given to
    // CheckLimits, in form order) whose text is longer than its limit shows
    // "输入的字符请不要多于 %1 个。", takes the focus and makes it false; the
    // text is not cut.
    bool ReadForm();

    // Moves the focus to the next control, as Tab does.
    virtual void MoveFocusLikeTab();
    // The controls Tab and Enter step through, in the order a form is read:
    // row by row, left to right, a group read whole where it stands (so a
    // look-up button comes right after its field).
    virtual QList<QWidget*> TabStops() const;
    // Gives the focus to the first tab stop; false when the page has none.
    bool FocusFirstStop();
    // Brings a control of the page into sight where the page scrolls its
    // own form; the scroll areas around a page follow the focus by
    // themselves.
    virtual void ScrollToShow(QWidget* control) { Q_UNUSED(control); }

    // The list this window keeps: its rows, the entry in progress, the file
    // it belongs to and the unsaved flag. A window without a list keeps an
    // empty one, so the shell asks every page the same way.
    qf::ListDocument& Document() { return m_document; }
    const qf::ListDocument& Document() const { return m_document; }
    bool Modified() const { return m_document.Modified(); }
    // The entry commands over that list and the controls they enable.
    qf::EntryController& EntryCommands() { return m_entryCommands; }
    // 新增 may open: the list is under its row limit (ListDocument::
    // SetRowLimit); else says what the limit's refusal says.
    bool MayAddRow();

    int m_bChooseMode = 0;

protected:
    // The page's question about what it holds unsaved, asked and not yet
    // carried out; by default the page is left as it is.
    virtual qf::LeaveAnswer AskLeave() { return qf::LeaveAnswer::Go(); }

    // ReadForm refuses the first field of `fields` (in form order) whose text
    // is longer than its limit (FormFields::Limit).
    void CheckLimits(const qf::FormFields& fields);

    // Writes a list's text file (its GBK bytes; null: a text GBK cannot
    // hold, and nothing is written); a path the user chose in the save
    // dialog becomes the page's remembered file. 1 written, 0 not.
    int WriteListText(const QString& path, const QByteArray& bytes, bool chosen);

    void keyPressEvent(QKeyEvent* event) override;
    // Tab, Shift+Tab and Enter walk the page's tab stops round, never out to
    // the window's bars.
    bool focusNextPrevChild(bool next) override;
    // Gives every entry field its least readable width before it is shown.
    void showEvent(QShowEvent* event) override;

private:
    // Tells the over-long text of a control and puts the focus there; false.
    bool RefuseTooLong(QWidget* control, int maxChars);

    QList<const qf::FormFields*> m_limitedForms;
    int m_templateId;
    qf::ListDocument m_document;
    qf::EntryController m_entryCommands{m_document};
};

// How many characters the longest value an entry field allows holds: its
// limit (its column's in the page's field table, else its own) or the limit
// of its input mode (an amount's 16, an identity number's 18, up to a
// 30-digit account); a field without a limit is given a 19-digit account's.
int EntryFieldChars(const QLineEdit* edit);
// The widest value the field takes, as a sample text: that many digits for
// a digit field; for a text field that many digits or Chinese characters
// (half as many where its limit counts GBK bytes), whichever is wider, up
// to 32.
QString EntryFieldLongestText(const QLineEdit* edit);
// The least width at which `edit` shows `longest` whole, in its own font
// and style.
int EntryFieldMinimumWidth(const QLineEdit* edit, const QString& longest);
// Sets that least width on every entry field under `root` (the editors
// inside drop-downs and date fields are sized by their owners), so layouts
// never squeeze a field below what a clerk can read; a value wider than its
// field all the same shows its head, and whole in the field's tooltip.
// A search field (MarkSearchField) is given the width of a short value.
void SetEntryFieldMinimumWidths(QWidget* root);
// Marks a chooser's search field: the clerk types part of a value into it,
// so it stands at the width of a short value (12 digits) and scrolls a
// longer text, and its chooser fits a small screen.
void MarkSearchField(QLineEdit* edit);

// What comes into sight with `control` when the focus brings it there, in
// `in`'s coordinates: the control and the label that leads its row, where
// both fit in a room `roomWidth` wide, else the control alone. A field is
// never shown without the label that says what it takes.
QRect SightOf(const QWidget* control, const QWidget* in, int roomWidth);

// Scrolls the bars (either may be null) so that a control `shown` there,
// in the coordinates of `room` (the part of its scrolled area in sight),
// comes whole into sight with a margin; of a control larger than the room,
// its start (top, left) comes into sight.
void ScrollIntoSight(QScrollBar* horizontal, QScrollBar* vertical, const QRect& shown, const QRect& room);

// The message of an over-long form field.
QString FieldTooLongMessage(int maxChars);

// Fills a drop-down in the order a Chinese list box sorts its entries
// (GBK byte order, which puts Chinese in pinyin order).
void FillSortedComboBox(QComboBox* combo, const QStringList& entries);
void AddSortedComboItem(QComboBox* combo, const QString& entry);
