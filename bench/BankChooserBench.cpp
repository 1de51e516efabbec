// The bank-number chooser over a national table of 150,000 rows: show-all,
// a name search, and a search within results, each from the button press
// until the list has been laid out and painted.
#include "BenchSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/OwnerDataList.h"
#include "refdata/TableLoader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kRows = 150000;

// A program folder whose system/roleid.txt holds the generated table (every
// row of the chooser's kind "0", so that show-all lists all 150,000 rows),
// the table loaded, and one chooser shown; made once for the program's
// benchmarks and released before the application goes.
struct Setup {
    Setup()
    {
        qf::bench::RequireFolder(dir);
        QDir(dir.path()).mkpath(QStringLiteral("system"));
        QString text;
        text.reserve(kRows * 60);
        static const char* const cities[] = {"北京", "上海", "广州", "杭州", "成都", "西安"};
        for (int row = 0; row < kRows; ++row) {
            const QString number = QString::number(100000000000LL + row * 5LL);
            text += QStringLiteral("0|") + number + QLatin1Char('|')
                + QStringLiteral("澜屿银行%1分行第%2支行").arg(QString::fromUtf8(cities[row % 6])).arg(row)
                + QLatin1Char('|') + number + QStringLiteral("\r\n");
        }
        QFile file(dir.path() + QStringLiteral("/system/roleid.txt"));
        if (!file.open(QIODevice::WriteOnly) || file.write(qf::AnsiCodec::encode(text)) < 0)
            std::abort();
        file.close();
        floorMs = qf::bench::PageCacheReadMs(file.fileName());
        qf::SetAppDirectory(dir.path());
        qf::RefTableLoader::instance().setPreWaitMs(0);
        qf::RefTableLoader::instance().loadTable(qf::RefTable::Banks);
        g_bankKindFilter = QStringLiteral("0");
        chooser = std::make_unique<CBankChooseDlg>();
        chooser->show();
        QApplication::processEvents();
    }

    static Setup& instance()
    {
        static std::unique_ptr<Setup> setup;
        if (!setup) {
            setup = std::make_unique<Setup>();
            qf::bench::ReleaseBeforeExit([] { setup.reset(); });
        }
        return *setup;
    }

    void press(const char* id, const QString& name)
    {
        chooser->findChild<QLineEdit*>(QStringLiteral("1424"))->setText(name);
        chooser->findChild<QPushButton*>(QLatin1String(id))->click();
        // Lay out and paint what the list shows.
        chooser->findChild<qf::OwnerDataList*>(QStringLiteral("1411"))->viewport()->repaint();
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<CBankChooseDlg> chooser;
    double floorMs = 0; // the table file read from the page cache
};

void BM_ShowAll(benchmark::State& state)
{
    Setup& setup = Setup::instance();
    for (auto _ : state)
        setup.press("1412", QString());
    if (g_bankResults.size() != kRows)
        state.SkipWithError("show-all did not list every row");
    state.counters["rows"] = static_cast<double>(g_bankResults.size());
    qf::bench::SetFloor(state, setup.floorMs);
}
BENCHMARK(BM_ShowAll)->Unit(benchmark::kMillisecond);

void BM_NameSearch(benchmark::State& state)
{
    Setup& setup = Setup::instance();
    for (auto _ : state)
        setup.press("1420", QStringLiteral("杭州分行第1"));
    state.counters["rows"] = static_cast<double>(g_bankResults.size());
    qf::bench::SetFloor(state, setup.floorMs);
}
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond);

void BM_SearchInResults(benchmark::State& state)
{
    Setup& setup = Setup::instance();
    for (auto _ : state) {
        state.PauseTiming();
        setup.press("1412", QString());
        state.ResumeTiming();
        setup.press("1410", QStringLiteral("支行"));
    }
    state.counters["rows"] = static_cast<double>(g_bankResults.size());
    qf::bench::SetFloor(state, setup.floorMs);
}
BENCHMARK(BM_SearchInResults)->Unit(benchmark::kMillisecond);

} // namespace
