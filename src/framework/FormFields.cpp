/*
 * Binds form controls and members to positions of a record held as a list of strings. Each adding
 * call appends a Field carrying read, write and clear closures. EditOnly, Stored, Limit and
 * FocusOn then change the Field appended last, so they must directly follow the call they qualify;
 * on an empty list they do nothing. ToRecord, FromRecord and EditOnlyFromRecord walk the list in
 * order, while Set, StoredText and Control take the first Field with the given number.
 */
#include "framework/FormFields.h"

#include "framework/CDateField.h"
#include "framework/FieldTable.h"
#include "framework/FileFieldChecks.h"
#include "framework/FilteredLineEdit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace qf {

FormFields& FormFields::Text(int field, QString* member, QWidget* control)
{
    // The closures hold the raw pointer, so member must outlive any use of this Field.
    return Custom(
        field, control, [member] { return *member; }, [member](const QString& text) { *member = text; },
        [member] { member->clear(); });
}

FormFields& FormFields::Date(int field, CDateField* control, std::function<QDate()> clearedDay,
                             std::function<QDate()> unshownDay)
{
    return Custom(
        field, control, [control] { return control->RecordText(); },
        [control, unshownDay](const QString& text) {
            // unshownDay is called at each write, not once, so it can follow a changing day; when
            // it is absent, a null QDate is passed.
            control->SetRecordText(text, unshownDay ? unshownDay() : QDate());
        },
        [control, clearedDay] {
            if (clearedDay)
                control->setDate(clearedDay());
            control->ForgetRecordText();
        });
}

FormFields& FormFields::Choice(int field, int* member, QWidget* control, const QStringList& texts)
{
    return Custom(
        field, control,
        [member, texts] { return *member >= 0 && *member < texts.size() ? texts.at(*member) : QString(); },
        [member, texts](const QString& text) { *member = text.isEmpty() ? -1 : int(texts.indexOf(text)); },
        [member] { *member = -1; });
}

FormFields& FormFields::Custom(int field, QWidget* control, std::function<QString()> read,
                               std::function<void(const QString&)> write, std::function<void()> clear)
{
    Field f;
    f.field = field;
    f.control = control;
    f.read = std::move(read);
    f.write = std::move(write);
    // Without a clear, one that writes an empty string is made. With neither clear nor write, the
    // Field is never cleared.
    if (clear)
        f.clear = std::move(clear);
    else if (f.write)
        f.clear = [w = f.write] { w(QString()); };
    m_fields << f;
    return *this;
}

FormFields& FormFields::Shown(int field, QWidget* control, std::function<void()> clear)
{
    return Custom(
        field, control, [control] { return ControlText(control); },
        [control](const QString& text) { SetControlText(control, text); }, std::move(clear));
}

FormFields& FormFields::Shown(const FieldColumn& column, QWidget* control, std::function<void()> clear)
{
    // The form counts characters: a limit in GBK bytes is left to the typing
    // limit and the record's check, which count bytes. A digit is one byte,
    // so a field of digits has the same limit either way.
    const bool inCharacters = !column.limitInBytes || column.formKind == Kind::Digits;
    // A text field limited to 20 GBK bytes gets Limit(0), so there is no form check. On a digits
    // field the 20 stands. A zero limit makes FirstTooLong skip the Field.
    return Shown(column.field, control, std::move(clear)).Limit(inCharacters ? column.limit : 0);
}

FormFields& FormFields::EditOnly()
{
    if (!m_fields.isEmpty())
        m_fields.last().editOnly = true;
    return *this;
}

FormFields& FormFields::Stored(std::function<QString(const QString&)> stored)
{
    if (!m_fields.isEmpty())
        m_fields.last().stored = std::move(stored);
    return *this;
}

FormFields& FormFields::Limit(int maxChars)
{
    if (!m_fields.isEmpty())
        m_fields.last().maxChars = maxChars;
    return *this;
}

FormFields& FormFields::Options(int field, const QList<QAbstractButton*>& buttons, const QStringList& texts)
{
    // Turning autoExclusive off for the change lets every button, including the checked one, go
    // unchecked when chosen is -1. The flag is put back afterwards.
    const auto check = [buttons](int chosen) {
        for (int i = 0; i < buttons.size(); ++i) {
            QAbstractButton* button = buttons.at(i);
            // An exclusive option button refuses to be cleared directly.
            const bool exclusive = button->autoExclusive();
            button->setAutoExclusive(false);
            button->setChecked(i == chosen);
            button->setAutoExclusive(exclusive);
        }
    };
    return Custom(
        field, buttons.value(0),
        [buttons, texts] {
            // Gives the text of the first checked button; this is empty when none is checked or
            // when texts is shorter than the button list.
            for (int i = 0; i < buttons.size(); ++i)
                if (buttons.at(i)->isChecked())
                    return texts.value(i);
            return QString();
        },
        [check, texts](const QString& text) { check(text.isEmpty() ? -1 : int(texts.indexOf(text))); },
        [check] { check(-1); });
}

FormFields& FormFields::Display(QWidget* control)
{
    // Field -1 keeps a display-only control out of every record transfer and lookup, while Clear
    // still empties it.
    return Custom(-1, control, {}, {}, [control] { SetControlText(control, QString()); });
}

FormFields& FormFields::FocusOn(QWidget* control)
{
    // This changes only the control that Control gives back for the last Field; its read and write
    // still use the control captured earlier.
    if (!m_fields.isEmpty())
        m_fields.last().control = control;
    return *this;
}

const FormFields::Field* FormFields::FirstTooLong() const
{
    for (const Field& f : m_fields) {
        // Fields are tested in list order, so the first one over its limit is given, judged by the
        // UTF-16 length of the read text.
        if (f.maxChars > 0 && f.read && f.read().size() > f.maxChars)
            return &f;
    }
    return nullptr;
}

void FormFields::ToRecord(QList<QString>& record) const
{
    for (const Field& f : m_fields) {
        if (!f.read || f.field < 0)
            continue;
        if (f.field >= record.size())
            record.resize(f.field + 1);
        // stored shapes what goes into the record; FromRecord writes the record's text back
        // without it.
        record[f.field] = f.stored ? f.stored(f.read()) : f.read();
    }
}

void FormFields::Set(int field, const QString& text) const
{
    for (const Field& f : m_fields) {
        // Only the first Field with this number that can write receives the text.
        if (field >= 0 && f.field == field && f.write) {
            f.write(text);
            return;
        }
    }
}

void FormFields::Normalise(QList<QString>& record) const
{
    for (const Field& f : m_fields) {
        if (f.stored && f.field >= 0 && f.field < record.size())
            record[f.field] = f.stored(record.at(f.field));
    }
}

QString FormFields::StoredText(int field, const QString& text) const
{
    for (const Field& f : m_fields) {
        if (field >= 0 && f.field == field && f.stored)
            return f.stored(text);
    }
    return text;
}

void FormFields::FromRecord(const QList<QString>& record) const
{
    for (const Field& f : m_fields) {
        if (f.write && f.field >= 0 && !f.editOnly)
            f.write(f.field < record.size() ? record.at(f.field) : QString());
    }
}

void FormFields::EditOnlyFromRecord(const QList<QString>& record) const
{
    for (const Field& f : m_fields) {
        if (f.write && f.field >= 0 && f.editOnly)
            f.write(f.field < record.size() ? record.at(f.field) : QString());
    }
}

void FormFields::Clear() const
{
    for (const Field& f : m_fields) {
        if (f.clear)
            f.clear();
    }
}

void FormFields::Clear(const std::function<bool(int field)>& which) const
{
    for (const Field& f : m_fields) {
        if (f.clear && which(f.field))
            f.clear();
    }
}

QWidget* FormFields::Control(int field) const
{
    for (const Field& f : m_fields) {
        if (field >= 0 && f.field == field)
            return f.control;
    }
    return nullptr;
}

QString ControlText(const QWidget* control)
{
    if (!control)
        return QString();
    // QLineEdit is tested first. Any class not listed falls back to its text property, which reads
    // as empty where none exists.
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return text->toPlainText();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return control->property("text").toString();
}

void SetControlText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // setText is skipped for an unchanged value, because it would move the cursor to the end
        // and drop the selection.
        if (edit->text() != text)
            edit->setText(text);
        // A value set while the clerk is elsewhere (chosen, a row shown)
        // shows its head, not the end the cursor went to.
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A non-editable combo box without the text gets index -1 and shows nothing.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        if (plain->toPlainText() != text)
            plain->setPlainText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else {
        control->setProperty("text", text);
    }
}

void ShowChoiceText(QComboBox* combo, const QString& text, int choices)
{
    // Signals are blocked, so the rebuild reaches no connected slot as a change of choice.
    const QSignalBlocker quiet(combo);
    // Items past the first `choices` are extras added by earlier calls. With 3 choices and a stale
    // fourth item, the fourth is dropped, and a text not among the three becomes item 3.
    while (combo->count() > choices)
        combo->removeItem(combo->count() - 1);
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && !text.isEmpty()) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

void LimitTyping(FilteredLineEdit* edit, const FieldColumn& column)
{
    // A limit of 0 or less leaves the edit's own limit in place.
    if (column.TypingLimit() > 0)
        edit->setMaxLength(column.TypingLimit());
    // Digits get the digit filter and its message; an amount only gets its refusal message.
    if (column.formKind == FormFields::Kind::Digits)
        edit->SetDigitsOnly(column.rule.idNumberChars, DigitsMessage(column, column.MessageName()));
    else if (column.formKind == FormFields::Kind::Amount)
        edit->SetRefusal(column.rule.notAmount);
    edit->SetHalfWidthPaste(column.HoldsCode());
}

} // namespace qf
