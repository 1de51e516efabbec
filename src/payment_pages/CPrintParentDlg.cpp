/*
 * Frames the print preview: the constructor builds a toolbar of seven drawn command buttons, a
 * black rule and the page view, and wires each button to a page move, the go-to box, close or
 * print. SetPageSource comes before exec, which hands the page-draw function and block to the
 * view. Each move updates m_currentPage, switches the back pair (first, previous) and the forward
 * pair (next, last) to match, and passes the page to the view to repaint.
 */
#include "payment_pages/CPrintParentDlg.h"

#include "payment_pages/CPrintGotoDlg.h"
#include "payment_pages/CPrintPreviewDlg.h"

#include <QAction>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The toolbar's 16 x 15 button faces.
QIcon CommandIcon(int command)
{
    QPixmap face(16, 15);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    // Fills a triangle with its point at tipX on the middle row and its upright base at baseX; a
    // tip left of the base points left, so triangle(4, 11) is the previous arrow and triangle(12,
    // 5) the next.
    const auto triangle = [&p](double tipX, double baseX) {
        QPainterPath path;
        path.moveTo(tipX, 7.5);
        path.lineTo(baseX, 2.5);
        path.lineTo(baseX, 12.5);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (command) {
    case CPrintParentDlg::kFirstPage:
        p.drawRect(QRectF(3, 2.5, 1.5, 10));
        triangle(5, 12);
        break;
    case CPrintParentDlg::kPreviousPage: triangle(4, 11); break;
    case CPrintParentDlg::kGotoPage:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 12));
        for (double y = 4.5; y < 12; y += 2.5)
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    case CPrintParentDlg::kNextPage: triangle(12, 5); break;
    case CPrintParentDlg::kLastPage:
        triangle(11, 4);
        p.drawRect(QRectF(11.5, 2.5, 1.5, 10));
        break;
    case CPrintParentDlg::kClose:
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(4, 3.5), QPointF(12, 11.5));
        p.drawLine(QPointF(12, 3.5), QPointF(4, 11.5));
        break;
    case CPrintParentDlg::kPrint:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(Qt::gray);
        p.drawRect(QRectF(1.5, 6.5, 13, 5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 9.5, 7, 4));
        break;
    default: break;
    }
    return QIcon(face);
}

} // namespace

CPrintParentDlg::CPrintParentDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CPrintParentDlg"));
    setWindowTitle(QStringLiteral("打印预览"));

    m_view = new CPrintPreviewDlg(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("59392"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setContentsMargins(4, 4, 0, 0);
    // Each action's object name is its command id in decimal, which is how CommandAction finds it
    // again; handler is either a member of this dialog or a lambda.
    const auto addCommand = [this](Command command, auto handler) {
        QAction* action = m_toolBar->addAction(CommandIcon(command), QString());
        action->setObjectName(QString::number(command));
        connect(action, &QAction::triggered, this, handler);
    };
    addCommand(kFirstPage, &CPrintParentDlg::OnFirstPage);
    addCommand(kPreviousPage, &CPrintParentDlg::OnPreviousPage);
    m_toolBar->addSeparator();
    addCommand(kGotoPage, &CPrintParentDlg::OnGotoPage);
    m_toolBar->addSeparator();
    addCommand(kNextPage, &CPrintParentDlg::OnNextPage);
    addCommand(kLastPage, &CPrintParentDlg::OnLastPage);
    m_toolBar->addSeparator();
    // Ends the preview as its close box does.
    addCommand(kClose, &CPrintParentDlg::close);
    m_toolBar->addSeparator();
    addCommand(kPrint, [this] { m_view->PrintPage(); });

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("1056"));
    line->setFixedHeight(2);
    line->setAutoFillBackground(true);
    QPalette black = line->palette();
    black.setColor(QPalette::Window, Qt::black);
    line->setPalette(black);


    // With no margins or spacing the toolbar, rule and view sit flush, and the view's stretch of 1
    // gives it all the height the other two leave.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(line);
    layout->addWidget(m_view, 1);
}

QAction* CPrintParentDlg::CommandAction(Command command) const
{
    // Looks the action up by the decimal name addCommand gave it, so kGotoPage finds "32773"; the
    // constructor adds one action for each Command value.
    return m_toolBar->findChild<QAction*>(QString::number(command));
}

void CPrintParentDlg::SetPageSource(PageDrawProc callback, PrintPageParams block)
{
    m_callback = callback;
    m_rowCount = block.rowCount;
    // An opener that cuts its pages itself says how many there are.
    m_pageCount = block.pageCount > 0 ? block.pageCount : PrintPageCount(m_rowCount);
    // Written back so the block the view and each page-draw call receive carries the count used
    // here, e.g. 0 in the opener's block becomes PrintPageCount(rowCount).
    block.pageCount = m_pageCount;
    m_block = block;
}

void CPrintParentDlg::SetPrinterSource(PrinterSource printers)
{
    m_view->SetPrinterSource(std::move(printers));
}

int CPrintParentDlg::exec()
{
    if (m_rowCount <= 0)
        return 0;
    m_view->SetPageSource(m_callback, m_block, m_block.pageCount, m_block.page);
    // The back pair starts off; go-to and forward are on only with more than one page, so a
    // one-page report leaves every move button disabled.
    EnableBackward(false);
    const bool morePages = m_pageCount > 1;
    CommandAction(kGotoPage)->setEnabled(morePages);
    EnableForward(morePages);
    setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::exec();
}

void CPrintParentDlg::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(60, 70, 120));
}

void CPrintParentDlg::EnableBackward(bool enable)
{
    CommandAction(kFirstPage)->setEnabled(enable);
    CommandAction(kPreviousPage)->setEnabled(enable);
}

void CPrintParentDlg::EnableForward(bool enable)
{
    CommandAction(kNextPage)->setEnabled(enable);
    CommandAction(kLastPage)->setEnabled(enable);
}

void CPrintParentDlg::ShowCurrentPage()
{
    m_view->SetPage(m_pageCount, m_currentPage);
}

void CPrintParentDlg::OnFirstPage()
{
    m_currentPage = 1;
    EnableBackward(false);
    EnableForward(true);
    ShowCurrentPage();
}

void CPrintParentDlg::OnPreviousPage()
{
    // Nothing happens at the first page; from page 2 the step lands on 1 and turns the back pair
    // off.
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    EnableBackward(m_currentPage > 1);
    EnableForward(true);
    ShowCurrentPage();
}

void CPrintParentDlg::OnNextPage()
{
    // Nothing happens at the last page; with 3 pages, a step from page 2 lands on 3 and turns the
    // forward pair off.
    if (m_currentPage >= m_pageCount)
        return;
    ++m_currentPage;
    EnableBackward(true);
    EnableForward(m_currentPage < m_pageCount);
    ShowCurrentPage();
}

void CPrintParentDlg::OnLastPage()
{
    m_currentPage = m_pageCount;
    EnableBackward(true);
    EnableForward(false);
    ShowCurrentPage();
}

void CPrintParentDlg::OnGotoPage()
{
    CPrintGotoDlg box(m_pageCount, m_currentPage, this);
    if (box.exec() == QDialog::Accepted) {
        m_currentPage = box.Page();
        // A page strictly inside the range enables both pairs here; page 1 and the last page go
        // through OnFirstPage or OnLastPage, which set the pairs and show the page themselves.
        if (m_currentPage > 1 && m_currentPage < m_pageCount) {
            EnableBackward(true);
            EnableForward(true);
        }
        if (m_currentPage == 1)
            OnFirstPage();
        if (m_currentPage == m_pageCount)
            OnLastPage();
    }
    // Reached whether the box was accepted or cancelled, so the view is told the current page
    // either way.
    ShowCurrentPage();
}
