#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace qf {

// What a workbook cell holds, as the list imports tell them apart.
// FormulaWithoutValue: a formula stored without the value it works out (as
// some generators write them); no spreadsheet has computed it yet.
enum class CellKind { Empty, Text, Number, Currency, DateTime, Boolean, Error, FormulaWithoutValue };

struct WorkbookCell {
    CellKind kind = CellKind::Empty;
    // Text: the text (shared, inline and rich text alike); Error: the error
    // value as the spreadsheet shows it ("#N/A", "#DIV/0!").
    QString text;
    // Number and Currency: the value; DateTime: the serial day number of the
    // 1900 date system (time as the fraction); Boolean: 1 or 0.
    double number = 0;
    // Text: longer than the reader was asked to keep (setLongestText), so
    // not kept: text is empty.
    bool tooLong = false;
    // Number: the digits its number format shows at the least, padded with
    // leading zeros ("0000000000000": 13); 0 where the format pads none.
    quint8 zeroDigits = 0;

    bool isNumeric() const { return kind == CellKind::Number || kind == CellKind::Currency; }
};

// The used range of a sheet, 1-based. A sheet with no cells gives A1 with one
// row and one column, the way spreadsheets report an empty sheet.
struct WorkbookRange {
    int firstRow = 1;
    int firstColumn = 1;
    int rowCount = 1;
    int columnCount = 1;

    int lastRow() const { return firstRow + rowCount - 1; }
    int lastColumn() const { return firstColumn + columnCount - 1; }
};

enum class WorkbookError {
    None,
    Missing,      // no such file, or it cannot be read
    NotAWorkbook, // the content is neither .xlsx nor .xls
    Damaged,      // it looks like a workbook but cannot be read as one
};

// Reads the active sheet of an .xlsx or .xls workbook; the format is told by
// the file's content, never by its name. The cells are read at open, so the
// file is not held open afterwards. Only cells with a value are kept; a cell
// with a format alone widens the used range and nothing else.
class WorkbookReader {
public:
    // A kept cell and where it stands (row in the high half, column in the
    // low half of the key).
    struct Entry {
        quint64 key;
        WorkbookCell cell;
    };

    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // False when the file cannot be read; error() and errorText() say why,
    // and the reader then holds an empty sheet. With a row limit, only the
    // first rows holding a value, that many, are read (the sheet is streamed,
    // so memory stays bounded however large the file): a caller that takes n
    // rows asks for n + 1 and learns from the last whether more were there.
    // Of an .xlsx's shared strings only those the kept cells name are held,
    // once however many cells name them, and the part is read no further
    // than the last of them. What no spreadsheet writes is refused as
    // damaged before it costs more than a page takes: a text longer than a
    // cell holds (32,767 characters), a row bringing more cells than a sheet
    // has columns, a sheet bringing more than kMaxSheetCells cells with a
    // value, XML nested deeper than a sheet's structure goes.
    bool open(const QString& path, int rowLimit = -1);

    // Texts longer than this many characters are not kept: such a cell
    // reads as a Text cell marked tooLong, with no text. By default, as long
    // as a cell holds (32,767).
    void setLongestText(qsizetype characters) { m_longestText = characters; }
    // No import keeps near this much text: a sheet whose texts kept (each
    // shared string once, however many cells name it) come to more is
    // refused as damaged, so the memory a read takes stays bounded.
    static constexpr qsizetype kMaxKeptText = qsizetype(16) * 1024 * 1024;

    WorkbookError error() const { return m_error; }
    QString errorText() const { return m_errorText; }

    QString sheetName() const { return m_sheetName; }
    // How many rows holding a value were read.
    int valueRowCount() const { return m_valueRows; }
    WorkbookRange usedRange() const { return m_range; }

    // The cell at a 1-based row and column; Empty outside the stored cells.
    WorkbookCell cell(int row, int column) const;
    // Whether any cell of the row holds a value: rows without one read as
    // empty, and a walk over a wide used range can pass them by.
    bool rowHasCells(int row) const;
    // The first row after this one that holds a value; 0 when none does. A
    // walk over the rows read visits only those with a value this way.
    int nextRowWithCells(int row) const;
    // The cells of a row that hold a value, by column: a walk over a wide
    // used range looks at these and passes the empty columns by.
    std::span<const Entry> rowCells(int row) const;
    static int columnOf(const Entry& entry) { return int(quint32(entry.key)); }

    // No page reads near this many cells: fifty for each of the ten
    // thousand rows the largest import takes.
    static constexpr size_t kMaxSheetCells = size_t(1) << 19;

    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

private:
    void clear();

    WorkbookError m_error = WorkbookError::None;
    QString m_errorText;
    QString m_sheetName;
    WorkbookRange m_range;
    int m_valueRows = 0;
    qsizetype m_longestText = 32767;
    std::vector<Entry> m_cells; // sorted by key
};

// A cell as text for a list import: empty → "", text unchanged, number and
// currency with two decimals ("12345.60"), rounded half away from zero from
// the shortest decimal form of the value, so whole numbers of up to 15 digits
// come out exactly. With cutDecimals the number text is cut before its '.'
// ("12345"). Dates, times, Booleans and errors have no such text: nullopt.
std::optional<QString> WorkbookImportText(const WorkbookCell& cell, bool cutDecimals = false);

// The shortest decimal text that reads back as the value, never in exponent
// form ("12345", "0.125", "6222020200000000000").
QString WorkbookNumberText(double value);
// The number as a spreadsheet shows it: at 15 significant digits, in the
// shortest such text (6793.210000000001 -> "6793.21", 3300.0000000000005 ->
// "3300"); a value those digits hold comes out as WorkbookNumberText gives it.
QString WorkbookShownNumber(double value);

} // namespace qf
