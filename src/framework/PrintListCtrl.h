#pragma once

#include <QString>

class CListControl;
class QPrinter;

namespace qf {

// Asks for a printer with the print dialog and prints the list: the column
// titles once at the top, then one line per row, on as many pages as needed.
// The title names the job's caller only; it is not printed. 1 printed; 0 when
// the dialog was cancelled, the list is too wide for one line of the page
// (after saying so) or the printer could not be used.
int PrintListCtrl(CListControl* list, const QString& title);

// The same on a printer the caller has set up (a PDF file in tests).
int PrintListCtrl(CListControl* list, const QString& title, QPrinter* printer);

} // namespace qf
