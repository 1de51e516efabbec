// The .xls half of WorkbookReader: BIFF workbooks through freexl.
#include "platform/WorkbookLoad.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

namespace qf::workbook_detail {

namespace {

QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be read");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory to read the workbook");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("the workbook's text cannot be converted");
    default:
        return QStringLiteral("the workbook is damaged (freexl error %1)").arg(code);
    }
}

class Handle {
public:
    ~Handle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void** out() { return &m_handle; }
    const void* get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

// freexl hands dates and times over as text; turn them back into the serial
// day number that an .xlsx date cell holds.
bool dateSerial(int type, const char* text, double& serial)
{
    const QString value = QString::fromUtf8(text);
    const QDate epoch(1899, 12, 30);
    if (type == FREEXL_CELL_TIME) {
        const QTime time = QTime::fromString(value, QStringLiteral("HH:mm:ss"));
        serial = time.msecsSinceStartOfDay() / 86400000.0;
        return time.isValid();
    }
    const QDateTime when = type == FREEXL_CELL_DATE
                               ? QDateTime(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")), QTime(0, 0))
                               : QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid())
        return false;
    serial = double(epoch.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
    return true;
}

} // namespace

bool LoadXls(const QString& path, Sheet& sheet, Failure& failure)
{
    if (const QString fault = XlsDirectoryFault(path); !fault.isEmpty()) {
        failure = {WorkbookError::Damaged, fault};
        return false;
    }
    Handle handle;
    int rc = freexl_open(QFile::encodeName(path).constData(), handle.out());
    if (rc != FREEXL_OK) {
        failure = {WorkbookError::Damaged, freexlReason(rc)};
        return false;
    }
    unsigned int protection = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK &&
        protection == FREEXL_BIFF_OBFUSCATED) {
        failure = {WorkbookError::Damaged, QStringLiteral("the workbook is protected by a password")};
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        failure = {WorkbookError::Damaged, QStringLiteral("the workbook has no sheet")};
        return false;
    }
    XlsRecords records;
    if (!ReadXlsRecords(path, records)) {
        failure = {WorkbookError::Damaged, QStringLiteral("the workbook stream cannot be read")};
        return false;
    }
    // freexl numbers its sheets either all together or worksheets only.
    const unsigned short active = ushort(int(sheets) == records.sheetCount ? records.activeIndex
                                                                           : records.activeWorksheetIndex);
    const char* name = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = active < sheets ? freexl_select_active_worksheet(handle.get(), active) : FREEXL_BIFF_ILLEGAL_SHEET_INDEX;
    if (rc == FREEXL_OK)
        rc = freexl_get_worksheet_name(handle.get(), active, &name);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle.get(), &rows, &columns);
    if (rc != FREEXL_OK) {
        failure = {WorkbookError::Damaged, freexlReason(rc)};
        return false;
    }
    sheet.name = QString::fromUtf8(name ? name : "");

    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            rc = freexl_get_cell_value(handle.get(), r, c, &value);
            if (rc != FREEXL_OK) {
                failure = {WorkbookError::Damaged, freexlReason(rc)};
                return false;
            }
            WorkbookCell cell;
            switch (value.type) {
            case FREEXL_CELL_NULL:
                continue;
            case FREEXL_CELL_INT:
                cell.kind = CellKind::Number;
                cell.number = value.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.kind = CellKind::Number;
                cell.number = value.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.kind = CellKind::Text;
                cell.text = QString::fromUtf8(value.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cell.kind = CellKind::DateTime;
                if (!dateSerial(value.type, value.value.text_value, cell.number)) {
                    failure = {WorkbookError::Damaged, QStringLiteral("a date cell is not valid")};
                    return false;
                }
                break;
            default:
                failure = {WorkbookError::Damaged, QStringLiteral("a cell of an unknown kind")};
                return false;
            }
            const int row = int(r) + 1;
            const int column = int(c) + 1;
            sheet.extend(row, column);
            sheet.cells.push_back({WorkbookReader::key(row, column), std::move(cell)});
        }
    }
    // Booleans and errors, which freexl reports as empty.
    for (WorkbookReader::Entry& entry : records.cells) {
        sheet.extend(int(entry.key >> 32), int(entry.key & 0xFFFFFFFFu));
        sheet.cells.push_back(std::move(entry));
    }
    return true;
}

} // namespace qf::workbook_detail
