#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qf {

// What work running on a worker sees of the progress box that stands for it.
class WorkerProgress {
public:
    virtual ~WorkerProgress() = default;
    // How much of the run's total is done; the box shows the percentage.
    virtual void Report(qint64 done) = 0;
    // True once the user has confirmed a cancel: work that has changed
    // nothing yet may stop early.
    virtual bool Cancelled() const = 0;
    // The one point before the work changes anything (replaces a file,
    // reloads a table). Waits here while the cancel question stands: false
    // when the user cancelled (the work must change nothing then); true when
    // the changes may begin, and from then on 取消 closes the box without
    // asking, since nothing could be undone any more.
    virtual bool BeginChanges() = 0;
};

// Runs `work` on a worker thread behind a progress box (owned by `owner`,
// titled `caption`, its bar measured against `total`), serving the box on the
// calling (the window's) thread until the work returns. The decision to let
// the work pass BeginChanges is taken on this thread between events, never
// while the cancel question is open, so a confirmed cancel always finds
// nothing changed. Returns false when the user cancelled the run before its
// changes began; exceptions of the work come out here.
bool RunBehindProgress(QWidget* owner, const QString& caption, qint64 total,
                       const std::function<void(WorkerProgress&)>& work);

// Tests only: called on the worker when it reaches BeginChanges, before it
// waits there; empty for none.
void SetWorkerPauseHook(std::function<void()> hook);

} // namespace qf
