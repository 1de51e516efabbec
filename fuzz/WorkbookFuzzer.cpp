// The workbook reader (.xlsx and .xls, told apart by content) on any bytes,
// then every cell of the used range (up to a corner) as an import reads it.
// Read as the pages read it, with a row limit (a small one, so the stop is
// reached, and a page's) and the longest text a page takes; a small input is
// also read without a limit, which keeps every cell and text.
#include "FuzzSupport.h"

#include "platform/Workbook.h"

#include <algorithm>

namespace {

void ReadCells(const qf::WorkbookReader& reader, qsizetype longestText)
{
    // The walk the imports make: the rows holding a value, in order, and
    // only those.
    // Each such row's cells: in the order of their columns, inside the used
    // range, what cell() gives, none longer than the reader keeps (one
    // marked too long keeps nothing); no more of them than a sheet may bring.
    const qf::WorkbookRange used = reader.usedRange();
    size_t cells = 0;
    for (int row = reader.nextRowWithCells(0), before = 0; row > 0; before = row, row = reader.nextRowWithCells(row)) {
        if (row <= before || !reader.rowHasCells(row) || reader.rowCells(row).empty())
            __builtin_trap();
        int column = 0;
        for (const qf::WorkbookReader::Entry& entry : reader.rowCells(row)) {
            const int c = qf::WorkbookReader::columnOf(entry);
            if (c <= column || c < used.firstColumn || c > used.lastColumn() || entry.cell.text.size() > longestText
                || (entry.cell.tooLong && !entry.cell.text.isEmpty()) || reader.cell(row, c).kind != entry.cell.kind)
                __builtin_trap();
            column = c;
            ++cells;
        }
    }
    if (cells > qf::WorkbookReader::kMaxSheetCells)
        __builtin_trap();
    const qf::WorkbookRange range = reader.usedRange();
    const int lastRow = range.firstRow + std::min(range.rowCount, 64) - 1;
    const int lastColumn = range.firstColumn + std::min(range.columnCount, 64) - 1;
    for (int row = range.firstRow; row <= lastRow; ++row) {
        if (!reader.rowHasCells(row))
            continue;
        for (int column = range.firstColumn; column <= lastColumn; ++column) {
            const qf::WorkbookCell cell = reader.cell(row, column);
            (void)qf::WorkbookImportText(cell);
            (void)qf::WorkbookImportText(cell, true);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    const QString path = qf::fuzz::PutFile(QStringLiteral("input"), data, size);
    // Unlimited only where the whole sheet is small enough to hold: a page
    // never reads a workbook that way.
    const bool small = size <= 256 * 1024;
    for (const int rowLimit : {3, 10001, -1}) {
        if (rowLimit < 0 && !small)
            break;
        qf::WorkbookReader reader;
        const qsizetype longestText = rowLimit < 0 ? 32767 : 1024;
        reader.setLongestText(longestText);
        if (!reader.open(path, rowLimit))
            return 0;
        if (rowLimit >= 0 && reader.valueRowCount() > rowLimit)
            __builtin_trap(); // the reader kept more rows than it was asked for
        ReadCells(reader, longestText);
    }
    return 0;
}
