#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CBaseDialog;
class CListControl;
class QWidget;

namespace qf {

// Fills a list from a workbook the user chooses: every row of the active
// sheet's used range, sheet column c decoded as list column c through the
// page's list fields (ListImportFields) and checked by its CheckListRecord,
// appended after the rows already there, numbered on from the last row.
// Rows whose cells are all empty are skipped; with amountColumn 0 so is a row
// whose first cell equals column 1 of a row already in the list. Afterwards *countOut holds the list's rows
// and *sumOut the amount column's sum, and a summary is shown.
//
// digitColumns names the list columns that hold digit strings (accounts,
// identity and bank numbers): a number there may already have lost digits in
// the spreadsheet, so such a cell refuses the import like a date does.
//
// checkRecord, when given, sees each record's texts (list columns, column 0
// empty) and its number among the records read; a message it returns is
// shown and the record left out, as a field that does not fit the page's
// file must not enter its list.
//
// As the default text import, the list takes at most kListImportRowLimit
// rows: when it holds that many and a further record arrives, or the
// workbook holds more records than that, the import stops with
// ListImportLimitMessage() and -5 (the rows taken stay, the totals follow).
//
// Returns the rows added, or -1 when the dialog was cancelled, the workbook
// cannot be read, its columns do not fit the list, or a cell is refused
// (rows added before that stay in the list).
// The default list workbook of rows (column 0, the number, is not written):
// the save dialog proposes name and the date, then writtenText (empty:
// "导出excel成功"). 1 written, 0 not, -1 the dialog cancelled (nothing failed).
int ExportExcelRows(QWidget* parent, const QList<QStringList>& rows, int columns, const QString& name,
                    const QString& writtenText = QString());

using ImportRecordCheck = std::function<QString(const QStringList& texts, int number)>;
int ImportExcelToList(QString* sumOut, CBaseDialog* page, CListControl* list, int amountColumn, QString* countOut,
                      const QList<int>& digitColumns = {}, const ImportRecordCheck& checkRecord = {});

} // namespace qf
