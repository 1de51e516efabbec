/*
 * Tests the workbook layer end to end: WorkbookReader opens .xlsx and .xls files, told apart by
 * their content, into typed cells with a used range, an active sheet name and a count of rows
 * holding values. WorkbookImportText, WorkbookNumberText and WorkbookSavePath are tested as plain
 * functions, and WorkbookWriter must save a one-sheet .xlsx that reads back as text. Some files
 * come from the workbooks fixtures. Others are built here: WriteXlsx streams a small package
 * through minizip, piece by piece through Fill callbacks, and packagePart unzips one part back.
 * Many tests change a few bytes at known offsets of a valid file, then expect open to fail with a
 * set error and a reason phrase.
 */
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"

#include "common/TestSupport.h"
#include "common/TestWorkbook.h"
#include "common/XlsFile.h"
#include "common/ZipDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

using qf::CellKind;
using qf::WorkbookCell;
using qf::WorkbookError;
using qf::WorkbookImportText;
using qf::WorkbookReader;
using qf::WorkbookWriter;
using qf::test::ReadBytes;
using qf::test::WriteBytes;

namespace {

// Resolves a fixture under the "workbooks/" folder of the test fixtures; the name is taken as
// UTF-8, so Chinese names would work too.
QString fixture(const char* name)
{
    return qf::test::FixturePath(QStringLiteral("workbooks/") + QString::fromUtf8(name));
}

// What a list import makes of a cell: its text, or "<refused>".
std::string importText(const WorkbookCell& cell, bool cut = false)
{
    // An empty optional means the cell's kind is not imported (dates, booleans, errors, formulas
    // without a value). cut asks for the number text cut before its decimal point: 12345.6 gives
    // "12345.60" whole and "12345" cut.
    const std::optional<QString> text = WorkbookImportText(cell, cut);
    return text ? text->toStdString() : std::string("<refused>");
}

// One part of a written .xlsx package, or nothing when it is not there.
QByteArray packagePart(const QString& path, const char* part)
{
    // The path goes through QFile::encodeName so non-ASCII folder names reach minizip as the
    // platform expects. A package that fails to open gives the same empty array as a missing part,
    // so callers cannot tell the two apart.
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return {};
    QByteArray bytes;
    // The 1 asks minizip for a case-sensitive name match. Bytes are read only when the part is
    // both found and opened; otherwise the empty array is returned.
    if (unzLocateFile(zip, part, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        // Reads 4 KB at a time until unzReadCurrentFile returns 0 at the end, or a negative code
        // on error, which keeps the bytes read so far.
        for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    // The archive is closed on every path once unzOpen64 has succeeded, whether or not the part
    // was found.
    unzClose(zip);
    return bytes;
}

// Writes a part piece by piece through add(), so a test may make a part of
// hundreds of MB without holding it.
using Fill = std::function<void(const std::function<void(const std::string& piece)>& add)>;

// Writes an .xlsx of one sheet (what its sheetData holds) and a
// shared-strings part, each written by its fill; with padding, a stored
// part of that many bytes besides. False on failure.
bool WriteXlsx(const QString& path, const Fill& sheetData, const Fill& strings, qsizetype padding = 0)
{
    // Creates a new archive at path. Callers that write the same name twice remove the old file
    // first.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // Gathers the result of every step. Once it is false, the && skips later opens and writes, yet
    // each part's close still runs.
    bool ok = true;
    // Opens one entry, lets its fill stream the pieces, then closes it. The two 1s after the
    // method ask for compression level 1 and zip64 headers. A method of 0 stores the part
    // uncompressed, which padding uses.
    const auto part = [&](const char* name, const Fill& fill, int method = Z_DEFLATED) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, method, 1, 1) == ZIP_OK;
        fill([&](const std::string& piece) {
            // Each piece is written as it comes, so a fill producing hundreds of MB never has the
            // whole part in memory.
            ok = ok && zipWriteInFileInZip(zip, piece.data(), unsigned(piece.size())) == ZIP_OK;
        });
        // The close comes first in the expression, so it runs even after a failed write; its
        // result is then combined with the earlier ones.
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    };
    // Wraps a fixed string as a Fill that adds it in one piece. The text is captured by value, so
    // the Fill outlives the argument.
    const auto whole = [](const std::string& text) {
        return [text](const std::function<void(const std::string&)>& add) { add(text); };
    };
    // The package's root relationship. It points at xl/workbook.xml, where a reader of an .xlsx
    // starts.
    part("_rels/.rels", whole("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
    // One sheet, named "TestSheet", tied by rId1 to the workbook's relationships below.
    part("xl/workbook.xml",
         whole("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<sheets><sheet name=\"TestSheet\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"));
    // Within the workbook's relationships, rId1 is the worksheet and rId2 the shared-strings
    // table, so a sheet's t="s" cells can name strings.
    part("xl/_rels/workbook.xml.rels",
         whole("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
               "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"));
    // Writes the worksheet's wrapper and sheetData element around the caller's fill, so test fills
    // give only row elements, or whatever else they mean to put inside sheetData.
    part("xl/worksheets/sheet1.xml", [&](const std::function<void(const std::string&)>& add) {
        add("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
        sheetData(add);
        add("</sheetData></worksheet>");
    });
    // The sst wrapper; a fill adds only <si> items, and a fill that adds nothing leaves an empty
    // table.
    part("xl/sharedStrings.xml", [&](const std::function<void(const std::string&)>& add) {
        add("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
        strings(add);
        add("</sst>");
    });
    // Adds a stored part of zero bytes. The package on disk grows, but the sheet's own compressed
    // and unpacked sizes stay the same.
    if (padding > 0)
        part("xl/media/padding.bin", whole(std::string(size_t(padding), '\0')), 0);
    // The archive is closed even when a part failed. The result is true only when every step and
    // the close succeeded.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Shorthand for a sheet whose rows come as one string, with no padding part.
bool WriteXlsx(const QString& path, const std::string& sheetData, const Fill& strings)
{
    return WriteXlsx(path, [&](const std::function<void(const std::string&)>& add) { add(sheetData); }, strings);
}

// Gives each test its own temporary directory. QTemporaryDir removes it with its contents when the
// fixture is destroyed.
class WorkbookFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Copies a fixture's bytes under another name in the test directory and returns the new path,
    // so a test can give a workbook a misleading extension.
    QString copyOf(const char* fixtureName, const QString& as) const
    {
        WriteBytes(path(as), ReadBytes(fixture(fixtureName)));
        return path(as);
    }

    QTemporaryDir m_dir;
};

} // namespace

// Each case opens its file with a fresh reader, then checks one cell's kind and its import text.
TEST(WorkbookReader, ReadsEachCellWithItsKind)
{
    struct Case {
        const char* file;
        int row, column;
        CellKind kind;
        const char* text; // the import text, or "<refused>"
    };
    const Case cases[] = {
        // Shared, rich (runs joined, phonetic hint left out), inline and escaped strings.
        {"list.xlsx", 1, 1, CellKind::Text, "张三"},
        {"list.xlsx", 2, 1, CellKind::Text, "李四 "},
        {"list.xlsx", 3, 1, CellKind::Text, "王五"},
        {"list.xlsx", 3, 4, CellKind::Text, " "},
        {"list.xlsx", 4, 1, CellKind::Text, "a\rb"},
        {"list.xlsx", 4, 4, CellKind::Text, "备注"},
        {"list.xlsx", 1, 4, CellKind::Text, "6222020200000000001"},
        // Numbers in columns 2 and 3, with two decimals.
        {"list.xlsx", 1, 2, CellKind::Number, "12345.00"},
        {"list.xlsx", 1, 3, CellKind::Number, "12345.60"},
        {"list.xlsx", 2, 3, CellKind::Number, "0.13"},
        {"list.xlsx", 3, 2, CellKind::Number, "123456789012345.00"},
        {"list.xlsx", 3, 3, CellKind::Number, "-7.01"},
        {"list.xlsx", 4, 2, CellKind::Number, "6222020200000000000.00"},
        {"list.xlsx", 4, 3, CellKind::Number, "0.00"},
        // Kinds told by the number format.
        {"kinds.xlsx", 1, 1, CellKind::DateTime, "<refused>"}, // built-in date
        {"kinds.xlsx", 1, 2, CellKind::DateTime, "<refused>"}, // yyyy"年"m"月"d"日"
        {"kinds.xlsx", 1, 3, CellKind::DateTime, "<refused>"}, // [h]:mm
        {"kinds.xlsx", 3, 3, CellKind::DateTime, "<refused>"}, // ISO date cell
        {"kinds.xlsx", 1, 4, CellKind::Boolean, "<refused>"},
        {"kinds.xlsx", 3, 1, CellKind::Boolean, "<refused>"},
        {"kinds.xlsx", 1, 5, CellKind::Error, "<refused>"},
        {"kinds.xlsx", 3, 2, CellKind::Error, "<refused>"},
        {"kinds.xlsx", 2, 1, CellKind::Currency, "1234.50"},  // built-in currency
        {"kinds.xlsx", 2, 2, CellKind::Currency, "99.99"},    // [$¥-804]#,##0.00
        {"kinds.xlsx", 2, 3, CellKind::Number, "3.14"},       // 0.00
        {"kinds.xlsx", 2, 4, CellKind::Number, "42.00"},      // a number in a text-formatted cell stays a number
        {"kinds.xlsx", 2, 5, CellKind::Text, "xy"},           // cached formula text
        {"kinds.xlsx", 3, 4, CellKind::Empty, ""},
        // Formula results: a number from an .xls reads as its .xlsx twin does.
        {"formulas.xlsx", 1, 1, CellKind::Number, "100.25"},
        {"formulas.xls", 1, 1, CellKind::Number, "100.25"},
        {"formulas.xls", 1, 2, CellKind::Number, "6.00"},
        {"formulas.xls", 1, 3, CellKind::Text, "text"},
        // Formulas written without a result are cells of their own kind,
        // with no text to give; the rest of the workbook reads as usual.
        {"nocache.xlsx", 1, 1, CellKind::Text, "x"},
        {"nocache.xlsx", 1, 2, CellKind::FormulaWithoutValue, "<refused>"}, // empty value
        {"nocache.xlsx", 1, 3, CellKind::FormulaWithoutValue, "<refused>"}, // no value at all
        {"nocache.xlsx", 1, 4, CellKind::Text, ""},           // a cached empty text
        {"nocache.xlsx", 1, 5, CellKind::Number, "5.00"},
        // Cells of a range starting at B5; row 6 holds nothing.
        {"row5.xlsx", 5, 2, CellKind::Text, "账号"},
        {"row5.xlsx", 6, 3, CellKind::Empty, ""},
        {"row5.xlsx", 7, 2, CellKind::Text, "6222020200000001"},
        {"row5.xlsx", 7, 4, CellKind::Number, "200.50"},
        // Outside every stored cell.
        {"row5.xlsx", 1, 1, CellKind::Empty, ""},
        {"row5.xlsx", 0, 0, CellKind::Empty, ""},
        {"row5.xlsx", 1048576, 16384, CellKind::Empty, ""},
    };
    // A new reader per case, so no earlier file's cells or errors carry over into the next check.
    for (const Case& c : cases) {
        WorkbookReader reader;
        ASSERT_TRUE(reader.open(fixture(c.file))) << c.file << ": " << reader.errorText().toStdString();
        // Rows and columns count from 1, as the row5.xlsx cases show. Coordinates outside the
        // stored cells, (0, 0) and the sheet's far corner included, read as Empty rather than
        // failing.
        const WorkbookCell cell = reader.cell(c.row, c.column);
        EXPECT_EQ(cell.kind, c.kind) << c.file << " (" << c.row << ", " << c.column << ")";
        EXPECT_EQ(importText(cell), c.text) << c.file << " (" << c.row << ", " << c.column << ")";
    }
}

// A refused kind still keeps its value: a date's serial number, 1 or 0 for a boolean, and an
// error's text.
TEST(WorkbookReader, KeepsValuesOfDatesBooleansAndErrors)
{
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(fixture("kinds.xlsx")));
    EXPECT_EQ(reader.cell(1, 1).number, 45366.0);  // 2024-03-15
    // The fraction is the time of day: 0.4375 × 24 = 10.5 hours, that is 10:30.
    EXPECT_EQ(reader.cell(1, 2).number, 45366.4375); // 10:30
    // Compared with EXPECT_DOUBLE_EQ, which allows a few units in the last place, while the other
    // values must match exactly.
    EXPECT_DOUBLE_EQ(reader.cell(3, 3).number, 45366.4375);
    EXPECT_EQ(reader.cell(1, 4).number, 1.0);
    EXPECT_EQ(reader.cell(3, 1).number, 0.0);
    EXPECT_EQ(reader.cell(1, 5).text, QStringLiteral("#DIV/0!"));
    EXPECT_EQ(reader.cell(3, 2).text, QStringLiteral("#N/A"));
}

// sheetName gives the active sheet; usedRange gives the first row and column and the counts of
// rows and columns.
TEST(WorkbookReader, GivesTheUsedRangeAndActiveSheet)
{
    struct Case {
        const char* file;
        const char* sheet;
        int firstRow, firstColumn, rowCount, columnCount;
    };
    const Case cases[] = {
        {"list.xlsx", "名单", 1, 1, 4, 4},
        {"list.xls", "名单", 1, 1, 4, 4},
        // A formatted cell without a value widens the range to column 6.
        {"wide.xlsx", "Sheet1", 1, 1, 2, 6},
        // Starts at row 5, column 2: rows 5 to 7 (not to the count, 3).
        {"row5.xlsx", "Sheet1", 5, 2, 3, 3},
        // The second sheet is the active one.
        {"active.xlsx", "Second", 2, 2, 1, 1},
        {"active.xls", "Second", 2, 2, 1, 1},
    };
    for (const Case& c : cases) {
        WorkbookReader reader;
        ASSERT_TRUE(reader.open(fixture(c.file))) << c.file << ": " << reader.errorText().toStdString();
        EXPECT_EQ(reader.sheetName().toStdString(), c.sheet) << c.file;
        const qf::WorkbookRange range = reader.usedRange();
        EXPECT_EQ(range.firstRow, c.firstRow) << c.file;
        EXPECT_EQ(range.firstColumn, c.firstColumn) << c.file;
        EXPECT_EQ(range.rowCount, c.rowCount) << c.file;
        EXPECT_EQ(range.columnCount, c.columnCount) << c.file;
        // lastRow is firstRow + rowCount - 1; for row5.xlsx that is 5 + 3 - 1 = 7.
        EXPECT_EQ(range.lastRow(), c.firstRow + c.rowCount - 1) << c.file;
    }
}

TEST(WorkbookReader, TellsRowsWithoutAStoredCell)
{
    // row5.xlsx holds B5:D5 and B7:D7; row 6 and everything outside are empty.
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(fixture("row5.xlsx")));
    // Pairs of a row and whether it holds stored cells. Rows 0 and 1048576 check both ends of the
    // sheet, and row 6 the gap inside the range.
    const std::pair<int, bool> rows[] = {{0, false}, {1, false}, {4, false}, {5, true},
                                         {6, false}, {7, true},  {8, false}, {1048576, false}};
    for (const auto& [row, stored] : rows)
        EXPECT_EQ(reader.rowHasCells(row), stored) << row;
}

TEST_F(WorkbookFiles, RowLimitKeepsTheFirstRowsHoldingAValue)
{
    // Ten rows with a value; a formatted cell without one in row 4 (column F)
    // and in the sheet's last row.
    QList<qf::test::PlacedCell> cells;
    // PlacedCell coordinates count from 0, so r = 0 is row 1. That gives values in rows 1 to 10,
    // all in column A.
    for (int r = 0; r < 10; ++r)
        cells.append({r, 0, QStringLiteral("r%1").arg(r + 1)});
    // Index (3, 5) is row 4, column F. It is a formatted cell without a value, inside the rows
    // that hold values.
    cells.append({3, 5, qf::test::Blank{}});
    // Index 1048575 is row 1048576, the sheet's last. It stretches the used range but holds no
    // value.
    cells.append({1048575, 0, qf::test::Blank{}});
    const QString book = path(QStringLiteral("tall.xlsx"));
    qf::test::MakeWorkbook(book, cells);

    WorkbookReader whole;
    ASSERT_TRUE(whole.open(book)) << whole.errorText().toStdString();
    // valueRowCount stops at the last row holding a value: 10 here, not the 1048576 the blank cell
    // stretches the range to.
    EXPECT_EQ(whole.valueRowCount(), 10);
    EXPECT_EQ(whole.usedRange().lastRow(), 1048576) << "the formatted cell still widens the range";
    EXPECT_FALSE(whole.rowHasCells(1048576)) << "but its row holds no value";

    struct Case {
        const char* file;
        int limit;
        int lastKept;
    };
    const std::string tall = book.toStdString(), list = fixture("list.xls").toStdString();
    // Limit 4 keeps rows 1 to 4, limit 0 keeps none, and limit 10 keeps all of them. list.xls
    // checks that an .xls honours a limit too, keeping 2 of its 4 rows.
    const Case cases[] = {{tall.c_str(), 4, 4}, {tall.c_str(), 0, 0}, {tall.c_str(), 10, 10}, {list.c_str(), 2, 2}};
    for (const Case& c : cases) {
        WorkbookReader reader;
        // open's second argument is the most rows with values to keep. The workbook still opens
        // when more rows follow.
        ASSERT_TRUE(reader.open(QString::fromStdString(c.file), c.limit)) << c.file << " " << c.limit;
        EXPECT_EQ(reader.valueRowCount(), c.lastKept) << c.file << " " << c.limit;
        // The last kept row holds cells only when something was kept. With limit 0 this asks about
        // row 0, which never does.
        EXPECT_EQ(reader.rowHasCells(c.lastKept), c.lastKept > 0) << c.file << " " << c.limit;
        EXPECT_FALSE(reader.rowHasCells(c.lastKept + 1)) << c.file << " " << c.limit;
        // The first row past the limit reads Empty although the file holds a value there: with
        // limit 4, row 5 holds "r5".
        EXPECT_EQ(reader.cell(c.lastKept + 1, 1).kind, CellKind::Empty) << c.file << " " << c.limit;
    }
}

TEST(WorkbookReader, XlsTwinReadsTheSameAsTheXlsx)
{
    WorkbookReader xlsx, xls;
    ASSERT_TRUE(xlsx.open(fixture("list.xlsx")));
    ASSERT_TRUE(xls.open(fixture("list.xls"))) << xls.errorText().toStdString();
    EXPECT_EQ(xls.sheetName(), xlsx.sheetName());
    const qf::WorkbookRange range = xlsx.usedRange();
    // Walks every cell of the .xlsx's used range, ends included. Kind, text and number must match
    // exactly, not only the import text.
    for (int r = range.firstRow; r <= range.lastRow(); ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn(); ++c) {
            const WorkbookCell a = xlsx.cell(r, c), b = xls.cell(r, c);
            EXPECT_EQ(b.kind, a.kind) << "(" << r << ", " << c << ")";
            EXPECT_EQ(b.text, a.text) << "(" << r << ", " << c << ")";
            EXPECT_EQ(b.number, a.number) << "(" << r << ", " << c << ")";
        }
    }
}

TEST(WorkbookReader, XlsCellsKeepTheirKinds)
{
    // The .xls twin of kinds.xlsx. Its built-in currency format was written
    // with the symbol escaped ("\\$#,##0.00"), a literal that reads as a plain
    // number; both give the same text.
    struct Case {
        int row, column;
        CellKind kind;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, CellKind::DateTime, "<refused>"}, {1, 2, CellKind::DateTime, "<refused>"},
        {1, 3, CellKind::DateTime, "<refused>"}, {1, 4, CellKind::Boolean, "<refused>"},
        {3, 1, CellKind::Boolean, "<refused>"},  {1, 5, CellKind::Error, "<refused>"},
        {3, 2, CellKind::Error, "<refused>"},    {2, 1, CellKind::Number, "1234.50"},
        {2, 2, CellKind::Currency, "99.99"},       {2, 5, CellKind::Text, "xy"},
    };
    // One reader for every case: the cells are all read from the one open workbook.
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(fixture("kinds.xls"))) << reader.errorText().toStdString();
    for (const Case& c : cases) {
        EXPECT_EQ(reader.cell(c.row, c.column).kind, c.kind) << "(" << c.row << ", " << c.column << ")";
        EXPECT_EQ(importText(reader.cell(c.row, c.column)), c.text) << "(" << c.row << ", " << c.column << ")";
    }
    EXPECT_EQ(reader.cell(1, 1).number, 45366.0);
    EXPECT_EQ(reader.cell(1, 4).number, 1.0);
    EXPECT_EQ(reader.cell(1, 5).text, QStringLiteral("#DIV/0!"));
    EXPECT_EQ(reader.cell(3, 2).text, QStringLiteral("#N/A"));
    // Five columns, from column 1 to the error cell in column 5.
    EXPECT_EQ(reader.usedRange().columnCount, 5);
}

TEST_F(WorkbookFiles, FormatIsToldByContentNotByName)
{
    WorkbookReader reader;
    // An .xlsx named .xls opens, and the text of its A1 shows the cells were read from the
    // package.
    ASSERT_TRUE(reader.open(copyOf("list.xlsx", QStringLiteral("really-xlsx.xls")))) << reader.errorText().toStdString();
    EXPECT_EQ(reader.cell(1, 1).text, QStringLiteral("张三"));
    ASSERT_TRUE(reader.open(copyOf("list.xls", QStringLiteral("really-xls.xlsx")))) << reader.errorText().toStdString();
    EXPECT_EQ(reader.cell(1, 1).text, QStringLiteral("张三"));
    // A file without an extension must open as well; only the open is checked.
    ASSERT_TRUE(reader.open(copyOf("list.xlsx", QStringLiteral("no-extension")))) << reader.errorText().toStdString();
}

TEST_F(WorkbookFiles, UnreadableFilesFailWithAReason)
{
    const QByteArray xlsx = ReadBytes(fixture("list.xlsx"));
    const QByteArray xls = ReadBytes(fixture("list.xls"));
    ASSERT_FALSE(xlsx.isEmpty());
    ASSERT_FALSE(xls.isEmpty());

    // Damage the compressed sheet part: the inflate or its CRC check fails.
    QByteArray corrupt = xlsx;
    // Scans for each ZIP local-header signature until one is followed by the sheet part's name.
    const QByteArray sheetName("xl/worksheets/sheet1.xml");
    qsizetype name = -1;
    for (qsizetype at = corrupt.indexOf("PK\x03\x04"); at >= 0; at = corrupt.indexOf("PK\x03\x04", at + 4)) {
        // In a ZIP local header the file name starts 30 bytes after the signature.
        if (corrupt.mid(at + 30, sheetName.size()) == sheetName) {
            name = at;
            break;
        }
    }
    ASSERT_GE(name, 0);
    // The extra-field length is the little-endian 16-bit number at bytes 28 and 29 of the local
    // header.
    const int extra = uchar(corrupt[name + 28]) | (uchar(corrupt[name + 29]) << 8);
    // The compressed data follows the 30-byte header, the name and the extra field.
    const qsizetype data = name + 30 + sheetName.size() + extra;
    // XORs ten bytes of the deflated data, from offset 2 to 11, with 0x5A. The headers stay
    // intact, so the package still opens and only unpacking this part fails.
    for (int i = 2; i < 12; ++i)
        corrupt[data + i] = char(corrupt[data + i] ^ 0x5A);

    struct Case {
        const char* name;
        QByteArray bytes; // null: the file is not created
        WorkbookError error;
    };
    // A missing file gives Missing. An empty file, plain text and a ZIP that is not a workbook
    // give NotAWorkbook. A cut or altered file gives Damaged; the 4- and 8-byte files hold no more
    // than the start of each format's header.
    const Case cases[] = {
        {"missing.xlsx", QByteArray(), WorkbookError::Missing},
        {"empty.xlsx", QByteArray(""), WorkbookError::NotAWorkbook},
        {"text.xlsx", QByteArray("账号,金额\r\n6222,1.00\r\n"), WorkbookError::NotAWorkbook},
        {"foreign.xlsx", ReadBytes(fixture("foreign.xlsx")), WorkbookError::NotAWorkbook},
        {"half.xlsx", xlsx.left(xlsx.size() / 2), WorkbookError::Damaged},
        {"header-only.xlsx", xlsx.left(4), WorkbookError::Damaged},
        {"corrupt.xlsx", corrupt, WorkbookError::Damaged},
        {"half.xls", xls.left(xls.size() / 2), WorkbookError::Damaged},
        {"header-only.xls", xls.left(8), WorkbookError::Damaged},
    };
    for (const Case& c : cases) {
        const QString file = path(QString::fromUtf8(c.name));
        // A null array leaves the file unwritten, so the path does not exist. QByteArray("") is
        // empty but not null, so it writes a file of zero bytes.
        if (!c.bytes.isNull())
            WriteBytes(file, c.bytes);
        WorkbookReader reader;
        // A failed open must set the error kind and a non-empty reason, and must leave no cells
        // behind.
        EXPECT_FALSE(reader.open(file)) << c.name;
        EXPECT_EQ(reader.error(), c.error) << c.name << ": " << reader.errorText().toStdString();
        EXPECT_FALSE(reader.errorText().isEmpty()) << c.name;
        EXPECT_EQ(reader.cell(1, 1).kind, CellKind::Empty) << c.name;
    }

    // A folder's path counts as Missing, not as a file that is not a workbook.
    WorkbookReader folder;
    EXPECT_FALSE(folder.open(m_dir.path()));
    EXPECT_EQ(folder.error(), WorkbookError::Missing);
}

TEST(WorkbookReader, XlsSharedStringsRunningIntoContinueRecordsReadWhole)
{
    // A string table split over three records (make_xls.py): a string 8-bit
    // before the split and 16-bit after it, rich-text runs split between
    // records, phonetic data after the last string, a stream in the file's
    // own sectors.
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(fixture("continued.xls"))) << reader.errorText().toStdString();
    EXPECT_EQ(reader.sheetName(), QStringLiteral("长名单"));
    // The expected texts of rows 1 to 5. Row 2 is 1000 'x' followed by "中文" twenty times, 1040
    // characters, which spans the split between records.
    const QString texts[] = {QStringLiteral("账号"), QString(1000, QLatin1Char('x')) + QStringLiteral("中文").repeated(20),
                             QStringLiteral("rich"), QStringLiteral("最后一行"), QStringLiteral("名字299")};
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(reader.cell(row, 1).kind, CellKind::Text) << row;
        EXPECT_EQ(reader.cell(row, 1).text, texts[row - 1]) << row;
    }
    EXPECT_EQ(reader.cell(1, 2).kind, CellKind::DateTime); // yyyy"年"m"月"d"日"
    EXPECT_EQ(reader.cell(1, 2).number, 45366.0);
    EXPECT_EQ(reader.usedRange().rowCount, 5);
    EXPECT_EQ(reader.usedRange().columnCount, 2);
}

TEST_F(WorkbookFiles, Excel5XlsReadsItsTextInItsCodePage)
{
    // A BIFF5 workbook (make_xls.py): its texts are GBK bytes, not UTF-16.
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(fixture("excel5.xls"))) << reader.errorText().toStdString();
    EXPECT_EQ(reader.sheetName(), QStringLiteral("名单"));
    EXPECT_EQ(reader.cell(1, 1).text, QStringLiteral("张三"));
    EXPECT_EQ(reader.cell(2, 1).text, QStringLiteral("李四"));
    EXPECT_EQ(reader.cell(1, 2).kind, CellKind::Number);
    EXPECT_EQ(reader.cell(1, 2).number, 1234.5);
    EXPECT_EQ(reader.cell(1, 3).kind, CellKind::DateTime); // yyyy-mm-dd
    EXPECT_EQ(reader.cell(1, 3).number, 45366.0);
    EXPECT_EQ(reader.usedRange().rowCount, 2);
    EXPECT_EQ(reader.usedRange().columnCount, 3);

    // Its A1 text claiming 200 bytes in a record that holds 4.
    QByteArray damaged = ReadBytes(fixture("excel5.xls"));
    // Pins the fixture's size, so the fixed offset below lands in the record it was chosen for. If
    // the fixture changes, the test stops instead of damaging some other byte.
    ASSERT_EQ(damaged.size(), 5632);
    // The text-length byte of A1's record is set to 200, more than the record holds.
    damaged[0x3A0] = char(200);
    const QString file = path(QStringLiteral("excel5-damaged.xls"));
    WriteBytes(file, damaged);
    WorkbookReader refused;
    EXPECT_FALSE(refused.open(file));
    // The reason names the text cell that runs past its record.
    EXPECT_TRUE(refused.errorText().contains(QStringLiteral("text cell runs past"))) << refused.errorText().toStdString();
}

TEST_F(WorkbookFiles, XlsWhoseStructureContradictsItselfIsDamaged)
{
    // Each case changes one number of continued.xls (offsets from
    // make_xls.py's layout: 12 stream sectors, the directory in sector 12, the
    // allocation table in sector 13). A reader taking any of them at its word
    // reads past a buffer, loops for ever or asks for gigabytes.
    const QByteArray original = ReadBytes(fixture("continued.xls"));
    // 7680 bytes is 15 sectors of 512: the header, 12 stream sectors, the directory and the
    // allocation table, as laid out in the comment above.
    ASSERT_EQ(original.size(), 7680);
    // Each case writes value little-endian into width bytes at offset, then looks for reason in
    // the error text.
    struct Case {
        const char* what;
        qsizetype offset;
        int width;
        quint32 value;
        const char* reason;
    };
    // The first two offsets are compound-file header fields: 0x2C holds the count of
    // allocation-table sectors, 0x4C the first allocation-table sector. The directory (sector 12)
    // starts at 13 × 512 = 6656, so 6732 is the root entry's child field and 6904 the next entry's
    // stream size. The allocation table starts at 14 × 512 = 7168, so 7216 is sector 12's entry
    // and 7212 sector 11's.
    const Case cases[] = {
        {"the allocation table counts more sectors than the file has", 0x2C, 4, 1000, "more sectors than the file holds"},
        {"the allocation table lies beyond the file", 0x4C, 4, 500, "chain of its allocation table is broken"},
        {"the directory's chain runs round to itself", 7216, 4, 12, "chain of its directory is broken"},
        {"the stream's chain runs back to its fourth sector", 7212, 4, 3, "chain of one of its streams is broken"},
        {"the stream claims more bytes than its chain", 6904, 4, 12 * 512 + 1, "longer than its chain"},
        {"the stream claims two gigabytes", 6904, 4, 0x7FFFFFFF, "longer than the file"},
        {"the root's child lies past the directory", 6732, 4, 9, "points past the directory"},
        {"the sheet's name claims more characters than its record", 0x23A, 1, 200, "sheet's name runs past"},
        {"the sheet starts beyond the stream", 0x234, 4, 0xFFFFFF, "does not start where"},
        {"a number format claims 65,277 characters", 0x248, 2, 0xFEFD, "number format runs past"},
        {"the string table claims one string more than it holds", 0x409, 4, 305, "shared strings run past"},
        {"the last shared string claims more characters than remain", 0x17A5, 2, 0xFFFF, "shared strings run past"},
        {"a cell names a shared string past the table", 0x1812, 4, 304, "does not hold"},
        {"the date cell holds infinity", 0x1824, 4, 0x7FF00000, "no finite number"},
        {"the date cell lies in column 257", 0x181C, 2, 256, "beyond the last column"},
        {"the last record claims bytes past the stream's end", 0x182A, 2, 100, "ends inside a record"},
    };
    // Each case starts from a fresh copy of the original, so only one number differs from the
    // valid file.
    for (const Case& c : cases) {
        QByteArray xls = original;
        // Writes the low width bytes of value, least significant first: 1000 with width 4 becomes
        // E8 03 00 00.
        for (int i = 0; i < c.width; ++i)
            xls[c.offset + i] = char((c.value >> (8 * i)) & 0xFF);
        // The same file name is written over in each case.
        const QString file = path(QStringLiteral("damaged.xls"));
        WriteBytes(file, xls);
        WorkbookReader reader;
        EXPECT_FALSE(reader.open(file)) << c.what;
        EXPECT_EQ(reader.error(), WorkbookError::Damaged) << c.what;
        EXPECT_TRUE(reader.errorText().contains(QLatin1String(c.reason)))
            << c.what << ": " << reader.errorText().toStdString();
    }
}

TEST_F(WorkbookFiles, XlsWhoseDirectoryEntryClaimsALongNameIsDamaged)
{
    // The name length of the root entry, the first one every reader looks
    // at, says far more than its 64-byte field holds: taken at its word it
    // would be read past the directory sector.
    QByteArray xls = ReadBytes(fixture("list.xls"));
    ASSERT_GE(xls.size(), 512);
    // The header's sector shift is at 0x1E; a shift of 9 gives 1 << 9 = 512-byte sectors.
    const int sectorSize = 1 << (uchar(xls[0x1E]) | (uchar(xls[0x1F]) << 8));
    // The header's first directory sector, read as a little-endian 32-bit number at 0x30.
    const quint32 start = quint32(uchar(xls[0x30])) | (quint32(uchar(xls[0x31])) << 8)
        | (quint32(uchar(xls[0x32])) << 16) | (quint32(uchar(xls[0x33])) << 24);
    // Sector n starts at (n + 1) × sectorSize, because the header fills the first sector. 0x40 is
    // the name-length field of the directory's first entry: for sector 12 this gives 13 × 512 + 64
    // = 6720.
    const qsizetype nameSize = (qsizetype(start) + 1) * sectorSize + 0x40;
    ASSERT_LT(nameSize + 1, xls.size());
    // Writes 0x6D00, that is 27904, little-endian, far more than the entry's 64-byte name field
    // holds.
    xls[nameSize] = char(0x00);
    xls[nameSize + 1] = char(0x6D);
    const QString file = path(QStringLiteral("long-name.xls"));
    WriteBytes(file, xls);

    WorkbookReader reader;
    EXPECT_FALSE(reader.open(file));
    EXPECT_EQ(reader.error(), WorkbookError::Damaged);
    EXPECT_TRUE(reader.errorText().contains(QStringLiteral("directory entry"))) << reader.errorText().toStdString();
}

TEST_F(WorkbookFiles, XlsWhoseDirectoryStartsBeyondTheFileIsDamaged)
{
    // A start sector whose offset, taken in 32 bits, wraps round to the
    // file's header: read there, the header's bytes would pass for a
    // directory entry with a name of 65535 bytes.
    const QByteArray original = ReadBytes(fixture("list.xls"));
    ASSERT_GE(original.size(), 512);
    // The test needs 512-byte sectors, a shift of 9, for its wrap-round arithmetic to come out at
    // 0.
    ASSERT_EQ(original[0x1E], char(9));
    // (0x09FFFFFF + 1) * 512 and (0xFFFFFFFF + 1) * 512 are 0 in 32 bits.
    for (const char* start : {"\xFF\xFF\xFF\x09", "\xFF\xFF\xFF\xFF"}) {
        QByteArray xls = original;
        for (int i = 0; i < 4; ++i)
            xls[0x30 + i] = start[i];
        // With the offset wrapped to 0, the entry would be read from the file's start, so these
        // two bytes are where its name length would lie: 0xFFFF is 65535.
        xls[0x40] = char(0xFF);
        xls[0x41] = char(0xFF);
        const QString file = path(QStringLiteral("far-directory.xls"));
        WriteBytes(file, xls);

        WorkbookReader reader;
        EXPECT_FALSE(reader.open(file));
        EXPECT_EQ(reader.error(), WorkbookError::Damaged);
        EXPECT_TRUE(reader.errorText().contains(QStringLiteral("beyond the end of the file")))
            << reader.errorText().toStdString();
    }
}

// A failed open must leave nothing of the workbook opened before it.
TEST_F(WorkbookFiles, FailedOpenForgetsTheEarlierWorkbook)
{
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(fixture("row5.xlsx")));
    EXPECT_FALSE(reader.open(path(QStringLiteral("missing.xlsx"))));
    EXPECT_EQ(reader.cell(5, 2).kind, CellKind::Empty);
    EXPECT_TRUE(reader.sheetName().isEmpty());
    // With no workbook, the used range still counts one row, as an empty sheet's does.
    EXPECT_EQ(reader.usedRange().rowCount, 1);
    ASSERT_TRUE(reader.open(fixture("row5.xlsx")));
    // A later successful open clears both the error kind and its text.
    EXPECT_EQ(reader.error(), WorkbookError::None);
    EXPECT_TRUE(reader.errorText().isEmpty());
}

TEST(WorkbookImportText, TurnsCellsIntoImportTexts)
{
    struct Case {
        CellKind kind;
        double number;
        const char* text;  // the cell's text
        const char* full;  // import text
        const char* cut;   // import text cut before '.'
    };
    // Numbers round to two decimals first, and then the cut drops what follows the point. So
    // 12345.999 becomes "12346.00" and cuts to "12346", while 12345.6 cuts to "12345". A negative
    // that rounds to zero, such as -0.001, loses its minus sign.
    const Case cases[] = {
        {CellKind::Empty, 0, "", "", ""},
        {CellKind::Text, 0, "0012.50", "0012.50", "0012.50"}, // text is never cut
        {CellKind::Number, 12345, "", "12345.00", "12345"},
        {CellKind::Number, 12345.6, "", "12345.60", "12345"},
        {CellKind::Number, 12345.999, "", "12346.00", "12346"},
        {CellKind::Number, 1.005, "", "1.01", "1"},    // rounded as written, not as stored in binary
        {CellKind::Number, 99.995, "", "100.00", "100"},
        {CellKind::Number, -7.005, "", "-7.01", "-7"},
        {CellKind::Number, -0.001, "", "0.00", "0"},
        {CellKind::Number, -0.0, "", "0.00", "0"},
        {CellKind::Number, 999999999999999, "", "999999999999999.00", "999999999999999"},
        {CellKind::Number, 1e20, "", "100000000000000000000.00", "100000000000000000000"},
        {CellKind::Number, 1e-7, "", "0.00", "0"},
        {CellKind::Currency, 1234.5, "", "1234.50", "1234"},
        {CellKind::DateTime, 45366, "", "<refused>", "<refused>"},
        {CellKind::Boolean, 1, "", "<refused>", "<refused>"},
        {CellKind::Error, 0, "#N/A", "<refused>", "<refused>"},
    };
    // Each case builds a cell directly, with no file, so only the conversion is under test.
    for (const Case& c : cases) {
        WorkbookCell cell;
        cell.kind = c.kind;
        cell.number = c.number;
        cell.text = QString::fromUtf8(c.text);
        EXPECT_EQ(importText(cell), c.full) << c.number;
        EXPECT_EQ(importText(cell, true), c.cut) << c.number;
    }
    // WorkbookNumberText writes no fixed two decimals: a whole number gets no ".00", and 0.125
    // keeps its three digits.
    EXPECT_EQ(qf::WorkbookNumberText(6222020200000000000.0), QStringLiteral("6222020200000000000"));
    EXPECT_EQ(qf::WorkbookNumberText(0.125), QStringLiteral("0.125"));
}

TEST(WorkbookSavePath, GivesXlsxToNamesWithoutExtensionOrEndingInXls)
{
    // No extension, ".xls" in either case, or a bare dot ending gives ".xlsx". ".xlsx" and other
    // extensions stay as they are. A dot in a folder name is not an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/out/转账-20240315", "/tmp/out/转账-20240315.xlsx"},
        {"/tmp/out/转账.xls", "/tmp/out/转账.xlsx"},
        {"/tmp/out/转账.XLS", "/tmp/out/转账.xlsx"},
        {"/tmp/out/转账.xlsx", "/tmp/out/转账.xlsx"},
        {"/tmp/out/转账.", "/tmp/out/转账.xlsx"},
        {"/tmp/out.v2/转账", "/tmp/out.v2/转账.xlsx"},
        {"/tmp/out/转账.txt", "/tmp/out/转账.txt"},
        {"转账", "转账.xlsx"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(qf::WorkbookSavePath(QString::fromUtf8(name)).toStdString(), expected) << name;
}

TEST_F(WorkbookFiles, WrittenWorkbookReadsBackAsText)
{
    WorkbookWriter writer(QStringLiteral("zqj-tool"));
    // A leading apostrophe is written as part of the text and must come back as written.
    writer.setText(1, 1, QStringLiteral("'6222020200000000001"));
    writer.setText(1, 2, QStringLiteral("张三"));
    writer.setText(1, 3, QStringLiteral("12345.60"));
    writer.setText(2, 1, QStringLiteral("0012"));
    // An empty text. After reading back, the cell has no text and is not a number.
    writer.setText(2, 2, QString());
    writer.setText(2, 3, QStringLiteral("''quoted"));
    writer.setText(2, 4, QStringLiteral("'"));
    writer.setText(3, 4, QStringLiteral("first"));
    // A second setText for the same cell replaces the first.
    writer.setText(3, 4, QStringLiteral("last wins"));
    writer.setText(3, 1, QStringLiteral(" a\nb "));
    // The target ends in .xls, so save writes to WorkbookSavePath(target), the .xlsx name.
    const QString target = path(QStringLiteral("export.xls"));
    const qf::SaveResult saved = writer.save(target);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_FALSE(QFile::exists(target)) << "written as .xlsx, never under the .xls name";
    // The folder holds only the written file, with no temporary or .xls file beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("export.xlsx")});

    WorkbookReader reader;
    // WorkbookSavePath is called again to find the name save actually wrote.
    ASSERT_TRUE(reader.open(qf::WorkbookSavePath(target))) << reader.errorText().toStdString();
    EXPECT_EQ(reader.sheetName(), QStringLiteral("zqj-tool"));
    const qf::WorkbookRange range = reader.usedRange();
    EXPECT_EQ(range.firstRow, 1);
    EXPECT_EQ(range.firstColumn, 1);
    // The cells written reach row 3 and column 4, so the range is 3 × 4 from A1.
    EXPECT_EQ(range.rowCount, 3);
    EXPECT_EQ(range.columnCount, 4);
    const std::tuple<int, int, const char*> expected[] = {
        // Every text comes back as written, leading apostrophes included.
        {1, 1, "'6222020200000000001"}, {1, 2, "张三"}, {1, 3, "12345.60"}, {2, 1, "0012"},
        {2, 3, "''quoted"},             {2, 4, "'"},   {3, 4, "last wins"}, {3, 1, " a\nb "},
    };
    for (const auto& [row, column, text] : expected) {
        const WorkbookCell cell = reader.cell(row, column);
        EXPECT_EQ(cell.kind, CellKind::Text) << row << ", " << column;
        EXPECT_EQ(cell.text.toStdString(), text) << row << ", " << column;
    }
    EXPECT_TRUE(reader.cell(2, 2).text.isEmpty());
    EXPECT_NE(reader.cell(2, 2).kind, CellKind::Number);
}

// The sheet declares the columns it uses, not all 16,384: a reader that
// trusts the dimension reads each row as wide as the data. Every written
// cell, and the used columns, are still text.
TEST_F(WorkbookFiles, WrittenSheetDeclaresOnlyTheColumnsItUses)
{
    WorkbookWriter writer(QStringLiteral("zqj-tool"));
    writer.setText(1, 1, QStringLiteral("6222020200000000001"));
    writer.setText(2, 3, QStringLiteral("12.50"));
    const QString target = path(QStringLiteral("narrow.xlsx"));
    ASSERT_TRUE(writer.save(target).ok);

    const QByteArray sheet = packagePart(target, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
    // The cells are A1 and row 2, column 3, so the dimension is A1:C2.
    EXPECT_TRUE(sheet.contains(R"(<dimension ref="A1:C2"/>)")) << sheet.toStdString();
    // One col element, starting at column 1 and ending at the last used column, 3.
    EXPECT_TRUE(sheet.contains(R"(<col min="1" max="3" )")) << sheet.toStdString();
    // XFD is the column letter of column 16384, the last, so nothing declares the whole width.
    EXPECT_FALSE(sheet.contains("XFD")) << sheet.toStdString();

    // Each cell and the column default carry the one format, which is "@".
    const QByteArray styles = packagePart(target, "xl/styles.xml");
    // Built-in number format 49 is the text format "@".
    EXPECT_TRUE(styles.contains(R"(<xf numFmtId="49")")) << styles.toStdString();
    // Each of the two written cells carries style 1.
    EXPECT_EQ(sheet.count(R"(s="1")"), 2) << sheet.toStdString();
    // The col element carries style 1 as its default, once.
    EXPECT_EQ(sheet.count(R"(style="1")"), 1) << sheet.toStdString();

    WorkbookReader reader;
    ASSERT_TRUE(reader.open(target));
    EXPECT_EQ(reader.cell(1, 1).text, QStringLiteral("6222020200000000001"));
    EXPECT_EQ(reader.cell(2, 3).text, QStringLiteral("12.50"));
}

TEST_F(WorkbookFiles, EmptyWorkbookHasItsSheet)
{
    // Saved under a name with no extension; the file then appears as empty.xlsx.
    const qf::SaveResult saved = WorkbookWriter(QStringLiteral("TestSheet")).save(path(QStringLiteral("empty")));
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path(QStringLiteral("empty.xlsx")))) << reader.errorText().toStdString();
    EXPECT_EQ(reader.sheetName(), QStringLiteral("TestSheet"));
    // A sheet without cells still reports a 1 × 1 range with an Empty A1.
    EXPECT_EQ(reader.usedRange().rowCount, 1);
    EXPECT_EQ(reader.usedRange().columnCount, 1);
    EXPECT_EQ(reader.cell(1, 1).kind, CellKind::Empty);
}

TEST_F(WorkbookFiles, FailedSaveKeepsTheEarlierFile)
{
    const QString target = path(QStringLiteral("batch.xlsx"));
    WorkbookWriter good(QStringLiteral("TestSheet"));
    good.setText(1, 1, QStringLiteral("old"));
    ASSERT_TRUE(good.save(target).ok);
    // Kept so each failed save below can be checked to leave these very bytes in place.
    const QByteArray before = ReadBytes(target);

    struct Case {
        const char* what;
        QString sheet;
        int row, column;
        QString text;
    };
    // Names with '/', names longer than 31 characters and empty names are refused. So are row 0,
    // column 16385 (one past 16384) and a text of 32768 characters (one past 32767).
    const Case cases[] = {
        {"sheet name with '/'", QStringLiteral("a/b"), 1, 1, QStringLiteral("new")},
        {"sheet name over 31 characters", QString(32, QLatin1Char('s')), 1, 1, QStringLiteral("new")},
        {"empty sheet name", QString(), 1, 1, QStringLiteral("new")},
        {"row 0", QStringLiteral("TestSheet"), 0, 1, QStringLiteral("new")},
        {"column past the sheet", QStringLiteral("TestSheet"), 1, 16385, QStringLiteral("new")},
        {"text too long for a cell", QStringLiteral("TestSheet"), 1, 1, QString(32768, QLatin1Char('x'))},
    };
    for (const Case& c : cases) {
        WorkbookWriter bad(c.sheet);
        // Each failing writer also holds a valid cell, so its failure comes from the one bad input
        // alone.
        bad.setText(2, 2, QStringLiteral("new"));
        bad.setText(c.row, c.column, c.text);
        const qf::SaveResult result = bad.save(target);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.error.isEmpty()) << c.what;
        EXPECT_EQ(ReadBytes(target), before) << c.what;
    }
    // Hidden files are listed too, so no dot-named temporary may be left behind by the failed
    // saves.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("batch.xlsx")});

    // A folder that does not exist also fails with a reason.
    const qf::SaveResult noFolder = good.save(path(QStringLiteral("no-such-folder/batch.xlsx")));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_FALSE(noFolder.error.isEmpty());

    // After the failures, a good save must still replace the file.
    WorkbookWriter replacement(QStringLiteral("TestSheet"));
    replacement.setText(1, 1, QStringLiteral("new"));
    ASSERT_TRUE(replacement.save(target).ok);
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(target));
    EXPECT_EQ(reader.cell(1, 1).text, QStringLiteral("new"));
}

// What spreadsheet programs read and some writers write: a lower-case cell
// reference, a string index with white space around it, an empty value (an
// empty cell), a processing instruction whose target is not ASCII.
TEST_F(WorkbookFiles, SheetShapesSpreadsheetProgramsReadAreRead)
{
    // Shared string 0 is "账号" and string 1 is "名称".
    const Fill strings = [](const std::function<void(const std::string&)>& add) {
        add("<si><t>账号</t></si><si><t>名称</t></si>");
    };
    const struct {
        const char* what;
        std::string row;
        int column;
        const char* text; // nullptr: an empty cell
    } cases[] = {
        {"lower-case references", "<c r=\"a1\" t=\"s\"><v>0</v></c><c r=\"b1\" t=\"s\"><v>1</v></c>", 2, "名称"},
        {"a string index with white space", "<c r=\"A1\" t=\"s\"><v> 1</v></c><c r=\"B1\" t=\"s\"><v>\n0 </v></c>", 1,
         "名称"},
        {"an empty string index", "<c r=\"A1\" t=\"s\"><v/></c><c r=\"B1\" t=\"s\"><v>0</v></c>", 1, nullptr},
        {"an empty number", "<c r=\"A1\"><v></v></c><c r=\"B1\" t=\"s\"><v>0</v></c>", 1, nullptr},
        {"an instruction target not in ASCII", "<?mso-\xE4\xB8\xAD\xE6\x96\x87 x?><c r=\"A1\" t=\"s\"><v>0</v></c>", 1,
         "账号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("shape.xlsx"));
        // WriteXlsx creates the archive, so the previous case's file is removed first.
        QFile::remove(file);
        // Each case's cells are wrapped in row 1.
        ASSERT_TRUE(WriteXlsx(file, "<row r=\"1\">" + c.row + "</row>", strings));
        WorkbookReader reader;
        // ADD_FAILURE and continue let one unreadable shape be reported without skipping the
        // others.
        if (!reader.open(file)) {
            ADD_FAILURE() << reader.errorText().toStdString();
            continue;
        }
        const WorkbookCell cell = reader.cell(1, c.column);
        EXPECT_EQ(cell.kind, c.text ? CellKind::Text : CellKind::Empty);
        EXPECT_EQ(cell.text, c.text ? QString::fromUtf8(c.text) : QString());
        // The range starts at column 1 in every case, including those whose A1 is empty or
        // referenced in lower case.
        EXPECT_EQ(reader.usedRange().firstColumn, 1);
    }
}

TEST_F(WorkbookFiles, SharedStringsAreReadOnlyAsFarAsTheCellsNameThem)
{
    using Strings = std::function<void(const std::function<void(const std::string&)>&)>;
    // A few MB that unpack to 200 MB of shared strings: 200 strings of a
    // million characters after the two the sheet uses.
    const Strings bomb = [](const std::function<void(const std::string&)>& add) {
        // Strings 0 and 1; the sheet's cells name only these two.
        add("<si><t>甲</t></si><si><t>乙</t></si>");
        // 200 strings of a million 'x' each, about 200 MB once unpacked but small when deflated.
        const std::string million(1000 * 1000, 'x');
        for (int i = 0; i < 200; ++i)
            add("<si><t>" + million + "</t></si>");
    };
    const Strings three = [](const std::function<void(const std::string&)>& add) {
        add("<si><t>a</t></si><si><t>b</t></si><si><t>c</t></si>");
    };
    // A1 names string 1 and B1 names string 0.
    const std::string twoCells = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>";

    // A valid workbook whatever follows the strings its cells use.
    const QString valid = path(QStringLiteral("valid.xlsx"));
    ASSERT_TRUE(WriteXlsx(valid, twoCells, bomb));
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(valid)) << reader.errorText().toStdString();
    // A1 names string 1, "乙".
    EXPECT_EQ(reader.cell(1, 1).text, QStringLiteral("乙"));
    EXPECT_EQ(reader.cell(1, 2).text, QStringLiteral("甲"));

    struct Case {
        const char* what;
        std::string sheetData;
        const Strings* strings;
        const char* reason;
    };
    // With 2 + 200 strings, index 201 is the bomb's last string. The table of three holds indices
    // 0 to 2, so 3 is one past it, and 17,000,000 is far beyond any table.
    const Case cases[] = {
        {"a cell naming the last string of the bomb",
         twoCells + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>201</v></c></row>", &bomb, "cannot be unpacked"},
        {"a cell naming string 17,000,000", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>17000000</v></c></row>", &three,
         "too many strings"},
        {"a cell naming a string past the last", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>", &three,
         "does not hold"},
    };
    for (const Case& c : cases) {
        const QString file = path(QStringLiteral("bomb.xlsx"));
        // The previous case's file is removed before the next package is written under the same
        // name.
        QFile::remove(file);
        ASSERT_TRUE(WriteXlsx(file, c.sheetData, *c.strings)) << c.what;
        WorkbookReader refused;
        EXPECT_FALSE(refused.open(file)) << c.what;
        EXPECT_EQ(refused.error(), WorkbookError::Damaged) << c.what;
        EXPECT_TRUE(refused.errorText().contains(QLatin1String(c.reason)))
            << c.what << ": " << refused.errorText().toStdString();
    }
}

TEST_F(WorkbookFiles, SharedStringIsHeldOnceHoweverManyCellsNameIt)
{
    // The longest text a cell holds, named by every row of the sheet.
    const QString longest(32767, QLatin1Char('x'));
    // 300 rows × 32767 characters: about 19.7 million characters, were each row to hold its own
    // copy.
    constexpr int kRows = 300;
    QList<qf::test::PlacedCell> xlsxCells;
    std::vector<qf::test::XlsCell> xlsCells;
    for (int r = 0; r < kRows; ++r) {
        xlsxCells.append({r, 0, longest});
        // Each .xls row names string 0 of the table made below.
        xlsCells.push_back({r, 0, 0});
    }
    const QString xlsx = path(QStringLiteral("shared.xlsx")), xls = path(QStringLiteral("shared.xls"));
    qf::test::MakeWorkbook(xlsx, xlsxCells);
    // The .xls holds the long text once in its string table.
    WriteBytes(xls, qf::test::MakeXls({longest}, xlsCells));
    for (const QString& file : {xlsx, xls}) {
        WorkbookReader reader;
        ASSERT_TRUE(reader.open(file)) << file.toStdString() << ": " << reader.errorText().toStdString();
        ASSERT_EQ(reader.valueRowCount(), kRows);
        const WorkbookCell first = reader.cell(1, 1);
        EXPECT_EQ(first.text, longest);
        // Comparing data pointers checks that every row's QString shares row 1's buffer, not just
        // that it holds equal text.
        for (int r = 2; r <= kRows; ++r)
            ASSERT_EQ(reader.cell(r, 1).text.constData(), first.text.constData()) << file.toStdString() << " row " << r;
    }
}

TEST_F(WorkbookFiles, TextLongerThanACellHoldsIsRefused)
{
    // 32767 characters are the most a cell holds; over is one more.
    const std::string fits(32767, 'x'), over(32768, 'x');
    // Builds a shared-strings fill of a single string.
    const auto strings = [](const std::string& text) -> Fill {
        return [text](const std::function<void(const std::string&)>& add) { add("<si><t>" + text + "</t></si>"); };
    };
    // A row whose A1 holds its text inline.
    const auto inlineCell = [](const std::string& text) {
        return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
    };
    // A row whose A1 names shared string 0.
    const std::string sharedCell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    // Written as _xHHHH_, a text of 32,767 characters takes seven times the bytes.
    std::string escaped;
    // 32767 escapes of 7 bytes make 229,369 bytes, yet read back as 32767 characters, so the
    // length is counted after unescaping.
    for (int i = 0; i < 32767; ++i)
        escaped += "_x0041_";
    struct Case {
        const char* what;
        QString file;
        bool taken;
    };
    // EXPECT, not ASSERT, because the lambda must return the path; a failed write shows up again
    // when the file is read.
    const auto xlsx = [&](const char* name, const std::string& sheet, const std::string& shared) {
        const QString file = path(QString::fromUtf8(name));
        EXPECT_TRUE(WriteXlsx(file, sheet, strings(shared))) << name;
        return file;
    };
    const auto xls = [&](const char* name, qsizetype length) {
        const QString file = path(QString::fromUtf8(name));
        // One string of length 'y' characters, with the one cell naming it, which the test reads
        // as A1.
        WriteBytes(file, qf::test::MakeXls({QString(length, QLatin1Char('y'))}, {{0, 0, 0}}));
        return file;
    };
    const Case cases[] = {
        {"shared, as long as a cell holds", xlsx("shared-fits.xlsx", sharedCell, fits), true},
        {"shared, escaped", xlsx("shared-escaped.xlsx", sharedCell, escaped), true},
        {"shared, a character more", xlsx("shared-over.xlsx", sharedCell, over), false},
        {"inline, as long as a cell holds", xlsx("inline-fits.xlsx", inlineCell(fits), "a"), true},
        {"inline, a character more", xlsx("inline-over.xlsx", inlineCell(over), "a"), false},
        {".xls, as long as a cell holds", xls("fits.xls", 32767), true},
        {".xls, a character more", xls("over.xls", 32768), false},
    };
    for (const Case& c : cases) {
        WorkbookReader reader;
        EXPECT_EQ(reader.open(c.file), c.taken) << c.what << ": " << reader.errorText().toStdString();
        // A taken file gives the full 32767 characters; a refused one gives Damaged with "too
        // long" in its reason.
        if (c.taken) {
            EXPECT_EQ(reader.cell(1, 1).text.size(), 32767) << c.what;
        } else {
            EXPECT_EQ(reader.error(), WorkbookError::Damaged) << c.what;
            EXPECT_TRUE(reader.errorText().contains(QLatin1String("too long"))) << c.what << ": "
                                                                              << reader.errorText().toStdString();
        }
    }
}

// A caller that takes no text longer than some characters gets a longer one
// marked as too long and not kept, whichever way the workbook holds it.
TEST_F(WorkbookFiles, TextLongerThanTheCallerTakesIsMarkedAndNotKept)
{
    constexpr int kLongest = 100;
    const std::string fits(kLongest, 'x'), over(kLongest + 1, 'y');
    std::string chineseOver, escapedFits, escapedOver;
    // 100 "汉" plus the one after the loop make chineseOver 101 characters; escapedFits is 100
    // escapes, and escapedOver 101.
    for (int i = 0; i < kLongest; ++i) {
        chineseOver += "汉";
        escapedFits += "_x0041_";
    }
    chineseOver += "汉";
    escapedOver = escapedFits + "_x0041_";
    const auto inlineCell = [](const char* ref, const std::string& text) {
        return std::string("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    // A1 holds an inline text that fits and B1 one that is too long. C1 names shared string 0 and
    // D1 string 1. E1 is a formula whose cached text is too long. F1 and G1 hold escaped texts of
    // 100 and 101 characters.
    const std::string sheet = "<row r=\"1\">" + inlineCell("A1", fits) + inlineCell("B1", over)
        + "<c r=\"C1\" t=\"s\"><v>0</v></c><c r=\"D1\" t=\"s\"><v>1</v></c>"
        + "<c r=\"E1\" t=\"str\"><f>B1</f><v>" + over + "</v></c>" + inlineCell("F1", escapedFits)
        + inlineCell("G1", escapedOver) + "</row>";
    const QString xlsx = path(QStringLiteral("long.xlsx")), xls = path(QStringLiteral("long.xls"));
    // Shared string 0 is the 101 "汉", and string 1 holds the fitting text inside a rich-text run.
    ASSERT_TRUE(WriteXlsx(xlsx, sheet, [&](const std::function<void(const std::string&)>& add) {
        add("<si><t>" + chineseOver + "</t></si><si><r><t>" + fits + "</t></r></si>");
    }));
    // The .xls twin: A1 names the fitting string and B1 the 101 "汉".
    WriteBytes(xls, qf::test::MakeXls({QString::fromStdString(fits), QString::fromStdString(chineseOver)},
                                      {{0, 0, 0}, {0, 1, 1}}));
    // A null kept means the cell must be marked too long with no text.
    const struct {
        QString file;
        int column;
        QString kept; // null: too long
    } cases[] = {
        {xlsx, 1, QString::fromStdString(fits)}, {xlsx, 2, QString()},
        {xlsx, 3, QString()},                    {xlsx, 4, QString::fromStdString(fits)},
        {xlsx, 5, QString()},                    {xlsx, 6, QString(kLongest, QLatin1Char('A'))},
        {xlsx, 7, QString()},                    {xls, 1, QString::fromStdString(fits)},
        {xls, 2, QString()},
    };
    WorkbookReader reader;
    // The limit is set before opening and holds for both files read by this reader.
    reader.setLongestText(kLongest);
    QString opened;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " column " + std::to_string(c.column));
        // The workbook is reopened only when the file changes, since the cases are grouped by
        // file.
        if (c.file != opened) {
            ASSERT_TRUE(reader.open(c.file)) << reader.errorText().toStdString();
            opened = c.file;
        }
        const WorkbookCell cell = reader.cell(1, c.column);
        EXPECT_EQ(cell.kind, CellKind::Text);
        // tooLong is set exactly when the text is over the limit, and then the cell's text is
        // empty.
        EXPECT_EQ(cell.tooLong, c.kept.isNull());
        EXPECT_EQ(cell.text, c.kept.isNull() ? QString() : c.kept);
    }
}

// However many cells there are, the texts kept come to a bounded total:
// beyond it the workbook is refused. A string that every row names is kept
// once and counts once.
TEST_F(WorkbookFiles, TextsKeptComeToABoundedTotal)
{
    constexpr int kLength = 1000;
    // One row more than kMaxKeptText / 1000, so the distinct texts come to more than the total
    // allowed.
    const int rows = int(WorkbookReader::kMaxKeptText / kLength) + 1;
    const Fill distinct = [rows](const std::function<void(const std::string&)>& add) {
        std::string piece;
        for (int r = 1; r <= rows; ++r) {
            std::string text(kLength, 'x');
            const std::string number = std::to_string(r);
            // Putting the row number first makes each text differ from every other.
            text.replace(0, number.size(), number);
            piece += "<row r=\"" + number + "\"><c t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
            // Sends about 1 MB at a time, so the fill never holds the whole sheet.
            if (piece.size() > 1 << 20) {
                add(piece);
                piece.clear();
            }
        }
        // Sends what is left of the last rows.
        add(piece);
    };
    // Every row names shared string 0, so that string's text is kept once and counts once.
    const Fill named = [rows](const std::function<void(const std::string&)>& add) {
        std::string piece;
        for (int r = 1; r <= rows; ++r)
            piece += "<row r=\"" + std::to_string(r) + "\"><c t=\"s\"><v>0</v></c></row>";
        add(piece);
    };
    const Fill one = [](const std::function<void(const std::string&)>& add) {
        add("<si><t>" + std::string(kLength, 'z') + "</t></si>");
    };
    const QString many = path(QStringLiteral("many.xlsx")), shared = path(QStringLiteral("shared.xlsx"));
    // The cells of many.xlsx are inline, and its one shared string is never named.
    ASSERT_TRUE(WriteXlsx(many, distinct, one));
    ASSERT_TRUE(WriteXlsx(shared, named, one));
    // Each 1000-character text fits under either limit, so a refusal can only come from the total.
    for (const qsizetype longest : {qsizetype(32767), qsizetype(1024)}) {
        WorkbookReader reader;
        reader.setLongestText(longest);
        EXPECT_FALSE(reader.open(many));
        EXPECT_EQ(reader.error(), WorkbookError::Damaged);
        EXPECT_TRUE(reader.errorText().contains(QLatin1String("more text"))) << reader.errorText().toStdString();
        // The same reader opens the shared file after its failed open.
        ASSERT_TRUE(reader.open(shared)) << reader.errorText().toStdString();
        EXPECT_EQ(reader.valueRowCount(), rows);
        EXPECT_EQ(reader.cell(rows, 1).text, QString(kLength, QLatin1Char('z')));
    }
}

TEST_F(WorkbookFiles, SheetNestedDeeperThanASheetGoesIsRefused)
{
    const Fill none = [](const std::function<void(const std::string&)>&) {};
    const auto nested = [](int depth) -> Fill {
        return [depth](const std::function<void(const std::string&)>& add) {
            // A valid row comes first, then extLst with the nested elements, all inside sheetData.
            add("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row><extLst>");
            std::string open, close;
            for (int i = 0; i < depth; ++i) {
                open += "<x>";
                close += "</x>";
            }
            add(open + close + "</extLst>");
        };
    };
    // Some levels of extensions are read past; a million are not.
    const QString some = path(QStringLiteral("some.xlsx")), deep = path(QStringLiteral("deep.xlsx"));
    // 40 levels are read past.
    ASSERT_TRUE(WriteXlsx(some, nested(40), none));
    // A million levels, about 7 MB of tags at 3 + 4 bytes a level.
    ASSERT_TRUE(WriteXlsx(deep, nested(1000000), none));
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(some)) << reader.errorText().toStdString();
    EXPECT_EQ(reader.cell(1, 1).text, QStringLiteral("a"));
    EXPECT_FALSE(reader.open(deep));
    EXPECT_EQ(reader.error(), WorkbookError::Damaged);
    EXPECT_TRUE(reader.errorText().contains(QLatin1String("too deeply"))) << reader.errorText().toStdString();
}

TEST_F(WorkbookFiles, RowsAndSheetsBringNoMoreCellsThanASheetHolds)
{
    const Fill none = [](const std::function<void(const std::string&)>&) {};
    // One cell given 16,385 times in one row.
    const Fill repeated = [](const std::function<void(const std::string&)>& add) {
        std::string row = "<row r=\"1\">";
        // Runs 16385 times, one more than the 16384 columns of a row.
        for (int i = 0; i <= 16384; ++i)
            row += "<c r=\"A1\"><v>1</v></c>";
        add(row + "</row>");
    };
    // 33 full rows: more cells than any page reads.
    const Fill wide = [](const std::function<void(const std::string&)>& add) {
        std::string row;
        // Cells without references fill the row's columns in order, from 1 to 16384.
        for (int i = 0; i < 16384; ++i)
            row += "<c><v>1</v></c>";
        // 33 × 16384 = 540,672 cells.
        for (int r = 1; r <= 33; ++r)
            add("<row r=\"" + std::to_string(r) + "\">" + row + "</row>");
    };
    const QString repeatedFile = path(QStringLiteral("repeated.xlsx")), wideFile = path(QStringLiteral("wide.xlsx"));
    ASSERT_TRUE(WriteXlsx(repeatedFile, repeated, none));
    ASSERT_TRUE(WriteXlsx(wideFile, wide, none));
    struct Case {
        const char* what;
        QString file;
        int rowLimit;
        const char* reason; // nullptr: read
    };
    // A limit of -1 reads every row, which is refused for the wide sheet; a limit of 2 keeps two
    // full rows and opens.
    const Case cases[] = {
        {"a cell repeated past a row's columns", repeatedFile, -1, "row 1 has too many cells"},
        {"a sheet of more cells than an import reads", wideFile, -1, "more cells"},
        {"the rows a page takes of that sheet", wideFile, 2, nullptr},
    };
    for (const Case& c : cases) {
        WorkbookReader reader;
        EXPECT_EQ(reader.open(c.file, c.rowLimit), c.reason == nullptr) << c.what;
        if (c.reason) {
            EXPECT_EQ(reader.error(), WorkbookError::Damaged) << c.what;
            EXPECT_TRUE(reader.errorText().contains(QLatin1String(c.reason)))
                << c.what << ": " << reader.errorText().toStdString();
        } else {
            // Two rows are kept, the last column of row 2 is a Number, and row 3 reads Empty.
            EXPECT_EQ(reader.valueRowCount(), 2) << c.what;
            EXPECT_EQ(reader.cell(2, 16384).kind, CellKind::Number) << c.what;
            EXPECT_EQ(reader.cell(3, 1).kind, CellKind::Empty) << c.what;
        }
    }
}

TEST_F(WorkbookFiles, PaddingDoesNotLiftASheetsUnpackCap)
{
    // Empty rows that unpack to 72 MB from some hundred KB: beyond what so
    // small a part may unpack to, however large a stored part beside it.
    const Fill rows = [](const std::function<void(const std::string&)>& add) {
        std::string block;
        // Each empty row element is 12 bytes, so a block is 1.2 MB, and 60 of them make 72 MB.
        for (int i = 0; i < 100000; ++i)
            block += "<row r=\"1\"/>";
        for (int i = 0; i < 60; ++i)
            add(block);
    };
    const Fill none = [](const std::function<void(const std::string&)>&) {};
    const QString padded = path(QStringLiteral("padded.xlsx"));
    // 4 MiB of stored padding beside the sheet, which must not widen how far the sheet may unpack.
    ASSERT_TRUE(WriteXlsx(padded, rows, none, 4 * 1024 * 1024));
    WorkbookReader reader;
    EXPECT_FALSE(reader.open(padded));
    EXPECT_EQ(reader.error(), WorkbookError::Damaged);
    EXPECT_TRUE(reader.errorText().contains(QLatin1String("cannot be unpacked"))) << reader.errorText().toStdString();
}

TEST_F(WorkbookFiles, PackageWhoseDirectoryLiesIsReadOrRefusedNeverWalkedOnAndOn)
{
    // A directory whose count lies, whose entries repeat, or whose entry
    // claims an extra field running past the end of the file: its parts are
    // found once, whatever the count says, and a look-up never walks it
    // again. Such an extra field once cost thousands of system calls at each
    // look-up of every part.
    const QString good = path(QStringLiteral("good.xlsx"));
    ASSERT_TRUE(WriteXlsx(good, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>账号</t></is></c></row>",
                          [](const std::function<void(const std::string&)>&) {}));
    // Splits the package's central directory into its head and its entries, so it can be rewritten
    // below.
    const std::optional<qf::test::ZipDirectory> directory = qf::test::ReadZipDirectory(ReadBytes(good));
    // Five entries, the five parts WriteXlsx writes when there is no padding.
    ASSERT_TRUE(directory && directory->entries.size() == 5);
    // A copy of the directory with every entry listed times times.
    const auto repeated = [&](int times) {
        qf::test::ZipDirectory copy{directory->head, {}};
        for (int i = 0; i < times; ++i)
            copy.entries += directory->entries;
        return copy;
    };
    const auto claimingExtra = [&](bool first) {
        qf::test::ZipDirectory copy = *directory;
        // A copy of the first entry claiming an extra field of 0xffff bytes, which runs past the
        // end of the file.
        const QByteArray bad = qf::test::WithClaimedExtraField(directory->entries.first(), 0xffff);
        if (first)
            copy.entries.prepend(bad);
        else
            copy.entries.append(bad);
        return copy;
    };
    // The expected outcomes: a count smaller than the entries, here 2, is refused, and so is a
    // lying entry placed first. A count too large, repeated entries and a lying entry placed last
    // are all read.
    const struct {
        const char* name;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"a count of 65535", qf::test::WriteZipDirectory(*directory, 0xffff), true},
        {"a count of 60000", qf::test::WriteZipDirectory(*directory, 60000), true},
        {"a count of 2", qf::test::WriteZipDirectory(*directory, 2), false},
        {"every entry three times", qf::test::WriteZipDirectory(repeated(3)), true},
        {"every entry three times, a count of 65535", qf::test::WriteZipDirectory(repeated(3), 0xffff), true},
        {"an extra field past the end, last", qf::test::WriteZipDirectory(claimingExtra(false)), true},
        {"an extra field past the end, first", qf::test::WriteZipDirectory(claimingExtra(true)), false},
        {"an extra field past the end, first, a count of 65535",
         qf::test::WriteZipDirectory(claimingExtra(true), 0xffff), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file.
        const QString crafted = path(QStringLiteral("crafted.xlsx"));
        WriteBytes(crafted, c.bytes);
        WorkbookReader reader;
        EXPECT_EQ(reader.open(crafted), c.read) << reader.errorText().toStdString();
        if (c.read) {
            EXPECT_EQ(reader.cell(1, 1).text, QStringLiteral("账号"));
        } else {
            // A refused package may be reported as either Damaged or NotAWorkbook.
            EXPECT_TRUE(reader.error() == WorkbookError::Damaged || reader.error() == WorkbookError::NotAWorkbook)
                << int(reader.error());
        }
    }
}
