#pragma once

#include <QList>
#include <QStringList>

class CMyInfoStatic;
class QComboBox;
class QGroupBox;
class QWidget;

namespace qf {
class FormBuilder;
}

// Where a field of a counter account-opening form stands: its label's id
// and its record field, whose label and control the form builder gives.
struct CounterFormSlot {
    int labelId;
    int field;
    // The room of this many pairs of its row (a field that takes a long value).
    int span = 1;
};

// Where the red tip stands: beside the group, or inside it, on a row of its
// own under the fields.
enum class CounterTipPlace { BesideGroup, InLastRow };

// Lays out the entry group of a counter account-opening page in the page's
// form area: label and control pairs in rows of at most `perRow`, fewer
// where the window is narrower, and the tip. Every field is at least
// `leastField` pixels wide (and as wide as it needs).
void LayOutCounterForm(QWidget* formArea, QGroupBox* group, qf::FormBuilder& form,
                       const QList<CounterFormSlot>& fields, int perRow, CMyInfoStatic* tip,
                       CounterTipPlace place = CounterTipPlace::BesideGroup, int leastField = 110);

// Widens a drop-down list, where it is narrower, to show the longest of
// `values` whole: a list filled later (from a table file, or as a choice
// before it changes) is measured by all it may offer.
void FitLongestValue(QComboBox* combo, const QStringList& values);
