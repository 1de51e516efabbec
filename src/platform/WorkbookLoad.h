#pragma once

// Shared by the .xlsx and .xls loaders of WorkbookReader; not for callers.

#include "platform/Workbook.h"

#include <string_view>
#include <vector>

namespace qf::workbook_detail {

// Memory is given to a process a page at a time, each page on its first
// write, and each such fault costs (tens of microseconds on some virtual
// machines, where a large import spent half its time in them). A vector
// that grows into the room it reserved has its next pages made ready a
// batch at a time, a little ahead of its writes.
class PagesAhead {
public:
    template <typename T>
    void keepAhead(const std::vector<T>& items)
    {
        const size_t used = items.size() * sizeof(T);
        if (items.data() == m_data && used + kBatchBytes / 2 <= m_ready)
            return;
        ready(items.data(), used, items.capacity() * sizeof(T));
    }

private:
    static constexpr size_t kBatchBytes = size_t(256) * 1024;
    void ready(const void* data, size_t used, size_t room);

    const void* m_data = nullptr;
    size_t m_ready = 0; // bytes from m_data on that are made ready
};

// Sheet limits shared by both formats.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qsizetype kMaxCellChars = 32767;

// The active sheet as a loader hands it over.
struct Sheet {
    QString name;
    std::vector<WorkbookReader::Entry> cells; // any order; sorted by the reader
    bool any = false;                         // some cell (with a value or a format) was seen
    int minRow = 0, minColumn = 0, maxRow = 0, maxColumn = 0;
    // Rows holding a value that are kept, in the order the file gives them;
    // negative: all. Reading stops at the first row with a value beyond.
    int rowLimit = -1;
    int keptRows = 0;
    int lastKeptRow = 0;
    bool full = false; // a row with a value beyond the limit was met
    int countedRow = 0; // the row whose cells rowCells counts
    int rowCells = 0;
    PagesAhead cellPages;
    // Texts longer than this are not kept: their cells are marked tooLong.
    qsizetype longestText = kMaxCellChars;
    qsizetype keptText = 0; // the characters of the texts kept so far

    bool tooLong(qsizetype characters) const { return characters > longestText; }
    // The most bytes the XML of a text short enough to keep takes: each
    // character at most _xHHHH_. A longer one need not be read whole.
    size_t longestTextBytes() const { return 7 * size_t(longestText); }
    static void markTooLong(WorkbookCell& cell)
    {
        cell.kind = CellKind::Text;
        cell.text = QString();
        cell.tooLong = true;
    }
    // Counts a text about to be kept, once however many cells share it.
    // Returns why the workbook is refused instead: the texts kept would come
    // to more than any import keeps.
    QString countKept(qsizetype characters)
    {
        keptText += characters;
        return keptText > WorkbookReader::kMaxKeptText ? QStringLiteral("the sheet holds more text than an import keeps")
                                                       : QString();
    }

    // Whether a cell with a value in this row is kept; false (and full set)
    // for the first row beyond the limit: the loader stops there.
    bool takes(int row)
    {
        if (row == lastKeptRow && keptRows > 0)
            return true;
        if (rowLimit >= 0 && keptRows >= rowLimit) {
            full = true;
            return false;
        }
        ++keptRows;
        lastKeptRow = row;
        return true;
    }

    // Keeps a cell with a value (of a row takes() said yes to), its text
    // counted unless countText says another cell's counted it already, or
    // dropped when it is too long to keep. Returns why the workbook is
    // refused instead: the row or the sheet has no room for another cell,
    // its text is longer than a cell holds, or the texts kept come to more
    // than an import keeps. Texts filled in later are checked by their
    // loader.
    QString keep(int row, int column, WorkbookCell&& cell, bool countText = true);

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

// The workbook stream ("Workbook", or "Book" in older files) of an .xls's
// compound file. Returns why the file cannot be read safely (a chain that
// leaves the file or runs round, a stream longer than its chain, a name
// longer than its field, ...), empty when its whole structure holds together
// and the stream was read: what the file says of itself is taken at its word
// nowhere before that check.
QString ReadXlsWorkbookStream(const QByteArray& file, QByteArray& stream);

// Little-endian numbers of a binary file (bounds are the caller's).
inline quint16 u16(const QByteArray& b, qsizetype at)
{
    return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8));
}

inline quint32 u32(const QByteArray& b, qsizetype at)
{
    return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16);
}

enum class NumberFormatClass { Plain, DateTime, Currency };
NumberFormatClass ClassifyBuiltinNumberFormat(int id);
NumberFormatClass ClassifyNumberFormatCode(std::string_view code);
// What a number format makes of a number: its class, and the digits it pads
// a whole number to with leading zeros ("0000000000000": 13; 0 none).
struct NumberFormat {
    NumberFormatClass kind = NumberFormatClass::Plain;
    quint8 zeroDigits = 0;
};
NumberFormat ReadNumberFormatCode(std::string_view code);
inline NumberFormat BuiltinNumberFormat(int id)
{
    return {ClassifyBuiltinNumberFormat(id), 0};
}

// A number cell as its number format shows it: a date (as a serial day of
// the 1900 system whichever system the workbook counts in), an amount or a
// plain number, with the zeros the format pads it with.
void SetNumberCell(WorkbookCell& cell, double value, NumberFormat format, bool date1904);

inline QString TooLongTextReason()
{
    return QStringLiteral("a cell holds too long a text");
}

inline QString Sheet::keep(int row, int column, WorkbookCell&& cell, bool countText)
{
    // A cell given again counts again, so repeating cells in a row cannot
    // bring more than a row holds.
    if (row != countedRow) {
        countedRow = row;
        rowCells = 0;
    }
    if (++rowCells > kMaxColumns)
        return QStringLiteral("row %1 has too many cells").arg(row);
    if (cells.size() >= WorkbookReader::kMaxSheetCells)
        return QStringLiteral("the sheet holds more cells than a workbook import reads");
    if (cell.text.size() > kMaxCellChars)
        return TooLongTextReason();
    if (cell.kind == CellKind::Text && tooLong(cell.text.size()))
        markTooLong(cell);
    else if (QString refused = countText ? countKept(cell.text.size()) : QString(); !refused.isEmpty())
        return refused;
    extend(row, column);
    cells.push_back({WorkbookReader::key(row, column), std::move(cell)});
    cellPages.keepAhead(cells);
    return QString();
}

} // namespace qf::workbook_detail
