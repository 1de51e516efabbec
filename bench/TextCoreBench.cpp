/*
 * Microbenchmarks of the per-field text helpers that an import runs on every record: parsing and
 * summing amounts, digit and space checks, account check digits against the card-BIN table, and
 * the Chinese capital wording of an amount.
 */
#include "framework/AmountWords.h"
#include "framework/CardBin.h"
#include "framework/Money.h"
#include "framework/TextChecks.h"

#include <QStringList>

#include <benchmark/benchmark.h>

// The checks run on every field of every imported record; a 10,000-row
// import calls each of them tens of thousands of times.

static QStringList AmountTexts()
{
    QStringList texts;
    for (int i = 0; i < 10000; ++i)
        texts << QStringLiteral("%1.%2").arg(i * 7919 % 1000000).arg(i % 100, 2, 10, QLatin1Char('0'));
    return texts;
}

static void BM_SumTenThousandAmounts(benchmark::State& state)
{
    const QStringList texts = AmountTexts();
    for (auto _ : state) {
        qf::Money total;
        for (const QString& text : texts)
            total += qf::Money::parse(text).value_or(qf::Money());
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SumTenThousandAmounts);

static void BM_CharacterChecks(benchmark::State& state)
{
    const QString account = QStringLiteral("6221881001234567871");
    const QString name = QStringLiteral("张三丰");
    for (auto _ : state) {
        benchmark::DoNotOptimize(qf::IsAllDigits(account));
        benchmark::DoNotOptimize(qf::IsAllDigits(name));
        benchmark::DoNotOptimize(qf::TrimSpaces(account));
    }
}
BENCHMARK(BM_CharacterChecks);

static void BM_AccountCheckDigits(benchmark::State& state)
{
    // The table is loaded once, before the loop, so only the two checks are timed.
    qf::LoadCardBinTable();
    const QString card = QStringLiteral("6221881001234567871");
    const QString account = QStringLiteral("320100000000017");
    for (auto _ : state) {
        benchmark::DoNotOptimize(qf::IsCardAccount19(card));
        benchmark::DoNotOptimize(qf::IsAccount15(account));
    }
}
BENCHMARK(BM_AccountCheckDigits);

static void BM_AmountWords(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(qf::ChineseCapitalOf(QStringLiteral("12345678.90")));
}
BENCHMARK(BM_AmountWords);
