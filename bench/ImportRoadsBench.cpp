// The imports the clerk runs most, each as its command runs it: 打开TXT of
// 10,000 records on the intra-bank batch page, the large/small-value page's
// import of 10,000, 打开名册 of the payroll roster at 10,000, 打开Excel of
// 10,000 rows, and a 50 MB file far past the limit of the large/small-value
// page (which keeps what it read) and of the intra-bank page (which keeps none).
// One iteration each, so that a road can be counted in a fresh process:
//   valgrind --tool=callgrind --toggle-collect='*MeasuredCommand*'
//       bench_importroads --benchmark_filter=<road>
// counts the command alone, without the files made before it.
#include "BenchSupport.h"

#include "framework/CListControl.h"
#include "framework/CardBin.h"
#include "framework/ListDocument.h"
#include "payment_pages/CQuickPageDlg.h"
#include "platform/AppDirectory.h"
#include "platform/ScriptedPrompt.h"
#include "rosters/CPayrollCreditAccountListDlg.h"
#include "vuvuv/BatchPageCore.h"
#include "vuvuv/BatchTransferRules.h"
#include "vuvuv/CBatchTransforDlg.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kRecords = 10000;

// The one call a road measures.
__attribute__((noinline)) void MeasuredCommand(const std::function<void()>& command)
{
    command();
}

QString BatchFile(const QTemporaryDir& dir)
{
    QString text = qf::BatchTransferRules::instance().Table().txtHeader + QLatin1String("\r\n");
    for (int i = 1; i <= kRecords; ++i) {
        text += QStringLiteral("62220200%1|某某科技有限公司第%2分公司|%3.%4|5001|工资|%5\r\n")
                    .arg(i, 11, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i % 100000 + 1)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(i % 2);
    }
    return qf::bench::WriteGbkFile(dir.filePath(QStringLiteral("batch.txt")), text);
}

// The intra-bank batch page, shown, its prompts answered by a script.
struct BatchPage {
    qf::ScopedScriptedPrompt prompt;
    CBatchTransforDlg page;

    BatchPage()
    {
        page.resize(1000, 700);
        page.show();
        QApplication::processEvents();
    }

    void Open(benchmark::State& state, const QString& path, void (CBatchTransforDlg::*command)())
    {
        for (auto _ : state) {
            prompt->pushFile(path);
            MeasuredCommand([&] { (page.*command)(); });
        }
        if (page.Core().CommittedRowCount() != kRecords)
            state.SkipWithError("the file was not taken whole");
    }
};

// 50 MB of the intra-bank page's lines: its limit ends the import at 10,000
// records and takes none of them.
void BM_BatchPageOpenTxtPast50MB(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    QString text = qf::BatchTransferRules::instance().Table().txtHeader + QLatin1String("\r\n");
    QByteArray block;
    for (int i = 1; block.size() < (1 << 20); ++i) {
        block += qf::AnsiCodec::encode(QStringLiteral("62220200%1|某某科技有限公司第%2分公司|%3.%4|5001|工资|%5\r\n")
                                           .arg(i, 11, 10, QLatin1Char('0'))
                                           .arg(i)
                                           .arg(i % 100000 + 1)
                                           .arg(i % 100, 2, 10, QLatin1Char('0'))
                                           .arg(i % 2));
    }
    const QString path = dir.filePath(QStringLiteral("large.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(qf::AnsiCodec::encode(text)) < 0) {
        state.SkipWithError("the file was not made");
        return;
    }
    for (int megabytes = 0; megabytes < 50; ++megabytes)
        file.write(block);
    file.close();
    BatchPage page;
    for (auto _ : state) {
        page.prompt->pushFile(path);
        MeasuredCommand([&] { page.page.OnOpenTxt(); });
    }
    if (page.page.Core().CommittedRowCount() != 0)
        state.SkipWithError("the page kept records past its limit");
}
BENCHMARK(BM_BatchPageOpenTxtPast50MB)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BatchPageOpenTxt(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString path = BatchFile(dir);
    BatchPage().Open(state, path, &CBatchTransforDlg::OnOpenTxt);
}
BENCHMARK(BM_BatchPageOpenTxt)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BatchPageOpenExcel(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString book = dir.filePath(QStringLiteral("batch.xlsx"));
    {
        // The workbook the page itself saves of the same batch.
        CListModel mainList;
        CListModel searchList;
        qf::ListDocument document;
        qf::ScopedScriptedPrompt prompt;
        qf::BatchPageCore core(qf::BatchTransferRules::instance(), document, &mainList, &searchList);
        core.SetupColumns();
        if (core.ImportTxt(BatchFile(dir)) != kRecords || !core.ExportExcelFile(book)) {
            state.SkipWithError("the workbook was not made");
            return;
        }
    }
    BatchPage().Open(state, book, &CBatchTransforDlg::OnOpenExcel);
}
BENCHMARK(BM_BatchPageOpenExcel)->Iterations(1)->Unit(benchmark::kMillisecond);

QString QuickPageLine(int r)
{
    return QStringLiteral("|6222020200%1|张三丰%2|102100099996|中国工商银行股份有限公司北京分行|%3.%4|货款|附言|\r\n")
        .arg(r, 9, 10, QLatin1Char('0'))
        .arg(r)
        .arg(1000 + r)
        .arg(r % 100, 2, 10, QLatin1Char('0'));
}

// The large/small-value page's import of `path`, on a page of its own.
void QuickPageImport(benchmark::State& state, const QString& path, int wantRows)
{
    qf::ScopedScriptedPrompt prompt;
    CQuickPageDlg page;
    page.resize(1100, 640);
    page.show();
    QString count, sum;
    for (auto _ : state)
        MeasuredCommand([&] { page.ImportTxt(page.RecordList(), path, 5, &count, &sum); });
    if (page.RecordList()->GetItemCount() != wantRows)
        state.SkipWithError("the rows taken are not the page's");
}

void BM_QuickPageImportTxt(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    qf::SetAppDirectory(dir.path());
    QString text;
    for (int r = 0; r < kRecords; ++r)
        text += QuickPageLine(r);
    QuickPageImport(state, qf::bench::WriteGbkFile(dir.filePath(QStringLiteral("quick.txt")), text), kRecords);
    qf::SetAppDirectory(QString());
}
BENCHMARK(BM_QuickPageImportTxt)->Iterations(1)->Unit(benchmark::kMillisecond);

// 50 MB of the page's lines: its limit stops the import at 10,000 records.
void BM_QuickPageImportPast50MB(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    qf::SetAppDirectory(dir.path());
    QByteArray block;
    for (int r = 0; block.size() < (1 << 20); ++r)
        block += qf::AnsiCodec::encode(QuickPageLine(r));
    const QString path = dir.filePath(QStringLiteral("large.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("the file was not made");
        return;
    }
    for (int megabytes = 0; megabytes < 50; ++megabytes)
        file.write(block);
    file.close();
    QuickPageImport(state, path, kRecords);
    qf::SetAppDirectory(QString());
}
BENCHMARK(BM_QuickPageImportPast50MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// A roster account that passes the page's check digit.
QString Account15(int n)
{
    const QString stem = QStringLiteral("32%1").arg(n, 12, 10, QLatin1Char('0'));
    for (int d = 0; d <= 9; ++d)
        if (qf::IsAccount15(stem + QString::number(d)))
            return stem + QString::number(d);
    return QString();
}

void BM_PayrollRosterOpen(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    QString text;
    for (int i = 0; i < kRecords; ++i)
        text += QStringLiteral("|%1|职工%2|%3.50|5017|\r\n").arg(Account15(i)).arg(i).arg(i + 1);
    const QString path = qf::bench::WriteGbkFile(dir.filePath(QStringLiteral("payroll.txt")), text);
    qf::ScopedScriptedPrompt prompt;
    CPayrollCreditAccountListDlg page;
    for (auto _ : state) {
        prompt->pushFile(path);
        MeasuredCommand([&] { page.OnOpenRoster(); });
    }
    if (page.m_list->GetItemCount() != kRecords || !page.LoadedWhole())
        state.SkipWithError("the roster was not read whole");
}
BENCHMARK(BM_PayrollRosterOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
