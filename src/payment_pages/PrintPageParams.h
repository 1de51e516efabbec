#pragma once

#include <QPageLayout>
#include <QPoint>
#include <QPrinter>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QPainter;


// The block an opener hands to the print preview, copied into every call of
// its page-draw function. The preview sets only the first words; the opener's
// bytes pass through untouched.
struct PrintPageParams {
    qint32 rowCount = 0;  // the report's rows, set by the opener
    qint32 pageCount = 0; // the opener's own count, else set by the preview from the rows
    qint32 page = 1;      // the page to draw, from 1
    qint32 target = 0;    // kTargetScreen or kTargetPrinter
    unsigned char openerData[1056] = {};

    static constexpr qint32 kTargetScreen = 0;
    static constexpr qint32 kTargetPrinter = 1;
};
static_assert(sizeof(PrintPageParams) == 4 * 4 + 1056, "the block keeps its fixed layout");

// Draws one page of the opener's report; the block comes by value.
using PageDrawProc = void (*)(QPainter*, PrintPageParams);

// Rows on the first page of a report, and on every page after it.
constexpr int kRowsOnFirstPage = 29;
constexpr int kRowsOnLaterPages = 30;

// Pages a report of `rows` rows needs; 0 when it has none.
int PrintPageCount(int rows);

// The rows (from 0) a page of a report shows.
struct PrintPageRows {
    int first = 0;
    int count = 0;
};
PrintPageRows RowsOfPrintPage(int page, int rows);

// Where the preview puts an A4 page on a screen of the given logical dots
// per inch (integers only, as the sizes must come out exact).
struct PreviewGeometry {
    QSize scrollPage;     // the page's size for scrolling
    QSize surface;        // the image a page is drawn on: whole dots per millimetre
    QPoint surfaceOrigin; // half an inch in from the page space's origin
    QSize scrollRange;    // both scroll bars run from 0 to these
};
// A page that prints across the sheet (landscape) is shown across it.
PreviewGeometry PreviewGeometryFor(int dpiX, int dpiY, QPageLayout::Orientation orientation = QPageLayout::Portrait);

// The default printer's name; empty when there is none.
QString GetDefaultPrinterName();
// A printer with its driver's default settings; none for an empty or
// unknown name, or a printer that cannot be used.
std::unique_ptr<QPrinter> CreateDeviceContextForPrinter(const QString& printerName);

// Where the preview gets the printer it prints on (the default printer; tests
// hand a PDF file, or none).
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
std::unique_ptr<QPrinter> DefaultPrinter();
