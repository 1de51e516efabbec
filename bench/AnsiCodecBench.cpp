// GBK conversion of a batch text the size of a full intra-bank transfer batch
// (10,000 lines, about 1 MB): every import and save goes through it. Each
// figure carries the page-cache read of the same GBK bytes as its floor.
#include "BenchSupport.h"
#include "platform/AnsiCodec.h"

#include <benchmark/benchmark.h>

namespace {

QString batchText()
{
    QString text = QStringLiteral("收款人账号|收款人名称|金额|摘要码|摘要|收款人类型（企业：0   个人：1）\r\n");
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("62220200%1|张三丰有限责任公司第%2分公司|%3.50|5001|代发工资奖金补贴及其他各类款项说明文字|1\r\n")
                    .arg(i, 11, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(1000 + i);
    return text;
}

// 1 MB of GBK exactly, about half Chinese and half ASCII bytes.
QString mixedMegabyte()
{
    const QString line = QStringLiteral("6222020012345678|上海澜屿科技有限公司|1234.50|代发工资奖金|Remark text 01\r\n");
    QString text;
    while (qf::AnsiCodec::byteLength(text) + qf::AnsiCodec::byteLength(line) <= (1 << 20))
        text += line;
    while (qf::AnsiCodec::byteLength(text) < (1 << 20))
        text += QLatin1Char('x');
    return text;
}

void BM_EncodeBatch(benchmark::State& state)
{
    const QString text = batchText();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray encoded = qf::AnsiCodec::encode(text);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["gbk_bytes"] = static_cast<double>(bytes);
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(qf::AnsiCodec::encode(text)));
}
BENCHMARK(BM_EncodeBatch)->Unit(benchmark::kMillisecond);

void BM_DecodeBatch(benchmark::State& state)
{
    const QByteArray bytes = qf::AnsiCodec::encode(batchText());
    for (auto _ : state) {
        const QString decoded = qf::AnsiCodec::decode(bytes);
        benchmark::DoNotOptimize(decoded.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(bytes));
}
BENCHMARK(BM_DecodeBatch)->Unit(benchmark::kMillisecond);

// Encode then decode of 1 MB of mixed text; bytes_per_second counts the
// megabyte once per direction.
void BM_GbkRoundTrip1MB(benchmark::State& state)
{
    const QString text = mixedMegabyte();
    const QByteArray gbk = qf::AnsiCodec::encode(text);
    for (auto _ : state) {
        const QString back = qf::AnsiCodec::decode(qf::AnsiCodec::encode(text));
        benchmark::DoNotOptimize(back.constData());
    }
    if (qf::AnsiCodec::decode(gbk) != text)
        state.SkipWithError("the round trip changed the text");
    state.SetBytesProcessed(state.iterations() * gbk.size() * 2);
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(gbk));
}
BENCHMARK(BM_GbkRoundTrip1MB)->Unit(benchmark::kMillisecond);

// Counting a name's GBK bytes, as every field check does.
void BM_ByteLengthBatch(benchmark::State& state)
{
    const QString text = batchText();
    for (auto _ : state)
        benchmark::DoNotOptimize(qf::AnsiCodec::byteLength(text));
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(qf::AnsiCodec::encode(text)));
}
BENCHMARK(BM_ByteLengthBatch)->Unit(benchmark::kMillisecond);

} // namespace
