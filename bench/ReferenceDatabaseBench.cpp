// The reference database at the size of a full branch table: 100,000
// branches over 400 cities and 100 banks. The import must stay well under a
// second and the query dialog's two branch lookups under 50 ms each.
#include "BenchSupport.h"
#include "payment_pages/CReferenceDatabase.h"
#include "platform/AppDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// The three counts fix where each branch lands: branch i gets bank 100 + i % 100 and city 1000 +
// (i / 100) % 400, so i / 100 runs 0..999 and walks the 400 cities two and a half times.
constexpr int kCities = 400;
constexpr int kBanks = 100;
constexpr int kBranches = 100000;

// Each name carries its index, so every branch name is unique and the lookups below can rebuild
// the exact name they expect to find.
QString cityName(int city) { return QStringLiteral("城市%1").arg(city); }
QString bankName(int bank) { return QStringLiteral("银行%1").arg(bank); }
QString branchName(int branch) { return QStringLiteral("第%1营业部支行").arg(branch); }

// One data folder with the three tables' files, and a document over it.
class Fixture {
public:
    // The three text files are fully written and the app directory points at the temporary folder
    // before the document is built, and the document is built last of all.
    Fixture()
    {
        qf::bench::RequireFolder(m_dir);
        QDir(m_dir.path()).mkpath(QStringLiteral("system"));
        qf::SetAppDirectory(m_dir.path());
        QString cities;
        for (int c = 0; c < kCities; ++c)
            cities += QStringLiteral("%1|%2|%3\n").arg(1000 + c).arg(cityName(c)).arg(c % 31);
        QString banks;
        for (int b = 0; b < kBanks; ++b)
            banks += QStringLiteral("%1|%2\n").arg(100 + b).arg(bankName(b));
        QString branches;
        // For example branch 12345 gives "100012345|第12345营业部支行|145|1123": 12345 % 100 is 45 and
        // (12345 / 100) % 400 is 123.
        for (int i = 0; i < kBranches; ++i)
            branches += QStringLiteral("%1|%2|%3|%4\n")
                            .arg(100000000 + i)
                            .arg(branchName(i))
                            .arg(100 + i % kBanks)
                            .arg(1000 + (i / kBanks) % kCities);
        m_cities = write(QStringLiteral("city.txt"), cities);
        m_banks = write(QStringLiteral("bank.txt"), banks);
        m_branches = write(QStringLiteral("branch.txt"), branches);
        m_doc.emplace();
    }
    // The document is dropped before the app directory is cleared, the reverse of the order in
    // which they were set up.
    ~Fixture()
    {
        m_doc.reset();
        qf::SetAppDirectory(QString());
    }

    CReferenceDatabase& doc() { return *m_doc; }
    QString m_cities, m_banks, m_branches;

private:
    // If the open fails nothing is written but the path is still returned, so the problem only
    // shows later as an import that returns non-zero.
    QString write(const QString& name, const QString& text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
        return path;
    }

    QTemporaryDir m_dir;
    // Held in an optional so that its construction and destruction can be placed exactly, after
    // the files exist and before the directory is reset.
    std::optional<CReferenceDatabase> m_doc;
};

Fixture& fixture()
{
    // A function-local static builds the fixture once, on first use, so all benchmarks share one
    // folder and the 100,000-line text is generated only once.
    static Fixture shared;
    return shared;
}

void BM_ImportBranchFile(benchmark::State& state)
{
    Fixture& f = fixture();
    // Each iteration imports the same file again into the same document; any non-zero return
    // counts as a failure.
    for (auto _ : state) {
        if (f.doc().ImportDataFile(f.m_branches, ReferenceTable::ApsBranch) != 0)
            state.SkipWithError("import failed");
    }
    state.counters["lines"] = kBranches;
}
BENCHMARK(BM_ImportBranchFile)->Unit(benchmark::kMillisecond);

// Loads all three tables in turn and stops at the first failure. Callers run it before their timed
// loop, so the imports are never timed.
void importAll(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.doc().ImportDataFile(f.m_cities, ReferenceTable::ApsCity) != 0
        || f.doc().ImportDataFile(f.m_banks, ReferenceTable::ApsBank) != 0
        || f.doc().ImportDataFile(f.m_branches, ReferenceTable::ApsBranch) != 0)
        state.SkipWithError("import failed");
}

void BM_GetBranchNo(benchmark::State& state)
{
    importAll(state);
    // The last branch, i = 99999, whose number must come back as 100099999.
    const QString name = branchName(kBranches - 1);
    QString number;
    for (auto _ : state) {
        fixture().doc().GetBranchNo(name, number);
        benchmark::DoNotOptimize(number.constData());
    }
    // Checks the number left by the final iteration, after timing has ended.
    if (number != QString::number(100000000 + kBranches - 1))
        state.SkipWithError("wrong branch number");
}
BENCHMARK(BM_GetBranchNo)->Unit(benchmark::kMillisecond);

void BM_GetBranchNames(benchmark::State& state)
{
    importAll(state);
    qsizetype found = 0;
    for (auto _ : state) {
        QStringList names;
        fixture().doc().GetBranchNames(cityName(kCities - 1), bankName(kBanks - 1), names);
        found = names.size();
        benchmark::DoNotOptimize(names.constData());
    }
    state.counters["branches"] = static_cast<double>(found);
    // Branch i lies in bank i % 100 and city (i / 100) % 400: two of them
    // in the last city's last bank.
    if (found != 2)
        state.SkipWithError("wrong branches found");
}
BENCHMARK(BM_GetBranchNames)->Unit(benchmark::kMillisecond);

} // namespace
