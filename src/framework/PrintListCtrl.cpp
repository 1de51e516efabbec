#include "framework/PrintListCtrl.h"

#include "framework/CListControl.h"
#include "platform/Prompt.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// The most columns a printed line holds.
constexpr int kMaxPrintColumns = 100;
// How far the second column moves right, in device units.
constexpr double kSecondColumnShift = 200;

} // namespace

namespace qf {

ListLineLayout::ListLineLayout(const CListControl& list, QPaintDevice* device, const QFont& font)
    : m_list(list), m_metrics(font, device)
{
    const double charWidth = m_metrics.averageCharWidth();
    const double pageWidth = device->width();

    // Each column as wide as its title; the line must fit the page.
    const int columns = qMin(list.GetColumnCount(), kMaxPrintColumns);
    m_x.resize(columns);
    double next = 2 * charWidth;
    for (int c = 0; c < columns; ++c) {
        m_x[c] = next;
        next += list.GetColumnHeading(c).size() * charWidth;
        if (next > pageWidth) {
            m_fits = false;
            return;
        }
    }
    // Spread the room left over between the columns.
    if (columns > 1) {
        const double gap = (pageWidth - next) / (columns - 1);
        m_x[1] += kSecondColumnShift;
        for (int c = 2; c < columns; ++c)
            m_x[c] += c * gap;
    }
}

template <typename TextOf>
void ListLineLayout::drawLine(QPainter& painter, double top, TextOf textOf) const
{
    if (!m_fits)
        return;
    for (int c = 0; c < m_x.size(); ++c)
        painter.drawText(QPointF(m_x[c], top + m_metrics.ascent()), textOf(c));
}

void ListLineLayout::DrawTitles(QPainter& painter, double top) const
{
    drawLine(painter, top, [&](int c) { return m_list.GetColumnHeading(c); });
}

void ListLineLayout::DrawRow(QPainter& painter, double top, int row) const
{
    drawLine(painter, top, [&](int c) { return m_list.GetItemText(row, c); });
}

void ShowListTooWide(QWidget* parent)
{
    Prompt::instance().message(parent, QStringLiteral("字段太多，无法在一行内打印，请试用较大的纸，或横向打印。"));
}

int PrintListCtrl(CListControl* list, const QString& title)
{
    if (!list)
        return 0;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, list->window());
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return PrintListCtrl(list, title, &printer);
}

int PrintListCtrl(CListControl* list, const QString& title, QPrinter* printer)
{
    Q_UNUSED(title);
    if (!list || !printer)
        return 0;
    const ListLineLayout layout(*list, printer, QFont());
    if (!layout.Fits()) {
        ShowListTooWide(list->window());
        return 0;
    }

    printer->setDocName(QStringLiteral("ListCtrl Data Printing"));
    QPainter painter;
    if (!painter.begin(printer))
        return 0;
    painter.setFont(QFont());
    const double lineHeight = layout.LineHeight();
    const double top = ListLineLayout::kTop;
    layout.DrawTitles(painter, top);
    const int rowsPerPage = qMax(1, int(printer->height() / lineHeight) - 3);
    double y = top + lineHeight; // below the titles
    int onPage = 0;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        if (onPage == rowsPerPage) {
            if (!printer->newPage()) {
                painter.end();
                return 0;
            }
            y = top;
            onPage = 0;
        }
        layout.DrawRow(painter, y, r);
        y += lineHeight;
        ++onPage;
    }
    return painter.end() ? 1 : 0;
}

} // namespace qf
