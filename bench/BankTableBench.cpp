// The national bank-number table has well over 100,000 rows: its load on the
// loader thread and the look-ups that every keyed or imported inter-bank
// record makes, on a generated 150,000-row GBK table. Each figure carries
// the page-cache read of the table file as its floor.
#include "BenchSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "refdata/BankTableLookups.h"
#include "refdata/TableLoader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <random>
#include <sys/stat.h>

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
        qf::bench::RequireFolder(m_dir);
        QDir(m_dir.path()).mkpath(QStringLiteral("system"));
        QString text;
        text.reserve(kRows * 64);
        for (int row = 0; row < kRows; ++row)
            text += kind(row) + QLatin1Char('|') + bankNo(row) + QLatin1Char('|') + bankName(row) + QLatin1Char('|')
                + bankNo(row - row % 50) + QStringLiteral("\r\n");
        QFile file(m_dir.path() + QStringLiteral("/system/roleid.txt"));
        if (!file.open(QIODevice::WriteOnly) || file.write(qf::AnsiCodec::encode(text)) < 0)
            std::abort();
        file.close();
        qf::SetAppDirectory(m_dir.path());
        qf::RefTableLoader::instance().setPreWaitMs(0);
        m_floorMs = qf::bench::PageCacheReadMs(path());
    }

    QString path() const { return m_dir.path() + QStringLiteral("/system/roleid.txt"); }
    double floorMs() const { return m_floorMs; }
    void touch() const { utimensat(AT_FDCWD, QFile::encodeName(path()).constData(), nullptr, 0); }
    double fileBytes() const { return static_cast<double>(QFile(path()).size()); }

    static GeneratedTable& instance()
    {
        static GeneratedTable table;
        return table;
    }

private:
    QTemporaryDir m_dir;
    double m_floorMs = 0;
};

// Resident memory of both bank tables loaded by a loader run, against the
// file's size. Registered first, so that no earlier load left memory behind
// for the tables to reuse; one iteration.
void BM_BankTablesResidentMemory(benchmark::State& state)
{
    GeneratedTable& table = GeneratedTable::instance();
    qf::RefTableLoader& loader = qf::RefTableLoader::instance();
    double resident = 0;
    double peak = 0;
    for (auto _ : state) {
        const double before = qf::bench::ResidentBytes();
        qf::bench::ResetPeakResident();
        loader.startRun(qf::RefTableLoader::kAllTables);
        loader.waitUntilIdle(60000);
        resident = qf::bench::ResidentBytes() - before;
        peak = qf::bench::PeakResidentBytes() - before;
    }
    if (BankTable().size() != kRows || OwnBankTable().size() != kRows)
        state.SkipWithError("not every row was loaded");
    state.counters["tables_mb"] = resident / 1e6;
    state.counters["peak_mb"] = peak / 1e6;
    state.counters["file_mb"] = table.fileBytes() / 1e6;
    state.counters["tables_per_file_size"] = resident / table.fileBytes();
    qf::bench::SetFloor(state, table.floorMs());
}
BENCHMARK(BM_BankTablesResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

// A whole loader run: the member codes (no file here), the bank table and
// the own-bank table, from the start of the run until it is idle. The file
// is touched first, so each run reads it.
void BM_LoaderRunBothBankTables(benchmark::State& state)
{
    GeneratedTable& table = GeneratedTable::instance();
    qf::RefTableLoader& loader = qf::RefTableLoader::instance();
    for (auto _ : state) {
        state.PauseTiming();
        table.touch();
        state.ResumeTiming();
        loader.startRun(qf::RefTableLoader::kAllTables);
        loader.waitUntilIdle(60000);
    }
    if (BankTable().size() != kRows || OwnBankTable().size() != kRows)
        state.SkipWithError("not every row was loaded");
    qf::bench::SetFloor(state, table.floorMs());
}
BENCHMARK(BM_LoaderRunBothBankTables)->Unit(benchmark::kMillisecond);

// One table read from its file alone: the file is touched first, so the
// other bank table's earlier read of it is not taken over.
void loadTable(benchmark::State& state, qf::RefTable table)
{
    const GeneratedTable& generated = GeneratedTable::instance();
    qsizetype records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        generated.touch(); // a changed file: the earlier read is not taken
        state.ResumeTiming();
        qf::RefTableLoader::instance().loadTable(table);
        records = table == qf::RefTable::Banks ? BankTable().size() : OwnBankTable().size();
    }
    if (records != kRows)
        state.SkipWithError("not every row was loaded");
    state.counters["records"] = static_cast<double>(records);
    qf::bench::SetFloor(state, generated.floorMs());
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

// 10,000 look-ups per iteration; the mean time of one look-up in
// microseconds is the "us_per_lookup" counter.
void lookups(benchmark::State& state, int mode, bool ofKind)
{
    const GeneratedTable& generated = GeneratedTable::instance();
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
    QElapsedTimer timer;
    timer.start();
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
    const double elapsedUs = static_cast<double>(timer.nsecsElapsed()) / 1e3;
    state.SetItemsProcessed(state.iterations() * kLookups);
    state.counters["us_per_lookup"] = elapsedUs / static_cast<double>(state.iterations() * kLookups);
    qf::bench::SetFloor(state, generated.floorMs());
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

// A 10 MB table whose values repeat loads as fast as one whose values are
// all distinct: the bank table with every row under one bank name, the
// member codes with every row under one code, each beside its table of
// distinct values. Each runs in a program folder of its own.
enum class Repeats { None, OneValue };

class RepeatingTable {
public:
    RepeatingTable(qf::RefTable table, Repeats repeats)
    {
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("system")))
            return;
        const bool members = table == qf::RefTable::MemberCodes;
        const bool one = repeats == Repeats::OneValue;
        QByteArray bytes = members ? qf::AnsiCodec::encode(QStringLiteral("代码|名称\r\n")) : QByteArray();
        while (bytes.size() < 10'000'000) {
            const int row = m_rows++;
            if (members)
                bytes += qf::AnsiCodec::encode(
                    (one ? QStringLiteral("VIP0000001") : QStringLiteral("VIP%1").arg(row, 7, 10, QLatin1Char('0')))
                    + QLatin1Char('|') + QStringLiteral("澜屿供应链会员企业有限公司第%1号").arg(row) + QStringLiteral("\r\n"));
            else
                bytes += qf::AnsiCodec::encode(
                    QStringLiteral("0|") + bankNo(row) + QLatin1Char('|')
                    + (one ? QStringLiteral("澜屿银行股份有限公司北京分行营业部") : bankName(row)) + QLatin1Char('|')
                    + bankNo(row - row % 50) + QStringLiteral("\r\n"));
        }
        const QString path =
            m_dir.path() + (members ? QStringLiteral("/system/vipcode.txt") : QStringLiteral("/system/roleid.txt"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush())
            m_path = path;
    }

    bool ok() const { return !m_path.isEmpty(); }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_path; }
    int rows() const { return m_rows; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_rows = 0;
};

void BM_LoadTenMegabyteTable(benchmark::State& state)
{
    const auto table = static_cast<qf::RefTable>(state.range(0));
    const RepeatingTable generated(table, static_cast<Repeats>(state.range(1)));
    if (!generated.ok()) {
        state.SkipWithError("cannot write the table in a temporary folder");
        return;
    }
    const QString previous = qf::GetAppDirectory();
    qf::SetAppDirectory(generated.folder());
    qsizetype records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        utimensat(AT_FDCWD, QFile::encodeName(generated.path()).constData(), nullptr, 0);
        state.ResumeTiming();
        qf::RefTableLoader::instance().loadTable(table);
        records = table == qf::RefTable::MemberCodes ? MemberCodeTable().size() : BankTable().size();
    }
    // Every member code is a row of its own (the name is its key); so is
    // every bank row (keyed by number).
    if (records != generated.rows())
        state.SkipWithError("not every row was loaded");
    state.counters["file_mb"] = static_cast<double>(QFile(generated.path()).size()) / 1e6;
    state.counters["records"] = static_cast<double>(records);
    qf::SetAppDirectory(previous);
}
BENCHMARK(BM_LoadTenMegabyteTable)
    ->ArgNames({"table", "repeats"})
    ->Args({int(qf::RefTable::Banks), int(Repeats::None)})
    ->Args({int(qf::RefTable::Banks), int(Repeats::OneValue)})
    ->Args({int(qf::RefTable::MemberCodes), int(Repeats::None)})
    ->Args({int(qf::RefTable::MemberCodes), int(Repeats::OneValue)})
    ->Unit(benchmark::kMillisecond);

} // namespace
