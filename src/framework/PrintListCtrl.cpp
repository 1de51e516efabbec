#include "framework/PrintListCtrl.h"

#include "framework/CListControl.h"
#include "platform/Prompt.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>

namespace {

// The most columns a printed line holds.
constexpr int kMaxPrintColumns = 100;

double Sum(const QVector<double>& values)
{
    return std::accumulate(values.cbegin(), values.cend(), 0.0);
}

// The text cut into lines no wider than `width`, at a blank where one lies in
// the line, else after the last character that fits; always one character at
// least per line, never a character cut in two.
QStringList WrapText(const QString& text, double width, const QFontMetricsF& metrics)
{
    QStringList lines;
    QString rest = text;
    while (metrics.horizontalAdvance(rest) > width) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest);
        qsizetype fit = finder.toNextBoundary();
        qsizetype afterBlank = -1;
        for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
            if (metrics.horizontalAdvance(rest.left(next)) > width)
                break;
            fit = next;
            if (rest.at(next - 1).isSpace())
                afterBlank = next;
        }
        if (fit <= 0)
            break;
        const qsizetype cut = afterBlank > 0 && fit < rest.size() && !rest.at(fit).isSpace() ? afterBlank : fit;
        const QString line = rest.left(cut).trimmed();
        if (!line.isEmpty())
            lines << line;
        rest = rest.mid(cut).trimmed();
    }
    if (!rest.isEmpty() || lines.isEmpty())
        lines << rest;
    return lines;
}

} // namespace

namespace qf {

ListLineLayout::ListLineLayout(const CListControl& list, QPaintDevice* device, const QFont& font)
    : m_list(list), m_font(font), m_metrics(font, device)
{
    const double charWidth = m_metrics.averageCharWidth();
    const double pageWidth = device->width();

    // The titles must fit one line of the page, counted in average characters.
    const int columns = qMin(list.GetColumnCount(), kMaxPrintColumns);
    double titles = 2 * charWidth;
    for (int c = 0; c < columns; ++c) {
        titles += list.GetColumnHeading(c).size() * charWidth;
        if (titles > pageWidth) {
            m_fits = false;
            return;
        }
    }
    if (columns == 0)
        return;

    // Each column as wide as the widest of its texts.
    QVector<double> natural(columns);
    for (int c = 0; c < columns; ++c)
        natural[c] = m_metrics.horizontalAdvance(list.GetColumnHeading(c));
    for (int r = 0; r < list.GetItemCount(); ++r) {
        for (int c = 0; c < columns; ++c)
            natural[c] = qMax(natural[c], m_metrics.horizontalAdvance(list.GetItemText(r, c)));
    }

    const double left = 2 * charWidth;
    const double room = pageWidth - left;
    const int gaps = columns - 1;
    double gap = charWidth;
    m_width = natural;
    if (Sum(natural) + gaps * gap > room) {
        // Too wide: the widest columns give up room first, down to their
        // title's width, or if need be to one character.
        const double oneCharacter = qMax(m_metrics.horizontalAdvance(QLatin1Char('W')),
                                         m_metrics.horizontalAdvance(QChar(0x4E2D)));
        QVector<double> least(columns);
        for (int c = 0; c < columns; ++c)
            least[c] = qMin(natural[c], qMax(oneCharacter, m_metrics.horizontalAdvance(list.GetColumnHeading(c))));
        if (Sum(least) + gaps * gap > room) {
            for (int c = 0; c < columns; ++c)
                least[c] = qMin(natural[c], oneCharacter);
        }
        if (gaps > 0 && Sum(least) + gaps * gap > room)
            gap = qMax(0.0, (room - Sum(least)) / gaps);
        if (Sum(least) > room) {
            m_fits = false;
            return;
        }
        const double budget = room - gaps * gap;
        const auto widthsUnder = [&](double cap) {
            QVector<double> widths(columns);
            for (int c = 0; c < columns; ++c)
                widths[c] = qMax(least[c], qMin(natural[c], cap));
            return widths;
        };
        double low = 0;
        double high = *std::max_element(natural.cbegin(), natural.cend());
        for (int step = 0; step < 50; ++step) {
            const double cap = (low + high) / 2;
            (Sum(widthsUnder(cap)) <= budget ? low : high) = cap;
        }
        m_width = widthsUnder(low);
    }
    // The room left over goes between the columns.
    if (gaps > 0)
        gap = (room - Sum(m_width)) / gaps;
    m_x.resize(columns);
    double x = left;
    for (int c = 0; c < columns; ++c) {
        m_x[c] = x;
        x += m_width[c] + gap;
    }
}

int ListLineLayout::RowCount() const
{
    return m_list.GetItemCount();
}

QStringList ListLineLayout::titleTexts() const
{
    QStringList texts;
    for (int c = 0; c < m_x.size(); ++c)
        texts << m_list.GetColumnHeading(c);
    return texts;
}

QStringList ListLineLayout::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < m_x.size(); ++c)
        texts << m_list.GetItemText(row, c);
    return texts;
}

QStringList ListLineLayout::cellLines(const QString& text, int column) const
{
    if (m_metrics.horizontalAdvance(text) <= m_width[column])
        return {text};
    return WrapText(text, m_width[column], m_metrics);
}

int ListLineLayout::lineCount(const QStringList& texts) const
{
    if (!m_fits)
        return 0;
    int lines = 1;
    for (int c = 0; c < texts.size(); ++c)
        lines = qMax(lines, int(cellLines(texts.at(c), c).size()));
    return lines;
}

int ListLineLayout::TitleLines() const
{
    return lineCount(titleTexts());
}

int ListLineLayout::RowLines(int row) const
{
    return lineCount(rowTexts(row));
}

void ListLineLayout::drawLines(QPainter& painter, double top, const QStringList& texts) const
{
    if (!m_fits)
        return;
    painter.setFont(m_font);
    for (int c = 0; c < texts.size(); ++c) {
        double baseline = top + m_metrics.ascent();
        for (const QString& line : cellLines(texts.at(c), c)) {
            painter.drawText(QPointF(m_x[c], baseline), line);
            baseline += m_metrics.height();
        }
    }
}

void ListLineLayout::DrawTitles(QPainter& painter, double top) const
{
    drawLines(painter, top, titleTexts());
}

void ListLineLayout::DrawRow(QPainter& painter, double top, int row) const
{
    drawLines(painter, top, rowTexts(row));
}

int PrintListPages(const ListLineLayout& layout, QPainter& painter, const std::function<bool()>& newPage)
{
    if (!layout.Fits() || !painter.device())
        return 0;
    const double lineHeight = layout.LineHeight();
    const double top = ListLineLayout::kTop;
    // What a page holds below its top line: as many rows as fit, less three,
    // when every row takes one line.
    const int pageLines = qMax(1, int(painter.device()->height() / lineHeight) - 3);
    layout.DrawTitles(painter, top);
    const int titleLines = layout.TitleLines();
    double y = top + titleLines * lineHeight;
    int used = titleLines - 1;
    for (int r = 0; r < layout.RowCount(); ++r) {
        const int lines = layout.RowLines(r);
        if (used > 0 && used + lines > pageLines) {
            if (!newPage())
                return 0;
            y = top;
            used = 0;
        }
        layout.DrawRow(painter, y, r);
        y += lines * lineHeight;
        used += lines;
    }
    return 1;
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
    const int printed = PrintListPages(layout, painter, [printer] { return printer->newPage(); });
    return painter.end() && printed ? 1 : 0;
}

} // namespace qf
