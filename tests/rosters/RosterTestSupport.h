#pragma once

#include "framework/CardBin.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace qf::test {

// The n-th valid 15-digit own-bank account: a 14-digit stem and the check
// digit that fits it.
inline QString Account15(int n)
{
    const QString stem = QStringLiteral("32%1").arg(n, 12, 10, QLatin1Char('0'));
    for (int d = 0; d <= 9; ++d)
        if (qf::IsAccount15(stem + QString::number(d)))
            return stem + QString::number(d);
    return QString();
}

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
