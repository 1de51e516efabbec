// A workbook far beyond what a page takes: 420,000 rows (about 10 MB packed),
// every account and name a shared string of its own, imported through the
// intra-bank transfer page's 打开Excel, which takes 10,000 records. Reports
// the time and the peak resident memory of the import alone.
#include "BenchSupport.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"
#include "vuvuv/BatchPageCore.h"
#include "vuvuv/BatchTransferRules.h"

#include "framework/CListControl.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int kRows = 420000;

bool AddPart(zipFile zip, const char* name, const std::string& text)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6) != ZIP_OK)
        return false;
    const bool written = zipWriteInFileInZip(zip, text.data(), unsigned(text.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

// Streams a part in pieces, so the generator itself stays small.
template <typename Fill>
bool AddStreamedPart(zipFile zip, const char* name, Fill fill)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6) != ZIP_OK)
        return false;
    bool written = true;
    std::string piece;
    auto flush = [&] {
        written = written && zipWriteInFileInZip(zip, piece.data(), unsigned(piece.size())) == ZIP_OK;
        piece.clear();
    };
    fill(piece, flush);
    flush();
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

// Sheet: a heading row, then account (shared), name (shared), amount
// (number), no code, purpose (shared), payee type (shared) in each row.
bool WriteLargeWorkbook(const QString& path)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = AddPart(zip, "[Content_Types].xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                      "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                      "</Types>");
    ok = ok && AddPart(zip, "_rels/.rels",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                       "</Relationships>");
    ok = ok && AddPart(zip, "xl/workbook.xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<sheets><sheet name=\"TestSheet\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    ok = ok && AddPart(zip, "xl/_rels/workbook.xml.rels",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                       "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                       "</Relationships>");
    // Strings 0 to 2: the heading, the purpose, the payee type; then an
    // account and a name for each row.
    ok = ok && AddStreamedPart(zip, "xl/sharedStrings.xml", [](std::string& out, auto flush) {
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
               "<si><t>收款人账号</t></si><si><t>工资</t></si><si><t>0</t></si>";
        char line[160];
        for (int r = 1; r <= kRows; ++r) {
            std::snprintf(line, sizeof line, "<si><t>62220200%011d</t></si><si><t>收款人%d</t></si>", r, r);
            out += line;
            if (out.size() > 1 << 20)
                flush();
        }
        out += "</sst>";
    });
    ok = ok && AddStreamedPart(zip, "xl/worksheets/sheet1.xml", [](std::string& out, auto flush) {
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
               "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
        char line[320];
        for (int r = 1; r <= kRows; ++r) {
            const int row = r + 1;
            std::snprintf(line, sizeof line,
                          "<row r=\"%d\"><c r=\"A%d\" t=\"s\"><v>%d</v></c><c r=\"B%d\" t=\"s\"><v>%d</v></c>"
                          "<c r=\"C%d\"><v>%d.%02d</v></c><c r=\"E%d\" t=\"s\"><v>1</v></c><c r=\"F%d\" t=\"s\"><v>2</v></c></row>",
                          row, row, 1 + 2 * r, row, 2 + 2 * r, row, r % 100000 + 1, r % 100, row, row);
            out += line;
            if (out.size() > 1 << 20)
                flush();
        }
        out += "</sheetData></worksheet>";
    });
    return zipClose(zip, nullptr) == ZIP_OK && ok;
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

void BM_ImportLargeWorkbookThroughTransferPage(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    if (!WriteLargeWorkbook(path)) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    double peak = 0;
    double baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeakResident();
        baseline = PeakResidentMb();
        state.ResumeTiming();
        {
            CListModel mainList;
            CListModel searchList;
            qf::ListDocument document;
            qf::BatchPageCore core{qf::BatchTransferRules::instance(), document, &mainList, &searchList};
            qf::ScopedScriptedPrompt prompt;
            core.SetupColumns();
            core.SetNoticeHandler([](const QString&) {});
            if (core.ImportExcelFile(path) != 10000)
                state.SkipWithError("the page did not take 10,000 records");
        }
        peak = std::max(peak, PeakResidentMb());
    }
    state.counters["file_mb"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["rows"] = kRows;
    state.counters["peak_rss_mb"] = peak;
    state.counters["baseline_rss_mb"] = baseline;
}
BENCHMARK(BM_ImportLargeWorkbookThroughTransferPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
