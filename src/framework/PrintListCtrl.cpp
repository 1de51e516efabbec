#include "framework/PrintListCtrl.h"

#include "framework/CListControl.h"
#include "platform/Prompt.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QVector>

namespace {

// The most columns a printed line holds.
constexpr int kMaxPrintColumns = 100;
// How far the second column moves right, in device units.
constexpr double kSecondColumnShift = 200;

} // namespace

namespace qf {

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
    const QFontMetricsF metrics(QFont(), printer);
    const double charWidth = metrics.averageCharWidth();
    const double lineHeight = metrics.height();
    const double pageWidth = printer->width();
    const double pageHeight = printer->height();

    // Each column as wide as its title; the line must fit the page.
    const int columns = qMin(list->GetColumnCount(), kMaxPrintColumns);
    QVector<double> x(columns);
    double next = 2 * charWidth;
    for (int c = 0; c < columns; ++c) {
        x[c] = next;
        next += list->GetColumnHeading(c).size() * charWidth;
        if (next > pageWidth) {
            Prompt::instance().message(list->window(),
                                       QStringLiteral("字段太多，无法在一行内打印，请试用较大的纸，或横向打印。"));
            return 0;
        }
    }
    // Spread the room left over between the columns.
    if (columns > 1) {
        const double gap = (pageWidth - next) / (columns - 1);
        x[1] += kSecondColumnShift;
        for (int c = 2; c < columns; ++c)
            x[c] += c * gap;
    }

    printer->setDocName(QStringLiteral("ListCtrl Data Printing"));
    QPainter painter;
    if (!painter.begin(printer))
        return 0;
    painter.setFont(QFont());
    const auto printLine = [&](double top, auto textOf) {
        for (int c = 0; c < columns; ++c)
            painter.drawText(QPointF(x[c], top + metrics.ascent()), textOf(c));
    };
    const double top = 2;
    printLine(top, [&](int c) { return list->GetColumnHeading(c); });
    const int rowsPerPage = qMax(1, int(pageHeight / lineHeight) - 3);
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
        printLine(y, [&](int c) { return list->GetItemText(r, c); });
        y += lineHeight;
        ++onPage;
    }
    return painter.end() ? 1 : 0;
}

} // namespace qf
