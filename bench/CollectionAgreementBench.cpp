// The collection-agreement page's files under the progress box: 3,000 text
// rows and 5,000 workbook rows, each exported and imported.
#include "BenchSupport.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"
#include "rosters/CAccountListOfPaymentDlg.h"

#include <QTemporaryDir>
#include <QVector>

#include <benchmark/benchmark.h>

namespace {

// Times the collection-agreement page writing and reading its own files: 3000 rows as text or 5000
// rows as a workbook. Fill puts rows into the page's document. Run writes the file once, then each
// round either exports it again or clears the document and imports it through a scripted file
// prompt. An import counts only if the number of rows taken equals the number written. For i = 5,
// Fill's row is "5", "C5", "客户5", "62220200" followed by "00000000005", then "330105".
void Fill(CAccountListOfPaymentDlg& page, int count)
{
    QVector<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QString::number(i), QStringLiteral("C%1").arg(i), QStringLiteral("客户%1").arg(i),
                     QStringLiteral("62220200%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("外国护照"),
                     QStringLiteral("33010%1").arg(i), QStringLiteral("13800000000"), QStringLiteral("本行")});
    page.Document().Clear();
    page.Document().AppendRead(rows);
}

// One file of the page written, then exported or imported again and again.
void Run(benchmark::State& state, bool workbook, bool import)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const int rows = workbook ? 5000 : 3000;
    const QString path = dir.filePath(workbook ? QStringLiteral("agreements.xlsx") : QStringLiteral("agreements.txt"));
    qf::ScopedScriptedPrompt prompt;
    CAccountListOfPaymentDlg page;
    page.show();
    Fill(page, rows);
    // The same lambda does the untimed first write and each export round, so both write the file
    // the same way.
    const auto exportFile = [&] { return workbook ? page.ExportWorkbook(path) : page.ExportTxt(page.m_list, path, 0); };
    if (!exportFile())
        state.SkipWithError("not written");
    for (auto _ : state) {
        if (import) {
            page.Document().Clear();
            // The path is queued for the page's file prompt: ImportWorkbook takes no path, while
            // ImportTxt is given it directly.
            prompt->pushFile(path);
            QString count, sum;
            const int taken = workbook ? page.ImportWorkbook(&page, page.m_list, &count, &sum)
                                       : page.ImportTxt(page.m_list, path, 3, &count, &sum);
            if (taken != rows)
                state.SkipWithError("not every row was imported");
        } else if (!exportFile()) {
            state.SkipWithError("not written");
        }
        // The scripted prompt is cleared every round, in both import and export, so nothing queued
        // in one round reaches the next.
        prompt->clear();
    }
}

void BM_AgreementTextExport3000(benchmark::State& state) { Run(state, false, false); }
void BM_AgreementTextImport3000(benchmark::State& state) { Run(state, false, true); }
void BM_AgreementWorkbookExport5000(benchmark::State& state) { Run(state, true, false); }
void BM_AgreementWorkbookImport5000(benchmark::State& state) { Run(state, true, true); }

} // namespace

BENCHMARK(BM_AgreementTextExport3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgreementTextImport3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgreementWorkbookExport5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgreementWorkbookImport5000)->Unit(benchmark::kMillisecond);
