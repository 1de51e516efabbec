// A 10,000-line text file imported into the large/small-value page as its
// 导入文本 does: every line checked, listed and the list totalled.
#include "BenchSupport.h"

#include "framework/CListControl.h"
#include "payment_pages/CQuickPageDlg.h"
#include "platform/AppDirectory.h"
#include "platform/ScriptedPrompt.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

} // namespace
