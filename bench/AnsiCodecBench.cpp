// GBK conversion of a batch text the size of a full intra-bank transfer batch
// (10,000 lines, about 1 MB, of varied names and remarks): every import and
// save goes through it. Each figure carries the page-cache read of the same
// GBK bytes as its floor.
#include "BenchSupport.h"
#include "platform/AnsiCodec.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Chinese text of `count` characters drawn from the 3,755 commonest (GB2312
// level 1), so that a conversion meets hundreds of distinct characters, as
// in real names and remarks, not one line over and over.
QString variedChinese(std::mt19937& random, int count)
{
    static const QString pool = [] {
        QByteArray bytes;
        for (int lead = 0xB0; lead <= 0xD7; ++lead)
            for (int trail = 0xA1; trail <= 0xFE; ++trail)
                if (lead != 0xD7 || trail <= 0xF9)
                    bytes.append(char(lead)).append(char(trail));
        return qf::AnsiCodec::decode(bytes);
    }();
    QString text;
    for (int i = 0; i < count; ++i)
        text += pool.at(static_cast<qsizetype>(random() % pool.size()));
    return text;
}

QString batchText()
{
    std::mt19937 random(52);
    QString text = QStringLiteral("收款人账号|收款人名称|金额|摘要码|摘要|收款人类型（企业：0   个人：1）\r\n");
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("62220200%1|%2有限责任公司第%3分公司|%4.50|5001|%5|1\r\n")
                    .arg(i, 11, 10, QLatin1Char('0'))
                    .arg(variedChinese(random, 2 + i % 5))
                    .arg(i)
                    .arg(1000 + i)
                    .arg(variedChinese(random, 4 + i % 17));
    return text;
}

// 1 MB of GBK exactly, about half Chinese and half ASCII bytes, no two
// lines alike.
QString mixedMegabyte()
{
    std::mt19937 random(936);
    QString text;
    qsizetype bytes = 0;
    for (int i = 0;; ++i) {
        const QString line = QStringLiteral("6222020012%1|%2|1234.50|%3|Remark text %4\r\n")
                                 .arg(i, 6, 10, QLatin1Char('0'))
                                 .arg(variedChinese(random, 10))
                                 .arg(variedChinese(random, 6))
                                 .arg(i % 100, 2, 10, QLatin1Char('0'));
        const qsizetype lineBytes = qf::AnsiCodec::byteLength(line);
        if (bytes + lineBytes > (1 << 20))
            break;
        text += line;
        bytes += lineBytes;
    }
    text += QString((1 << 20) - bytes, QLatin1Char('x'));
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
