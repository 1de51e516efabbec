#pragma once

#include <QList>
#include <QString>

class CMyInfoStatic;
class QGridLayout;
class QGroupBox;
class QWidget;

// One field of a counter account-opening form: its label's id and text, and
// the control.
struct CounterFormField {
    int labelId;
    QString label;
    QWidget* control;
};

// Where the red tip stands: beside the group, or inside it, over the free
// places of the fields' last row.
enum class CounterTipPlace { BesideGroup, InLastRow };

// Lays out the entry group of a counter account-opening page in the page's
// form area: label and control pairs in rows of `perRow`, and the tip.
// Returns the group's grid.
QGridLayout* LayOutCounterForm(QWidget* formArea, QGroupBox* group, const QList<CounterFormField>& fields, int perRow,
                               CMyInfoStatic* tip, CounterTipPlace place = CounterTipPlace::BesideGroup);
