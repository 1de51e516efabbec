#include "app/CBusinessView.h"

#include "app/CWelcomeDlg.h"
#include "bills/BillPages.h"
#include "counter/CounterPages.h"
#include "framework/ShellLink.h"
#include "rosters/RosterPages.h"
#include "vuvuv/VuvuvPages.h"

#include <QResizeEvent>
#include <QShowEvent>

namespace {

// Page codes and the dialog of the page each shows.
const QMap<long long, int>& pageTable()
{
    static const QMap<long long, int> table{
        {104, 361}, {105, 357}, {107, 369}, {108, 371}, {109, 358}, {110, 336}, {111, 360},
        {112, 359}, {113, 398}, {114, 402}, {115, 403}, {116, 404}, {117, 408}, {118, 411},
        {119, 412}, {120, 360}, {121, 369}, {122, 413}, {123, 414}, {124, 415}, {125, 418},
        {126, 419}, {127, 420},
    };
    return table;
}

// The order in which a switch hides the pages (329 is the welcome page).
constexpr int kHideOrder[] = {357, 358, 336, 360, 359, 403, 404, 411, 412, 361, 371,
                              398, 413, 414, 369, 329, 402, 408, 415, 418, 419, 420};

} // namespace

CBusinessView::CBusinessView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CBusinessView"));
    // The welcome page is built first, so it is the page that loads the
    // card-BIN table.
    m_welcome = new CWelcomeDlg(this);
    m_pages << m_welcome << new CAccountNameListOfDorvexDlg(this) << new CBatchTransforDlg(this)
            << new CBatchTansforKuahangDlg(this) << new CBatchTansforKuahangNDlg(this)
            << new CBatchTansforAddAccountDlg(this) << new CProxyReimbursementDlg(this)
            << new CProxyPayrollDlg(this) << new CGMProxyPayrollDlg(this) << new CGMKuaHangProxyPayrollDlg(this)
            << new CGMAddAllAccountDlg(this) << new CGMAddAccountDlg(this) << new CProxyReimbursementListDlg(this)
            << new CPayrollCreditAccountListDlg(this) << new CAccountListOfPaymentDlg(this)
            << new CAccountListOfReceivablesDlg(this) << new CAccountOfTicketDrawerList(this)
            << new CAccountOfTicketAcceptorList(this) << new CAccountOfDigitalTicketPayeeList(this)
            << new CAccountofDigitalTicketAcceptorList(this) << new CBatchTicketDlg(this)
            << new CBatchDigitalTicketDlg(this);
    for (CBaseDialog* page : m_pages) {
        page->EmbedIn(this);
        page->hide();
        m_byTemplate.insert(page->TemplateId(), page);
    }
}

CBusinessView::~CBusinessView() = default;

CBaseDialog* CBusinessView::PageByTemplate(int templateId) const
{
    return m_byTemplate.value(templateId);
}

CBaseDialog* CBusinessView::PageForCode(long long pageCode) const
{
    const auto it = pageTable().constFind(pageCode);
    return it == pageTable().constEnd() ? m_welcome : PageByTemplate(it.value());
}

int CBusinessView::OnShowPage(long long pageCode)
{
    if (m_pCurrentPage && m_pCurrentPage->ConfirmLeave() < 0)
        return -1;
    for (int id : kHideOrder)
        if (CBaseDialog* page = PageByTemplate(id))
            page->hide();
    m_pCurrentPage = PageForCode(pageCode);
    qf::PostPageShown(0);
    m_pCurrentPage->setGeometry(rect());
    m_pCurrentPage->show();
    return 0;
}

bool CBusinessView::event(QEvent* event)
{
    if (event->type() == WM_SHOW_PAGE) {
        auto* message = static_cast<PageMessageEvent*>(event);
        message->result = OnShowPage(message->lParam());
        return true;
    }
    return QWidget::event(event);
}

void CBusinessView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only when the view itself is shown, not when the window is restored.
    if (event->spontaneous())
        return;
    for (CBaseDialog* page : m_pages) {
        page->setGeometry(rect());
        page->setVisible(page == m_welcome);
    }
}

void CBusinessView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Every page fills the business area and lays itself out on its resize.
    for (CBaseDialog* page : m_pages)
        page->setGeometry(rect());
}
