// What a clerk meets: each operation the first time it runs in a program
// that has just started, not the tenth time in one process. Every figure is
// the median over several fresh processes (firstrun_child, one run each);
// the files they read are written once beforehand, and one untimed process
// runs first so that the program's own files are in the page cache.
// Start-up is timed from the start of the process until its main window has
// been painted, beside a bare main window of the same toolkit.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kProcesses = 5;

QString childProgram()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/firstrun_child");
}

struct ChildRun {
    bool ok = false;
    double wallMs = 0;               // from the spawn until "painted", or until the end
    double readyMs = 0;              // from the spawn until "ready", or until the end
    bool painted = false;            // it said "painted"
    bool ready = false;              // it said "ready"
    QMap<QByteArray, double> values; // the "name value" lines it printed
};

// Runs the child with the arguments; its stdout is read line by line.
ChildRun runChild(const std::vector<std::string>& arguments)
{
    ChildRun run;
    const std::string program = childProgram().toStdString();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    QByteArray output;
    char buffer[4096];
    bool painted = false;
    bool ready = false;
    for (;;) {
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, got);
        if (!painted && output.contains("painted\n")) {
            painted = true;
            run.wallMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        }
        if (!ready && output.contains("ready\n")) {
            ready = true;
            run.readyMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.painted = painted;
    run.ready = ready;
    if (!painted)
        run.wallMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!ready)
        run.readyMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            run.values.insert(parts[0], parts[1].toDouble());
    }
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The files of one operation, written once per benchmark program.
class Fixture {
public:
    explicit Fixture(const std::string& operation) : m_operation(operation)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_ok = m_dir.isValid() && runChild({"prepare", operation, folder()}).ok;
    }

    bool ok() const { return m_ok; }
    std::string folder() const { return m_dir.path().toStdString(); }

private:
    std::string m_operation;
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Times `processes` fresh runs of the operation; the median is the figure,
// and each counter the child printed is given as its median too.
void firstRun(benchmark::State& state, const std::string& operation, bool wallClock)
{
    Fixture fixture(operation);
    if (!fixture.ok()) {
        state.SkipWithError("the files could not be written");
        return;
    }
    runChild({operation, fixture.folder()}); // the program's files into the page cache
    QMap<QByteArray, std::vector<double>> counters;
    std::vector<double> all;
    for (auto _ : state) {
        std::vector<double> times;
        for (int i = 0; i < kProcesses; ++i) {
            const ChildRun run = runChild({operation, fixture.folder()});
            if (!run.ok) {
                state.SkipWithError("a run failed");
                return;
            }
            times.push_back(wallClock ? run.wallMs : run.values.value("ms"));
            for (auto it = run.values.cbegin(); it != run.values.cend(); ++it)
                if (it.key() != "ms")
                    counters[it.key()].push_back(it.value());
        }
        all.insert(all.end(), times.begin(), times.end());
        state.SetIterationTime(median(times) / 1e3);
    }
    for (auto it = counters.cbegin(); it != counters.cend(); ++it)
        state.counters[it.key().toStdString()] = median(it.value());
    state.counters["processes"] = static_cast<double>(all.size());
    state.counters["max_ms"] = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
}

#define QF_FIRST_RUN(name, operation)                                                                                  \
    void BM_FirstRun_##name(benchmark::State& state) { firstRun(state, operation, false); }                         \
    BENCHMARK(BM_FirstRun_##name)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)

QF_FIRST_RUN(BankChooserShowAll, "show-all");
QF_FIRST_RUN(LoadBankTableMainThread, "table-load-main");
QF_FIRST_RUN(LoaderRunBothBankTables, "table-load-loader");
QF_FIRST_RUN(LoadBankTable15kRows, "table-load-15k");
QF_FIRST_RUN(LoadBankTable1500kRows, "table-load-1500k");
QF_FIRST_RUN(ImportTxtThroughCore, "import-core");
QF_FIRST_RUN(ImportTxtThroughShownPage, "import-page");
QF_FIRST_RUN(ImportWorkbookThroughCore, "workbook-read");
QF_FIRST_RUN(SaveWorkbookThroughCore, "workbook-save");

// Start-up to the first painted main window, with a bare main window's
// figure and the ratio of the two; beside them the time until the program
// is ready for a command.
void BM_FirstRun_StartUpToPaintedWindow(benchmark::State& state)
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    QTemporaryDir lock; // made for this user alone, as the lock folder must be
    if (!qf::bench::FolderMade(state, home) || !qf::bench::FolderMade(state, runtime)
        || !qf::bench::FolderMade(state, lock))
        return;
    const QByteArray oldHome = qgetenv("QUILLFAST_HOME");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldLock = qgetenv("QUILLFAST_LOCK_DIR");
    // A data folder, a runtime folder and a lock of its own, seeded by the
    // first process: a program of the same user already running would
    // otherwise make every child refuse to start, and the refusal would be
    // timed as a start.
    qputenv("QUILLFAST_HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("QUILLFAST_LOCK_DIR", lock.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string folder = home.path().toStdString();
    runChild({"startup", folder});
    runChild({"bare-window", folder});
    std::vector<double> program;
    std::vector<double> programReady;
    std::vector<double> bare;
    for (auto _ : state) {
        std::vector<double> times;
        for (int i = 0; i < kProcesses; ++i) {
            const ChildRun run = runChild({"startup", folder});
            const ChildRun floor = runChild({"bare-window", folder});
            // A start counts only when it reached ready: a refused or
            // failed one ends early and would be timed as a fast start.
            if (!run.ok || !run.painted || !run.ready || !floor.ok || !floor.painted) {
                state.SkipWithError(run.ok && !run.ready ? "a start ended before it was ready" : "a run failed");
                return;
            }
            times.push_back(run.wallMs);
            programReady.push_back(run.readyMs);
            bare.push_back(floor.wallMs);
        }
        program.insert(program.end(), times.begin(), times.end());
        state.SetIterationTime(median(times) / 1e3);
    }
    const double bareMs = median(bare);
    state.counters["bare_window_ms"] = bareMs;
    state.counters["x_bare_window"] = bareMs > 0 ? median(program) / bareMs : 0;
    // Until the work queued by the first paint has run: the pages the
    // program makes after it.
    state.counters["ready_ms"] = median(programReady);
    state.counters["ready_x_bare_window"] = bareMs > 0 ? median(programReady) / bareMs : 0;
    state.counters["processes"] = static_cast<double>(program.size());
    for (const auto& [name, value] : {std::pair{"QUILLFAST_HOME", oldHome}, std::pair{"XDG_RUNTIME_DIR", oldRuntime},
                                      std::pair{"QUILLFAST_LOCK_DIR", oldLock}}) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}
BENCHMARK(BM_FirstRun_StartUpToPaintedWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
