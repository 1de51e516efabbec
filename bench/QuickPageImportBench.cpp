// A 10,000-line text file imported into the large/small-value page as its
// 导入文本 does: every line checked, listed and the list totalled. And a
// file of 50 MB (or 500 MB, for the memory it takes) far past the page's
// 10,000 records, read until the limit stops it.
#include "BenchSupport.h"

#include "framework/CListControl.h"
#include "payment_pages/CQuickPageDlg.h"
#include "platform/AppDirectory.h"
#include "platform/ScriptedPrompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString makeFile(const QString& folder)
{
    QString text;
    for (int r = 0; r < 10000; ++r) {
        text += QStringLiteral("|6222020200%1|张三丰%2|102100099996|中国工商银行股份有限公司北京分行|%3.%4|货款|附言|\r\n")
                    .arg(r, 9, 10, QLatin1Char('0'))
                    .arg(r)
                    .arg(1000 + r)
                    .arg(r % 100, 2, 10, QLatin1Char('0'));
    }
    return qf::bench::WriteGbkFile(folder + QStringLiteral("/quick.txt"), text);
}

void BM_QuickPageImportTxt(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    qf::SetAppDirectory(dir.path());
    const QString path = makeFile(dir.path());
    qf::ScopedScriptedPrompt prompt;
    CQuickPageDlg page;
    page.resize(1100, 640);
    page.show();
    QString count, sum;
    for (auto _ : state) {
        const int taken = page.ImportTxt(page.RecordList(), path, 5, &count, &sum);
        if (taken != 10000)
            state.SkipWithError("lines refused");
        QApplication::processEvents();
    }
    state.counters["rows"] = page.RecordList()->GetItemCount();
    qf::SetAppDirectory(QString());
}
BENCHMARK(BM_QuickPageImportTxt)->Unit(benchmark::kMillisecond);

// The lines of makeFile repeated to `megabytes` MB.
QString makeLargeFile(const QString& folder, qint64 megabytes)
{
    const QByteArray line = qf::AnsiCodec::encode(
        QStringLiteral("|6222020200000000001|张三丰|102100099996|中国工商银行股份有限公司北京分行|1000.00|货款|附言|\r\n"));
    QByteArray block;
    while (block.size() < (1 << 20))
        block += line;
    const QString path = folder + QStringLiteral("/large.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    for (qint64 written = 0; written < megabytes << 20; written += block.size()) {
        if (file.write(block) != block.size())
            return QString();
    }
    return path;
}

void BM_QuickPageImportPastItsLimit(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    qf::SetAppDirectory(dir.path());
    const QString path = makeLargeFile(dir.path(), state.range(0));
    qf::ScopedScriptedPrompt prompt;
    QString count, sum;
    int rows = 0;
    for (auto _ : state) {
        // A page of its own each time: the list a limit stopped is unsaved,
        // and a second import would ask about it.
        state.PauseTiming();
        auto page = std::make_unique<CQuickPageDlg>();
        page->resize(1100, 640);
        page->show();
        state.ResumeTiming();
        if (page->ImportTxt(page->RecordList(), path, 5, &count, &sum) != -5)
            state.SkipWithError("the limit did not stop the import");
        state.PauseTiming();
        rows = page->RecordList()->GetItemCount();
        page.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    qf::SetAppDirectory(QString());
}
BENCHMARK(BM_QuickPageImportPastItsLimit)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
