#pragma once

// A counter account-opening page shown over a program folder of its own,
// with scripted message boxes, the notice box, a fixed clock and a stand-in
// top view that records the page codes posted to it.
#include "common/PageTestSupport.h"
#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/ShellLink.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace qf::test {

template <typename Page>
class CounterPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        RegisterShellViews(nullptr, &topView, nullptr);
        BeforePage();
        page = std::make_unique<Page>();
        ASSERT_TRUE(ShowPage(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        RegisterShellViews(nullptr, nullptr, nullptr);
        Clock::reset();
    }
    // What the program folder holds before the page is made.
    virtual void BeforePage() {}

    template <typename T = QWidget>
    T* Control(int id) const { return PageControl<T>(page.get(), id); }
    void Click(int id) const { ClickControl(page.get(), id); }
    QString Text(int id) const { return Control<QLabel>(id)->text(); }
    CListControl* List() const { return Control<CListControl>(1227); }
    QStringList Row(int row) const { return List()->Model()->RowTexts(row); }
    QList<long long> PostedCodes()
    {
        QCoreApplication::sendPostedEvents(&topView);
        return std::exchange(topView.received, {});
    }
    QList<int> Enabled(std::initializer_list<int> ids) const { return EnabledControls(page.get(), ids); }
    QString Path(const QString& name) const { return appDir.filePath(name); }

    // A picture of the page with row `selected` chosen; the form, the
    // buttons, the list and the count lie one below the other.
    void ExpectLaidOutOneBelowTheOther(int selected, const QString& screenshot) const
    {
        List()->SetItemSelected(selected, true);
        QCoreApplication::processEvents();
        const QImage shot = page->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        SaveScreenshot(shot, screenshot);
        const QRect form =
            Control(1427)->geometry().translated(page->template findChild<QWidget*>(QStringLiteral("m_formArea"))->pos());
        EXPECT_LT(form.bottom(), Control(1229)->geometry().top());
        EXPECT_LT(Control(1229)->geometry().bottom(), List()->geometry().top());
        EXPECT_LT(List()->geometry().bottom(), Control(1449)->geometry().top());
        EXPECT_LE(Control(1449)->geometry().bottom(), page->height());
        EXPECT_TRUE(Control(1567)->visibleRegion().boundingRect().height() >= Control(1567)->height() - 1)
            << "the tip is not cut off";
    }

    TempAppDirectory appDir;
    ScopedScriptedPrompt prompt;
    ScopedNoticeBox notice;
    PageMessageRecorder topView{WM_PAGE_SHOWN};
    std::unique_ptr<Page> page;
};

} // namespace qf::test
