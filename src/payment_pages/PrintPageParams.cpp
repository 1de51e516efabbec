/*
 * Splits a report's rows into printed pages and sizes the on-screen A4 preview in whole dots. It
 * also finds the default printer and opens a high-resolution QPrinter for a named one, returning
 * null whenever that printer cannot be used.
 */
#include "payment_pages/PrintPageParams.h"

#include <QPrinter>
#include <QPrinterInfo>

int PrintPageCount(int rows)
{
    if (rows <= 0)
        return 0;
    if (rows <= kRowsOnFirstPage)
        return 1;
    // Rounds the rows after the first page up to whole later pages: 30 rows give 1 + (1 + 29) / 30
    // = 2 pages, and 60 give 1 + 60 / 30 = 3.
    return 1 + (rows - kRowsOnFirstPage + kRowsOnLaterPages - 1) / kRowsOnLaterPages;
}

PrintPageRows RowsOfPrintPage(int page, int rows)
{
    if (page < 1 || rows <= 0)
        return {};
    // Page 3 starts at 29 + 30 * 1 = 59; with 70 rows it shows min(30, 11) = 11 rows.
    const int first = page == 1 ? 0 : kRowsOnFirstPage + kRowsOnLaterPages * (page - 2);
    const int size = page == 1 ? kRowsOnFirstPage : kRowsOnLaterPages;
    if (first >= rows)
        return {first, 0};
    return {first, qMin(size, rows - first)};
}

PreviewGeometry PreviewGeometryFor(int dpiX, int dpiY, QPageLayout::Orientation orientation)
{
    // An A4 sheet, 210 x 297 millimetres, upright or across.
    const bool across = orientation == QPageLayout::Landscape;
    const int wide = across ? 297 : 210;
    const int high = across ? 210 : 297;
    PreviewGeometry g;
    // The scroll size rounds once, while the surface first rounds dots per millimetre down. At 96
    // dpi upright this gives 793 x 1122 against 3 * 210 = 630 by 891.
    g.scrollPage = QSize(dpiX * wide * 10 / 254, dpiY * high * 10 / 254);
    g.surface = QSize(dpiX * 10 / 254 * wide, dpiY * 10 / 254 * high);
    g.surfaceOrigin = QPoint(dpiX / 2, dpiY / 2);
    // One inch of dots is added on each axis: at 96 dpi upright the range is 96 + 793 = 889 wide.
    g.scrollRange = QSize(dpiX + g.scrollPage.width(), dpiY + g.scrollPage.height());
    return g;
}

QString GetDefaultPrinterName()
{
    return QPrinterInfo::defaultPrinter().printerName();
}

std::unique_ptr<QPrinter> CreateDeviceContextForPrinter(const QString& printerName)
{
    if (printerName.isEmpty())
        return nullptr;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid())
        return nullptr;
    return printer;
}

std::unique_ptr<QPrinter> DefaultPrinter()
{
    return CreateDeviceContextForPrinter(GetDefaultPrinterName());
}
