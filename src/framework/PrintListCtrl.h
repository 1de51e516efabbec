#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class CListControl;
class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace qf {

// Asks for a printer with the print dialog and prints the list: the column
// titles at the top of every page, then the rows, the page number at each
// page's foot, on as many pages as needed. The title names the job's caller
// only; it is not printed. 1 printed; 0 when the dialog was cancelled, the
// list is too wide for one line of the page even across the sheet (after
// saying so) or the printer could not be used.
int PrintListCtrl(CListControl* list, const QString& title);

// The same on a printer the caller has set up (a PDF file in tests). A
// portrait printer turns to landscape when the columns need it.
int PrintListCtrl(CListControl* list, const QString& title, QPrinter* printer);

// How the lines of a list are laid out on a device, measured with the
// device's own font metrics: each column as wide as the widest of its title
// and texts, the room left over spread between the columns. When the texts
// need more than the page's width, the widest columns give up room first and
// a text too wide for its column goes on over further lines of its row, so no
// text runs into the next column or off the page. Lines break between words
// and CJK characters, never inside a run of digits (an account, an identity
// number, an amount) while the page has room for the run. Amounts stand
// right-aligned. Every printout of a list (the printer road and the list's
// print preview) draws through this one layout.
class ListLineLayout {
public:
    // Where the first line's top lies, in device units.
    static constexpr double kTop = 2;

    ListLineLayout(const CListControl& list, QPaintDevice* device, const QFont& font);

    // False when the titles need more than the device's width (counted, as
    // ever, in average characters), or when the columns cannot each hold one
    // character side by side.
    bool Fits() const { return m_fits; }
    // False when a run of digits or letters had to be broken to fit.
    bool KeepsWordsWhole() const { return m_wordsWhole; }
    // False when a column of texts longer than a few characters had to be
    // narrowed under about six characters (a name two characters wide
    // takes more lines than it is worth).
    bool KeepsColumnsReadable() const { return m_readable; }
    double LineHeight() const { return m_metrics.height(); }
    const QFont& Font() const { return m_font; }
    int RowCount() const;

    // Lines of text the titles, and a row, take.
    int TitleLines() const;
    int RowLines(int row) const;
    // The lines a text takes in a column, and where the column stands (its
    // left and width).
    QStringList CellLines(const QString& text, int column) const;
    QRectF ColumnRect(int column) const;
    bool RightAligned(int column) const { return m_rightAligned.value(column); }

    // Each draws the titles or a row with the top of its first line at `top`,
    // in the layout's font.
    void DrawTitles(QPainter& painter, double top) const;
    void DrawRow(QPainter& painter, double top, int row) const;
    // The page number, centred on the page's line whose top is `top`.
    void DrawPageNumber(QPainter& painter, double top, int page, int pages) const;

private:
    int lineCount(const QStringList& texts) const;
    void drawLines(QPainter& painter, double top, const QStringList& texts, bool titles) const;
    QStringList rowTexts(int row) const;
    QStringList titleTexts() const;

    const CListControl& m_list;
    QFont m_font;
    QFontMetricsF m_metrics;
    double m_pageWidth; // the width of the page it is laid out on
    QVector<double> m_x;
    QVector<double> m_width;
    QVector<bool> m_rightAligned;
    bool m_fits = true;
    bool m_wordsWhole = true;
    bool m_readable = true;
};

// The layout a printer gets for the list. A portrait printer is turned
// across the sheet when the columns do not fit there, or fit only by
// breaking an account or squeezing a text column under about six
// characters, and the sheet across does better.
std::unique_ptr<ListLineLayout> LayoutForPrinter(const CListControl& list, QPrinter* printer);

// Draws page `index` (from 0) of `pages` (as PaginateList cuts them) on a
// page `pageHeight` high: the titles, the rows and the page number.
void DrawListSheet(const ListLineLayout& layout, QPainter& painter, const QList<QPair<int, int>>& pages, int index,
                   double pageHeight);

// The page number line of a printout.
QString PageNumberText(int page, int pages);

// The rows each page of a printout holds (first row, count): a page holds
// (its height / the line height) - 3 lines, the titles heading every page,
// never a row cut in two; a list without rows has one page.
QList<QPair<int, int>> PaginateList(const ListLineLayout& layout, double pageHeight);

// Prints the layout's titles and rows on the painter's device, page after
// page as PaginateList cuts them, the titles on every page and the page
// number at its foot; `newPage` moves on to the next page (false stops the
// printout). 1 printed, 0 not.
int PrintListPages(const ListLineLayout& layout, QPainter& painter, const std::function<bool()>& newPage);

// Says that the list's titles do not fit on one line of the page.
void ShowListTooWide(QWidget* parent);

} // namespace qf
