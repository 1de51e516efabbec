#include "payment_pages/CPrintPreviewDlg.h"

#include "platform/Prompt.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// An 8 x 8 checkerboard of grey and black pixels around the page.
QBrush CheckerBrush()
{
    QImage cells(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            cells.setPixel(x, y, (x + y) % 2 ? qRgb(128, 128, 128) : qRgb(0, 0, 0));
    return QBrush(cells);
}

// Windows sets a bar from its range and page; Qt from the positions the
// thumb can take.
void SetBar(QScrollBar* bar, int rangeMax, int page)
{
    bar->setPageStep(page);
    bar->setSingleStep(CPrintPreviewDlg::kLineStep);
    bar->setRange(0, qMax(0, rangeMax - page + 1));
    bar->setValue(0);
}

} // namespace

CPrintPreviewDlg::CPrintPreviewDlg(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("CPrintPreviewDlg"));
    setFrameShape(QFrame::NoFrame);
    m_geometry = PreviewGeometryFor(logicalDpiX(), logicalDpiY());
    const int lines = QApplication::wheelScrollLines();
    m_wheelStep = lines > 0 ? 120 / lines : 0;
    m_checker = CheckerBrush();
    SetBar(horizontalScrollBar(), 0, 0);
    SetBar(verticalScrollBar(), 0, 0);
}

void CPrintPreviewDlg::SetPageSource(PageDrawProc callback, const PrintPageParams& block, int pageCount,
                                     int page)
{
    m_callback = callback;
    m_block = block;
    SetPage(pageCount, page);
}

void CPrintPreviewDlg::SetPageOrientation(QPageLayout::Orientation orientation)
{
    m_geometry = PreviewGeometryFor(logicalDpiX(), logicalDpiY(), orientation);
    UpdateScrollRanges();
    viewport()->update();
}

void CPrintPreviewDlg::SetPage(int pageCount, int page)
{
    m_pageCount = pageCount;
    m_page = page;
    viewport()->update();
}

QImage CPrintPreviewDlg::DrawSurface() const
{
    QImage surface(m_geometry.surface, QImage::Format_RGB32);
    // Fonts on the surface get the screen's size.
    surface.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    surface.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    surface.fill(Qt::white);
    if (m_callback) {
        PrintPageParams block = m_block;
        block.page = m_page;
        block.target = PrintPageParams::kTargetScreen;
        QPainter painter(&surface);
        m_callback(&painter, block);
    }
    return surface;
}

void CPrintPreviewDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_checker);
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.drawImage(m_geometry.surfaceOrigin - offset, DrawSurface());
}

void CPrintPreviewDlg::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
    viewport()->update();
}

void CPrintPreviewDlg::UpdateScrollRanges()
{
    SetBar(horizontalScrollBar(), m_geometry.scrollRange.width(), viewport()->width());
    SetBar(verticalScrollBar(), m_geometry.scrollRange.height(), viewport()->height());
}

void CPrintPreviewDlg::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CPrintPreviewDlg::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (m_wheelStep <= 0)
        return;
    // Whole lines only: what is left of a notch waits for the next one.
    m_wheelRemainder += event->angleDelta().y();
    QScrollBar* bar = verticalScrollBar();
    while (m_wheelRemainder >= m_wheelStep) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        m_wheelRemainder -= m_wheelStep;
    }
    while (m_wheelRemainder <= -m_wheelStep) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        m_wheelRemainder += m_wheelStep;
    }
}

void CPrintPreviewDlg::PrintPage()
{
    using qf::Prompt;
    Prompt& prompt = Prompt::instance();
    if (prompt.message(this, QStringLiteral("决定打印当前报表吗?"), QStringLiteral("打印提示"), Prompt::Buttons::YesNo,
                       Prompt::Icon::Question, Prompt::DefaultButton::Second)
        != Prompt::Answer::Yes)
        return;
    const auto printerFailed = [&] {
        prompt.message(this, QStringLiteral("打印机初始化失败!"), QStringLiteral("错误"), Prompt::Buttons::Ok,
                       Prompt::Icon::Error);
    };
    const std::unique_ptr<QPrinter> printer = m_printers ? m_printers() : nullptr;
    if (!printer) {
        printerFailed();
        return;
    }
    if (!m_callback)
        return;
    // Beginning the painter starts the print job; a printer that refuses it
    // is one that could not be set up.
    QPainter painter;
    if (!painter.begin(printer.get())) {
        printerFailed();
        return;
    }
    // The row count stays where every screen call finds it: a page-draw
    // function that pages by rows prints the rows it showed.
    PrintPageParams block = m_block;
    block.page = m_page;
    block.target = PrintPageParams::kTargetPrinter;
    m_callback(&painter, block);
    painter.end();
}
