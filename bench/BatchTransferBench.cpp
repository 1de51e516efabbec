// A full intra-bank transfer batch: 10,000 records imported from the bank's
// text file (checked and totalled) through the core and through the page with
// its list shown, saved as text and as a workbook, and the workbook read
// back. Each figure carries the page-cache read of the file it reads or
// writes as its floor. Beside it: one small save in folders of growing size,
// and an inter-bank import against a table where one bank name repeats.
#include "BenchSupport.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/FileSaver.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/BankTable.h"
#include "refdata/BankTableLookups.h"
#include "vuvuv/BatchKuahangTransferRules.h"
#include "vuvuv/BatchPageCore.h"
#include "vuvuv/BatchTransferRules.h"
#include "vuvuv/CBatchTransforDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRecords = 10000;

QString WriteBatchFile(const QTemporaryDir& dir, int records = kRecords)
{
    QString text = qf::BatchTransferRules::instance().Table().txtHeader + QLatin1String("\r\n");
    for (int i = 1; i <= records; ++i) {
        text += QStringLiteral("62220200%1|某某科技有限公司第%2分公司|%3.%4|5001|工资|%5\r\n")
                    .arg(i, 11, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i % 100000 + 1)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(i % 2);
    }
    return qf::bench::WriteGbkFile(dir.filePath(QStringLiteral("batch%1.txt").arg(records)), text);
}

// The page without widgets, its prompts answered by a script.
struct Page {
    CListModel mainList;
    CListModel searchList;
    qf::ListDocument document;
    qf::BatchPageCore core;
    qf::ScopedScriptedPrompt prompt;

    explicit Page(const qf::BatchPageRules& rules = qf::BatchTransferRules::instance())
        : core(rules, document, &mainList, &searchList)
    {
        core.SetupColumns();
    }
};

// The text import through the core, for 1,000, 5,000 and 10,000 records: the
// cost per record should not grow with the batch.
void BM_ImportTxtThroughCore(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString path = WriteBatchFile(dir, records);
    Page page;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        if (page.core.ImportTxt(path) != records)
            state.SkipWithError("import failed");
        page.prompt->clear();
    }
    const double elapsedUs = static_cast<double>(timer.nsecsElapsed()) / 1e3;
    state.counters["records"] = records;
    state.counters["us_per_record"] = elapsedUs / (static_cast<double>(records) * static_cast<double>(state.iterations()));
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(path));
}
BENCHMARK(BM_ImportTxtThroughCore)->Arg(1000)->Arg(5000)->Arg(kRecords)->Unit(benchmark::kMillisecond);

// The check every imported or keyed record takes (the page's rules, then
// each field's kind), on one valid record: nanoseconds a record.
void BM_RecordCheck(benchmark::State& state)
{
    const qf::BatchPageRules& rules = qf::BatchTransferRules::instance();
    qf::BatchRecord read(rules.FieldCountOfRecord());
    if (!rules.ParseTxtLine(QStringLiteral("6222020200000000123|某某科技有限公司第123分公司|124.23|5001|工资|1"), read)) {
        state.SkipWithError("the line was not read");
        return;
    }
    for (auto _ : state) {
        qf::BatchRecord record = read;
        const qf::RecordCheck check = rules.CheckRecordAndKinds(record, 1, 1, qf::RecordSource::Imported);
        if (!check.accepted()) {
            state.SkipWithError(check.message.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(record.fields.constData());
    }
}
BENCHMARK(BM_RecordCheck)->Unit(benchmark::kNanosecond);

// The same import from the page's 打开TXT, shown offscreen, until its list
// has been laid out and painted.
void BM_ImportTxtThroughShownPage(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString path = WriteBatchFile(dir);
    qf::ScopedScriptedPrompt prompt;
    auto page = std::make_unique<CBatchTransforDlg>();
    page->resize(1000, 700);
    page->show();
    QApplication::processEvents();
    QTableView* list = page->findChild<QTableView*>(QStringLiteral("1057"));
    qf::bench::PaintCounter counter;
    if (list)
        list->viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        prompt->pushFile(path);
        const int paintsBefore = counter.paints;
        page->OnOpenTxt();
        // What the event loop does next, until the list has been painted:
        // its pending layout, then one paint of everything that changed.
        for (int pass = 0; pass < 100 && counter.paints == paintsBefore; ++pass)
            QApplication::processEvents();
        prompt->clear();
    }
    if (page->Core().CommittedRowCount() != kRecords)
        state.SkipWithError("import failed");
    state.counters["records"] = kRecords;
    state.counters["list_paints"] = static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(path));
}
BENCHMARK(BM_ImportTxtThroughShownPage)->Unit(benchmark::kMillisecond);

// Saves into `folder`: in memory (tmpfs) the disk sync costs nothing, so the
// figure is the time before it; on disk it includes the sync.
template <typename Save>
void Saves(benchmark::State& state, const QString& folder, const QString& name, Save save)
{
    QTemporaryDir source;
    if (!qf::bench::FolderMade(state, source))
        return;
    Page page;
    page.core.ImportTxt(WriteBatchFile(source));
    QTemporaryDir target(folder);
    if (!qf::bench::FolderMade(state, target))
        return;
    const QString out = target.filePath(name);
    for (auto _ : state) {
        if (!save(page, out))
            state.SkipWithError("save failed");
        page.prompt->clear();
    }
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(out));
}

bool SaveTxt(Page& page, const QString& out)
{
    // The rows are read back from the list as a save does.
    return page.core.ExportTxt(page.core.VisibleRows(), out, false);
}

bool SaveWorkbook(Page& page, const QString& out)
{
    return page.core.ExportExcelFile(out);
}

void BM_SaveTxtBeforeDiskSync(benchmark::State& state)
{
    Saves(state, qf::bench::MemoryFolder(), QStringLiteral("out.txt"), SaveTxt);
}
BENCHMARK(BM_SaveTxtBeforeDiskSync)->Unit(benchmark::kMillisecond);

void BM_SaveTxtWithDiskSync(benchmark::State& state)
{
    Saves(state, QDir::tempPath() + QStringLiteral("/qf-bench-XXXXXX"), QStringLiteral("out.txt"), SaveTxt);
}
BENCHMARK(BM_SaveTxtWithDiskSync)->Unit(benchmark::kMillisecond);

void BM_SaveWorkbookBeforeDiskSync(benchmark::State& state)
{
    Saves(state, qf::bench::MemoryFolder(), QStringLiteral("out.xlsx"), SaveWorkbook);
}
BENCHMARK(BM_SaveWorkbookBeforeDiskSync)->Unit(benchmark::kMillisecond);

void BM_SaveWorkbookWithDiskSync(benchmark::State& state)
{
    Saves(state, QDir::tempPath() + QStringLiteral("/qf-bench-XXXXXX"), QStringLiteral("out.xlsx"), SaveWorkbook);
}
BENCHMARK(BM_SaveWorkbookWithDiskSync)->Unit(benchmark::kMillisecond);

// The saved workbook imported again through the core.
void BM_ImportWorkbookThroughCore(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    Page page;
    page.core.ImportTxt(WriteBatchFile(dir));
    const QString book = dir.filePath(QStringLiteral("book.xlsx"));
    if (!page.core.ExportExcelFile(book)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        page.document.Clear();
        page.core.ClearTotals();
        if (page.core.ImportExcelFile(book) != kRecords)
            state.SkipWithError("import failed");
        page.prompt->clear();
    }
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(book));
}
BENCHMARK(BM_ImportWorkbookThroughCore)->Unit(benchmark::kMillisecond);

// One small save into a folder of 10, 10,000 and 100,000 other files (in
// memory, where the disk sync costs nothing): the saver looks at no other
// file, so the three take the same time.
void BM_SmallSaveInAFolderOfFiles(benchmark::State& state)
{
    QTemporaryDir folder(qf::bench::MemoryFolder());
    if (!qf::bench::FolderMade(state, folder))
        return;
    const int files = static_cast<int>(state.range(0));
    for (int i = 0; i < files; ++i) {
        QFile file(folder.filePath(QStringLiteral("file%1.txt").arg(i)));
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot fill the folder");
            return;
        }
    }
    const QString target = folder.filePath(QStringLiteral("batch.txt"));
    const QByteArray bytes(2000, 'x');
    for (auto _ : state) {
        if (!qf::FileSaver::save(target, bytes).ok)
            state.SkipWithError("save failed");
    }
    state.counters["files"] = files;
}
BENCHMARK(BM_SmallSaveInAFolderOfFiles)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// 2,000 inter-bank records imported against a 10 MB bank table in which one
// bank name is shared by 150,000 rows of one kind and by one row of the
// other: every record looks its bank up by that name and kind, and by
// number, none of which may walk the rows that share the name.
void BM_KuahangImportWithARepeatedBankName(benchmark::State& state)
{
    QTemporaryDir app;
    if (!qf::bench::FolderMade(state, app))
        return;
    QDir(app.path()).mkpath(QStringLiteral("system"));
    const QString shared = QStringLiteral("东岭银行城南支行");
    QString table;
    table.reserve(12 * 1000 * 1000);
    for (int i = 0; i < 150000; ++i)
        table += QStringLiteral("0|%1|%2|%3\r\n").arg(301000000000LL + i).arg(shared).arg(301000000000LL + i % 50);
    table += QStringLiteral("1|399999999999|%1|399999999999\r\n").arg(shared);
    for (int j = 0; j < 60000; ++j) // other banks, up to about 10 MB
        table += QStringLiteral("0|%1|西川农商银行第%2支行|%1\r\n").arg(500000000000LL + j).arg(j);
    const QString tablePath = qf::bench::WriteGbkFile(app.filePath(QStringLiteral("system/roleid.txt")), table);
    QString text = qf::BatchKuahangTransferRules::instance().Table().txtHeader + QLatin1String("\r\n");
    constexpr int kImported = 2000;
    for (int i = 1; i <= kImported; ++i)
        text += QStringLiteral("62220200%1|收款人%2|%3|%4.00||%5|||工资|%6\r\n")
                    .arg(i, 11, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i % 2 ? 0 : 2)
                    .arg(i % 1000 + 1)
                    .arg(shared)
                    .arg(i % 2);
    const QString path = qf::bench::WriteGbkFile(app.filePath(QStringLiteral("kuahang.txt")), text);
    const QString before = qf::GetAppDirectory();
    qf::SetAppDirectory(app.path());
    BankTable().clear();
    qf::BankTableLookups::FindBankRecord(shared, 1); // the table loaded before the clock starts
    {
        Page page(qf::BatchKuahangTransferRules::instance());
        for (auto _ : state) {
            page.document.Clear();
            page.core.ClearTotals();
            if (page.core.ImportTxt(path) != kImported)
                state.SkipWithError("import failed");
            page.prompt->clear();
        }
        // The first record of each kind of the shared name, in number order.
        using R = qf::BatchKuahangTransferRules;
        const int bankNo = R::instance().Table().fields.ColumnOf(R::BankNo);
        if (page.mainList.GetItemText(0, bankNo) != QLatin1String("301000000000")
            || page.mainList.GetItemText(1, bankNo) != QLatin1String("399999999999"))
            state.SkipWithError("the banks were not taken from the table");
    }
    state.counters["table_mb"] = static_cast<double>(QFile(tablePath).size()) / 1e6;
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(path));
    BankTable().clear();
    qf::SetAppDirectory(before);
}
BENCHMARK(BM_KuahangImportWithARepeatedBankName)->Unit(benchmark::kMillisecond);

} // namespace
