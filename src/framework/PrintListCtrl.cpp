#include "framework/PrintListCtrl.h"

#include "framework/CListControl.h"
#include "platform/Prompt.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

// The most columns a printed line holds.
constexpr int kMaxPrintColumns = 100;

double Sum(const QVector<double>& values)
{
    return std::accumulate(values.cbegin(), values.cend(), 0.0);
}

// Where a line may break in `text`: after blanks and between CJK
// characters, never inside a run of digits or Latin letters, so an account,
// an identity number or an amount stays whole.
QList<qsizetype> BreakOpportunities(const QString& text)
{
    QList<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        breaks << at;
    return breaks;
}

// The text cut into lines no wider than `width`, at the last break
// opportunity that fits; a run too wide for the width on its own is cut after
// its last character that fits, one character at least per line, never a
// character cut in two.
QStringList WrapText(const QString& text, double width, const QFontMetricsF& metrics)
{
    QStringList lines;
    QString rest = text;
    while (metrics.horizontalAdvance(rest) > width) {
        qsizetype cut = 0;
        for (qsizetype at : BreakOpportunities(rest)) {
            if (metrics.horizontalAdvance(rest.left(at).trimmed()) > width)
                break;
            cut = at;
        }
        if (cut <= 0) {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest);
            cut = finder.toNextBoundary();
            for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
                if (metrics.horizontalAdvance(rest.left(next)) > width)
                    break;
                cut = next;
            }
        }
        if (cut <= 0)
            break;
        const QString line = rest.left(cut).trimmed();
        if (!line.isEmpty())
            lines << line;
        rest = rest.mid(cut).trimmed();
    }
    if (!rest.isEmpty() || lines.isEmpty())
        lines << rest;
    return lines;
}

// The width of the widest part of `text` that no line may break.
double WidestUnbreakable(const QString& text, const QFontMetricsF& metrics)
{
    double widest = 0;
    qsizetype from = 0;
    QList<qsizetype> breaks = BreakOpportunities(text);
    breaks << text.size();
    for (qsizetype at : std::as_const(breaks)) {
        widest = qMax(widest, metrics.horizontalAdvance(text.mid(from, at - from).trimmed()));
        from = at;
    }
    return widest;
}

// An amount as the lists show it: digits, a point and two decimals.
bool IsAmountText(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    return amount.match(text).hasMatch();
}

} // namespace

namespace qf {

namespace {

// The font in pixels of `device`, so that a painter that scales the page
// (the print preview) draws the texts as large as they print.
QFont InDevicePixels(const QFont& font, const QPaintDevice* device)
{
    QFont pixels(font);
    if (pixels.pixelSize() <= 0)
        pixels.setPixelSize(qMax(1, qRound(font.pointSizeF() * device->logicalDpiY() / 72.0)));
    return pixels;
}

} // namespace

ListLineLayout::ListLineLayout(const CListControl& list, QPaintDevice* device, const QFont& font)
    : m_list(list), m_font(InDevicePixels(font, device)), m_metrics(m_font, device), m_pageWidth(device->width())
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

    // Each column as wide as the widest of its texts; no narrower than the
    // widest run of it that may not break (an account, an amount), nor, where
    // the page has the room, than its title.
    QVector<double> natural(columns);
    QVector<double> unbreakable(columns);
    m_rightAligned = QVector<bool>(columns, false);
    QVector<bool> amounts(columns, false);
    for (int c = 0; c < columns; ++c) {
        const QString title = list.GetColumnHeading(c);
        natural[c] = m_metrics.horizontalAdvance(title);
        unbreakable[c] = WidestUnbreakable(title, m_metrics);
        amounts[c] = title.contains(QStringLiteral("金额"));
    }
    QVector<bool> onlyAmounts(columns, true);
    QVector<bool> anyText(columns, false);
    for (int r = 0; r < list.GetItemCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString text = list.GetItemText(r, c);
            natural[c] = qMax(natural[c], m_metrics.horizontalAdvance(text));
            unbreakable[c] = qMax(unbreakable[c], WidestUnbreakable(text, m_metrics));
            if (!text.isEmpty()) {
                anyText[c] = true;
                onlyAmounts[c] = onlyAmounts[c] && IsAmountText(text);
            }
        }
    }
    // Amounts stand right-aligned, so their points line up.
    for (int c = 0; c < columns; ++c)
        m_rightAligned[c] = amounts[c] || (anyText[c] && onlyAmounts[c]);

    const double left = 2 * charWidth;
    const double room = pageWidth - left;
    const int gaps = columns - 1;
    double gap = charWidth;
    m_width = natural;
    if (Sum(natural) + gaps * gap > room) {
        // Too wide: the widest columns give up room first, down to their
        // widest unbreakable run and title, or to the run alone (the title
        // wraps); only when even that is too wide do runs break, down to one
        // character.
        const double oneCharacter = qMax(m_metrics.horizontalAdvance(QLatin1Char('W')),
                                         m_metrics.horizontalAdvance(QChar(0x4E2D)));
        // Columns stand at least half an average character apart.
        const double leastGap = charWidth / 2;
        QVector<double> least(columns);
        for (int c = 0; c < columns; ++c)
            least[c] = qMin(natural[c], qMax(unbreakable[c], m_metrics.horizontalAdvance(list.GetColumnHeading(c))));
        if (Sum(least) + gaps * leastGap > room) {
            for (int c = 0; c < columns; ++c)
                least[c] = qMin(natural[c], qMax(oneCharacter, unbreakable[c]));
        }
        if (Sum(least) + gaps * leastGap > room) {
            m_wordsWhole = false;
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
    // A text column squeezed under about six characters reads badly.
    constexpr int kReadableCharacters = 6;
    const double readable = kReadableCharacters * m_metrics.horizontalAdvance(QChar(0x4E2D));
    for (int c = 0; c < columns; ++c)
        if (m_width[c] + 0.5 < qMin(natural[c], readable) && !m_rightAligned[c])
            m_readable = false;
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

QStringList ListLineLayout::CellLines(const QString& text, int column) const
{
    if (column < 0 || column >= m_width.size())
        return {};
    if (m_metrics.horizontalAdvance(text) <= m_width[column])
        return {text};
    return WrapText(text, m_width[column], m_metrics);
}

QRectF ListLineLayout::ColumnRect(int column) const
{
    if (column < 0 || column >= m_x.size())
        return {};
    return QRectF(m_x[column], 0, m_width[column], 0);
}

int ListLineLayout::lineCount(const QStringList& texts) const
{
    if (!m_fits)
        return 0;
    int lines = 1;
    for (int c = 0; c < texts.size(); ++c)
        lines = qMax(lines, int(CellLines(texts.at(c), c).size()));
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

void ListLineLayout::drawLines(QPainter& painter, double top, const QStringList& texts, bool titles) const
{
    if (!m_fits)
        return;
    painter.setFont(m_font);
    for (int c = 0; c < texts.size(); ++c) {
        double baseline = top + m_metrics.ascent();
        for (const QString& line : CellLines(texts.at(c), c)) {
            double x = m_x[c];
            if (m_rightAligned[c] && !titles)
                x += m_width[c] - m_metrics.horizontalAdvance(line);
            painter.drawText(QPointF(x, baseline), line);
            baseline += m_metrics.height();
        }
    }
}

void ListLineLayout::DrawTitles(QPainter& painter, double top) const
{
    drawLines(painter, top, titleTexts(), true);
}

void ListLineLayout::DrawRow(QPainter& painter, double top, int row) const
{
    drawLines(painter, top, rowTexts(row), false);
}

void ListLineLayout::DrawPageNumber(QPainter& painter, double top, int page, int pages) const
{
    const QString text = PageNumberText(page, pages);
    painter.setFont(m_font);
    painter.drawText(QPointF((m_pageWidth - m_metrics.horizontalAdvance(text)) / 2, top + m_metrics.ascent()), text);
}

QString PageNumberText(int page, int pages)
{
    return QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages);
}

QList<QPair<int, int>> PaginateList(const ListLineLayout& layout, double pageHeight)
{
    QList<QPair<int, int>> pages;
    if (!layout.Fits())
        return pages;
    // What a page holds: as many lines as fit, less three (the last of them
    // carries the page number); the titles head every page.
    const int pageLines = qMax(1, int(pageHeight / layout.LineHeight()) - 3);
    const int titleLines = layout.TitleLines();
    int first = 0;
    int used = titleLines;
    for (int r = 0; r < layout.RowCount(); ++r) {
        const int lines = layout.RowLines(r);
        if (r > first && used + lines > pageLines) {
            pages << qMakePair(first, r - first);
            first = r;
            used = titleLines;
        }
        used += lines;
    }
    pages << qMakePair(first, layout.RowCount() - first);
    return pages;
}

void DrawListSheet(const ListLineLayout& layout, QPainter& painter, const QList<QPair<int, int>>& pages, int index,
                   double pageHeight)
{
    if (index < 0 || index >= pages.size())
        return;
    const double lineHeight = layout.LineHeight();
    const double top = ListLineLayout::kTop;
    const int pageLines = qMax(1, int(pageHeight / lineHeight) - 3);
    layout.DrawTitles(painter, top);
    double y = top + layout.TitleLines() * lineHeight;
    for (int r = pages.at(index).first; r < pages.at(index).first + pages.at(index).second; ++r) {
        layout.DrawRow(painter, y, r);
        y += layout.RowLines(r) * lineHeight;
    }
    layout.DrawPageNumber(painter, top + (pageLines + 1) * lineHeight, index + 1, int(pages.size()));
}

int PrintListPages(const ListLineLayout& layout, QPainter& painter, const std::function<bool()>& newPage)
{
    if (!layout.Fits() || !painter.device())
        return 0;
    const double pageHeight = painter.device()->height();
    const QList<QPair<int, int>> pages = PaginateList(layout, pageHeight);
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0 && !newPage())
            return 0;
        DrawListSheet(layout, painter, pages, p, pageHeight);
    }
    return 1;
}

void ShowListTooWide(QWidget* parent)
{
    Prompt::instance().message(parent, QStringLiteral("字段太多，无法在一行内打印，请试用较大的纸，或横向打印。"));
}

std::unique_ptr<ListLineLayout> LayoutForPrinter(const CListControl& list, QPrinter* printer)
{
    auto layout = std::make_unique<ListLineLayout>(list, printer, QFont());
    const auto good = [](const ListLineLayout& l) { return l.Fits() && l.KeepsWordsWhole() && l.KeepsColumnsReadable(); };
    if (good(*layout) || printer->pageLayout().orientation() != QPageLayout::Portrait)
        return layout;
    printer->setPageOrientation(QPageLayout::Landscape);
    auto across = std::make_unique<ListLineLayout>(list, printer, QFont());
    // The wider sheet squeezes no column more than the narrower one did.
    const bool better = across->Fits() && (!layout->Fits() || across->KeepsWordsWhole());
    if (better)
        return across;
    printer->setPageOrientation(QPageLayout::Portrait);
    return layout;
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
    const std::unique_ptr<ListLineLayout> layout = LayoutForPrinter(*list, printer);
    if (!layout->Fits()) {
        ShowListTooWide(list->window());
        return 0;
    }

    printer->setDocName(QStringLiteral("ListCtrl Data Printing"));
    QPainter painter;
    if (!painter.begin(printer))
        return 0;
    const int printed = PrintListPages(*layout, painter, [printer] { return printer->newPage(); });
    return painter.end() && printed ? 1 : 0;
}

} // namespace qf
