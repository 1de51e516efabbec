// A table import of a large file: the check of a bank-number table close to
// the 64 MB bound, the whole import (check, copy through the saver) behind
// the progress box, and the refusal of a file far over the bound, which
// must cost next to nothing. Time, and the peak resident memory beyond the
// file's size, per figure; the page-cache read of the file is the floor.
#include "BenchSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "refdata/BankTable.h"
#include "refdata/TableFileCheck.h"
#include "refdata/TableImport.h"
#include "refdata/TableLoader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// About 60 MB of GBK text.
constexpr int kRows = 800000;

// A program folder and, beside it, a picked file holding the large table.
class LargeTable {
public:
    LargeTable()
    {
        qf::bench::RequireFolder(m_dir);
        QDir(m_dir.path()).mkpath(QStringLiteral("system"));
        QString text;
        text.reserve(qsizetype(kRows) * 48);
        for (int row = 0; row < kRows; ++row) {
            const QString number = QStringLiteral("%1").arg(100000000000LL + row, 12, 10, QLatin1Char('0'));
            text += (row % 5 == 0 ? QStringLiteral("1|") : QStringLiteral("0|")) + number
                + QStringLiteral("|澜屿银行股份有限公司第%1支行|").arg(row) + number + QStringLiteral("\r\n");
        }
        m_bytes = qf::AnsiCodec::encode(text);
        QFile file(picked());
        if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size())
            std::abort();
        file.close();
        // Far over the bound, and sparse: nothing of it is on the disk.
        QFile huge(hugeFile());
        if (!huge.open(QIODevice::WriteOnly) || !huge.resize(450ll * 1024 * 1024))
            std::abort();
        qf::SetAppDirectory(m_dir.path());
        qf::RefTableLoader::instance().setPreWaitMs(0);
        m_floorMs = qf::bench::PageCacheReadMs(picked());
    }

    QString picked() const { return m_dir.path() + QStringLiteral("/picked.txt"); }
    QString hugeFile() const { return m_dir.path() + QStringLiteral("/huge.txt"); }
    const QByteArray& bytes() const { return m_bytes; }
    double floorMs() const { return m_floorMs; }

    static LargeTable& instance()
    {
        static LargeTable table;
        return table;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_bytes;
    double m_floorMs = 0;
};

void SetMemoryCounters(benchmark::State& state, double before, double fileBytes)
{
    const double peak = qf::bench::PeakResidentBytes() - before;
    state.counters["file_mb"] = fileBytes / 1e6;
    state.counters["peak_mb"] = peak / 1e6;
    state.counters["peak_per_file_size"] = peak / fileBytes;
}

// The check alone, on bytes already in memory.
void BM_CheckLargeBankTable(benchmark::State& state)
{
    const LargeTable& table = LargeTable::instance();
    const double before = qf::bench::ResidentBytes();
    qf::bench::ResetPeakResident();
    for (auto _ : state) {
        const qf::TableFileFault fault = qf::CheckTableBytes(qf::TableFileKind::Banks, table.bytes());
        if (!fault.ok())
            state.SkipWithError("the generated table was refused");
    }
    SetMemoryCounters(state, before, double(table.bytes().size()));
    state.SetBytesProcessed(state.iterations() * table.bytes().size());
    qf::bench::SetFloor(state, table.floorMs());
}
BENCHMARK(BM_CheckLargeBankTable)->Unit(benchmark::kMillisecond);

// The import as the menu command runs it, from the picked file to the
// replaced table file; the reload that follows is waited for untimed.
void BM_ImportLargeBankTable(benchmark::State& state)
{
    const LargeTable& table = LargeTable::instance();
    qf::RefTableLoader& loader = qf::RefTableLoader::instance();
    const double before = qf::bench::ResidentBytes();
    qf::bench::ResetPeakResident();
    for (auto _ : state) {
        const qf::TableImportOutcome outcome =
            qf::ImportTableFile(qf::RefTable::Banks, table.picked(), nullptr, QStringLiteral("支付系统行号表导入"));
        if (!outcome.replaced)
            state.SkipWithError("the import failed");
        state.PauseTiming();
        loader.waitUntilIdle(120000);
        state.ResumeTiming();
    }
    SetMemoryCounters(state, before, double(table.bytes().size()));
    if (BankTable().size() != kRows)
        state.SkipWithError("not every row was loaded");
    qf::bench::SetFloor(state, table.floorMs());
}
BENCHMARK(BM_ImportLargeBankTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 450 MB file is refused by its size, before it is read.
void BM_RefuseFileOverTheBound(benchmark::State& state)
{
    const LargeTable& table = LargeTable::instance();
    for (auto _ : state) {
        const qf::TableImportOutcome outcome =
            qf::ImportTableFile(qf::RefTable::Banks, table.hugeFile(), nullptr, QStringLiteral("支付系统行号表导入"));
        if (outcome.replaced || outcome.reason.isEmpty())
            state.SkipWithError("the file was not refused");
    }
    qf::bench::SetFloor(state, 0);
}
BENCHMARK(BM_RefuseFileOverTheBound)->Unit(benchmark::kMillisecond);

} // namespace
