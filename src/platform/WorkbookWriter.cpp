/*
 * Builds a one-sheet .xlsx in which every cell is formatted as text. setText only collects cells
 * in memory, and save writes them all at once. save has libxlsxwriter build the workbook into a
 * memory-only file, which it names by its /proc path. It then reads the finished bytes back and
 * hands them to FileSaver under the path that WorkbookSavePath gives. Each failure returns a
 * SaveResult that carries a reason.
 */
#include "platform/WorkbookWriter.h"

#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf {

namespace {

// Built-in number format 49 is "@", text.
constexpr uint8_t kTextFormatIndex = 49;
// The longest text a cell holds, in characters.
constexpr qsizetype kMaxCellText = 32767;

QString lxwReason(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const
    {
        // Only an abandoned build lands here: a completed one is closed by save().
        lxw_workbook_free(workbook);
    }
};

// A file that lives in memory only and vanishes with the last descriptor, so
// a save that is killed half-way leaves nothing behind in any folder. The
// workbook library writes to it by its /proc name.
class MemoryFile {
public:
    // memfd_create returns -1 and sets errno on failure, and save reads that errno as soon as
    // isValid reports false.
    MemoryFile()
        : m_fd(::memfd_create("workbook", MFD_CLOEXEC))
    {
    }
    ~MemoryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool isValid() const { return m_fd >= 0; }
    QByteArray path() const { return QByteArray("/proc/self/fd/") + QByteArray::number(m_fd); }

    // Sizes the buffer from fstat, then reads with pread at explicit offsets, so the file position
    // the library left behind does not matter. It retries on EINTR and fails on an error or an
    // early end (n == 0) before the buffer is full.
    bool readAll(QByteArray& bytes) const
    {
        struct stat info{};
        if (::fstat(m_fd, &info) != 0 || info.st_size < 0)
            return false;
        bytes.resize(qsizetype(info.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pread(m_fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

private:
    int m_fd;
};

} // namespace

// Only the file name is searched for a dot, so a dot in a folder name does not count. For example,
// "report" becomes "report.xlsx", "report." becomes "report.xlsx", "data.XLS" becomes "data.xlsx"
// and "sheet.csv" is kept as given.
QString WorkbookSavePath(const QString& name)
{
    const QString fileName = QFileInfo(name).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name + QStringLiteral(".xlsx");
    const QString extension = fileName.mid(dot + 1);
    if (extension.isEmpty())
        return name + QStringLiteral("xlsx");
    if (extension.compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        return name.left(name.size() - 3) + QStringLiteral("xlsx");
    return name;
}

WorkbookWriter::WorkbookWriter(const QString& sheetName)
    : m_sheetName(sheetName)
{
}

void WorkbookWriter::setText(int row, int column, const QString& text)
{
    // Entries are only appended here; save resolves duplicate places and rejects places outside
    // the sheet.
    m_cells.push_back({row, column, text});
}

SaveResult WorkbookWriter::save(const QString& path) const
{
    SaveResult result;
    MemoryFile scratch;
    if (!scratch.isValid()) {
        result.error = QStringLiteral("cannot create the workbook in memory: %1").arg(qt_error_string(errno));
        return result;
    }

    {
        const QByteArray scratchName = scratch.path();
        // The unique_ptr frees the workbook on every early return below; it lets go only when
        // workbook_close takes it over.
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new(scratchName.constData()));
        if (!workbook) {
            result.error = QStringLiteral("cannot create the workbook");
            return result;
        }
        const QByteArray sheetName = m_sheetName.toUtf8();
        if (m_sheetName.isEmpty()) {
            result.error = QStringLiteral("the sheet has no name");
            return result;
        }
        const lxw_error nameError = workbook_validate_sheet_name(workbook.get(), sheetName.constData());
        if (nameError != LXW_NO_ERROR) {
            result.error = QStringLiteral("invalid sheet name \"%1\": %2").arg(m_sheetName, lxwReason(nameError));
            return result;
        }
        lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), sheetName.constData());
        lxw_format* textFormat = workbook_add_format(workbook.get());
        if (!sheet || !textFormat) {
            result.error = QStringLiteral("cannot create the sheet");
            return result;
        }
        format_set_num_format_index(textFormat, kTextFormatIndex);
        // The used columns' default format, so cells typed in later are text
        // too. Only those columns: the sheet's dimension takes in every
        // column given a format, and readers that trust it would read each
        // row 16,384 cells wide.
        int lastColumn = 0;
        // Columns are 1-based, and those past LXW_COL_MAX are left to the range check below. Cells
        // in columns 2 and 5 give lastColumn 5, so sheet columns 0 to 4 (A to E) get the text
        // format. With no cells, or none in a valid column, no column format is set.
        for (const Entry& entry : m_cells)
            if (entry.column <= LXW_COL_MAX)
                lastColumn = std::max(lastColumn, entry.column);
        lxw_error error = LXW_NO_ERROR;
        if (lastColumn > 0)
            error = worksheet_set_column(sheet, 0, lxw_col_t(lastColumn - 1), LXW_DEF_COL_WIDTH, textFormat);

        // Rows in order, and the last text put at a place wins.
        std::vector<const Entry*> cells;
        cells.reserve(m_cells.size());
        for (const Entry& entry : m_cells)
            cells.push_back(&entry);
        // A stable sort keeps the setText order among entries at the same place. Each entry
        // followed by one at the same place is then skipped, so after setText(1,1,"a") and
        // setText(1,1,"b") only "b" is written.
        std::stable_sort(cells.begin(), cells.end(), [](const Entry* a, const Entry* b) {
            return a->row != b->row ? a->row < b->row : a->column < b->column;
        });
        for (size_t i = 0; error == LXW_NO_ERROR && i < cells.size(); ++i) {
            const Entry& entry = *cells[i];
            if (i + 1 < cells.size() && cells[i + 1]->row == entry.row && cells[i + 1]->column == entry.column)
                continue;
            // Only the entry that wins a place is range-checked. It is converted to 0-based when
            // written.
            if (entry.row < 1 || entry.row > LXW_ROW_MAX || entry.column < 1 || entry.column > LXW_COL_MAX) {
                result.error = QStringLiteral("cell (%1, %2) lies outside the sheet").arg(entry.row).arg(entry.column);
                return result;
            }
            // QString::size counts UTF-16 units, so a character outside the Basic Multilingual
            // Plane counts as two.
            if (entry.text.size() > kMaxCellText) {
                result.error = QStringLiteral("the text of cell (%1, %2) is longer than %3 characters")
                                   .arg(entry.row)
                                   .arg(entry.column)
                                   .arg(kMaxCellText);
                return result;
            }
            error = worksheet_write_string(sheet, lxw_row_t(entry.row - 1), lxw_col_t(entry.column - 1),
                                           entry.text.toUtf8().constData(), textFormat);
        }
        // Closing the workbook writes the file into scratch. If a cell write failed instead, the
        // unique_ptr still owns the workbook and WorkbookCloser frees it.
        if (error == LXW_NO_ERROR)
            error = workbook_close(workbook.release());
        if (error != LXW_NO_ERROR) {
            result.error = QStringLiteral("cannot write the workbook: %1").arg(lxwReason(error));
            return result;
        }
    }

    // By now the inner block has ended and the workbook is closed, while scratch is still open and
    // holds the finished bytes.
    QByteArray built;
    if (!scratch.readAll(built)) {
        result.error = QStringLiteral("cannot read the built workbook");
        return result;
    }
    // The memory file is closed when save returns, so its bytes vanish whatever FileSaver reports.
    return FileSaver::save(WorkbookSavePath(path), built);
}

} // namespace qf
