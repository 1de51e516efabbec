// A large text file from outside read through the one reader every import
// uses: its encoding decided and each line decoded. The two shapes whose
// encoding cannot be known before the end: a 50 MB UTF-8 file, and a GBK
// file that is ASCII until its last line.
#include "BenchSupport.h"

#include "framework/ReadFileLine.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kFileBytes = 50 << 20;

QByteArray Repeated(const QByteArray& line)
{
    QByteArray bytes;
    bytes.reserve(kFileBytes + line.size());
    while (bytes.size() < kFileBytes)
        bytes += line;
    return bytes;
}

QByteArray Utf8File()
{
    return Repeated(QStringLiteral("|6222020200000000001|张三丰|102100099996|中国工商银行股份有限公司北京分行|1000.00|货款|\r\n")
                        .toUtf8());
}

QByteArray AsciiUntilItsEndGbkFile()
{
    return Repeated("|6222020200000000001|ZHANG SANFENG|102100099996|ICBC BEIJING BRANCH|1000.00|GOODS|\r\n")
        + qf::AnsiCodec::encode(QStringLiteral("|6222020200000000002|张三丰|102100099996|中国工商银行|1.00|货款|\r\n"));
}

void ReadLines(benchmark::State& state, const QByteArray& bytes)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const QString path = dir.filePath(QStringLiteral("large.txt"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    out.close();
    qint64 lines = 0;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the file could not be read");
            return;
        }
        qf::ImportLineReader reader(&file);
        QString line;
        lines = 0;
        while (reader.Next(line) == qf::ImportLineReader::Result::Line)
            ++lines;
        benchmark::DoNotOptimize(line);
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ReadLargeUtf8File(benchmark::State& state)
{
    ReadLines(state, Utf8File());
}
BENCHMARK(BM_ReadLargeUtf8File)->Unit(benchmark::kMillisecond);

void BM_ReadAsciiUntilItsEndGbkFile(benchmark::State& state)
{
    ReadLines(state, AsciiUntilItsEndGbkFile());
}
BENCHMARK(BM_ReadAsciiUntilItsEndGbkFile)->Unit(benchmark::kMillisecond);

} // namespace
