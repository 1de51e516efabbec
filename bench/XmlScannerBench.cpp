// The workbook's sheet scanner against expat, which it stands in for, on the
// same bytes fed the same way (64 KB at a time, as a package unpacks them),
// with handlers that only count what they are given:
// - a generated sheet of 100,000 rows of eleven cells (shared strings,
//   numbers, an inline string, a formula), about 25 MB of XML;
// - a declaration and a character reference each running to 15 MB, which
//   once cost the scanner seconds (arg 1 and 2).
#include "BenchSupport.h"
#include "platform/WorkbookXmlScanner.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using qf::workbook_detail::XmlScanner;

// The enumerators are also the benchmark's first argument and the indexes into kShapeNames, so the
// two lists must stay in the same order.
enum Shape { GeneratedSheet, LongDeclaration, LongReference };

const char* const kShapeNames[] = {"sheet", "15 MB declaration", "15 MB reference"};

std::string Document(Shape shape)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const std::string head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const std::string tail = "</sheetData></worksheet>";
    // 15 MiB, the length of the long run in the two pathological shapes.
    const size_t kLong = size_t(15) * 1024 * 1024;
    switch (shape) {
    case GeneratedSheet: {
        std::string xml = declaration + head;
        // One row's markup, numbers included, stays well under 1024 bytes; snprintf would cut a
        // longer row short.
        char row[1024];
        for (int r = 1; r <= 100000; ++r) {
            // For example row 3 gives shared strings 6 and 7 in A3 and B3, "3.03" in C3, 1 in F3,
            // inline text "收款人&amp;3", the formula C3*2 with value 6, and 10 in K3.
            std::snprintf(row, sizeof row,
                          "<row r=\"%d\" spans=\"1:11\"><c r=\"A%d\" t=\"s\"><v>%d</v></c><c r=\"B%d\" t=\"s\"><v>%d</v></c>"
                          "<c r=\"C%d\" s=\"1\"><v>%d.%02d</v></c><c r=\"D%d\"><v>5001</v></c>"
                          "<c r=\"E%d\" t=\"s\"><v>1</v></c><c r=\"F%d\"><v>%d</v></c><c r=\"G%d\" t=\"s\"><v>2</v></c>"
                          "<c r=\"H%d\" t=\"inlineStr\"><is><t>收款人&amp;%d</t></is></c>"
                          "<c r=\"I%d\" t=\"s\"><v>3</v></c><c r=\"J%d\"><f>C%d*2</f><v>%d</v></c>"
                          "<c r=\"K%d\" t=\"s\"><v>%d</v></c></row>",
                          r, r, 2 * r, r, 2 * r + 1, r, r % 100000, r % 100, r, r, r, r % 2, r, r, r, r, r, r, 2 * r, r,
                          r + 7);
            xml += row;
        }
        return xml + tail;
    }
    case LongDeclaration:
        // 15 MiB of spaces inside the XML declaration, followed by an empty sheet.
        return "<?xml version=\"1.0\"" + std::string(kLong, ' ') + "?>" + head + tail;
    case LongReference:
        // A decimal character reference whose digits are 15 MiB of leading zeros followed by 65.
        return declaration + head + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&#" + std::string(kLong, '0')
            + "65;</t></is></c></row>" + tail;
    }
    // Reached only for a value outside the enum, and yields an empty document.
    return {};
}

struct Counts {
    size_t starts = 0;
    size_t ends = 0;
    size_t text = 0;
};

void CountStart(void* user, const char*, const char**)
{
    ++static_cast<Counts*>(user)->starts;
}

void CountEnd(void* user, const char*)
{
    ++static_cast<Counts*>(user)->ends;
}

// The total is a sum of lengths, so it does not depend on how a parser splits text across calls.
void CountText(void* user, const char*, int length)
{
    static_cast<Counts*>(user)->text += size_t(length);
}

constexpr size_t kChunk = 64 * 1024;

bool Scan(const std::string& xml, Counts& counts)
{
    XmlScanner scanner(&counts, &CountStart, &CountEnd, &CountText);
    // For a 150,000-byte document the calls are at 0 and 65,536 with 65,536 bytes each, then at
    // 131,072 with 18,928 bytes and last set. When the size is an exact multiple of the chunk, the
    // final full chunk already carries last. An empty document makes a single call with size 0.
    for (size_t at = 0;; at += kChunk) {
        const size_t size = at < xml.size() ? std::min(kChunk, xml.size() - at) : 0;
        const bool last = at + size >= xml.size();
        if (scanner.feed(xml.data() + std::min(at, xml.size()), size, last) != XmlScanner::Result::Ok)
            return false;
        if (last)
            return true;
    }
}

bool Expat(const std::string& xml, Counts& counts)
{
    // The unique_ptr frees the parser on every return path, including the early failure.
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                            &XML_ParserFree);
    XML_SetUserData(parser.get(), &counts);
    XML_SetElementHandler(parser.get(), &CountStart, &CountEnd);
    XML_SetCharacterDataHandler(parser.get(), &CountText);
    for (size_t at = 0;; at += kChunk) {
        const size_t size = at < xml.size() ? std::min(kChunk, xml.size() - at) : 0;
        const bool last = at + size >= xml.size();
        // The int cast cannot overflow, since a chunk is at most 64 KiB.
        if (XML_Parse(parser.get(), xml.data() + std::min(at, xml.size()), int(size), last) != XML_STATUS_OK)
            return false;
        if (last)
            return true;
    }
}

// arg 0: the shape; arg 1: 0 the scanner, 1 expat.
void BM_ReadSheetXml(benchmark::State& state)
{
    // The shape argument selects the generator and the label; only 0 to 2 are registered.
    const auto shape = Shape(state.range(0));
    const bool expat = state.range(1) == 1;
    state.SetLabel(std::string(kShapeNames[shape]) + (expat ? " / expat" : " / scanner"));
    // The document is built outside the loop, so only reading is timed.
    const std::string xml = Document(shape);
    Counts counts;
    for (auto _ : state) {
        // Counts are reset each pass, so the counters report a single pass over the document.
        counts = Counts();
        if (!(expat ? Expat(xml, counts) : Scan(xml, counts))) {
            state.SkipWithError("the document was not read");
            // Returning here leaves the throughput and the counters unset for a failed run.
            return;
        }
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
    state.counters["xml_mb"] = double(xml.size()) / (1024.0 * 1024.0);
    state.counters["elements"] = double(counts.starts);
    // fromRawData wraps the string's bytes without copying them.
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(QByteArray::fromRawData(xml.data(), qsizetype(xml.size()))));
}
// The product registers six runs: each of the three shapes with the scanner (0) and with expat
// (1).
BENCHMARK(BM_ReadSheetXml)
    ->ArgsProduct({{GeneratedSheet, LongDeclaration, LongReference}, {0, 1}})
    ->ArgNames({"shape", "expat"})
    ->Unit(benchmark::kMillisecond);

} // namespace
