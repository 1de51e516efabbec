#pragma once

#include "framework/ShellLink.h"

#include <QAbstractButton>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>

namespace qf::test {

// Shows a page at the size the page tests use; false when it never appeared.
inline bool ShowPage(QWidget* page)
{
    page->resize(1100, 640);
    page->show();
    return QTest::qWaitForWindowExposed(page);
}

// The control of a page that carries the id as its objectName.
template <typename T = QWidget>
T* PageControl(const QWidget* page, int id)
{
    T* w = page->findChild<T*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

inline void ClickControl(const QWidget* page, int id)
{
    QTest::mouseClick(PageControl<QAbstractButton>(page, id), Qt::LeftButton);
}

// The ids among `ids` whose controls are enabled, in the given order.
inline QList<int> EnabledControls(const QWidget* page, std::initializer_list<int> ids)
{
    QList<int> on;
    for (int id : ids) {
        if (PageControl(page, id)->isEnabled())
            on << id;
    }
    return on;
}

// Records the lParam of every page message of one type it receives: stands
// in for a view that pages post to.
class PageMessageRecorder : public QObject {
public:
    explicit PageMessageRecorder(QEvent::Type type) : m_type(type) {}
    QList<long long> received;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == m_type)
            received << static_cast<PageMessageEvent*>(e)->lParam();
        return QObject::event(e);
    }

private:
    QEvent::Type m_type;
};

} // namespace qf::test
