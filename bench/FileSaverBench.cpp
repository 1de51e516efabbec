// A save of a small file (a roster of a few dozen lines) as the clerk makes
// it, until it reports done: written, synced, renamed into place and its
// folder synced, with a nameless temporary and with the named one of a FAT
// stick. Time per save; the syncs dominate, so the folder is on the disk
// (the temporary folder), never in memory.
#include "BenchSupport.h"
#include "platform/FileSaver.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

void BM_SaveSmallFile(benchmark::State& state)
{
    QTemporaryDir dir;
    qf::bench::RequireFolder(dir);
    const QString path = dir.filePath(QStringLiteral("recacc.txt"));
    const QByteArray bytes(2048, 'x');
    qf::FileSaver::ForceNamedTemporary(state.range(0) != 0);
    for (auto _ : state)
        if (!qf::FileSaver::save(path, bytes).ok)
            state.SkipWithError("the save failed");
    qf::FileSaver::ForceNamedTemporary(false);
}
BENCHMARK(BM_SaveSmallFile)->ArgName("named")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
