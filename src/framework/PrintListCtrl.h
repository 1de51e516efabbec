#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QVector>

class CListControl;
class QFont;
class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace qf {

// Asks for a printer with the print dialog and prints the list: the column
// titles once at the top, then one line per row, on as many pages as needed.
// The title names the job's caller only; it is not printed. 1 printed; 0 when
// the dialog was cancelled, the list is too wide for one line of the page
// (after saying so) or the printer could not be used.
int PrintListCtrl(CListControl* list, const QString& title);

// The same on a printer the caller has set up (a PDF file in tests).
int PrintListCtrl(CListControl* list, const QString& title, QPrinter* printer);

// How a printed line of a list is laid out on a device: each column as wide
// as its title, the room left over spread between the columns. Every printout
// of a list (the printer road and the list's print preview) draws its lines
// through this one layout.
class ListLineLayout {
public:
    // Where the first line's top lies, in device units.
    static constexpr double kTop = 2;

    ListLineLayout(const CListControl& list, QPaintDevice* device, const QFont& font);

    // False when the titles need more than the device's width.
    bool Fits() const { return m_fits; }
    double LineHeight() const { return m_metrics.height(); }

    // Each draws one line with its top at `top`.
    void DrawTitles(QPainter& painter, double top) const;
    void DrawRow(QPainter& painter, double top, int row) const;

private:
    template <typename TextOf>
    void drawLine(QPainter& painter, double top, TextOf textOf) const;

    const CListControl& m_list;
    QFontMetricsF m_metrics;
    QVector<double> m_x;
    bool m_fits = true;
};

// Says that the list's titles do not fit on one line of the page.
void ShowListTooWide(QWidget* parent);

} // namespace qf
