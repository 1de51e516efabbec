/*
 * Hosts four roster pages under one tab bar and lets only one page show at a time, in the slot
 * below the tabs. A tab change first asks the visible page whether it may be left, and a refusal
 * puts the bar back on the old tab. A WM_CHOOSE_MODE event records the requesting page and locks
 * the tabs. OnAccountChosen then passes the list back to that page and hides this dialog. A later
 * non-spontaneous show drops choose mode and returns to tab 0.
 */
#include "rosters/CAccountNameListOfDorvexDlg.h"

#include "framework/ShellLink.h"
#include "rosters/CAccountListOfPaymentDlg.h"
#include "rosters/CAccountListOfReceivablesDlg.h"
#include "rosters/CPayrollCreditAccountListDlg.h"
#include "rosters/CProxyReimbursementListDlg.h"

#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// The tab control's size on the form (683 by 410 dialog units).
constexpr QSize kTabControlSize(1025, 666);
constexpr int kTabsHeight = 20;

} // namespace

CAccountNameListOfDorvexDlg::CAccountNameListOfDorvexDlg(QWidget* parent) : CBaseDialog(357, parent)
{
    setObjectName(QStringLiteral("CAccountNameListOfDorvexDlg"));
    m_tabControl = new QWidget(this);
    m_tabControl->setObjectName(QStringLiteral("tabControl"));
    m_tabBar = new QTabBar(m_tabControl);
    m_tabBar->setObjectName(QStringLiteral("1002"));
    m_tabBar->setExpanding(false);
    for (const QString& label : {QStringLiteral("工资发放名册"), QStringLiteral("通用发放名册"),
                                 QStringLiteral("付款账号"), QStringLiteral("收款账号")})
        m_tabBar->addTab(label);
    auto* client = new QWidget(m_tabControl);
    client->setObjectName(QStringLiteral("tabClient"));
    m_client = client;

    m_payroll = new CPayrollCreditAccountListDlg(client);
    m_collection = new CAccountListOfPaymentDlg(client);
    m_payee = new CAccountListOfReceivablesDlg(client);
    m_disbursement = new CProxyReimbursementListDlg(client);
    // The vector's order is the tab order, so index 1 is the disbursement page; every tab index
    // and CurrentPage go through it.
    m_pages = {m_payroll, m_disbursement, m_collection, m_payee};
    for (CBaseDialog* page : m_pages) {
        page->EmbedIn(client);
        page->SetHostDialog(this);
        // Every page starts hidden and only the current one is shown below, which OnTabChange
        // relies on when it looks for the visible page.
        page->hide();
    }
    LayoutTabs(kTabControlSize);
    m_nCurrentTab = 0;
    CurrentPage()->show();
    connect(m_tabBar, &QTabBar::currentChanged, this, &CAccountNameListOfDorvexDlg::OnTabChange);
}

CAccountNameListOfDorvexDlg::~CAccountNameListOfDorvexDlg() = default;

void CAccountNameListOfDorvexDlg::SelectCurrentTab()
{
    // The blocker stops setCurrentIndex from emitting currentChanged, so putting the bar back
    // never re-enters OnTabChange.
    const QSignalBlocker quiet(m_tabBar);
    m_tabBar->setCurrentIndex(m_nCurrentTab);
}

qf::LeaveAnswer CAccountNameListOfDorvexDlg::AskLeave()
{
    // Leaving the whole dialog is decided by the current page's answer alone.
    return CurrentPage()->AnswerLeave();
}

void CAccountNameListOfDorvexDlg::OnTabChange(int index)
{
    // In choose mode the tab cannot change: the bar returns to the current tab and its page stays
    // shown.
    if (m_bChooseMode) {
        SelectCurrentTab();
        CurrentPage()->show();
        return;
    }
    for (CBaseDialog* page : m_pages) {
        if (!page->isVisible())
            continue;
        // A negative answer refuses the switch, so m_nCurrentTab still names the old page.
        if (page->ConfirmLeave() < 0) {
            SelectCurrentTab();
            return;
        }
        page->hide();
    }
    m_nCurrentTab = index;
    CurrentPage()->show();
    CurrentPage()->setFocus();
}

int CAccountNameListOfDorvexDlg::OnChooseMode(CBaseDialog* requester, long long code)
{
    show();
    for (CBaseDialog* page : m_pages)
        page->hide();
    // Code 205 moves to tab 1; any other code keeps the tab that was current.
    if (code == kDisbursementCode)
        m_nCurrentTab = 1;
    m_pRequestingPage = requester;
    SelectCurrentTab();
    CurrentPage()->m_bChooseMode = 1;
    CurrentPage()->show();
    m_bChooseMode = 1;
    return 0;
}

int CAccountNameListOfDorvexDlg::OnAccountChosen(CListControl* rosterList)
{
    // With no requester on record, the call returns -1 and changes nothing.
    if (!m_pRequestingPage)
        return -1;
    m_pRequestingPage->OnAccountChosen(rosterList);
    m_pRequestingPage->show();
    // The requester is cleared so that a second choice without a new WM_CHOOSE_MODE returns -1.
    m_pRequestingPage = nullptr;
    CurrentPage()->hide();
    hide();
    return 0;
}

bool CAccountNameListOfDorvexDlg::event(QEvent* event)
{
    if (event->type() == WM_CHOOSE_MODE) {
        auto* message = static_cast<PageMessageEvent*>(event);
        // wParam carries the requesting page and lParam the code; the event's result is
        // OnChooseMode's 0.
        message->result = OnChooseMode(reinterpret_cast<CBaseDialog*>(message->wParam()), message->lParam());
        return true;
    }
    return CBaseDialog::event(event);
}

void CAccountNameListOfDorvexDlg::LayoutTabs(const QSize& size)
{
    m_tabControl->setGeometry(QRect(QPoint(0, 0), size));
    // The bar is at least 20 pixels tall. For example, 1025 by 666 with a 20-pixel bar gives a
    // client at (1, 20) that is 1016 wide and 638 high.
    const int tabsHeight = std::max(kTabsHeight, m_tabBar->sizeHint().height());
    m_tabBar->setGeometry(0, 0, size.width(), tabsHeight);
    // The pages sit below the tabs, 1 pixel in on the left and 8 on the right and bottom.
    m_client->setGeometry(1, tabsHeight, size.width() - 9, size.height() - tabsHeight - 8);
    for (CBaseDialog* page : m_pages)
        page->setGeometry(m_client->rect());
}

void CAccountNameListOfDorvexDlg::resizeEvent(QResizeEvent* event)
{
    CBaseDialog::resizeEvent(event);
    // The tabs take the room the page is given, so a short window never cuts
    // the pages' lower rows and buttons off.
    LayoutTabs(size());
}

void CAccountNameListOfDorvexDlg::showEvent(QShowEvent* event)
{
    CBaseDialog::showEvent(event);
    // Spontaneous shows, such as a restore from the window system, skip the reset below.
    if (event->spontaneous())
        return;
    // A show after choose mode returns to tab 0 with the flag off, so the next tab change asks the
    // page again.
    if (m_bChooseMode) {
        CurrentPage()->hide();
        m_nCurrentTab = 0;
        SelectCurrentTab();
        m_bChooseMode = 0;
    }
    // The page runs its own showing step.
    CurrentPage()->hide();
    CurrentPage()->show();
}
