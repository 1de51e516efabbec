// GBK conversion of a batch text the size of a full intra-bank transfer batch
// (10,000 lines, about 1 MB): every import and save goes through it.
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
}
BENCHMARK(BM_DecodeBatch)->Unit(benchmark::kMillisecond);

} // namespace
