// Workbooks far beyond what a page takes, each imported through a page; the
// time and the peak resident memory of the import alone are reported:
// - 420,000 rows (about 10 MB packed), every account and name a shared
//   string of its own, through the intra-bank transfer page's 打开Excel,
//   which takes 10,000 records;
// - 250,000 agreement rows (about 10 MB) through the collection-agreement
//   page's 导入Excel, which takes 5,000;
// - shared-strings bombs through the transfer page: 2 MB whose strings unpack
//   to 2 GB, and 17 million empty strings; both are refused;
// - 1,048,576 rows that the agreement page refuses every one of, the clerk
//   stopping at the first offer to: the boxes shown are counted;
// - six shapes whose strings repeat, nest or widen, or whose directory
//   lies, each through every road a workbook comes in by (the transfer page, a payroll-style page,
//   the agreement page, the default list import, the branch payroll
//   roster): a 32,767-character shared string in 50,000 rows (.xlsx) and in
//   20,000 rows (.xls), 21 million nested elements, 223 rows of 16,384
//   cells beside a stored 16 MB padding part, 10,000 rows with a
//   formatted cell at XFD1, and 10,000 rows behind a directory whose first
//   entry claims an extra field past the end of the file;
// - hostile shapes of at most 10 MB, each through every road too: a sheet
//   whose XML declaration, or a cell whose character reference, runs to
//   15 MB; 10,001 texts of 2,000 characters, inline or shared, longer than
//   any field; 10,001 shared texts of 450 Chinese characters; 1.9 million
//   processing instructions whose targets are Chinese; and 280 MB of
//   comments, or of cell texts of 200 KB each, packed 30 to 1 (near the most
//   a sheet part may unpack to).
#include "BenchSupport.h"
#include "common/XlsFile.h"
#include "common/ZipDirectory.h"
#include "framework/ExcelList.h"
#include "payment_pages/CPayrollCreditDlg.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"
#include "rosters/CAccountListOfPaymentDlg.h"
#include "rosters/CPayrollCreditAccountListDlg.h"
#include "vuvuv/BatchPageCore.h"
#include "vuvuv/BatchTransferRules.h"
#include "vuvuv/ProxyPayrollRules.h"

#include "framework/CListControl.h"

#include <QPushButton>
#include <QRadioButton>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr int kRows = 420000;

using Fill = std::function<void(std::string& out, const std::function<void()>& flush)>;

// Streams a part in pieces, so the generator itself stays small.
bool AddStreamedPart(zipFile zip, const char* name, const Fill& fill, int level = 6)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, level == 0 ? 0 : Z_DEFLATED, level,
                              1)
        != ZIP_OK)
        return false;
    bool written = true;
    std::string piece;
    const auto flush = [&] {
        written = written && zipWriteInFileInZip(zip, piece.data(), unsigned(piece.size())) == ZIP_OK;
        piece.clear();
    };
    fill(piece, flush);
    flush();
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

Fill Text(const std::string& text)
{
    return [text](std::string& out, const std::function<void()>&) { out += text; };
}

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// An .xlsx of one sheet "TestSheet": its rows and its shared strings as the
// two fills write them (inside <sheetData> and <sst>); the sheet part begins
// with sheetDeclaration.
bool WriteWorkbook(const QString& path, const Fill& strings, const Fill& rows, int stringsLevel = 6,
                   size_t padding = 0, const Fill& sheetDeclaration = Text(kDeclaration))
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = AddStreamedPart(zip, "[Content_Types].xml",
                      Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                      "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                      "</Types>"));
    ok = ok && AddStreamedPart(zip, "_rels/.rels",
                       Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                       "</Relationships>"));
    ok = ok && AddStreamedPart(zip, "xl/workbook.xml",
                       Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<sheets><sheet name=\"TestSheet\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"));
    ok = ok && AddStreamedPart(zip, "xl/_rels/workbook.xml.rels",
                       Text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                       "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                       "</Relationships>"));
    ok = ok && AddStreamedPart(zip, "xl/sharedStrings.xml", [&](std::string& out, const std::function<void()>& flush) {
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        strings(out, flush);
        out += "</sst>";
    }, stringsLevel);
    ok = ok && AddStreamedPart(zip, "xl/worksheets/sheet1.xml", [&](std::string& out, const std::function<void()>& flush) {
        sheetDeclaration(out, flush);
        out += "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        rows(out, flush);
        out += "</sheetData></worksheet>";
    });
    // A part stored as it is, which lifts the file's size and nothing else.
    if (padding > 0)
        ok = ok && AddStreamedPart(zip, "xl/media/padding.bin", Text(std::string(padding, '\0')), 0);
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

void FlushWhenLarge(std::string& out, const std::function<void()>& flush)
{
    if (out.size() > 1 << 20)
        flush();
}

// Sheet: a heading row, then account (shared), name (shared), amount
// (number), no code, purpose (shared), payee type (shared) in each row.
// Strings 0 to 2: the heading, the purpose, the payee type; then an account
// and a name for each row.
bool WriteLargeWorkbook(const QString& path)
{
    return WriteWorkbook(
        path,
        [](std::string& out, const std::function<void()>& flush) {
            out += "<si><t>收款人账号</t></si><si><t>工资</t></si><si><t>0</t></si>";
            char line[160];
            for (int r = 1; r <= kRows; ++r) {
                std::snprintf(line, sizeof line, "<si><t>62220200%011d</t></si><si><t>收款人%d</t></si>", r, r);
                out += line;
                FlushWhenLarge(out, flush);
            }
        },
        [](std::string& out, const std::function<void()>& flush) {
            out += "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
            char line[320];
            for (int r = 1; r <= kRows; ++r) {
                const int row = r + 1;
                std::snprintf(line, sizeof line,
                              "<row r=\"%d\"><c r=\"A%d\" t=\"s\"><v>%d</v></c><c r=\"B%d\" t=\"s\"><v>%d</v></c>"
                              "<c r=\"C%d\"><v>%d.%02d</v></c><c r=\"E%d\" t=\"s\"><v>1</v></c><c r=\"F%d\" t=\"s\"><v>2</v></c></row>",
                              row, row, 1 + 2 * r, row, 2 + 2 * r, row, r % 100000 + 1, r % 100, row, row);
                out += line;
                FlushWhenLarge(out, flush);
            }
        });
}

// The agreement page's sheet: its heading, then customer, name, account,
// document type, document number, contact and own-bank flag, each text
// inline. With refused, the account is a number: every row is refused.
bool WriteAgreementWorkbook(const QString& path, int rows, bool refused)
{
    return WriteWorkbook(path, Text(""), [rows, refused](std::string& out, const std::function<void()>& flush) {
        out += "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>个人客户编号</t></is></c></row>";
        char line[640];
        for (int r = 1; r <= rows; ++r) {
            const int row = r + 1;
            if (refused)
                std::snprintf(line, sizeof line, "<row r=\"%d\"><c r=\"C%d\"><v>6222020200%d</v></c></row>", row, row, r);
            else
                std::snprintf(line, sizeof line,
                              "<row r=\"%d\"><c r=\"A%d\" t=\"inlineStr\"><is><t>C%d</t></is></c>"
                              "<c r=\"B%d\" t=\"inlineStr\"><is><t>客户%d</t></is></c>"
                              "<c r=\"C%d\" t=\"inlineStr\"><is><t>62220200%011d</t></is></c>"
                              "<c r=\"D%d\" t=\"inlineStr\"><is><t>01</t></is></c>"
                              "<c r=\"E%d\" t=\"inlineStr\"><is><t>33010%d</t></is></c>"
                              "<c r=\"G%d\" t=\"inlineStr\"><is><t>1</t></is></c></row>",
                              row, row, r, row, r, row, r, row, row, r, row);
            out += line;
            FlushWhenLarge(out, flush);
        }
    });
}

// The peak resident memory since the last reset, in MB.
double PeakResidentMb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Starts the peak over from what the process holds now.
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs the import once per iteration and reports its peak resident memory
// over what the process held before it.
template <typename Import>
void MeasureImport(benchmark::State& state, const QString& path, Import import)
{
    double peak = 0;
    double baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeakResident();
        baseline = PeakResidentMb();
        state.ResumeTiming();
        if (!import())
            state.SkipWithError("the page did not take what it should");
        peak = std::max(peak, PeakResidentMb());
    }
    state.counters["file_mb"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = peak;
    state.counters["baseline_rss_mb"] = baseline;
}

// The transfer page's 打开Excel of the file: what ImportExcelFile returned.
int ImportThroughTransferPage(const QString& path)
{
    CListModel mainList;
    CListModel searchList;
    qf::ListDocument document;
    qf::BatchPageCore core{qf::BatchTransferRules::instance(), document, &mainList, &searchList};
    qf::ScopedScriptedPrompt prompt;
    core.SetupColumns();
    core.SetNoticeHandler([](const QString&) {});
    return core.ImportExcelFile(path);
}

void BM_ImportLargeWorkbookThroughTransferPage(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    if (!dir.isValid() || !WriteLargeWorkbook(path)) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    MeasureImport(state, path, [&] { return ImportThroughTransferPage(path) == 10000; });
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_ImportLargeWorkbookThroughTransferPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// arg 0: 250,000 rows the page takes (it stops at 5,000); arg 1: 1,048,576
// rows it refuses, the clerk answering 否 at the first offer to stop.
void BM_ImportWorkbookThroughAgreementPage(benchmark::State& state)
{
    const bool refused = state.range(0) == 1;
    const int rows = refused ? 1048575 : 250000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("agreements.xlsx"));
    if (!dir.isValid() || !WriteAgreementWorkbook(path, rows, refused)) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    qf::ScopedScriptedPrompt prompt;
    CAccountListOfPaymentDlg page;
    page.show();
    qsizetype boxes = 0;
    MeasureImport(state, path, [&] {
        page.Document().Clear();
        prompt->clear();
        prompt->pushFile(path);
        if (refused) {
            for (int i = 0; i < 3; ++i)
                prompt->pushAnswer(qf::Prompt::Answer::Ok);
            prompt->pushAnswer(qf::Prompt::Answer::No);
        }
        QString count, sum;
        page.ImportWorkbook(&page, page.m_list, &count, &sum);
        boxes = prompt->messages().size();
        return page.m_list->GetItemCount() == (refused ? 0 : 5000);
    });
    state.counters["rows"] = rows + 1;
    state.counters["boxes"] = double(boxes);
}
BENCHMARK(BM_ImportWorkbookThroughAgreementPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// arg 0: 2,000 strings of a million characters (2 GB) packed into about 2 MB,
// the sheet naming the last; arg 1: 17 million empty strings, the sheet
// naming one near the end. The transfer page refuses both as damaged.
void BM_SharedStringsBombThroughTransferPage(benchmark::State& state)
{
    const bool empty = state.range(0) == 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
    const int last = empty ? 15999999 : 1999;
    const std::string sheet = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + std::to_string(last) + "</v></c></row>";
    const bool written = dir.isValid() && WriteWorkbook(
        path,
        [empty](std::string& out, const std::function<void()>& flush) {
            if (empty) {
                for (int i = 0; i < 17000000; ++i) {
                    out += "<si/>";
                    FlushWhenLarge(out, flush);
                }
                return;
            }
            const std::string million(1000 * 1000, 'x');
            for (int i = 0; i < 2000; ++i) {
                out += "<si><t>" + million + "</t></si>";
                flush();
            }
        },
        Text(sheet), 9);
    if (!written) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    MeasureImport(state, path, [&] { return ImportThroughTransferPage(path) < 0; });
}
BENCHMARK(BM_SharedStringsBombThroughTransferPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- shapes that repeat, nest or widen, through every road ----

enum Shape {
    SharedXlsx,
    SharedXls,
    DeepNesting,
    WideRowsAndPadding,
    CellAtXfd1,
    CraftedDirectory,
    LongDeclaration,
    LongReference,
    LongInlineTexts,
    LongSharedTexts,
    ChineseSharedTexts,
    ChineseTargets,
    PackedComments,
    PackedTexts,
    ShapeCount
};

const char* const kShapeNames[] = {"shared-xlsx",      "shared-xls",     "deep-nesting", "wide-padding",
                                    "xfd1",             "crafted-directory", "15mb-declaration", "15mb-reference",
                                    "long-inline",      "long-shared",    "chinese-shared", "chinese-targets",
                                    "packed-comments",  "packed-texts"};
static_assert(sizeof kShapeNames / sizeof *kShapeNames == ShapeCount);

// The same pseudo-random texts on every run.
class Random {
public:
    unsigned next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return m_state >> 8;
    }
    std::string digits(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += char('0' + next() % 10);
        return text;
    }
    // Characters of the common Chinese block, in UTF-8.
    std::string chinese(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            const unsigned c = 0x4E00 + next() % 0x51A6;
            text += char(0xE0 | (c >> 12));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        }
        return text;
    }

private:
    unsigned m_state = 20240315u;
};

// Column B of a row, holding an inline text or naming a shared string.
std::string InlineName(int row, const std::string& text)
{
    char head[64];
    std::snprintf(head, sizeof head, "<c r=\"B%d\" t=\"inlineStr\"><is><t>", row);
    std::string cell(head);
    cell.append(text).append("</t></is></c>");
    return cell;
}

std::string SharedName(int row, int index)
{
    char cell[64];
    std::snprintf(cell, sizeof cell, "<c r=\"B%d\" t=\"s\"><v>%d</v></c>", row, index);
    return cell;
}

// A header row, then rows of an account (A), a name (B) and an amount (C).
void AccountRow(std::string& out, int row, const std::string& name)
{
    char line[200];
    std::snprintf(line, sizeof line,
                  "<row r=\"%d\"><c r=\"A%d\" t=\"inlineStr\"><is><t>62220200%011d</t></is></c>", row, row, row);
    out += line;
    out += name;
    std::snprintf(line, sizeof line, "<c r=\"C%d\"><v>%d.%02d</v></c></row>", row, row % 1000 + 1, row % 100);
    out += line;
}

bool WriteShape(Shape shape, const QString& path)
{
    const Fill none = Text("");
    const std::string longest(32767, 'x');
    switch (shape) {
    case SharedXlsx:
        return WriteWorkbook(
            path, Text("<si><t>" + longest + "</t></si>"), [](std::string& out, const std::function<void()>& flush) {
                out += "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>账号</t></is></c></row>";
                for (int r = 2; r <= 50001; ++r) {
                    AccountRow(out, r, SharedName(r, 0));
                    FlushWhenLarge(out, flush);
                }
            });
    case SharedXls: {
        std::vector<qf::test::XlsCell> cells{{0, 0, 1}};
        for (int r = 1; r <= 20000; ++r) {
            cells.push_back({r, 0, 2});
            cells.push_back({r, 1, 0});
            cells.push_back({r, 2, -1, 100.5});
        }
        const QByteArray bytes = qf::test::MakeXls(
            {QString::fromStdString(longest), QStringLiteral("账号"), QStringLiteral("6222020200000000001")}, cells);
        QFile file(path);
        return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    case DeepNesting:
        return WriteWorkbook(path, none, [](std::string& out, const std::function<void()>& flush) {
            for (int i = 0; i < 21000000; ++i) {
                out += "<x>";
                FlushWhenLarge(out, flush);
            }
        }, 6);
    case WideRowsAndPadding:
        return WriteWorkbook(
            path, none,
            [](std::string& out, const std::function<void()>& flush) {
                for (int r = 1; r <= 223; ++r) {
                    out += "<row r=\"" + std::to_string(r) + "\">";
                    for (int c = 0; c < 16384; ++c) {
                        out += "<c><v>1</v></c>";
                        FlushWhenLarge(out, flush);
                    }
                    out += "</row>";
                }
            },
            6, size_t(16) * 1024 * 1024);
    case CellAtXfd1:
        return WriteWorkbook(path, none, [](std::string& out, const std::function<void()>& flush) {
            out += "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>账号</t></is></c><c r=\"XFD1\" s=\"0\"/></row>";
            for (int r = 2; r <= 10001; ++r) {
                AccountRow(out, r, InlineName(r, "张三"));
                FlushWhenLarge(out, flush);
            }
        });
    case CraftedDirectory: {
        // 10,000 rows behind a directory whose first entry claims an extra
        // field of 64 KB that runs past the end of the file.
        if (!WriteWorkbook(path, none, [](std::string& out, const std::function<void()>& flush) {
                for (int r = 1; r <= 10000; ++r) {
                    AccountRow(out, r, InlineName(r, "张三"));
                    FlushWhenLarge(out, flush);
                }
            }))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        std::optional<qf::test::ZipDirectory> directory = qf::test::ReadZipDirectory(file.readAll());
        file.close();
        if (!directory || directory->entries.isEmpty())
            return false;
        directory->entries.prepend(qf::test::WithClaimedExtraField(directory->entries.first(), 0xffff));
        const QByteArray bytes = qf::test::WriteZipDirectory(*directory);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    case LongDeclaration:
    case LongReference: {
        const std::string zeros(size_t(15) * 1024 * 1024, '0');
        const Fill rows = [shape, &zeros](std::string& out, const std::function<void()>& flush) {
            if (shape == LongReference) {
                AccountRow(out, 2, InlineName(2, std::string("&#").append(zeros).append("24352;")));
                flush();
            }
            for (int r = shape == LongReference ? 3 : 2; r <= 10001; ++r) {
                AccountRow(out, r, InlineName(r, "张三"));
                FlushWhenLarge(out, flush);
            }
        };
        if (shape == LongReference)
            return WriteWorkbook(path, none, rows);
        return WriteWorkbook(path, none, rows, 6, 0, [](std::string& out, const std::function<void()>& flush) {
            out += "<?xml version=\"1.0\"";
            for (int i = 0; i < 15; ++i) {
                out += std::string(1024 * 1024, ' ');
                flush();
            }
            out += "?>";
        });
    }
    case LongInlineTexts:
    case LongSharedTexts:
    case ChineseSharedTexts: {
        // Each row's name a text of its own: 2,000 digits (longer than any
        // field), or 450 Chinese characters (short enough for a page to keep,
        // longer than any name).
        const auto text = [shape](Random& random) {
            return shape == ChineseSharedTexts ? random.chinese(450) : random.digits(2000);
        };
        const bool shared = shape != LongInlineTexts;
        return WriteWorkbook(
            path,
            [shared, text](std::string& out, const std::function<void()>& flush) {
                Random random;
                for (int r = 2; shared && r <= 10002; ++r) {
                    out.append("<si><t>").append(text(random)).append("</t></si>");
                    FlushWhenLarge(out, flush);
                }
            },
            [shared, text](std::string& out, const std::function<void()>& flush) {
                Random random;
                for (int r = 2; r <= 10002; ++r) {
                    AccountRow(out, r, shared ? SharedName(r, r - 2) : InlineName(r, text(random)));
                    FlushWhenLarge(out, flush);
                }
            });
    }
    case ChineseTargets:
        return WriteWorkbook(path, none, [](std::string& out, const std::function<void()>& flush) {
            Random random;
            for (int r = 2; r <= 10001; ++r) {
                for (int i = 0; i < 190; ++i)
                    out.append("<?").append(random.chinese(2)).append(" ?>");
                AccountRow(out, r, InlineName(r, "张三"));
                FlushWhenLarge(out, flush);
            }
        });
    case PackedComments:
    case PackedTexts:
        // Runs of one letter broken at random pack about 30 to 1, near the
        // most a sheet part may unpack to from its packed bytes: in 280
        // comments of 1 MB before the rows, or as the names of 1,400 rows
        // (each text as long as a cell's XML may be).
        return WriteWorkbook(path, none, [shape](std::string& out, const std::function<void()>& flush) {
            Random random;
            const auto runs = [&random](size_t bytes) {
                std::string text;
                while (text.size() < bytes) {
                    text += std::string(30 + random.next() % 91, 'x');
                    text += char('a' + random.next() % 26);
                }
                return text;
            };
            for (int comment = 0; shape == PackedComments && comment < 280; ++comment) {
                out.append("<!--").append(runs(1024 * 1024)).append("-->");
                flush();
            }
            for (int r = 2; r <= 10001; ++r) {
                AccountRow(out, r, InlineName(r, shape == PackedTexts && r <= 1401 ? runs(200 * 1024) : "张三"));
                FlushWhenLarge(out, flush);
            }
        });
    case ShapeCount:
        break;
    }
    return false;
}

// Each shape written once for all the roads.
QString ShapeFile(Shape shape)
{
    static QTemporaryDir dir;
    static QString written[ShapeCount];
    if (written[shape].isEmpty() && dir.isValid()) {
        const QString path = dir.filePath(QString::fromLatin1(kShapeNames[shape]) + (shape == SharedXls ? ".xls" : ".xlsx"));
        if (WriteShape(shape, path))
            written[shape] = path;
    }
    return written[shape];
}

enum Road { TransferPage, PayrollStylePage, AgreementPage, DefaultListImport, BranchPayrollRoster, RoadCount };

const char* const kRoadNames[] = {"transfer", "payroll-style", "agreement", "list-import", "branch-roster"};

int ImportThroughBatchPage(const qf::BatchPageRules& rules, const QString& path)
{
    CListModel mainList;
    CListModel searchList;
    qf::ListDocument document;
    qf::BatchPageCore core{rules, document, &mainList, &searchList};
    core.SetupColumns();
    core.SetNoticeHandler([](const QString&) {});
    return core.ImportExcelFile(path);
}

// arg 0: the shape; arg 1: the road. Every page answers with its first
// button whatever it asks, so a run of refusals goes on to the end.
void BM_BoundedShapeThroughEveryRoad(benchmark::State& state)
{
    const auto shape = Shape(state.range(0));
    const auto road = Road(state.range(1));
    state.SetLabel(std::string(kShapeNames[shape]) + " / " + kRoadNames[road]);
    const QString path = ShapeFile(shape);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<CAccountListOfPaymentDlg> agreement;
    std::unique_ptr<CPayrollCreditDlg> listPage;
    std::unique_ptr<CPayrollCreditAccountListDlg> roster;
    if (road == AgreementPage) {
        agreement = std::make_unique<CAccountListOfPaymentDlg>();
        agreement->show();
    } else if (road == DefaultListImport) {
        listPage = std::make_unique<CPayrollCreditDlg>();
    } else if (road == BranchPayrollRoster) {
        roster = std::make_unique<CPayrollCreditAccountListDlg>();
        if (auto* branch = roster->findChild<QRadioButton*>(QStringLiteral("1464")))
            branch->setChecked(true);
    }
    int result = 0;
    qsizetype boxes = 0;
    MeasureImport(state, path, [&] {
        prompt->clear();
        switch (road) {
        case TransferPage:
            result = ImportThroughBatchPage(qf::BatchTransferRules::instance(), path);
            break;
        case PayrollStylePage:
            result = ImportThroughBatchPage(qf::ProxyPayrollRules::instance(), path);
            break;
        case AgreementPage: {
            agreement->Document().Clear();
            prompt->pushFile(path);
            QString count, sum;
            result = agreement->ImportWorkbook(agreement.get(), agreement->m_list, &count, &sum);
            break;
        }
        case DefaultListImport: {
            listPage->Document().Clear();
            prompt->pushFile(path);
            QString count, sum;
            result = qf::ImportExcelToList(&sum, listPage.get(), listPage->RecordList(), 6, &count, {4});
            break;
        }
        case BranchPayrollRoster:
            roster->Document().Clear();
            prompt->pushFile(path);
            if (auto* button = roster->findChild<QPushButton*>(QStringLiteral("1463")))
                button->click();
            break;
        case RoadCount:
            break;
        }
        boxes = prompt->messages().size();
        return true;
    });
    state.counters["result"] = result;
    state.counters["boxes"] = double(boxes);
}
BENCHMARK(BM_BoundedShapeThroughEveryRoad)
    ->ArgsProduct({benchmark::CreateDenseRange(0, ShapeCount - 1, 1), benchmark::CreateDenseRange(0, RoadCount - 1, 1)})
    ->ArgNames({"shape", "road"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
