// A full intra-bank transfer batch: 10,000 records imported from the bank's
// text file (checked and totalled), saved as text and as a workbook, and the
// workbook read back.
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"
#include "vuvuv/BatchPageCore.h"
#include "vuvuv/BatchTransferRules.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 10000;

QString WriteBatchFile(const QTemporaryDir& dir)
{
    QString text = qf::BatchTransferRules::instance().Table().txtHeader + QLatin1String("\r\n");
    for (int i = 1; i <= kRecords; ++i) {
        text += QStringLiteral("62220200%1|某某科技有限公司第%2分公司|%3.%4|5001|工资|%5\r\n")
                    .arg(i, 11, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i % 100000 + 1)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(i % 2);
    }
    const QString path = dir.filePath(QStringLiteral("batch.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(qf::AnsiCodec::encode(text)) < 0)
        return QString();
    return path;
}

// The page without widgets, its prompts answered by a script.
struct Page {
    CListModel mainList;
    CListModel searchList;
    qf::BatchPageCore core{qf::BatchTransferRules::instance(), &mainList, &searchList};
    qf::ScopedScriptedPrompt prompt;

    Page() { core.SetupColumns(); }
};

void BM_ImportTxt(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteBatchFile(dir);
    Page page;
    for (auto _ : state) {
        if (page.core.ImportTxt(path) != kRecords)
            state.SkipWithError("import failed");
        page.prompt->clear();
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_ImportTxt)->Unit(benchmark::kMillisecond);

void BM_SaveTxt(benchmark::State& state)
{
    QTemporaryDir dir;
    Page page;
    page.core.ImportTxt(WriteBatchFile(dir));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    for (auto _ : state) {
        // The rows are read back from the list as a save does.
        if (!page.core.ExportTxt(page.core.VisibleRows(), out, false))
            state.SkipWithError("save failed");
        page.prompt->clear();
    }
}
BENCHMARK(BM_SaveTxt)->Unit(benchmark::kMillisecond);

void BM_SaveWorkbook(benchmark::State& state)
{
    QTemporaryDir dir;
    Page page;
    page.core.ImportTxt(WriteBatchFile(dir));
    const QString out = dir.filePath(QStringLiteral("out.xlsx"));
    for (auto _ : state) {
        if (!page.core.ExportExcelFile(out))
            state.SkipWithError("save failed");
        page.prompt->clear();
    }
}
BENCHMARK(BM_SaveWorkbook)->Unit(benchmark::kMillisecond);

void BM_ReadWorkbook(benchmark::State& state)
{
    QTemporaryDir dir;
    Page page;
    page.core.ImportTxt(WriteBatchFile(dir));
    const QString book = dir.filePath(QStringLiteral("book.xlsx"));
    if (!page.core.ExportExcelFile(book)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        page.mainList.DeleteAllItems();
        page.core.ClearTotals();
        if (page.core.ImportExcelFile(book) != kRecords)
            state.SkipWithError("import failed");
        page.prompt->clear();
    }
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond);

} // namespace
