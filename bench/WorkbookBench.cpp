// Writing and reading back a workbook the size of a full batch: 10,000 rows
// of 11 text columns, the largest list the pages export or import.
#include "BenchSupport.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 11;

qf::WorkbookWriter batchWorkbook()
{
    // Rows and columns are numbered from 1, and every cell text is written with a leading
    // apostrophe.
    qf::WorkbookWriter writer(QStringLiteral("TestSheet"));
    for (int r = 1; r <= kRows; ++r) {
        // For example row 7 gives "'6222020000000000007": eight fixed digits followed by the row
        // number padded to 11 digits.
        writer.setText(r, 1, QStringLiteral("'62220200%1").arg(r, 11, 10, QLatin1Char('0')));
        writer.setText(r, 2, QStringLiteral("'张三丰有限责任公司第%1分公司").arg(r));
        writer.setText(r, 3, QStringLiteral("'%1.50").arg(1000 + r));
        writer.setText(r, 4, QStringLiteral("'5001"));
        writer.setText(r, 5, QStringLiteral("'代发工资奖金补贴"));
        writer.setText(r, 6, QStringLiteral("'%1").arg(r % 2));
        writer.setText(r, 7, QStringLiteral("'102100099996"));
        writer.setText(r, 8, QStringLiteral("'中国某某银行股份有限公司北京分行"));
        writer.setText(r, 9, QStringLiteral("'11010519491231002X"));
        // For example row 12345 gives "'13800132345", because the row is taken modulo 10000 and
        // padded to four digits.
        writer.setText(r, 10, QStringLiteral("'1380013%1").arg(r % 10000, 4, 10, QLatin1Char('0')));
        writer.setText(r, 11, QStringLiteral("'备注%1").arg(r));
    }
    return writer;
}

void BM_WriteWorkbook10kRowsBy11Cells(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString path = dir.filePath(QStringLiteral("batch.xlsx"));
    // Each iteration builds a new writer and saves it over the same path.
    for (auto _ : state) {
        // Filling the cells is part of an export, so it is timed too.
        const qf::WorkbookWriter writer = batchWorkbook();
        if (!writer.save(path).ok)
            state.SkipWithError("save failed");
    }
    state.counters["cells"] = kRows * kColumns;
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(path));
}
BENCHMARK(BM_WriteWorkbook10kRowsBy11Cells)->Unit(benchmark::kMillisecond);

void BM_ReadWorkbook10kRowsBy11Cells(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString path = dir.filePath(QStringLiteral("batch.xlsx"));
    // The workbook is written once, before the loop, so only the reading is timed.
    if (!batchWorkbook().save(path).ok) {
        state.SkipWithError("save failed");
        return;
    }
    qsizetype characters = 0;
    for (auto _ : state) {
        // Open and take every cell of the used range as an import would.
        qf::WorkbookReader reader;
        if (!reader.open(path)) {
            state.SkipWithError("open failed");
            // A break instead of a return, so the counter and floor below are still set.
            break;
        }
        const qf::WorkbookRange range = reader.usedRange();
        characters = 0;
        // The range's last row and last column are inclusive bounds.
        for (int r = range.firstRow; r <= range.lastRow(); ++r)
            for (int c = range.firstColumn; c <= range.lastColumn(); ++c)
                characters += qf::WorkbookImportText(reader.cell(r, c)).value_or(QString()).size();
        benchmark::DoNotOptimize(characters);
    }
    state.counters["characters"] = double(characters);
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(path));
}
BENCHMARK(BM_ReadWorkbook10kRowsBy11Cells)->Unit(benchmark::kMillisecond);

} // namespace
