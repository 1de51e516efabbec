// The default list workbook of every page: sheet "zqj-tool", every cell text,
// no header row, list row r in sheet row r + 1, list column c in sheet column c;
// and the import that reads such a sheet (or a page's own layout) into a list.
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/DefaultListFiles.h"
#include "framework/ExcelList.h"
#include "framework/FieldTable.h"
#include "framework/ImportLoop.h"
#include "framework/ListHelpers.h"
#include "framework/PageTextFile.h"
#include "framework/PageWorkbook.h"
#include "platform/Clock.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>


namespace {

const QString kCaption = QStringLiteral("提示");
const QString kMismatch = QStringLiteral("excel文件格式与列表格式不匹配");
// Workbooks are written as .xlsx only, so the save dialog offers nothing else.
const QString kExportFilter = QStringLiteral("Excel 文件(*.xlsx)|*.xlsx||");
const QString kWorkbookExtension = QStringLiteral("xlsx");

// The file a chosen name is really written as: the workbook's own name for
// it, and ".xlsx" after any other extension, so "old.doc" is "old.doc.xlsx".
QString WrittenWorkbookPath(const QString& chosen)
{
    const QString path = qf::WorkbookSavePath(chosen);
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".xlsx");
}

// The save dialog; empty when cancelled or a question stops the save.
QString AskWorkbookPath(QWidget* parent, const QString& proposedName)
{
    qf::SaveDialog dialog;
    dialog.proposedName = proposedName;
    dialog.filter = kExportFilter;
    dialog.extension = kWorkbookExtension;
    dialog.written = WrittenWorkbookPath;
    return qf::AskSavePath(parent, dialog);
}

// A used cell in a sheet column that the list does not have: its value would
// have nowhere to go.
bool HasCellBeyondList(const qf::WorkbookReader& reader, int listColumns)
{
    const qf::WorkbookRange range = reader.usedRange();
    if (range.columnCount > listColumns)
        return true;
    // The cells each row holds tell, not every cell of the used range.
    for (int r = reader.nextRowWithCells(0); r > 0; r = reader.nextRowWithCells(r)) {
        const std::span<const qf::WorkbookReader::Entry> row = reader.rowCells(r);
        for (auto cell = row.rbegin(); cell != row.rend() && qf::WorkbookReader::columnOf(*cell) >= listColumns;
             ++cell) {
            if (cell->cell.kind != qf::CellKind::Empty)
                return true;
        }
    }
    return false;
}

} // namespace

int CBaseDialog::ExportExcel(CListControl* list, QString name)
{
    if (!list)
        return 0;
    QList<QStringList> rows;
    for (int r = 0; r < list->GetItemCount(); ++r)
        rows << list->Model()->RowTexts(r);
    return qf::ExportExcelRows(this, rows, list->GetColumnCount(), name, ExcelWrittenText());
}

namespace qf {

int ExportExcelRows(QWidget* parent, const QList<QStringList>& rows, int columns, const QString& name,
                    const QString& writtenText)
{
    WorkbookWriter writer(QStringLiteral("zqj-tool"));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 1; c < columns; ++c)
            writer.setText(r + 1, c, rows.at(r).value(c));
    }

    const QString path = AskWorkbookPath(parent, name + Clock::format("-%Y%m%d.") + kWorkbookExtension);
    if (path.isEmpty())
        return -1;
    // Every caller tells a failed export ("导出Excel文件失败") with the
    // reason the save failed.
    if (!writer.save(path).ok)
        return 0;
    TellSaved(parent, writtenText.isEmpty() ? QStringLiteral("导出excel成功") : writtenText);
    return 1;
}

int ImportExcelToList(QString* sumOut, CBaseDialog* page, CListControl* list, int amountColumn, QString* countOut,
                      const QList<int>& digitColumns, const ImportRecordCheck& checkRecord)
{
    if (!page || !list)
        return -1;
    Prompt& prompt = Prompt::instance();
    const QString path = AskWorkbookOpenPath(page);
    if (path.isEmpty())
        return -1;
    // One row past the limit tells that the workbook holds more than the list
    // may take; nothing further is read, however large the file.
    WorkbookReader reader;
    if (!OpenWorkbookTold(page, reader, path, kListImportRowLimit + 1))
        return -1;
    const int columns = list->GetColumnCount();
    if (HasCellBeyondList(reader, columns)) {
        prompt.message(page, kMismatch);
        return -1;
    }
    // The rows join the page's list; while the list shows the rows a search
    // found, they join those too.
    ListDocument& document = page->Document();
    const bool intoFound = document.SearchShown() && list->Model() == document.Found();
    if (!intoFound && list->Model() != document.Rows())
        return -1; // no list of the page's
    const int rowsBefore = list->GetItemCount();
    const int firstNew = document.Rows()->rowCount();
    // A cell that ends the import fails it: the rows join the list as they
    // are read, and go again with everything else they changed.
    const ListDocument::Snapshot before = document.TakeSnapshot();

    // Column 1 of every row in the list, for the duplicate rule.
    QSet<QString> firstColumn;
    if (amountColumn == 0) {
        for (int r = 0; r < list->GetItemCount(); ++r)
            firstColumn.insert(list->GetItemText(r, 1));
    }

    FieldTable plain;
    const FieldTable& table = ListImportFields(page, columns, plain);
    int rowsRead = 0;
    int rowsAdded = 0;
    bool limitReached = false;
    SheetImport import;
    import.firstRow = 1; // no heading: the records start at the sheet's first row
    import.lastColumn = columns - 1;
    // A number is read as its column of the page's table says: an amount
    // with more decimals than two reaches the check as it stands and is
    // refused, and only a column of whole counts drops its decimals.
    import.columnKind = [&digitColumns, &table](int column) {
        return digitColumns.contains(column) ? SheetColumn::Digits : table.SheetKind(column);
    };
    import.fixedLength = [&table](int column) { return table.SheetFixedLength(column); };
    import.boxParent = page;
    import.record = [&](const QStringList& cells, const QString& cellRefusal, int, int) -> RecordResult {
        // A row of empty texts counts for nothing.
        if (cellRefusal.isEmpty()
            && std::all_of(cells.cbegin(), cells.cend(), [](const QString& text) { return text.isEmpty(); }))
            return RecordVerdict::Taken;
        if (rowsRead >= kListImportRowLimit || rowsBefore + rowsAdded >= kListImportRowLimit) {
            limitReached = true;
            return RecordVerdict::Stop;
        }
        ++rowsRead;
        // A cell no field can take (a number that may have lost its digits)
        // refuses its row, naming it; the rows after it are read.
        if (!cellRefusal.isEmpty())
            return RecordResult::Refuse(cellRefusal, kCaption);
        QStringList texts = cells;
        texts.prepend(QString()); // column 0, the row number, is the list's own
        if (amountColumn == 0 && firstColumn.contains(texts.value(1)))
            return RecordVerdict::Refused;
        if (checkRecord) {
            if (const QString message = checkRecord(texts, rowsRead); !message.isEmpty())
                return RecordResult::Refuse(message, kCaption);
        }
        QStringList record = table.RowToRecord(texts, table.FieldCount());
        if (const RecordCheck check = page->CheckListRecord(record, rowsRead, true); !check.accepted())
            return RecordResult::Refuse(check.message, check.titleCaption ? QString() : kCaption);
        // A sheet row has no line: until the user changes it, what the page
        // shows of it is written.
        QStringList row{RowNumberAfterLast(document.Rows())};
        table.RecordToRow(record, row);
        document.AppendRead(QVector<QStringList>{row});
        if (amountColumn == 0)
            firstColumn.insert(row.value(1));
        ++rowsAdded;
        return RecordVerdict::Taken;
    };
    const ImportOutcome outcome = ImportSheetRows(reader, import);
    if (outcome.failed()) {
        document.Restore(before);
        prompt.message(page, outcome.badCell ? SheetRowCellMessage(outcome.lineNumber)
                                             : ReadFailureMessage(path, outcome));
        return -1;
    }
    if (intoFound && rowsAdded > 0) {
        QVector<int> shown = document.ShownRows();
        for (int r = firstNew; r < document.Rows()->rowCount(); ++r)
            shown << r;
        document.ShowFound(shown);
    }
    // The list took the workbook's rows, all or a part; a workbook that gave
    // none leaves the list's file as it was.
    if (rowsAdded > 0)
        // The reader holds no row past the one beyond the limit: past it,
        // how many the workbook holds is not known.
        page->RememberListFile(path, RememberedFile::Origin::WorkbookImport,
                               reader.valueRowCount() > kListImportRowLimit ? -1 : outcome.leftOut());

    // As the text import: the rows taken so far stay, and the totals say so.
    // The reader stopped at the row past the limit: rows the list never saw
    // were left in the workbook.
    if (limitReached || reader.valueRowCount() > kListImportRowLimit) {
        SumListColumn(sumOut, list, amountColumn, countOut);
        prompt.message(page, ListImportLimitMessage());
        return -5;
    }

    if (list->GetItemCount() > 0)
        list->SetItemSelected(0, true);
    list->setFocus();
    SumListColumn(sumOut, list, amountColumn, countOut);
    prompt.message(page, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(rowsRead).arg(rowsAdded), kCaption);
    return rowsAdded;
}

} // namespace qf
