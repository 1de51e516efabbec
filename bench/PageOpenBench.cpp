// Opening the pages with the most controls, as the business view does: the
// page made, shown at a usual and at the least window and laid out until
// nothing is left pending, then closed. The first opening in the process
// (fonts and styles still cold) is given beside the median of the rest, with
// the labels' text layouts counted as the toolkit shapes them.
#include "BenchSupport.h"

#include "bills/CBatchTicketDlg.h"
#include "counter/CGMAddAccountDlg.h"
#include "counter/CGMAddAllAccountDlg.h"
#include "counter/CGMKuaHangProxyPayrollDlg.h"
#include "platform/ScriptedPrompt.h"
#include "vuvuv/CBatchTansforKuahangDlg.h"
#include "vuvuv/CBatchTransforDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// Makes, shows at `size` and lays out one page; returns the milliseconds.
double OpenOnce(const std::function<QWidget*()>& make, QSize size)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QWidget> page(make());
    page->resize(size);
    page->show();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(page->children().size());
    page->hide();
    return ms;
}

void OpenPage(benchmark::State& state, const std::function<QWidget*()>& make, double& firstMs)
{
    qf::ScopedScriptedPrompt prompt;
    const QSize size = state.range(0) == 0 ? QSize(1366, 700) : QSize(800, 530);
    // The page's first opening in the process (the first of all pays for
    // the fonts and the style too), kept for every run the library makes.
    if (firstMs < 0)
        firstMs = OpenOnce(make, size);
    state.counters["first_ms"] = firstMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        OpenOnce(make, size);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    state.SetLabel(state.range(0) == 0 ? "1366x700" : "800x530");
}

#define QF_PAGE_BENCH(name, Page)                                                                                   \
    void BM_OpenPage_##name(benchmark::State& state)                                                               \
    {                                                                                                              \
        static double firstMs = -1;                                                                                \
        OpenPage(state, [] { return static_cast<QWidget*>(new Page); }, firstMs);                                  \
    }                                                                                                              \
    BENCHMARK(BM_OpenPage_##name)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3)

QF_PAGE_BENCH(AddAllAccount, CGMAddAllAccountDlg);
QF_PAGE_BENCH(AddAccount, CGMAddAccountDlg);
QF_PAGE_BENCH(IntraBankTransfer, CBatchTransforDlg);
QF_PAGE_BENCH(InterBankTransfer, CBatchTansforKuahangDlg);
QF_PAGE_BENCH(BillIssue, CBatchTicketDlg);
QF_PAGE_BENCH(CounterInterBankPayroll, CGMKuaHangProxyPayrollDlg);

} // namespace
