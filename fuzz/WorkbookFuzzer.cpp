// The workbook reader (.xlsx and .xls, told apart by content) on any bytes,
// then every cell of the used range (up to a corner) as an import reads it.
#include "FuzzSupport.h"

#include "platform/Workbook.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    const QString path = qf::fuzz::PutFile(QStringLiteral("input"), data, size);
    qf::WorkbookReader reader;
    if (!reader.open(path))
        return 0;
    const qf::WorkbookRange range = reader.usedRange();
    const int lastRow = range.firstRow + std::min(range.rowCount, 64) - 1;
    const int lastColumn = range.firstColumn + std::min(range.columnCount, 64) - 1;
    for (int row = range.firstRow; row <= lastRow; ++row)
        for (int column = range.firstColumn; column <= lastColumn; ++column) {
            const qf::WorkbookCell cell = reader.cell(row, column);
            (void)qf::WorkbookImportText(cell);
            (void)qf::WorkbookImportText(cell, true);
        }
    return 0;
}
