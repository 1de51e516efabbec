// The main of every benchmark program. The application lives in main, so it
// is gone before the program's statics and Qt's own globals are destroyed;
// fixtures that hold widgets are released just before it (ReleaseBeforeExit).
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes the options it knows out of its arguments: give it only the
    // program name, so every other argument reaches Google Benchmark.
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QApplication app(appArgc, appArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qf::bench::RunReleaseBeforeExit();
    return 0;
}
