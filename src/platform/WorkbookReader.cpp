/*
 * Opens a workbook file, picks the .xlsx or .xls loader by its first bytes, and turns the Sheet
 * the loader fills into a vector of cells sorted by key, where a later duplicate wins, plus the
 * range those cells span. Every lookup is a binary search on that sorted vector, so lookups are
 * only meaningful after open() has succeeded; clear() empties them first. The key keeps the row in
 * its high 32 bits, and the searches treat key(row, 0) as the start of a row. The numeric helpers
 * turn a double into the fixed, shown and two-decimal texts an import uses.
 */
#include "platform/Workbook.h"
#include "platform/WorkbookLoad.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace qf {

void workbook_detail::PagesAhead::ready(const void* data, size_t used, size_t room)
{
    // A vector that has reallocated starts its ready count again from zero.
    if (data != m_data) {
        m_data = data;
        m_ready = 0;
    }
    if (m_ready >= room)
        return;
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(data);
    // Whole pages inside the room only: the bytes around it are not ours.
    const uintptr_t from = (begin + std::max(m_ready, used) + page - 1) & ~(page - 1);
    const uintptr_t to = std::min(begin + room, begin + std::max(m_ready, used) + kBatchBytes) & ~(page - 1);
    // A kernel without the call (before 5.14) leaves the pages to their faults.
    if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0)
        m_ready = room;
    else
        m_ready = to - begin;
}

namespace {

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kEmptyZipMagic("PK\x05\x06", 4);
const QByteArray kCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

} // namespace

WorkbookReader::WorkbookReader() = default;
WorkbookReader::~WorkbookReader() = default;

void WorkbookReader::clear()
{
    m_error = WorkbookError::None;
    m_errorText.clear();
    m_sheetName.clear();
    m_range = WorkbookRange();
    m_valueRows = 0;
    m_cells.clear();
}

bool WorkbookReader::open(const QString& path, int rowLimit)
{
    clear();
    const QFileInfo info(path);
    QFile file(path);
    // Only a regular file: a pipe or a device would block the read or never end.
    if (!info.isFile() || !qf::OpenRegularFile(file)) {
        m_error = WorkbookError::Missing;
        m_errorText = info.isFile() ? QStringLiteral("cannot read %1: %2").arg(path, file.errorString())
                                    : QStringLiteral("no such file: %1").arg(path);
        return false;
    }
    // Eight bytes hold the whole compound file signature, and the zip signatures are compared as
    // prefixes. The loaders reopen the file by its path.
    const QByteArray head = file.read(8);
    file.close();

    workbook_detail::Sheet sheet;
    sheet.rowLimit = rowLimit;
    // The reader's own limit can lower the longest text kept, but never raise it past what a cell
    // holds.
    sheet.longestText = std::min(m_longestText, workbook_detail::kMaxCellChars);
    workbook_detail::Failure failure;
    bool loaded = false;
    try {
        if (head.startsWith(kZipMagic) || head.startsWith(kEmptyZipMagic))
            loaded = workbook_detail::LoadXlsx(path, sheet, failure);
        else if (head == kCompoundFileMagic)
            loaded = workbook_detail::LoadXls(path, sheet, failure);
        else
            failure = {WorkbookError::NotAWorkbook, QStringLiteral("the file is neither an .xlsx nor an .xls workbook")};
    } catch (const std::bad_alloc&) {
        // An allocation failure anywhere in a loader is reported as a damaged workbook, not thrown
        // to the caller.
        failure = {WorkbookError::Damaged, QStringLiteral("not enough memory to read the workbook")};
        loaded = false;
    }
    if (!loaded) {
        // A loader that failed without naming an error is reported as Damaged.
        m_error = failure.error == WorkbookError::None ? WorkbookError::Damaged : failure.error;
        m_errorText = failure.reason;
        return false;
    }

    m_sheetName = sheet.name;
    m_valueRows = sheet.keptRows;
    m_cells = std::move(sheet.cells);
    // Rows and cells mostly come in order: then the sort, and the buffer of
    // a stable sort as large as the cells, are spared.
    const auto before = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    if (!std::is_sorted(m_cells.begin(), m_cells.end(), before))
        std::stable_sort(m_cells.begin(), m_cells.end(), before);
    // A cell given twice: the later one holds.
    auto last = std::unique(m_cells.rbegin(), m_cells.rend(), [](const Entry& a, const Entry& b) { return a.key == b.key; });
    m_cells.erase(m_cells.begin(), last.base());
    if (sheet.any) {
        m_range.firstRow = sheet.minRow;
        m_range.firstColumn = sheet.minColumn;
        // Bounds are inclusive, so a sheet whose only cell is at row 4 gets a rowCount of 1.
        m_range.rowCount = sheet.maxRow - sheet.minRow + 1;
        m_range.columnCount = sheet.maxColumn - sheet.minColumn + 1;
    }
    return true;
}

WorkbookCell WorkbookReader::cell(int row, int column) const
{
    const quint64 wanted = key(row, column);
    const auto found = std::lower_bound(m_cells.begin(), m_cells.end(), wanted,
                                        [](const Entry& entry, quint64 k) { return entry.key < k; });
    // A row or column below 1 always yields an empty cell, even if a matching key was stored.
    if (found == m_cells.end() || found->key != wanted || row < 1 || column < 1)
        return {};
    return found->cell;
}

bool WorkbookReader::rowHasCells(int row) const
{
    if (row < 1)
        return false;
    const auto found = std::lower_bound(m_cells.begin(), m_cells.end(), key(row, 0),
                                        [](const Entry& entry, quint64 k) { return entry.key < k; });
    // Any entry below key(row + 1, 0) that is at or after key(row, 0) belongs to this row.
    return found != m_cells.end() && found->key < key(row + 1, 0);
}

int WorkbookReader::nextRowWithCells(int row) const
{
    // A negative row is searched from row 1. The result is 0 when no later row has cells.
    const auto found = std::lower_bound(m_cells.begin(), m_cells.end(), key(std::max(row, 0) + 1, 0),
                                        [](const Entry& entry, quint64 k) { return entry.key < k; });
    return found == m_cells.end() ? 0 : int(found->key >> 32);
}

std::span<const WorkbookReader::Entry> WorkbookReader::rowCells(int row) const
{
    if (row < 1)
        return {};
    const auto less = [](const Entry& entry, quint64 k) { return entry.key < k; };
    const auto first = std::lower_bound(m_cells.begin(), m_cells.end(), key(row, 0), less);
    // The second search starts at first, because the end of the row cannot lie before its start.
    const auto last = std::lower_bound(first, m_cells.end(), key(row + 1, 0), less);
    return {first, last};
}

QString WorkbookNumberText(double value)
{
    char buffer[1100]; // the longest fixed form of a double is about 770 characters
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return QString();
    QString text = QString::fromLatin1(buffer, end - buffer);
    // Negative zero prints as "-0" and is shown as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString WorkbookShownNumber(double value)
{
    // The 15 digits of the scientific form, read back as the double nearest them.
    char buffer[32];
    // Precision 14 in scientific form gives 15 significant digits. For example,
    // 0.30000000000000004 becomes "3.00000000000000e-01", reads back as 0.3, and prints "0.3". If
    // the conversion fails, the value is shown unrounded.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    double shown = value;
    if (ec == std::errc())
        std::from_chars(buffer, end, shown);
    return WorkbookNumberText(shown);
}

namespace {

// "12345.605" → "12345.61": the decimal text rounded half away from zero.
QString twoDecimals(const QString& decimal)
{
    const bool negative = decimal.startsWith(QLatin1Char('-'));
    const QString digits = negative ? decimal.mid(1) : decimal;
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    // Only the third decimal decides the rounding, so "0.0049" gives "0.00".
    const bool roundUp = fraction.size() > 2 && fraction[2] >= QLatin1Char('5');
    fraction = (fraction + QStringLiteral("00")).left(2);
    QString number = whole + fraction; // in hundredths
    // The carry runs through the nines. For example, "9.995" gives hundredths "999", which becomes
    // "000" and then "1000", shown as "10.00".
    if (roundUp) {
        qsizetype i = number.size() - 1;
        for (; i >= 0 && number[i] == QLatin1Char('9'); --i)
            number[i] = QLatin1Char('0');
        if (i < 0)
            number.prepend(QLatin1Char('1'));
        else
            number[i] = QChar(number[i].unicode() + 1);
    }
    QString result = number.left(number.size() - 2) + QLatin1Char('.') + number.right(2);
    // A value that rounds to zero, such as "-0.004", loses its sign and gives "0.00".
    const bool zero = std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    return negative && !zero ? QLatin1Char('-') + result : result;
}

} // namespace

std::optional<QString> WorkbookImportText(const WorkbookCell& cell, bool cutDecimals)
{
    switch (cell.kind) {
    case CellKind::Empty:
        return QString();
    case CellKind::Text:
        return cell.text;
    case CellKind::Number:
    case CellKind::Currency: {
        const QString text = twoDecimals(WorkbookNumberText(cell.number));
        // twoDecimals always writes a dot, so cutting at it drops the already rounded decimals:
        // "12.99" gives "12".
        return cutDecimals ? text.left(text.indexOf(QLatin1Char('.'))) : text;
    }
    case CellKind::DateTime:
    case CellKind::Boolean:
    case CellKind::Error:
    case CellKind::FormulaWithoutValue:
        break;
    }
    // Dates, booleans, errors and formulas without a value have no import text.
    return std::nullopt;
}

} // namespace qf
