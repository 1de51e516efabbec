// The default list workbook of every page: sheet "zqj-tool", every cell text,
// no header row, list row r in sheet row r + 1, list column c in sheet column c;
// and the import that reads such a sheet (or a page's own layout) into a list.
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/ExcelList.h"
#include "framework/ListHelpers.h"
#include "framework/PageWorkbook.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"

#include <QSet>
#include <QStringList>

#include <optional>

namespace {

const QString kCaption = QStringLiteral("提示");
const QString kCannotCreate = QStringLiteral("创建Excel服务失败!");
const QString kMismatch = QStringLiteral("excel文件格式与列表格式不匹配");
const QString kCellFormat = QStringLiteral("excel格式错误，请将单元格设置成文本格式");
// Workbooks are written as .xlsx only, so the save dialog offers nothing else.
const QString kExportFilter = QStringLiteral("Excel 文件(*.xlsx)|*.xlsx||");
const QString kWorkbookExtension = QStringLiteral("xlsx");

void ShowCannotCreate(QWidget* parent)
{
    qf::Prompt::instance().message(parent, kCannotCreate, kCaption, qf::Prompt::Buttons::Ok, qf::Prompt::Icon::Warning);
}

// Sheet columns whose numbers are whole counts, so their decimals are dropped.
bool CutsDecimals(int column)
{
    return column == 2 || column == 4;
}

// A used cell in a sheet column that the list does not have: its value would
// have nowhere to go.
bool HasCellBeyondList(const qf::WorkbookReader& reader, int listColumns)
{
    const qf::WorkbookRange range = reader.usedRange();
    if (range.columnCount > listColumns)
        return true;
    for (int c = qMax(range.firstColumn, listColumns); c <= range.lastColumn(); ++c) {
        for (int r = range.firstRow; r <= range.lastRow(); ++r) {
            if (reader.cell(r, c).kind != qf::CellKind::Empty)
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
    qf::WorkbookWriter writer(QStringLiteral("zqj-tool"));
    const int columns = list->GetColumnCount();
    for (int r = 0; r < list->GetItemCount(); ++r) {
        for (int c = 1; c < columns; ++c)
            writer.setText(r + 1, c, list->GetItemText(r, c));
    }

    qf::Prompt& prompt = qf::Prompt::instance();
    const QString path = prompt.saveFile(this, name + qf::Clock::format("-%Y%m%d.") + kWorkbookExtension, kExportFilter,
                                         kWorkbookExtension, true);
    if (path.isEmpty())
        return 0;
    // The workbook comes into being only as it is saved, so a save that fails
    // is the workbook that could not be created.
    if (!writer.save(path).ok) {
        ShowCannotCreate(this);
        return 0;
    }
    prompt.message(this, QStringLiteral("导出excel成功"));
    return 1;
}

namespace qf {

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
    // The list takes the workbook's rows: until all were read it holds a part.
    page->RememberListFile(path, RememberedFile::Origin::WorkbookImport, false);

    // Column 1 of every row in the list, for the duplicate rule.
    QSet<QString> firstColumn;
    if (amountColumn == 0) {
        for (int r = 0; r < list->GetItemCount(); ++r)
            firstColumn.insert(list->GetItemText(r, 1));
    }

    const WorkbookRange range = reader.usedRange();
    int rowsRead = 0;
    int rowsAdded = 0;
    // As the text import: the rows taken so far stay, and the totals say so.
    const auto stopAtLimit = [&] {
        SumListColumn(sumOut, list, amountColumn, countOut);
        prompt.message(page, ListImportLimitMessage());
        return -5;
    };
    QStringList texts;
    for (int sheetRow = range.firstRow; sheetRow <= range.lastRow(); ++sheetRow) {
        // A row without a value (a cell with a format alone) is passed by.
        if (!reader.rowHasCells(sheetRow))
            continue;
        texts.clear();
        texts.append(QString()); // column 0, the row number, is the list's own
        bool anyText = false;
        for (int c = 1; c < columns; ++c) {
            const WorkbookCell cell = reader.cell(sheetRow, c);
            const std::optional<QString> text =
                cell.isNumeric() && digitColumns.contains(c) ? std::nullopt : WorkbookImportText(cell, CutsDecimals(c));
            if (!text) {
                // The rows taken so far stay, and the totals say so.
                if (rowsAdded > 0)
                    SumListColumn(sumOut, list, amountColumn, countOut);
                prompt.message(page, kCellFormat);
                return -1;
            }
            anyText = anyText || !text->isEmpty();
            texts.append(*text);
        }
        if (!anyText)
            continue;
        if (rowsRead >= kListImportRowLimit || list->GetItemCount() >= kListImportRowLimit)
            return stopAtLimit();
        ++rowsRead;
        if (amountColumn == 0 && firstColumn.contains(texts.value(1)))
            continue;
        if (checkRecord) {
            if (const QString message = checkRecord(texts, rowsRead); !message.isEmpty()) {
                prompt.message(page, message, kCaption);
                continue;
            }
        }

        // Every column, empty ones too, so no field keeps the previous row's value.
        for (int c = 1; c < columns; ++c)
            page->SetImportField(c, texts.at(c));
        page->RefreshForm();
        const int last = list->GetItemCount() - 1;
        const int number = last < 0 ? 1 : list->GetItemText(last, 0).toInt() + 1;
        const int row = list->InsertItem(list->GetItemCount(), QString::number(number));
        page->FormToRow(row);
        // A page may refuse the row it was given and take it out again.
        if (list->GetItemCount() <= row)
            continue;
        if (amountColumn == 0)
            firstColumn.insert(list->GetItemText(row, 1));
        ++rowsAdded;
    }

    // The reader stopped at the row past the limit: rows the list never saw
    // were left in the workbook.
    if (reader.valueRowCount() > kListImportRowLimit)
        return stopAtLimit();

    if (list->GetItemCount() > 0)
        list->SetItemSelected(0, true);
    list->setFocus();
    SumListColumn(sumOut, list, amountColumn, countOut);
    prompt.message(page, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(rowsRead).arg(rowsAdded), kCaption);
    page->RememberListFile(path, RememberedFile::Origin::WorkbookImport, rowsAdded == rowsRead);
    return rowsAdded;
}

} // namespace qf
