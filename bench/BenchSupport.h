#pragma once

#include "platform/AnsiCodec.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qf::bench {

// What a program's benchmarks share and that must go while the application
// is still there (widgets): main runs these, the last added first, after the
// benchmarks and before it destroys the application.
inline std::vector<std::function<void()>>& ReleaseBeforeExitList()
{
    static std::vector<std::function<void()>> list;
    return list;
}

inline void ReleaseBeforeExit(std::function<void()> release)
{
    ReleaseBeforeExitList().push_back(std::move(release));
}

inline void RunReleaseBeforeExit()
{
    auto& list = ReleaseBeforeExitList();
    while (!list.empty()) {
        const std::function<void()> release = std::move(list.back());
        list.pop_back();
        release();
    }
}

// Writes the text as GBK; the path, or empty when it could not be written.
inline QString WriteGbkFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(qf::AnsiCodec::encode(text)) < 0)
        return QString();
    return path;
}

// The floor a figure is compared with: the median time, in milliseconds, to
// read the file's bytes from the page cache (it is read once first to get it
// there).
inline double PageCacheReadMs(const QString& path)
{
    std::vector<double> times;
    for (int i = 0; i < 8; ++i) {
        QFile file(path);
        QElapsedTimer timer;
        timer.start();
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        benchmark::DoNotOptimize(file.readAll().constData());
        if (i > 0)
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The same for bytes that are not in a file yet.
inline double PageCacheReadMs(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("floor.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
        return 0;
    file.close();
    return PageCacheReadMs(path);
}

// Puts the floor beside the figure: scripts/bench prints their ratio.
inline void SetFloor(benchmark::State& state, double floorMs)
{
    state.counters["floor_ms"] = floorMs;
}

// The process's resident size in bytes (/proc/self/statm).
inline double ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The peak resident size in bytes since the last ResetPeakResident (VmHWM).
inline double PeakResidentBytes()
{
    double kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1)
                break;
        std::fclose(status);
    }
    return kb * 1024;
}

inline void ResetPeakResident()
{
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// A folder in memory (tmpfs), where a file's disk sync costs nothing, so a
// save there times everything before the sync; /tmp when there is none or
// this user may not write there.
inline QString MemoryFolder()
{
    return ::access("/dev/shm", W_OK | X_OK) == 0 ? QStringLiteral("/dev/shm/qf-bench-XXXXXX")
                                                  : QDir::tempPath() + QStringLiteral("/qf-bench-XXXXXX");
}

// Benchmarks write only into temporary folders of their own: one that could
// not be made has no path, and its files would land in the current folder
// (the checkout) under bare names. False, with the benchmark skipped, then.
inline bool FolderMade(benchmark::State& state, const QTemporaryDir& dir)
{
    if (dir.isValid())
        return true;
    state.SkipWithError(("cannot make a temporary folder: " + dir.errorString()).toStdString().c_str());
    return false;
}

// The same for a set-up that several benchmarks share: the program ends.
inline void RequireFolder(const QTemporaryDir& dir)
{
    if (dir.isValid())
        return;
    std::fprintf(stderr, "cannot make a temporary folder: %s\n", qPrintable(dir.errorString()));
    std::exit(1);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace qf::bench
