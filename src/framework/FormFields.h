#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CDateField;
class QAbstractButton;
class QComboBox;
class QWidget;

namespace qf {

struct FieldColumn;

// A page's entry form described once: for each record field, the control
// that shows it and how its text moves between form and record.
// Reading the form into a record, showing a record, clearing the form and
// finding the control a check names all come from this one description, so
// a value the user did not touch goes back into the record as it came.
class FormFields {
public:
    enum class Kind { Text, Digits, Amount, Date, Choice, Check };

    struct Field {
        int field = -1;            // index in the record
        QWidget* control = nullptr; // focused when a check names the field
        std::function<QString()> read;              // the form's text of the field
        std::function<void(const QString&)> write;  // a record's text into the form
        std::function<void()> clear;                // a new, empty record
        bool editOnly = false; // shown only when its row is opened for editing
        // The text a record keeps of what the form or a file gives (names
        // trimmed, amounts with two decimals); empty: the text as it is.
        std::function<QString(const QString&)> stored;
        int maxChars = 0; // the longest text the form reads back; 0: any
    };

    // A text held in a member (a value no edit of the form holds, such as a
    // chooser's bank number; `control` takes the focus when a check names
    // it): moved as it is, cleared to empty.
    FormFields& Text(int field, QString* member, QWidget* control);
    // A date field: the record's own text until the user picks a day (see
    // CDateField). Cleared to `clearedDay()` when given, else the day shown
    // stays. A record's text that is no day the picker can show shows
    // `unshownDay()` when given, else the day shown stays (the text is kept
    // either way).
    FormFields& Date(int field, CDateField* control, std::function<QDate()> clearedDay = {},
                     std::function<QDate()> unshownDay = {});
    // One of fixed texts, held as the index of the chosen one in *member (-1
    // none), as option buttons or a drop-down list bind it. A record text
    // that is none of them chooses nothing.
    FormFields& Choice(int field, int* member, QWidget* control, const QStringList& texts);
    // Any other mapping: how the record's text is read from the form, shown
    // and cleared (an empty `clear` writes an empty text).
    FormFields& Custom(int field, QWidget* control, std::function<QString()> read,
                       std::function<void(const QString&)> write, std::function<void()> clear = {});
    // A text the control itself holds (an edit, a drop-down with an edit
    // part, a drop-down list that chooses the entry of that text): moved as
    // it is, cleared to empty unless `clear` says otherwise.
    FormFields& Shown(int field, QWidget* control, std::function<void()> clear = {});
    // The same for a field of a page's field table, with the limit its
    // column gives where that counts characters or digits (any other limit
    // in GBK bytes is left to the typing limit and the record's check).
    FormFields& Shown(const FieldColumn& column, QWidget* control, std::function<void()> clear = {});

    // Marks the field added last as one a selected row does not show: only
    // opening the row for editing does (EditOnlyFromRecord), as a page's
    // payee type.
    FormFields& EditOnly();
    // Marks the field added last as one a record keeps in a form of its own:
    // `stored` is applied when the form is read into a record and when a
    // record read from a file is normalised, so that both hold the same text.
    FormFields& Stored(std::function<QString(const QString&)> stored);
    // Marks the field added last as one whose form text is read back at
    // most maxChars characters long (a chooser or a paste may give more than
    // the edit lets the user type).
    FormFields& Limit(int maxChars);
    // One of fixed texts chosen by option buttons, button i for texts[i]:
    // the first checked gives its text (none: empty); a record text checks
    // its button and clears the others (none for a text that is none of them).
    FormFields& Options(int field, const QList<QAbstractButton*>& buttons, const QStringList& texts);
    // A control that shows what no record keeps (a chooser's bank name):
    // emptied with the form, never read into a record.
    FormFields& Display(QWidget* control);
    // Makes `control` the one focused when a check names the field added
    // last (null: none), where another control shows its text.
    FormFields& FocusOn(QWidget* control);

    // The form's fields into the record (fields the form does not hold keep
    // their text), a record into the form, the form emptied.
    void ToRecord(QList<QString>& record) const;
    void FromRecord(const QList<QString>& record) const;
    void EditOnlyFromRecord(const QList<QString>& record) const;
    void Clear() const;
    // One field of a record into the form (an import's field), as it is.
    void Set(int field, const QString& text) const;
    // A record read from a file in the form it is kept in (Stored).
    void Normalise(QList<QString>& record) const;
    // The text a record keeps of `text` for that field.
    QString StoredText(int field, const QString& text) const;
    // Empties only the fields for which `which(field)` is true.
    void Clear(const std::function<bool(int field)>& which) const;

    // The first field, in form order, whose form text is longer than its
    // limit; null when none is.
    const Field* FirstTooLong() const;

    // The control of a field (the first that names it), null when none does.
    QWidget* Control(int field) const;
    const QList<Field>& All() const { return m_fields; }

private:
    QList<Field> m_fields;
};

// The text a control shows, and a text shown in it: an edit's text (shown
// from its head unless the clerk is in the edit), a drop-down's edit text
// or, for a drop-down list, the entry of that text (none when it has no
// such entry); a label's, a plain text edit's or a button's text; no
// control shows an empty text.
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);
// Shows `text` in a drop-down list whose first `choices` items are its
// choices: the item of that text, or, for a text that is none of them (a
// code the file holds that no choice knows), one more item of that text
// after them, so that the record keeps it until the user chooses another.
// An empty text chooses none. An item shown for an earlier text goes.
void ShowChoiceText(QComboBox* combo, const QString& text, int choices);

class FilteredLineEdit;
// Limits what the user may type or paste into an edit of a table's field to
// its column's limit (none: any), counted as the edit counts, and to the
// characters of its kind (a field of digits: ASCII digits).
void LimitTyping(FilteredLineEdit* edit, const FieldColumn& column);

} // namespace qf
