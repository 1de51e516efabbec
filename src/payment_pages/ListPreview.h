#pragma once

#include "payment_pages/PrintPageParams.h"

class CListControl;
class QWidget;

// A page of a report list, laid out as the list printout lays its lines: the
// column titles on every page, the rows that page of the printout holds (on
// an A4 sheet, across it where the list needs that), the page number below
// them. On the screen the sheet is drawn as it prints, scaled to the
// surface. The list travels in the block's opener bytes (ListPageParams).
void DrawListPage(QPainter* painter, PrintPageParams params);

// The block that hands the list to DrawListPage, on page 1, with the
// printout's page count.
PrintPageParams ListPageParams(CListControl* list);

// Opens the print preview over the list, its sheet turned as the printout
// turns it; the printer source stands in for the default printer (tests
// print to a file). What the preview frame returns.
int PreviewListCtrl(CListControl* list, QWidget* parent = nullptr, PrinterSource printers = DefaultPrinter);
