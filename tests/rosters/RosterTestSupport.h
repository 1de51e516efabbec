#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace qf::test {

// A roster page's controls by their ids; a missing one fails the test by its id.
class RosterControls {
public:
    explicit RosterControls(const QWidget* page) : m_page(page) {}

    template <typename T = QWidget>
    T* At(int id) const
    {
        T* control = m_page->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    void Click(int id) const { QTest::mouseClick(At<QAbstractButton>(id), Qt::LeftButton); }
    void SetText(int id, const QString& text) const { At<QLineEdit>(id)->setText(text); }
    QString Text(int id) const { return At<QLineEdit>(id)->text(); }

private:
    const QWidget* m_page;
};

} // namespace qf::test
