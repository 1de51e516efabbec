#pragma once

#include <QAbstractButton>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace qf::test {

// A control of a page found by its id (its objectName); the test fails when
// the page lacks it.
template <typename T = QWidget>
T* FindControl(const QWidget* page, int id)
{
    T* control = page->findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// A control of a page found by its id outside one part of the page (a
// hidden panel that reuses ids of the form); the test fails when there is
// none.
template <typename T = QWidget>
T* FindControlOutside(const QWidget* page, int id, const QWidget* outside)
{
    for (T* w : page->findChildren<T*>(QString::number(id))) {
        if (!outside || !outside->isAncestorOf(w))
            return w;
    }
    ADD_FAILURE() << id;
    return nullptr;
}

// A left click on the page's button with that id.
inline void ClickControl(const QWidget* page, int id)
{
    QTest::mouseClick(FindControl<QAbstractButton>(page, id), Qt::LeftButton);
}

} // namespace qf::test
