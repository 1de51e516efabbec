/*
 * Turns a field table into form controls. Make picks a control class from the column's form kind
 * and binds it to FormFields; Adopt then names it, limits it and records it, so each field gets at
 * most one control. Place combines Make with a new label and adds the pair to a PairsLayout, with
 * Line or Choice arranging extra widgets.
 */
#include "framework/FormBuilder.h"

#include "framework/CAmountEdit.h"
#include "framework/CDateField.h"
#include "framework/CMyEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FieldTable.h"
#include "framework/FormFields.h"
#include "framework/PairsLayout.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace qf {

FormBuilder::FormBuilder(const FieldTable& table, FormFields& fields, QWidget* parent)
    : m_table(table), m_fields(fields), m_parent(parent)
{
}

QWidget* FormBuilder::Make(int field)
{
    // A field already made returns its control, so nothing is bound twice.
    if (QWidget* made = m_byField.value(field))
        return made;
    using Kind = FormFields::Kind;
    const FieldColumn& column = m_table.ColumnShowing(field);
    QWidget* control = nullptr;
    // A date is bound by FormFields::Date from the date control itself; every other kind is bound
    // by Shown with the column's limit.
    if (column.formKind == Kind::Date) {
        auto* date = new CDateField(m_parent);
        m_fields.Date(field, date);
        control = date;
    } else {
        if (column.formKind == Kind::Choice) {
            auto* combo = new QComboBox(m_parent);
            combo->addItems(column.codec.ShownTexts());
            control = combo;
        } else if (column.formKind == Kind::Text && column.TypingInBytes()) {
            control = new CMyEdit(m_parent);
        } else {
            // Every kind not handled above goes to CAmountEdit::ForColumn.
            control = CAmountEdit::ForColumn(column, m_parent);
        }
        m_fields.Shown(column, control);
    }
    Adopt(field, control);
    return control;
}

void FormBuilder::Adopt(int field, QWidget* control)
{
    const FieldColumn& column = m_table.ColumnShowing(field);
    control->setObjectName(QString::number(column.control));
    // Only a FilteredLineEdit gets the typing limit and filter; a combo box or a control of
    // another class is just named and listed.
    if (auto* edit = qobject_cast<FilteredLineEdit*>(control))
        LimitTyping(edit, column);
    m_byField.insert(field, control);
    m_controls.append(control);
}

QString FormBuilder::LabelText(int field) const
{
    const FieldColumn& column = m_table.ColumnShowing(field);
    return column.label.isEmpty() ? column.heading + QLatin1Char(':') : column.label;
}

QWidget* FormBuilder::MakeLabel(int field, int labelId)
{
    auto* label = new CMyTransparentStatic(LabelText(field), m_parent);
    if (labelId != 0)
        label->setObjectName(QString::number(labelId));
    return label;
}

QLayout* FormBuilder::Line(QWidget* control, const QList<QWidget*>& beside)
{
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // Stretch 1 gives the control whatever room the widgets beside it leave.
    line->addWidget(control, 1);
    for (QWidget* w : beside)
        line->addWidget(w);
    return line;
}

QLayout* FormBuilder::Choice(const QList<QWidget*>& buttons)
{
    auto* choice = new QHBoxLayout;
    choice->setContentsMargins(0, 0, 0, 0);
    choice->setSpacing(4);
    for (QWidget* w : buttons)
        choice->addWidget(w);
    // The trailing stretch keeps the buttons at their own widths.
    choice->addStretch(1);
    return choice;
}

QWidget* FormBuilder::Place(PairsLayout* pairs, int field, const QList<QWidget*>& beside, int labelId, int span)
{
    // Each call makes a new label, while the control comes from Make's cache.
    QWidget* control = Make(field);
    QWidget* label = MakeLabel(field, labelId);
    if (beside.isEmpty())
        pairs->addPair(label, control, span);
    else
        pairs->addPair(label, Line(control, beside), span);
    return control;
}

} // namespace qf
