// The payment tab hosts: which page shows, and a page that refuses to be left.
#include "SingleEntryTestSupport.h"

#include <QTabBar>

namespace {

using namespace qf::test;

// Stands in for a page: each AskLeave call adds one to asked, and the answer is Stay while answer
// is negative and Go once it is zero or more.
class StubPage : public CBaseDialog {
public:
    StubPage() : CBaseDialog(0) {}
    qf::LeaveAnswer AskLeave() override
    {
        ++asked;
        return answer < 0 ? qf::LeaveAnswer::Stay() : qf::LeaveAnswer::Go();
    }
    int answer = -1;
    int asked = 0;
};

TEST(PaymentTabHost, ShowsTheCurrentTabsPageAndKeepsATabWhosePageRefuses)
{
    qf::ScopedScriptedPrompt prompt;
    TempAppDirectory appDir;
    // The same checks run on both host types, and the unique_ptr deletes each host before the next
    // one is made.
    for (CPaymentTabHost* host :
         std::initializer_list<CPaymentTabHost*>{new COutsidePaymentDlg, new COutsideProxyPaymentDlg}) {
        std::unique_ptr<CPaymentTabHost> owner(host);
        ASSERT_TRUE(ShowPage(host));
        QTabBar* tabs = PageControl<QTabBar>(host, 1036);
        EXPECT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("特快（实时清算）"));
        EXPECT_EQ(host->CurrentTab(), 0);
        EXPECT_TRUE(host->Page(0)->isVisible());
        EXPECT_FALSE(host->Page(1)->isVisible());
        EXPECT_FALSE(host->Page(2)->isVisible());

        auto* stub = new StubPage;
        host->SetPage(0, stub);
        EXPECT_TRUE(stub->isVisible());
        // The stub refuses this switch because answer is still -1, so the tab bar falls back to
        // tab 0 and page 1 stays hidden.
        tabs->setCurrentIndex(1);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(host->CurrentTab(), 0);
        EXPECT_FALSE(host->Page(1)->isVisible());
        EXPECT_TRUE(stub->isVisible());
        // The host itself is always left.
        EXPECT_EQ(host->ConfirmLeave(), 0);
        // One ask came from the refused switch to tab 1 and one from ConfirmLeave, which still
        // returns 0.
        EXPECT_EQ(stub->asked, 2);

        // From now on the stub answers Go, so the switch to tab 2 goes through and the stub is
        // hidden.
        stub->answer = 0;
        tabs->setCurrentIndex(2);
        EXPECT_EQ(host->CurrentTab(), 2);
        EXPECT_FALSE(stub->isVisible());
        EXPECT_TRUE(host->Page(2)->isVisible());

        // Hiding and showing the host again keeps tab 2's page on show rather than going back to
        // page 0.
        host->hide();
        host->show();
        EXPECT_TRUE(host->Page(2)->isVisible());
        EXPECT_FALSE(stub->isVisible());
    }
}

} // namespace
