// One operation timed the first time it runs in a fresh process, as a clerk
// meets it: started by bench_firstrun, once per measured process.
//
//   firstrun_child prepare <operation> <folder>   writes the operation's files
//   firstrun_child <operation> <folder>           times it once
//
// A timed run prints "ms <milliseconds>" and may add "<counter> <value>"
// lines; "startup" and "bare-window" print "painted" once their main window
// has been painted and "ready" once the work queued until then has run, and
// exit; the parent times both from the start of the process. Anything else on stdout is ignored.
#include "BenchSupport.h"
#include "app/CQuillfastToolApp.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/OwnerDataList.h"
#include "refdata/TableLoader.h"
#include "vuvuv/BatchPageCore.h"
#include "vuvuv/BatchTransferRules.h"
#include "vuvuv/CBatchTransforDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kBatchRecords = 10000;

QString folderOf(const char* folder)
{
    return QString::fromLocal8Bit(folder);
}

bool writeGbk(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(qf::AnsiCodec::encode(text)) >= 0;
}

// A national bank-number table of `rows` rows, every one of kind "0" (so a
// chooser's show-all lists them all), in <folder>/<name>/system/roleid.txt.
QString bankTableFolder(const QString& folder, int rows)
{
    return folder + QStringLiteral("/banks%1").arg(rows);
}

bool writeBankTable(const QString& folder, int rows)
{
    static const char* const cities[] = {"北京", "上海", "广州", "杭州", "成都", "西安"};
    QString text;
    text.reserve(static_cast<qsizetype>(rows) * 64);
    for (int row = 0; row < rows; ++row) {
        // Numbers in no particular order, as a real table's are not sorted.
        const QString number = QString::number(100000000000LL + (row * 7919LL) % 900000000000LL);
        text += QStringLiteral("0|") + number + QLatin1Char('|')
            + QStringLiteral("澜屿银行股份有限公司%1分行第%2支行").arg(QString::fromUtf8(cities[row % 6])).arg(row)
            + QLatin1Char('|') + number.left(9) + QStringLiteral("000\r\n");
    }
    return writeGbk(bankTableFolder(folder, rows) + QStringLiteral("/system/roleid.txt"), text);
}

QString batchFile(const QString& folder)
{
    return folder + QStringLiteral("/batch.txt");
}

bool writeBatchFile(const QString& folder)
{
    QString text = qf::BatchTransferRules::instance().Table().txtHeader + QLatin1String("\r\n");
    for (int i = 1; i <= kBatchRecords; ++i) {
        text += QStringLiteral("62220200%1|某某科技有限公司第%2分公司|%3.%4|5001|工资|%5\r\n")
                    .arg(i, 11, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i % 100000 + 1)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(i % 2);
    }
    return writeGbk(batchFile(folder), text);
}

QString workbookFile(const QString& folder)
{
    return folder + QStringLiteral("/batch.xlsx");
}

// The page without widgets, its prompts answered by a script.
struct CorePage {
    CListModel mainList;
    CListModel searchList;
    qf::ListDocument document;
    qf::BatchPageCore core{qf::BatchTransferRules::instance(), document, &mainList, &searchList};
    qf::ScopedScriptedPrompt prompt;

    CorePage() { core.SetupColumns(); }
};

void printMs(const QElapsedTimer& timer)
{
    std::printf("ms %.4f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
}

void printCounter(const char* name, double value)
{
    std::printf("%s %.6g\n", name, value);
}

// Pages of memory the process has touched for the first time so far: in a
// fresh process each costs a fault, which the repeated benchmarks never pay.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

int argc = 1;
char programName[] = "firstrun_child";
char* argv[] = {programName, nullptr};

QApplication& application()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

int prepare(const char* operation, const QString& folder)
{
    const std::string op = operation;
    bool ok = true;
    if (op == "show-all" || op == "table-load-main" || op == "table-load-loader")
        ok = writeBankTable(folder, 150000);
    else if (op == "table-load-15k")
        ok = writeBankTable(folder, 15000);
    else if (op == "table-load-1500k")
        ok = writeBankTable(folder, 1500000);
    else if (op == "import-core" || op == "import-page" || op == "workbook-save")
        ok = writeBatchFile(folder);
    else if (op == "workbook-read") {
        ok = writeBatchFile(folder);
        CorePage page;
        ok = ok && page.core.ImportTxt(batchFile(folder)) == kBatchRecords
            && page.core.ExportExcelFile(workbookFile(folder)) == 1;
    }
    return ok ? 0 : 1;
}

// Show-all in a bank chooser over 150,000 rows: the table loaded and the
// chooser shown first (untimed), then the press until the list is painted.
int showAll(const QString& folder)
{
    application();
    qf::SetAppDirectory(bankTableFolder(folder, 150000));
    qf::RefTableLoader::instance().setPreWaitMs(0);
    qf::RefTableLoader::instance().loadTable(qf::RefTable::Banks);
    g_bankKindFilter = QStringLiteral("0");
    CBankChooseDlg chooser;
    chooser.show();
    QApplication::processEvents();
    auto* list = chooser.findChild<qf::OwnerDataList*>(QStringLiteral("1411"));
    const double before = qf::bench::ResidentBytes();
    QElapsedTimer timer;
    timer.start();
    chooser.findChild<QPushButton*>(QStringLiteral("1412"))->click();
    list->viewport()->repaint();
    QApplication::processEvents();
    printMs(timer);
    printCounter("rows", list->GetItemCount());
    printCounter("results_mb", (qf::bench::ResidentBytes() - before) / 1e6);
    return list->GetItemCount() == 150000 ? 0 : 1;
}

// A bank table read from its file, on the calling thread or by a loader
// run of both bank tables; its memory against the file's size.
int tableLoad(const QString& folder, int rows, bool loaderThread)
{
    const QString home = bankTableFolder(folder, rows);
    qf::SetAppDirectory(home);
    qf::RefTableLoader& loader = qf::RefTableLoader::instance();
    loader.setPreWaitMs(0);
    const double fileBytes = static_cast<double>(QFile(home + QStringLiteral("/system/roleid.txt")).size());
    const double before = qf::bench::ResidentBytes();
    QElapsedTimer timer;
    timer.start();
    if (loaderThread) {
        loader.startRun(qf::RefTableLoader::kAllTables);
        loader.waitUntilIdle(600000);
    } else {
        loader.loadTable(qf::RefTable::Banks);
    }
    printMs(timer);
    const double memory = qf::bench::ResidentBytes() - before;
    printCounter("us_per_row", static_cast<double>(timer.nsecsElapsed()) / 1e3 / rows);
    printCounter("table_mb", memory / 1e6);
    printCounter("table_per_file_size", memory / fileBytes);
    const bool whole = BankTable().size() == rows && (!loaderThread || OwnBankTable().size() == rows);
    std::fflush(stdout);
    // The loader's thread is left running: the process ends here.
    std::_Exit(whole ? 0 : 1);
}

// The processor time the process has used so far, in ms: on a shared
// machine the wall clock also counts the turns other processes take.
double ProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

int importCore(const QString& folder)
{
    CorePage page;
    const double processor = ProcessorMs();
    const long faults = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    const int taken = page.core.ImportTxt(batchFile(folder));
    printMs(timer);
    printCounter("cpu_ms", ProcessorMs() - processor);
    printCounter("minor_faults", static_cast<double>(MinorFaults() - faults));
    return taken == kBatchRecords ? 0 : 1;
}

// The page's 打开TXT until its list has been laid out and painted.
int importPage(const QString& folder)
{
    application();
    qf::ScopedScriptedPrompt prompt;
    auto page = std::make_unique<CBatchTransforDlg>();
    page->resize(1000, 700);
    page->show();
    QApplication::processEvents();
    auto* list = page->findChild<QTableView*>(QStringLiteral("1057"));
    qf::bench::PaintCounter counter;
    list->viewport()->installEventFilter(&counter);
    prompt->pushFile(batchFile(folder));
    const double processor = ProcessorMs();
    const long faults = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    page->OnOpenTxt();
    for (int pass = 0; pass < 100 && counter.paints == 0; ++pass)
        QApplication::processEvents();
    printMs(timer);
    printCounter("cpu_ms", ProcessorMs() - processor);
    printCounter("minor_faults", static_cast<double>(MinorFaults() - faults));
    return page->Core().CommittedRowCount() == kBatchRecords ? 0 : 1;
}

int workbookRead(const QString& folder)
{
    CorePage page;
    QElapsedTimer timer;
    const double processor = ProcessorMs();
    const long faults = MinorFaults();
    timer.start();
    const int taken = page.core.ImportExcelFile(workbookFile(folder));
    printMs(timer);
    printCounter("cpu_ms", ProcessorMs() - processor);
    printCounter("minor_faults", static_cast<double>(MinorFaults() - faults));
    return taken == kBatchRecords ? 0 : 1;
}

int workbookSave(const QString& folder)
{
    CorePage page;
    if (page.core.ImportTxt(batchFile(folder)) != kBatchRecords)
        return 1;
    const QString out = folder + QStringLiteral("/saved%1.xlsx").arg(getpid());
    QElapsedTimer timer;
    timer.start();
    const int result = page.core.ExportExcelFile(out);
    printMs(timer);
    QFile::remove(out);
    return result == 1 ? 0 : 1;
}

// Says "painted" once the first paint of a main window has been handled,
// then ends the process.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && qobject_cast<QMainWindow*>(widget->window())) {
                m_seen = true;
                // After this paint and the rest of the same update; then
                // "ready" once what that update queued has run too (the
                // program makes its pages after its first paint).
                QTimer::singleShot(0, [] {
                    std::printf("painted\n");
                    std::fflush(stdout);
                    QTimer::singleShot(0, [] {
                        std::printf("ready\n");
                        std::fflush(stdout);
                        std::_Exit(0);
                    });
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

// Takes the first button of every message box, as the program run
// unattended does: a fresh data folder has no city-code table, and the
// start-up says so.
class FirstButtonPrompt final : public qf::Prompt {
public:
    QString openFile(QWidget*, const QString&) override { return QString(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, bool) override { return QString(); }

protected:
    Answer showMessage(QWidget*, const QString&, const QString&, Buttons buttons, Icon, DefaultButton) override
    {
        return FirstButton(buttons);
    }
};

// The program as its main() starts it, until its window is painted. Its
// program folder holds the region file an installed program has (without
// it, a page speaks when made and every page is made before the window).
int startup(const QString& folder)
{
    const QString programFolder = folder + QStringLiteral("/program/");
    if (!QFileInfo::exists(programFolder + QStringLiteral("system/citynum.txt"))) {
        QDir().mkpath(programFolder + QStringLiteral("system"));
        QFile::copy(qf::GetAppDirectory() + QStringLiteral("system/cardbin.txt"),
                    programFolder + QStringLiteral("system/cardbin.txt"));
        QFile region(programFolder + QStringLiteral("system/citynum.txt"));
        if (!region.open(QIODevice::WriteOnly) || region.write("title\r\n|P|11|||11|region\r\n") < 0)
            return 1;
    }
    qf::SetAppDirectory(programFolder);
    QApplication& app = application();
    FirstButtonPrompt prompt;
    qf::Prompt::install(&prompt);
    FirstPaint paint;
    app.installEventFilter(&paint);
    CQuillfastToolApp program;
    if (!program.InitInstance())
        return 1;
    return app.exec();
}

// A bare main window: the floor that start-up is compared with.
int bareWindow()
{
    QApplication& app = application();
    FirstPaint paint;
    app.installEventFilter(&paint);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("欢迎使用澜屿银行汇笺"));
    window.showMaximized();
    return app.exec();
}

} // namespace

int main(int count, char** arguments)
{
    alarm(600); // a run that hangs (a dialog waiting for an answer) fails instead
    if (count == 4 && std::strcmp(arguments[1], "prepare") == 0)
        return prepare(arguments[2], folderOf(arguments[3]));
    if (count != 3) {
        std::fprintf(stderr, "usage: firstrun_child [prepare] <operation> <folder>\n");
        return 2;
    }
    const std::string op = arguments[1];
    const QString folder = folderOf(arguments[2]);
    int result = 2;
    if (op == "show-all")
        result = showAll(folder);
    else if (op == "table-load-main")
        result = tableLoad(folder, 150000, false);
    else if (op == "table-load-loader")
        result = tableLoad(folder, 150000, true);
    else if (op == "table-load-15k")
        result = tableLoad(folder, 15000, false);
    else if (op == "table-load-1500k")
        result = tableLoad(folder, 1500000, false);
    else if (op == "import-core")
        result = importCore(folder);
    else if (op == "import-page")
        result = importPage(folder);
    else if (op == "workbook-read")
        result = workbookRead(folder);
    else if (op == "workbook-save")
        result = workbookSave(folder);
    else if (op == "startup")
        result = startup(folder);
    else if (op == "bare-window")
        result = bareWindow();
    std::fflush(stdout);
    // Skips the teardown: only the first run was asked for.
    std::_Exit(result);
}
