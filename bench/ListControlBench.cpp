// A full batch list: 10,000 rows of 7 columns added one at a time through
// the list's document, as pages add them, then the column sum shown under
// the list.
#include "framework/CListControl.h"
#include "framework/ListDocument.h"
#include "framework/ListHelpers.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Appends 10,000 rows one call at a time, each row a fresh list of seven strings. For r = 7 the
// row is "8", "6222020200000000007" (r padded to nine digits), a name ending in 7, the amount
// "1007.07" (1000 + r, then r % 100 padded to two digits), and three fixed values.
void fill(CListControl& list)
{
    qf::ListDocument document;
    // The document is bound to the list's model before any append, and it lives only until fill
    // returns.
    document.SetLists(list.Model());
    for (int r = 0; r < 10000; ++r) {
        document.AppendNew({{QString::number(r + 1), QStringLiteral("6222020200%1").arg(r, 9, 10, QLatin1Char('0')),
                             QStringLiteral("张三丰%1").arg(r),
                             QStringLiteral("%1.%2").arg(1000 + r).arg(r % 100, 2, 10, QLatin1Char('0')),
                             QStringLiteral("5001"), QStringLiteral("工资"), QStringLiteral("1")}});
    }
}

CListControl* makeList()
{
    // Returned as a raw pointer, and both callers hold it in a unique_ptr.
    auto* list = new CListControl;
    for (int c = 0; c < 7; ++c)
        list->InsertColumn(c, QStringLiteral("列%1").arg(c));
    list->resize(800, 600);
    list->show();
    return list;
}

void BM_FillList(benchmark::State& state)
{
    // A new list on each iteration, so rows never pile up from one pass to the next, and the event
    // processing after the fill is timed with it.
    for (auto _ : state) {
        std::unique_ptr<CListControl> list(makeList());
        fill(*list);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond);

void BM_SumColumn(benchmark::State& state)
{
    // Building and filling the list are set up once outside the loop, so only the summing is
    // timed.
    std::unique_ptr<CListControl> list(makeList());
    fill(*list);
    QString sum, count;
    for (auto _ : state) {
        // Column 3 holds the amounts, and sum and count are overwritten on each pass.
        qf::SumListColumn(&sum, list.get(), 3, &count);
        benchmark::DoNotOptimize(sum.constData());
    }
}
BENCHMARK(BM_SumColumn)->Unit(benchmark::kMillisecond);

} // namespace
