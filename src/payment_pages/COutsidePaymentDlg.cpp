/*
 * Hosts the three inter-bank clearing pages under one tab bar. SetPage owns each page: it deletes
 * a tab's old page, embeds the new one in the page area and points it back at the host. Switching
 * tabs first asks the current page to ConfirmLeave, and a negative answer puts the tab bar back.
 * Leaving the host settles the current page's open record and then tells that page it is being
 * left. The two subclasses differ only in template, class name and whether they use the ordinary
 * or the agency pages.
 */
#include "payment_pages/COutsidePaymentDlg.h"

#include "payment_pages/CNormalPageDlg.h"
#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/CUrgentPageDlg.h"

#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Text i labels tab i, so SetPage's tab numbers refer to these three channels in this order.
const char* const kTabTexts[CPaymentTabHost::kTabs] = {"普通（大小额）", "特快（实时清算）", "同城票交"};

} // namespace

CPaymentTabHost::CPaymentTabHost(int templateId, const QString& className, QWidget* parent)
    : CBaseDialog(templateId, parent), m_tabs(new QTabBar(this)), m_pageArea(new QWidget(this))
{
    setObjectName(className);
    m_tabs->setObjectName(QStringLiteral("1036"));
    for (const char* text : kTabTexts)
        m_tabs->addTab(QString::fromUtf8(text));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pageArea, 1);
    m_tabs->setCurrentIndex(0);
    connect(m_tabs, &QTabBar::currentChanged, this, &CPaymentTabHost::onTabChanged);
}

qf::LeaveAnswer CPaymentTabHost::AskLeave()
{
    // The host itself is always left once its page's open record is
    // settled; the page is only told.
    QPointer<CBaseDialog> page = Page(m_currentTab);
    // An open record that cannot be settled keeps the clerk on the host.
    if (page && !page->SettleEntry())
        return qf::LeaveAnswer::Stay();
    // The QPointer is captured so that the deferred ConfirmLeave is skipped if the page was
    // destroyed before the answer is acted on.
    return qf::LeaveAnswer::Go([page] {
        if (page)
            page->ConfirmLeave();
    });
}

void CPaymentTabHost::SetPage(int tab, CBaseDialog* page)
{
    if (tab < 0 || tab >= kTabs || !page)
        return;
    // The array starts as all null, so the first SetPage for a tab deletes nothing.
    delete m_pages.at(static_cast<size_t>(tab));
    m_pages.at(static_cast<size_t>(tab)) = page;
    page->EmbedIn(m_pageArea);
    placePage(page);
    page->SetHostDialog(this);
    // Only the current tab's page is shown; the others stay hidden until their tab is chosen.
    page->setVisible(tab == m_currentTab);
}

void CPaymentTabHost::placePage(QWidget* page)
{
    // Inset as on the tab control's client area below its tabs.
    page->setGeometry(m_pageArea->rect().adjusted(1, 0, -8, -8));
}

void CPaymentTabHost::onTabChanged(int tab)
{
    CBaseDialog* current = Page(m_currentTab);
    // The blocker keeps the index reset from re-entering this slot, which would ask the page a
    // second time.
    if (current && current->ConfirmLeave() < 0) {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(m_currentTab);
        return;
    }
    if (current)
        current->hide();
    m_currentTab = tab;
    if (CBaseDialog* page = Page(tab))
        page->show();
}

void CPaymentTabHost::showEvent(QShowEvent* event)
{
    CBaseDialog::showEvent(event);
    if (CBaseDialog* page = Page(m_currentTab))
        page->show();
}

void CPaymentTabHost::resizeEvent(QResizeEvent* event)
{
    CBaseDialog::resizeEvent(event);
    // The page area has its new size once the layout ran.
    layout()->activate();
    for (CBaseDialog* page : m_pages) {
        if (page)
            placePage(page);
    }
}

COutsidePaymentDlg::COutsidePaymentDlg(QWidget* parent)
    : CPaymentTabHost(324, QStringLiteral("COutsidePaymentDlg"), parent)
{
    // Created in the order the pages always were: tab 1, tab 0, tab 2.
    SetPage(1, new CUrgentPageDlg);
    SetPage(0, new CQuickPageDlg);
    SetPage(2, new CNormalPageDlg);
}

COutsideProxyPaymentDlg::COutsideProxyPaymentDlg(QWidget* parent)
    : CPaymentTabHost(353, QStringLiteral("COutsideProxyPaymentDlg"), parent)
{
    SetPage(1, new CUrgentProxyPageDlg);
    SetPage(0, new CQuickProxyPageDlg);
    SetPage(2, new CNormalProxyPageDlg);
}
