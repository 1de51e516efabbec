// The roster tab container offscreen: its tabs, the leave question of the
// page shown, and the choose mode.
#include "rosters/CAccountNameListOfDorvexDlg.h"

#include "common/PageTestSupport.h"
#include "common/TestSupport.h"
#include "rosters/CAccountListOfPaymentDlg.h"
#include "rosters/CAccountListOfReceivablesDlg.h"
#include "rosters/CPayrollCreditAccountListDlg.h"
#include "rosters/CProxyReimbursementListDlg.h"
#include "platform/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// A page that asks the container for a choice.
class Requester : public CBaseDialog {
public:
    // 999 is only the dialog id handed to the base. OnAccountChosen records the list it is given,
    // for the choose-mode test to compare.
    Requester() : CBaseDialog(999) {}
    int OnAccountChosen(CListControl* list) override
    {
        chosen = list;
        return 0;
    }
    CListControl* chosen = nullptr;
};

class RosterTabContainer : public ::testing::Test {
protected:
    // Every test starts with the container shown, so the visibility checks on pages and tabs mean
    // something.
    void SetUp() override { ASSERT_TRUE(qf::test::ShowPage(&box)); }

    // The tab bar is looked up by its object name "1002".
    QTabBar* Tabs() const { return box.findChild<QTabBar*>(QStringLiteral("1002")); }
    // The pages shown, by tab.
    QList<int> Shown() const
    {
        QList<int> shown;
        for (int i = 0; i < box.Pages().size(); ++i)
            if (box.Pages().at(i)->isVisible())
                shown << i;
        return shown;
    }
    // sendEvent delivers synchronously, so message.result already holds the container's answer
    // when it is read. The requester is passed as a pointer value in a long long.
    int Choose(CBaseDialog* requester, long long code)
    {
        PageMessageEvent message(WM_CHOOSE_MODE, reinterpret_cast<long long>(requester), code);
        QCoreApplication::sendEvent(&box, &message);
        return message.result;
    }

    // Declared before box, appDir and prompt are built before the container and destroyed after
    // it, so the container runs entirely under the temporary directory and the scripted prompt.
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    CAccountNameListOfDorvexDlg box;
};

TEST_F(RosterTabContainer, TabsAskThePageShown)
{
    ASSERT_NE(Tabs(), nullptr);
    QStringList labels;
    for (int i = 0; i < Tabs()->count(); ++i)
        labels << Tabs()->tabText(i);
    EXPECT_EQ(labels, QStringList({QStringLiteral("工资发放名册"), QStringLiteral("通用发放名册"),
                                   QStringLiteral("付款账号"), QStringLiteral("收款账号")}));
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(Shown(), QList<int>({0}));
    // Each page's host is the container. This is what lets a page reach the container's choose
    // mode.
    EXPECT_EQ(box.m_payroll->m_pHostDialog, &box);
    EXPECT_EQ(box.m_disbursement->m_pHostDialog, &box);
    EXPECT_EQ(box.m_collection->m_pHostDialog, &box);
    EXPECT_EQ(box.m_payee->m_pHostDialog, &box);
    EXPECT_EQ(box.Pages(), QVector<CBaseDialog*>({box.m_payroll, box.m_disbursement, box.m_collection, box.m_payee}));

    Tabs()->setCurrentIndex(2);
    EXPECT_EQ(Shown(), QList<int>({2}));
    // An open entry on 付款账号, the record question answered 取消: the tab
    // snaps back.
    qf::test::ClickControl(box.m_collection, 1333);
    // The answer is queued before the tab change because the leave question is asked during
    // setCurrentIndex.
    prompt->pushAnswer(qf::Prompt::Answer::Cancel);
    Tabs()->setCurrentIndex(0);
    EXPECT_EQ(prompt->messages(), QStringList({qf::OpenEntryQuestionText()}));
    EXPECT_EQ(Tabs()->currentIndex(), 2);
    EXPECT_EQ(box.CurrentTab(), 2);
    EXPECT_EQ(Shown(), QList<int>({2}));
    // 放弃 drops the record, and nothing else is unsaved.
    prompt->pushAnswer(qf::Prompt::Answer::Discard);
    Tabs()->setCurrentIndex(1);
    EXPECT_EQ(Shown(), QList<int>({1}));
    EXPECT_EQ(box.CurrentTab(), 1);
}

TEST_F(RosterTabContainer, EveryPageLiesWithinAShortWindow)
{
    box.resize(1100, 600);
    for (int tab = 0; tab < box.Pages().size(); ++tab) {
        Tabs()->setCurrentIndex(tab);
        CBaseDialog* page = box.Pages().at(tab);
        // The page's rectangle in the container's coordinates. It must lie inside the container's
        // own rect at 1100 by 600.
        const QRect shown(page->mapTo(&box, QPoint(0, 0)), page->size());
        EXPECT_TRUE(box.rect().contains(shown)) << tab;
    }
}

TEST_F(RosterTabContainer, ChooseMode)
{
    Requester requester;
    // With no requesting page, a choice is refused with -1.
    EXPECT_EQ(box.OnAccountChosen(nullptr), -1);

    // 205 opens 通用发放名册; tab clicks snap back.
    EXPECT_EQ(Choose(&requester, 205), 0);
    EXPECT_EQ(box.CurrentTab(), 1);
    EXPECT_EQ(Tabs()->currentIndex(), 1);
    EXPECT_EQ(Shown(), QList<int>({1}));
    // Choose mode is set both on the container and on the page that was opened.
    EXPECT_EQ(box.m_bChooseMode, 1);
    EXPECT_EQ(box.m_disbursement->m_bChooseMode, 1);
    Tabs()->setCurrentIndex(3);
    EXPECT_EQ(Tabs()->currentIndex(), 1);
    EXPECT_EQ(Shown(), QList<int>({1}));

    // The choice goes to the requester, which is shown; the container hides.
    EXPECT_EQ(box.OnAccountChosen(box.m_disbursement->m_list), 0);
    EXPECT_EQ(requester.chosen, box.m_disbursement->m_list);
    EXPECT_TRUE(requester.isVisible());
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.RequestingPage(), nullptr);
    // Once the choice is delivered, the requester is cleared, so a second choice finds no
    // requester and returns -1.
    EXPECT_EQ(box.OnAccountChosen(nullptr), -1);

    // Shown again: tab 0, normal mode.
    box.show();
    EXPECT_EQ(box.CurrentTab(), 0);
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(box.m_bChooseMode, 0);
    EXPECT_EQ(Shown(), QList<int>({0}));

    // Another code keeps the tab.
    Tabs()->setCurrentIndex(3);
    // A code other than 205 leaves the current tab, here 3, as it was.
    EXPECT_EQ(Choose(&requester, 7), 0);
    EXPECT_EQ(box.CurrentTab(), 3);
    EXPECT_EQ(Shown(), QList<int>({3}));
    // The requester is hidden so it is not left shown when the test ends.
    requester.hide();
}

} // namespace
