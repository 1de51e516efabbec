#pragma once

// Shared by the .xlsx and .xls loaders of WorkbookReader; not for callers.

#include "platform/Workbook.h"

#include <string_view>

namespace qf::workbook_detail {

// The active sheet as a loader hands it over.
struct Sheet {
    QString name;
    std::vector<WorkbookReader::Entry> cells; // any order; sorted by the reader
    bool any = false;                         // some cell (with a value or a format) was seen
    int minRow = 0, minColumn = 0, maxRow = 0, maxColumn = 0;

    void extend(int row, int column)
    {
        if (!any) {
            any = true;
            minRow = maxRow = row;
            minColumn = maxColumn = column;
            return;
        }
        minRow = std::min(minRow, row);
        maxRow = std::max(maxRow, row);
        minColumn = std::min(minColumn, column);
        maxColumn = std::max(maxColumn, column);
    }
};

struct Failure {
    WorkbookError error = WorkbookError::None;
    QString reason;
};

// Each returns false and fills failure when the file cannot be read.
bool LoadXlsx(const QString& path, Sheet& sheet, Failure& failure);
bool LoadXls(const QString& path, Sheet& sheet, Failure& failure);

// Read from an .xls's own records, beside freexl.
struct XlsRecords {
    int sheetCount = 0;            // all sheets, charts included
    int activeIndex = 0;           // the active sheet among them
    int activeWorksheetIndex = 0;  // the active sheet counting worksheets only
    std::vector<WorkbookReader::Entry> cells; // Boolean and error cells of the active sheet
};
bool ReadXlsRecords(const QString& path, XlsRecords& records);

// freexl takes the length of a directory entry's name from the entry itself
// and reads that many bytes, whatever the 64-byte name field holds, and it
// finds the directory at an offset it computes in 32 bits, so a start sector
// beyond the file wraps round to bytes that are no directory. Why freexl
// must not read the file (an entry of the first directory sector claims a
// longer name, or that sector lies beyond the file's end); empty when it may.
QString XlsDirectoryFault(const QString& path);

enum class NumberFormatClass { Plain, DateTime, Currency };
NumberFormatClass ClassifyBuiltinNumberFormat(int id);
NumberFormatClass ClassifyNumberFormatCode(std::string_view code);

// Sheet limits shared by both formats.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

} // namespace qf::workbook_detail
