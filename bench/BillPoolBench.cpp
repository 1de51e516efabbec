// The bill-pool batch file of 10,000 bills read and written with and
// without the progress box, wired as the page wires it.
#include "BenchSupport.h"
#include "bills/BillPoolRules.h"
#include "framework/CListControl.h"
#include "framework/CProgressDlg.h"
#include "framework/ProgressRun.h"
#include "platform/AnsiCodec.h"
#include "platform/ManualResetEvent.h"
#include "platform/ScriptedPrompt.h"
#include "vuvuv/BatchPageCore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times a GBK batch file of kBills bills being imported into and exported from qf::BatchPageCore,
// once with no progress callbacks and once with them sent to a ProgressRun over a CProgressDlg.
// Fixture makes the temporary folder, writes the file and sets up the core's columns. Import reads
// the same file again each round. Export imports once untimed, writes the committed rows each
// round, and checks the output's size against the input's.
constexpr int kBills = 10000;

QString WriteBatchFile(const QTemporaryDir& dir)
{
    QString text;
    // Each arg fills the lowest placeholder left. For i = 7 this gives %2 = 2, %3 = "000007" and
    // an amount of "8.07" (%4 = 7 % 100000 + 1, %5 = "07"). Every line ends in CRLF.
    for (int i = 1; i <= kBills; ++i)
        text += QStringLiteral("%1|%2|出票人%1|6222000011%3|澜屿银行城南支行|301000000011|%4.%5|20240301|20240901|||"
                               "301000000022|澜屿银行总行|301000000033|澜屿银行城北支行|城北路1号|收款人%1|"
                               "6222000033334444|东岭银行|302000000011|YC%1\r\n")
                    .arg(i)
                    .arg(i % 2 + 1)
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .arg(i % 100000 + 1)
                    .arg(i % 100, 2, 10, QLatin1Char('0'));
    return qf::bench::WriteGbkFile(dir.filePath(QStringLiteral("bills.txt")), text);
}

struct Fixture {
    // Members are built in declaration order, so list and document exist before core takes them,
    // and box and cancel exist before run. Moving any of those declarations below core or run
    // would hand it unbuilt objects.
    explicit Fixture(bool withBox) : core(qf::BillPoolRules::instance(), document, &list, nullptr), run(box, cancel)
    {
        // The program exits here if the folder could not be made, before any file is written into
        // it.
        qf::bench::RequireFolder(dir);
        path = WriteBatchFile(dir);
        core.SetupColumns();
        // Without the box, no callbacks are set, so the core imports and exports with no progress
        // display.
        if (withBox) {
            core.SetProgressStart([this](bool exporting) {
                run.Begin(exporting ? QStringLiteral("正在导出批量出票文件信息请耐心等待")
                                    : QStringLiteral("正在导入批量出票信息请耐心等待"));
            });
            // The core gets back whatever run.Step returns for each step.
            core.SetProgress([this](qint64 done, qint64 total) { return run.Step(done, total); });
            core.SetProgressEnd([this] { run.Close(); });
        }
    }
    QTemporaryDir dir;
    QString path;
    qf::ScopedScriptedPrompt prompt;
    CListModel list;
    qf::ListDocument document;
    qf::BatchPageCore core;
    CProgressDlg box;
    qf::ManualResetEvent cancel;
    ProgressRun run;
};

void Import(benchmark::State& state, bool withBox)
{
    Fixture f(withBox);
    for (auto _ : state) {
        if (f.core.ImportTxt(f.path) != kBills)
            state.SkipWithError("not every bill was imported");
        // The scripted prompt is cleared after each round, so nothing one import leaves in it
        // reaches the next.
        f.prompt->clear();
    }
}

void Export(benchmark::State& state, bool withBox)
{
    Fixture f(withBox);
    if (f.core.ImportTxt(f.path) != kBills)
        state.SkipWithError("not every bill was imported");
    // The rows are taken once, outside the loop, so each round times only ExportTxt.
    const QList<QStringList> rows = f.core.CommittedRows();
    const QString out = f.dir.filePath(QStringLiteral("out.txt"));
    for (auto _ : state) {
        if (f.core.ExportTxt(rows, out, false) != 1)
            state.SkipWithError("the file was not written");
    }
    // The output must match the GBK input in size, or the run is marked as failed.
    if (QFile(out).size() != QFile(f.path).size())
        state.SkipWithError("the file written is not the file read");
}

void BM_BillPoolImportWithoutBox(benchmark::State& state) { Import(state, false); }
void BM_BillPoolImportWithBox(benchmark::State& state) { Import(state, true); }
void BM_BillPoolExportWithoutBox(benchmark::State& state) { Export(state, false); }
void BM_BillPoolExportWithBox(benchmark::State& state) { Export(state, true); }

} // namespace

BENCHMARK(BM_BillPoolImportWithoutBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillPoolImportWithBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillPoolExportWithoutBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillPoolExportWithBox)->Unit(benchmark::kMillisecond);
