#include "framework/WorkerProgress.h"

#include "framework/CProgressDlg.h"
#include "platform/ManualResetEvent.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace qf {
namespace {

// The longest the box goes without handling its events.
constexpr auto kServeEvery = std::chrono::milliseconds(10);

std::mutex g_pauseHookMutex;
std::function<void()> g_pauseHook;

void RunPauseHook()
{
    std::function<void()> hook;
    {
        std::lock_guard lock(g_pauseHookMutex);
        hook = g_pauseHook;
    }
    if (hook)
        hook();
}

class WorkerRun final : public WorkerProgress {
public:
    enum class Decision { Open, Go, Stop };

    void Report(qint64 done) override { m_done = done; }
    bool Cancelled() const override { return m_cancelled; }

    bool BeginChanges() override
    {
        RunPauseHook();
        std::unique_lock lock(m_mutex);
        m_atPause = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_decision != Decision::Open; });
        return m_decision == Decision::Go;
    }

    // The worker has returned.
    void End()
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }

    // The window's thread: waits a little for the worker to end or to reach
    // its pause; true when it has ended.
    bool WaitForWorker()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kServeEvery, [this] { return m_ended || Waiting(); }) && m_ended;
    }

    // The window's thread, outside the cancel question: a worker waiting at
    // its pause goes on, or stops when the user has cancelled.
    void Decide()
    {
        std::lock_guard lock(m_mutex);
        if (!Waiting())
            return;
        m_decision = m_cancelled ? Decision::Stop : Decision::Go;
        m_changed.notify_all();
    }

    bool ChangesBegan() const
    {
        std::lock_guard lock(m_mutex);
        return m_decision == Decision::Go;
    }

    std::atomic<qint64> m_done{0};
    std::atomic<bool> m_cancelled{false};

private:
    bool Waiting() const { return m_atPause && m_decision == Decision::Open; }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_atPause = false;
    bool m_ended = false;
    Decision m_decision = Decision::Open;
};

} // namespace

void SetWorkerPauseHook(std::function<void()> hook)
{
    std::lock_guard lock(g_pauseHookMutex);
    g_pauseHook = std::move(hook);
}

bool RunBehindProgress(QWidget* owner, const QString& caption, qint64 total,
                       const std::function<void(WorkerProgress&)>& work)
{
    WorkerRun run;
    CProgressDlg box(owner);
    ManualResetEvent cancel;
    box.SetCaption(caption);
    box.SetFinished(0);
    box.StartRun(cancel);
    const bool boxUp = box.WaitUntilReady();

    std::exception_ptr failure;
    std::thread worker([&run, &work, &failure] {
        try {
            work(run);
        } catch (...) {
            failure = std::current_exception();
        }
        run.End();
    });

    int percent = -1;
    while (!run.WaitForWorker()) {
        if (boxUp && box.isVisible()) {
            const int now = total > 0 ? int(qMin<qint64>(run.m_done, total) * 100 / total) : 0;
            if (now != percent)
                box.SetPercent(now);
            percent = now;
            // A 取消 is handled here, its question asked and answered.
            box.WaitWhilePaused();
        }
        if (cancel.isSet() && !run.ChangesBegan())
            run.m_cancelled = true;
        const bool wasOpen = !run.ChangesBegan();
        run.Decide();
        // The changes have begun: a 取消 now closes the box without asking.
        if (wasOpen && run.ChangesBegan())
            box.SetFinished(1);
    }
    worker.join();
    if (box.isVisible()) {
        box.SetFinished(1);
        box.close();
    }
    if (failure)
        std::rethrow_exception(failure);
    return !(run.m_cancelled && !run.ChangesBegan());
}

} // namespace qf
