#include "app/CBusinessView.h"

#include "app/CWelcomeDlg.h"
#include "bills/BillPages.h"
#include "counter/CounterPages.h"
#include "counter/RegionTable.h"
#include "framework/ShellLink.h"
#include "rosters/RosterPages.h"
#include "vuvuv/VuvuvPages.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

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

// The room a page's shown controls reach to, from its top left corner.
// The insides of lists and drop-downs are theirs to scroll. A control that
// reaches beyond the page keeps a margin to the page's edge.
QSize ReachOf(const QWidget* page)
{
    constexpr int kMargin = 10;
    QPoint reach(0, 0);
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        bool inner = false;
        for (const QWidget* p = w->parentWidget(); p && p != page && !inner; p = p->parentWidget())
            inner = qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p)
                || qobject_cast<const QAbstractSpinBox*>(p);
        if (inner)
            continue;
        const QPoint corner = w->mapTo(page, QPoint(w->width(), w->height()));
        reach.setX(std::max(reach.x(), corner.x() > page->width() ? corner.x() + kMargin : corner.x()));
        reach.setY(std::max(reach.y(), corner.y() > page->height() ? corner.y() + kMargin : corner.y()));
    }
    return QSize(reach.x(), reach.y()).expandedTo(page->minimumSizeHint());
}

} // namespace

CBusinessView::CBusinessView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CBusinessView"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The Tab chain runs through the pages' controls, never the scroller.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("pageCanvas"));
    m_scroll->setWidget(m_canvas);
    m_canvas->installEventFilter(this);
    // The welcome page is built first, so it is the page that loads the
    // card-BIN table.
    m_welcome = new CWelcomeDlg(this);
    addPage(m_welcome);
    // A page that has something to say when it is made (the all-element
    // opening page without its region file) is made with the view, so the
    // message comes before the window shows, as it always has.
    if (!qf::RegionTable::CanLoad())
        EnsurePages();
}

void CBusinessView::addPage(CBaseDialog* page)
{
    m_pages << page;
    page->EmbedIn(m_canvas);
    page->hide();
    page->installEventFilter(this);
    m_byTemplate.insert(page->TemplateId(), page);
    if (m_shown)
        page->setGeometry(m_canvas->rect());
}

void CBusinessView::EnsurePages() const
{
    if (m_pagesMade)
        return;
    m_pagesMade = true;
    // Made on demand, the pages belong to the view as if made with it.
    auto* view = const_cast<CBusinessView*>(this);
    view->addPage(new CAccountNameListOfDorvexDlg(view));
    view->addPage(new CBatchTransforDlg(view));
    view->addPage(new CBatchTansforKuahangDlg(view));
    view->addPage(new CBatchTansforKuahangNDlg(view));
    view->addPage(new CBatchTansforAddAccountDlg(view));
    view->addPage(new CProxyReimbursementDlg(view));
    view->addPage(new CProxyPayrollDlg(view));
    view->addPage(new CGMProxyPayrollDlg(view));
    view->addPage(new CGMKuaHangProxyPayrollDlg(view));
    view->addPage(new CGMAddAllAccountDlg(view));
    view->addPage(new CGMAddAccountDlg(view));
    view->addPage(new CProxyReimbursementListDlg(view));
    view->addPage(new CPayrollCreditAccountListDlg(view));
    view->addPage(new CAccountListOfPaymentDlg(view));
    view->addPage(new CAccountListOfReceivablesDlg(view));
    view->addPage(new CAccountOfTicketDrawerList(view));
    view->addPage(new CAccountOfTicketAcceptorList(view));
    view->addPage(new CAccountOfDigitalTicketPayeeList(view));
    view->addPage(new CAccountofDigitalTicketAcceptorList(view));
    view->addPage(new CBatchTicketDlg(view));
    view->addPage(new CBatchDigitalTicketDlg(view));
}

bool CBusinessView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_welcome && event->type() == QEvent::Paint && !m_pagesMade && !m_pagesQueued) {
        // The other pages are made once the window has first been painted, so
        // that the user sees it sooner, or before that when one is asked for:
        // in the same order and before any command of the user reaches them.
        m_pagesQueued = true;
        // After the rest of this paint, before the next input.
        QMetaObject::invokeMethod(this, [this] { EnsurePages(); }, Qt::QueuedConnection);
    }
    if (watched == m_canvas && event->type() == QEvent::Resize) {
        // Every page fills the canvas and lays itself out on its resize.
        for (CBaseDialog* page : m_pages)
            page->setGeometry(m_canvas->rect());
    } else if (watched != m_canvas && (event->type() == QEvent::Show || event->type() == QEvent::FontChange)) {
        // Once the page has laid itself out. A switch fits the page at once
        // too; this covers a page shown otherwise (the roster container in
        // its choose mode shows itself and then the asking page again).
        QueueFitPages();
    }
    return QWidget::eventFilter(watched, event);
}

CBusinessView::~CBusinessView() = default;

CBaseDialog* CBusinessView::PageByTemplate(int templateId) const
{
    EnsurePages();
    return m_byTemplate.value(templateId);
}

QList<CBaseDialog*> CBusinessView::Pages() const
{
    EnsurePages();
    return m_pages;
}

CBaseDialog* CBusinessView::PageForCode(long long pageCode) const
{
    EnsurePages();
    const auto it = pageTable().constFind(pageCode);
    return it == pageTable().constEnd() ? m_welcome : PageByTemplate(it.value());
}

int CBusinessView::OnShowPage(long long pageCode)
{
    EnsurePages();
    // Only while a page being made holds a message box open can the page
    // asked for still be missing: the switch is refused then.
    if (!PageForCode(pageCode))
        return -1;
    if (m_pCurrentPage && m_pCurrentPage->ConfirmLeave() < 0)
        return -1;
    for (int id : kHideOrder)
        if (CBaseDialog* page = PageByTemplate(id))
            page->hide();
    m_pCurrentPage = PageForCode(pageCode);
    qf::PostPageShown(0);
    m_pCurrentPage->setGeometry(m_canvas->rect());
    m_pCurrentPage->show();
    FitPages();
    // The keys go with the clerk into the page shown, never to the bar
    // above it; a page with nothing to focus leaves them with the view.
    if (!m_pCurrentPage->isAncestorOf(QApplication::focusWidget()) && !m_pCurrentPage->FocusFirstStop())
        setFocus(Qt::OtherFocusReason);
    return 0;
}

qf::LeaveAnswer CBusinessView::AnswerLeave() const
{
    return m_pCurrentPage ? m_pCurrentPage->AnswerLeave() : qf::LeaveAnswer::Go();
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
    m_shown = true;
    m_scroll->setGeometry(rect());
    for (CBaseDialog* page : m_pages) {
        page->setGeometry(m_canvas->rect());
        page->setVisible(page == m_welcome);
    }
    FitPages();
}

void CBusinessView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    FitPages();
}

void CBusinessView::QueueFitPages()
{
    if (m_fitQueued)
        return;
    m_fitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitQueued = false;
            FitPages();
        },
        Qt::QueuedConnection);
}

void CBusinessView::FitPages()
{
    // The pages are laid out in the whole room first; where the shown page
    // then reaches beyond it, the canvas grows to its reach, less the room
    // the scroll bars take, until the page lays out within it.
    const QSize room = m_scroll->maximumViewportSize();
    const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    QSize size = room;
    m_canvas->resize(size);
    for (int pass = 0; pass < 4; ++pass) {
        QSize reach;
        for (const CBaseDialog* page : std::as_const(m_pages))
            if (page->isVisible() && !page->ScrollsItself())
                reach = reach.expandedTo(ReachOf(page));
        QSize viewport = room;
        bool wide = reach.width() > viewport.width();
        if (wide)
            viewport.rheight() -= bar;
        if (reach.height() > viewport.height()) {
            viewport.rwidth() -= bar;
            if (!wide && reach.width() > viewport.width())
                viewport.rheight() -= bar;
        }
        const QSize wanted = viewport.expandedTo(reach).expandedTo(pass ? size : QSize());
        if (wanted == size)
            break;
        size = wanted;
        m_canvas->resize(size);
    }
}
