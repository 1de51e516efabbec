#include "counter/CounterOpeningForm.h"

#include "framework/CMyInfoStatic.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
#include "framework/WrapLayout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

QGridLayout* LayOutCounterForm(QWidget* formArea, QGroupBox* group, qf::FormBuilder& form,
                               const QList<CounterFormSlot>& fields, int perRow, CMyInfoStatic* tip,
                               CounterTipPlace place)
{
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(8, 2, 8, 4);
    // Tight enough that five fields a row, each as wide as its longest
    // value, fit a 1366-pixel window.
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < fields.size(); ++i) {
        const CounterFormSlot& f = fields.at(i);
        auto* label = new CMyTransparentStatic(form.LabelText(f.field), group);
        label->setObjectName(QString::number(f.labelId));
        const int row = i / perRow;
        const int column = 2 * (i % perRow);
        // Fields beside the tall tip stand at the top of their row.
        const Qt::Alignment align =
            place == CounterTipPlace::InLastRow && row == (fields.size() - 1) / perRow ? Qt::AlignTop : Qt::Alignment();
        grid->addWidget(label, row, column, align);
        grid->addWidget(form.Make(f.field), row, column + 1, align);
        grid->setColumnMinimumWidth(column + 1, 110);
    }
    // On a narrow window a tip beside the frame moves below it, whole.
    auto* line = new qf::WrapLayout(formArea, 6);
    line->addWidget(group);
    if (place == CounterTipPlace::InLastRow) {
        const int used = 2 * int(fields.size() % perRow);
        grid->addWidget(tip, int(fields.size() / perRow), used, 1, 2 * perRow - used);
    } else {
        line->addWidget(tip);
    }
    return grid;
}
