// The payroll roster at its import limit: 10,000 rows opened with the entry
// checks on (打开名册), and saved back (保存名册).
#include "BenchSupport.h"

#include "framework/CListControl.h"
#include "framework/CardBin.h"
#include "platform/ScriptedPrompt.h"
#include "rosters/CPayrollCreditAccountListDlg.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;

// Builds a 14-character stem, "32" then n padded to 12 digits (n = 7 gives "32000000000007"), and
// tries the last digits 0 to 9 in turn. It returns the first of them that IsAccount15 accepts, or
// an empty string if it accepts none.
QString Account15(int n)
{
    const QString stem = QStringLiteral("32%1").arg(n, 12, 10, QLatin1Char('0'));
    for (int d = 0; d <= 9; ++d)
        if (qf::IsAccount15(stem + QString::number(d)))
            return stem + QString::number(d);
    return QString();
}

// Writes kRows CRLF-ended lines, each a pipe-separated account, name, amount and the fixed 5017.
// For i = 0 the amount is "1.50".
QString Roster()
{
    QString text;
    for (int i = 0; i < kRows; ++i)
        text += QStringLiteral("|%1|职工%2|%3.50|5017|\r\n").arg(Account15(i)).arg(i).arg(i + 1);
    return text;
}

void BM_OpenPayrollRoster(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString path = qf::bench::WriteGbkFile(dir.filePath(QStringLiteral("payroll.txt")), Roster());
    qf::ScopedScriptedPrompt prompt;
    CPayrollCreditAccountListDlg page;
    for (auto _ : state) {
        // A file path is queued before each open, so the file the opening asks for is answered
        // with this roster on every pass.
        prompt->pushFile(path);
        page.OnOpenRoster();
    }
    // Checked once after the loop: the list must hold exactly kRows rows and the page must report
    // the roster as loaded whole.
    if (page.m_list->GetItemCount() != kRows || !page.LoadedWhole())
        state.SkipWithError("the roster was not read whole");
}
BENCHMARK(BM_OpenPayrollRoster)->Unit(benchmark::kMillisecond);

void BM_SavePayrollRoster(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString path = qf::bench::WriteGbkFile(dir.filePath(QStringLiteral("payroll.txt")), Roster());
    qf::ScopedScriptedPrompt prompt;
    CPayrollCreditAccountListDlg page;
    prompt->pushFile(path);
    // The roster is opened once before the loop, so only saving is timed.
    page.OnOpenRoster();
    for (auto _ : state)
        page.OnSaveRoster();
    // After the saves the page must no longer report itself modified.
    if (page.Modified())
        state.SkipWithError("the roster was not saved");
}
BENCHMARK(BM_SavePayrollRoster)->Unit(benchmark::kMillisecond);

} // namespace
