#pragma once

#include <QList>
#include <QMap>
#include <QString>

class QLayout;
class QWidget;

namespace qf {

class FieldTable;
class FormFields;
class PairsLayout;

// Makes a page's entry form from its field table, so that a field is named
// once: each field's control is created with its id as object name, takes
// what its kind takes up to its typing limit, is bound to the form's record
// and placed beside its label. A page keeps only what differs: where each
// field stands, and controls no field has (choosers, option buttons).
class FormBuilder {
public:
    FormBuilder(const FieldTable& table, FormFields& fields, QWidget* parent);

    // The control of a field, made and bound the first time it is asked
    // for: an edit for a text, digits or an amount (a `CMyEdit` where the
    // limit counts GBK bytes), a drop-down list for a choice (its texts, where
    // the codec has them), a date field for a day. A field the form holds
    // some other way is made with `Make<T>` and bound by the page.
    QWidget* Make(int field);
    template <class T>
    T* Control(int field)
    {
        return qobject_cast<T*>(Make(field));
    }
    // The field's control made as a T, named and limited as Make does it,
    // but bound by the page (a list the page fills and reads its own way,
    // an edit of another class than the field's kind gives).
    template <class T>
    T* Make(int field)
    {
        if (QWidget* made = m_byField.value(field))
            return qobject_cast<T*>(made);
        auto* control = new T(m_parent);
        Adopt(field, control);
        return control;
    }

    // The field's label and control as the next pair of a form, with
    // `beside` after the control (a chooser's button, a required mark),
    // spanning the room of `span` pairs. Gives the control.
    // A label named `labelId` where the form numbers it (0: unnamed).
    QWidget* Place(PairsLayout* pairs, int field, const QList<QWidget*>& beside = {}, int labelId = 0, int span = 1);
    // A control and what stands beside it as one field of a form, the
    // control taking what room the line has to spare.
    static QLayout* Line(QWidget* control, const QList<QWidget*>& beside);
    // The option buttons of one choice as one field of a form: side by side
    // at their own widths, whatever room the field has, the rest left empty.
    static QLayout* Choice(const QList<QWidget*>& buttons);
    // The field's label (its column's label, else its heading and a colon).
    QString LabelText(int field) const;
    // The field's label as a control, for a page that lays out the field's
    // control with more beside it than Place puts.
    QWidget* MakeLabel(int field, int labelId = 0);

    // Every control made, in the order made: the controls an entry enables.
    const QList<QWidget*>& Controls() const { return m_controls; }

private:
    // Names a control the page's way, limits its typing (an edit) and lists it.
    void Adopt(int field, QWidget* control);

    const FieldTable& m_table;
    FormFields& m_fields;
    QWidget* m_parent;
    QMap<int, QWidget*> m_byField;
    QList<QWidget*> m_controls;
};

} // namespace qf
