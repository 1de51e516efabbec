/*
 * Builds .xlsx workbooks for tests from placed cells. MakeWorkbook writes through libxlsxwriter
 * unless any cell holds a Formula. In that case, the whole package is written part by part into a
 * zip with minizip, so formulas go in without a stored value. Failures are reported through gtest
 * assertions, which return from these void functions and leave the file unfinished.
 */
#include "common/TestWorkbook.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace qf::test {

namespace {

// Column is 0-based and turned into base-26 letters with no zero digit. Row 0, column 27: c = 28
// gives 'B', then c = 1 gives 'A', so the result is "AB1".
std::string CellReference(int row, int column)
{
    std::string letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

std::string Escaped(const QString& text)
{
    // Escaping &, <, > and quotes keeps the text valid inside XML elements.
    return text.toHtmlEscaped().toStdString();
}

// The package written part by part: texts inline, numbers, and formulas
// with no value, which the writer library always gives one.
void MakeWorkbookWithFormulas(const QString& path, const QList<PlacedCell>& cells)
{
    // The cells in sheet order, sorted by reference: the cells themselves are
    // not moved.
    std::vector<const PlacedCell*> ordered;
    // Pointers are sorted because the sheet XML needs rows ascending and cells in column order
    // within a row.
    for (const PlacedCell& cell : cells)
        ordered.push_back(&cell);
    std::sort(ordered.begin(), ordered.end(), [](const PlacedCell* a, const PlacedCell* b) {
        return std::pair(a->row, a->column) < std::pair(b->row, b->column);
    });
    std::string sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // A row of -1 means no row element is open yet. Each new row number closes the previous row
    // and opens the next.
    int row = -1;
    for (const PlacedCell* placed : ordered) {
        const PlacedCell& cell = *placed;
        if (cell.row != row) {
            if (row >= 0)
                sheet += "</row>";
            row = cell.row;
            // Rows are 1-based in the file, so row 0 is written as r="1".
            sheet += "<row r=\"" + std::to_string(row + 1) + "\">";
        }
        const std::string at = CellReference(cell.row, cell.column);
        if (const auto* text = std::get_if<QString>(&cell.value)) {
            // Inline strings need no shared-string part. xml:space="preserve" keeps leading and
            // trailing spaces.
            sheet += "<c r=\"" + at + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + Escaped(*text) + "</t></is></c>";
        } else if (const auto* number = std::get_if<double>(&cell.value)) {
            // Seventeen significant digits let a double be read back to the same value.
            sheet += "<c r=\"" + at + "\"><v>" + QString::number(*number, 'g', 17).toStdString() + "</v></c>";
        } else if (const auto* formula = std::get_if<Formula>(&cell.value)) {
            // There is no <v> element, so a reader finds the formula with no computed value beside
            // it.
            sheet += "<c r=\"" + at + "\"><f>" + Escaped(QString::fromUtf8(formula->text)) + "</f></c>";
        } else {
            // Date, Blank and Formatted cells are not written here; the failure is recorded and
            // the other cells are still written.
            ADD_FAILURE() << "a workbook with formulas holds texts and numbers only";
        }
    }
    if (row >= 0)
        sheet += "</row>";
    sheet += "</sheetData></worksheet>";
    // These are the fewest parts a reader needs: content types, the package relationship to the
    // workbook, the workbook naming its one sheet, and that sheet's relationship.
    const std::pair<const char*, std::string> parts[] = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"TestSheet\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    // On failure, the assertion returns at once and no part is written.
    ASSERT_NE(zip, nullptr) << path.toStdString();
    for (const auto& [name, text] : parts) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, text.data(), unsigned(text.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // zipClose writes the zip's central directory; without it the file is not a readable zip.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

} // namespace

void MakeWorkbook(const QString& path, const QList<PlacedCell>& cells)
{
    // A single formula anywhere sends every cell down the hand-written path.
    if (std::any_of(cells.cbegin(), cells.cend(),
                    [](const PlacedCell& cell) { return std::holds_alternative<Formula>(cell.value); })) {
        MakeWorkbookWithFormulas(path, cells);
        return;
    }
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "TestSheet");
    // One date format, made once, serves both Date and Blank cells.
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (const PlacedCell& cell : cells) {
        const auto row = lxw_row_t(cell.row);
        const auto column = lxw_col_t(cell.column);
        if (const auto* text = std::get_if<QString>(&cell.value)) {
            worksheet_write_string(sheet, row, column, text->toUtf8().constData(), nullptr);
        } else if (const auto* number = std::get_if<double>(&cell.value)) {
            worksheet_write_number(sheet, row, column, *number, nullptr);
        } else if (const auto* formatted = std::get_if<Formatted>(&cell.value)) {
            // Each Formatted cell gets a format object of its own, carrying its own number format.
            lxw_format* format = workbook_add_format(book);
            format_set_num_format(format, formatted->format);
            worksheet_write_number(sheet, row, column, formatted->number, format);
        } else if (std::holds_alternative<Blank>(cell.value)) {
            // Writing a blank with a format gives a cell that is formatted but holds no value.
            worksheet_write_blank(sheet, row, column, dateFormat);
        } else {
            // Only Date is left here, since Formula cells never reach this loop; every Date cell
            // gets the same fixed day.
            lxw_datetime when = {2024, 3, 15, 0, 0, 0};
            worksheet_write_datetime(sheet, row, column, &when, dateFormat);
        }
    }
    // The file is written at workbook_close, so problems from the earlier calls surface in this
    // result.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

QList<PlacedCell> TextRow(int row, const QStringList& texts)
{
    QList<PlacedCell> cells;
    for (int c = 0; c < texts.size(); ++c) {
        // Empty texts are skipped, but the column still advances: {"a", "", "c"} fills A and C.
        if (!texts.at(c).isEmpty())
            cells.append({row, c, texts.at(c)});
    }
    return cells;
}

PlacedCell NumberCell(int row, int column, double value)
{
    return PlacedCell{row, column, Cell(value)};
}

} // namespace qf::test
