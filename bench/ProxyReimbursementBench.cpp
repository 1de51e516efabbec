// The direct-debit text import of 5,000 records, with and without the
// progress box: the box handles its events only when the percentage changes
// or 50 ms have passed, so it should cost the import next to nothing.
#include "BenchSupport.h"
#include "framework/CListControl.h"
#include "framework/CProgressDlg.h"
#include "framework/ProgressRun.h"
#include "platform/AnsiCodec.h"
#include "platform/ManualResetEvent.h"
#include "platform/ScriptedPrompt.h"
#include "vuvuv/BatchPageCore.h"
#include "vuvuv/ProxyReimbursementRules.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRecords = 5000;

// Writes the rules table's text header as the first line, then kRecords records. For i = 1234 the
// record is "XY1234|C1234|6222020000000001234|客户1234|||235.34|1": the account is 62220200 followed
// by i padded to 11 digits, and the amount is i % 1000 + 1, then i % 100 padded to two digits.
QString WriteBatchFile(const QTemporaryDir& dir)
{
    QString text = qf::ProxyReimbursementRules::instance().Table().txtHeader + QLatin1String("\r\n");
    for (int i = 1; i <= kRecords; ++i)
        text += QStringLiteral("XY%1|C%1|62220200%2|客户%1|||%3.%4|1\r\n")
                    .arg(i)
                    .arg(i, 11, 10, QLatin1Char('0'))
                    .arg(i % 1000 + 1)
                    .arg(i % 100, 2, 10, QLatin1Char('0'));
    return qf::bench::WriteGbkFile(dir.filePath(QStringLiteral("debit.txt")), text);
}

void Import(benchmark::State& state, bool withBox)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString path = WriteBatchFile(dir);
    qf::ScopedScriptedPrompt prompt;
    CListModel list;
    qf::ListDocument document;
    qf::BatchPageCore core(qf::ProxyReimbursementRules::instance(), document, &list, nullptr);
    // The columns are set up once, before any import fills the list.
    core.SetupColumns();
    CProgressDlg box;
    qf::ManualResetEvent cancel;
    ProgressRun run(box, cancel);
    if (withBox) {
        // The two benchmarks differ only in these callbacks. Without them the core is given no
        // progress hooks, but Begin and Finish still run around each import in both cases.
        core.SetProgress([&run](qint64 done, qint64 total) { return run.Step(done, total); });
        core.SetProgressEnd([&run] { run.Close(); });
    }
    for (auto _ : state) {
        run.Begin(QStringLiteral("正在导入批量代扣信息请耐心等待"));
        const int rows = core.ImportTxt(path);
        run.Finish();
        // The import must return exactly kRecords rows. Any other count marks the run as failed
        // rather than timing a partial import.
        if (rows != kRecords)
            state.SkipWithError("not every record was imported");
        // The scripted prompt is emptied after each import, so nothing one pass leaves in it
        // carries into the next.
        prompt->clear();
    }
}

void BM_DirectDebitImportWithoutBox(benchmark::State& state) { Import(state, false); }
void BM_DirectDebitImportWithBox(benchmark::State& state) { Import(state, true); }

} // namespace

BENCHMARK(BM_DirectDebitImportWithoutBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectDebitImportWithBox)->Unit(benchmark::kMillisecond);
