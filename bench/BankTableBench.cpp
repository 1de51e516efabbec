// The national bank-number table has well over 100,000 rows: its load on the
// loader thread and the look-ups that every keyed or imported inter-bank
// record makes, on a generated 150,000-row GBK table.
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "refdata/BankTableLookups.h"
#include "refdata/TableLoader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace {

constexpr int kRows = 150000;
constexpr int kLookups = 10000;

QString bankNo(int row)
{
    return QStringLiteral("%1").arg(100000000000LL + row * 7919LL % 900000000000LL, 12, 10, QLatin1Char('0'));
}

QString bankName(int row)
{
    static const QStringList cities = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
                                       QStringLiteral("杭州"), QStringLiteral("成都"), QStringLiteral("西安")};
    return QStringLiteral("澜屿银行股份有限公司%1分行第%2支行").arg(cities[row % cities.size()]).arg(row);
}

// Every fifth row is kind "1" (keyed by name), the rest kind "0".
QString kind(int row)
{
    return row % 5 == 0 ? QStringLiteral("1") : QStringLiteral("0");
}

// A program folder whose system/roleid.txt holds the generated table.
class GeneratedTable {
public:
    GeneratedTable()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("system"));
        QString text;
        text.reserve(kRows * 64);
        for (int row = 0; row < kRows; ++row)
            text += kind(row) + QLatin1Char('|') + bankNo(row) + QLatin1Char('|') + bankName(row) + QLatin1Char('|')
                + bankNo(row - row % 50) + QStringLiteral("\r\n");
        QFile file(m_dir.path() + QStringLiteral("/system/roleid.txt"));
        if (!file.open(QIODevice::WriteOnly) || file.write(qf::AnsiCodec::encode(text)) < 0)
            std::abort();
        qf::SetAppDirectory(m_dir.path());
        qf::RefTableLoader::instance().setPreWaitMs(0);
    }

    static GeneratedTable& instance()
    {
        static GeneratedTable table;
        return table;
    }

private:
    QTemporaryDir m_dir;
};

void loadTable(benchmark::State& state, qf::RefTable table)
{
    GeneratedTable::instance();
    qsizetype records = 0;
    for (auto _ : state) {
        qf::RefTableLoader::instance().loadTable(table);
        records = table == qf::RefTable::Banks ? BankTable().size() : OwnBankTable().size();
    }
    if (records != kRows)
        state.SkipWithError("not every row was loaded");
    state.counters["records"] = static_cast<double>(records);
}

void BM_LoadBankTable(benchmark::State& state)
{
    loadTable(state, qf::RefTable::Banks);
}
BENCHMARK(BM_LoadBankTable)->Unit(benchmark::kMillisecond);

void BM_LoadOwnBankTable(benchmark::State& state)
{
    loadTable(state, qf::RefTable::OwnBanks);
}
BENCHMARK(BM_LoadOwnBankTable)->Unit(benchmark::kMillisecond);

// 10,000 look-ups per iteration; the per-look-up time is the "us_per_lookup" counter.
void lookups(benchmark::State& state, int mode, bool ofKind)
{
    GeneratedTable::instance();
    qf::RefTableLoader::instance().loadTable(qf::RefTable::Banks);
    std::mt19937 random(101);
    QStringList keys;
    QStringList kinds;
    for (int i = 0; i < kLookups; ++i) {
        const int row = static_cast<int>(random() % kRows);
        keys << (mode == 0 ? bankNo(row) : bankName(row));
        kinds << kind(row);
    }
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < kLookups; ++i) {
            const auto record = ofKind ? qf::BankTableLookups::FindBankRecordOfKind(keys[i], kinds[i], mode)
                                       : qf::BankTableLookups::FindBankRecord(keys[i], mode);
            found += record ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    if (found != kLookups)
        state.SkipWithError("a look-up missed");
    state.SetItemsProcessed(state.iterations() * kLookups);
    state.counters["us_per_lookup"] = benchmark::Counter(static_cast<double>(state.iterations() * kLookups),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                         benchmark::Counter::kIs1000);
}

void BM_FindBankRecordByNumber(benchmark::State& state)
{
    lookups(state, 0, false);
}
BENCHMARK(BM_FindBankRecordByNumber)->Unit(benchmark::kMillisecond);

void BM_FindBankRecordByName(benchmark::State& state)
{
    lookups(state, 1, false);
}
BENCHMARK(BM_FindBankRecordByName)->Unit(benchmark::kMillisecond);

void BM_FindBankRecordOfKindByName(benchmark::State& state)
{
    lookups(state, 1, true);
}
BENCHMARK(BM_FindBankRecordOfKindByName)->Unit(benchmark::kMillisecond);

} // namespace
