#pragma once

#include "framework/CListControl.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace qf::test {

// Each row of a chooser's list as its cells joined by '|', column 0 first.
inline QStringList ChooserRows(const CListControl* list)
{
    QStringList rows;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            cells << list->GetItemText(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Clicks the push button of a dialog named by its id.
inline void ClickButton(QWidget* dialog, const char* id)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// A double click on a cell arrives as a click followed by the double-click event.
inline void DoubleClickCell(CListControl* list, int row, int column)
{
    const QPoint cell = list->visualRect(list->Model()->index(row, column)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
}

} // namespace qf::test
