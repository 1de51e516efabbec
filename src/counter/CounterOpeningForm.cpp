#include "counter/CounterOpeningForm.h"

#include "framework/CMyInfoStatic.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
#include "framework/PairsLayout.h"
#include "framework/WrapLayout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QHBoxLayout>

#include <algorithm>

void LayOutCounterForm(QWidget* formArea, QGroupBox* group, qf::FormBuilder& form,
                       const QList<CounterFormSlot>& fields, int perRow, CMyInfoStatic* tip, CounterTipPlace place,
                       int leastField)
{
    // Up to `perRow` pairs a row, fewer where the window is narrower, so the
    // form never stands wider than the window and Tab never swings the view
    // from the start of a row to its end and back.
    auto* pairs = new qf::PairsLayout(group);
    pairs->setContentsMargins(8, 2, 8, 4);
    // Tight enough that five fields a row, each as wide as its longest
    // value, fit a 1366-pixel window.
    pairs->setSpacings(3, 4);
    pairs->setMostPairsARow(perRow);
    for (const CounterFormSlot& f : fields) {
        auto* label = new CMyTransparentStatic(form.LabelText(f.field), group);
        label->setObjectName(QString::number(f.labelId));
        QWidget* field = form.Make(f.field);
        field->setMinimumWidth(std::max({field->minimumWidth(), field->minimumSizeHint().width(), leastField}));
        pairs->addPair(label, field, f.span);
    }
    // On a narrow window a tip beside the frame moves below it, whole.
    auto* line = new qf::WrapLayout(formArea, 6);
    line->addWidget(group);
    if (place == CounterTipPlace::InLastRow)
        pairs->addRow(nullptr, tip);
    else
        line->addWidget(tip);
}

void FitLongestValue(QComboBox* combo, const QStringList& values)
{
    const QFontMetrics fm = combo->fontMetrics();
    int text = 0;
    for (const QString& value : values)
        text = std::max(text, fm.horizontalAdvance(value));
    if (text == 0)
        return;
    // As the list sizes itself to its items: the text and a character's
    // room, then the frame and the arrow the style draws.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QSize contents(text + fm.horizontalAdvance(QLatin1Char('x')), fm.height());
    const int least = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width();
    if (combo->minimumWidth() < least)
        combo->setMinimumWidth(least);
}
