#include "framework/ProgressRun.h"

#include "framework/CProgressDlg.h"
#include "platform/ManualResetEvent.h"

namespace {
// The longest the box goes without handling its events while a run lasts.
constexpr qint64 kEventsEveryMs = 50;
// A new percentage is painted at most this often: painting the box for
// every percent would cost a short run more than its records.
constexpr qint64 kRepaintEveryMs = 20;
} // namespace

void ProgressRun::Begin(const QString& caption, qint64 finishedFromRecord)
{
    m_caption = caption;
    m_finishedFrom = finishedFromRecord;
    m_armed = true;
    m_running = false;
    m_cancelled = false;
}

bool ProgressRun::Step(qint64 done, qint64 total)
{
    if (!m_armed)
        return true;
    if (!m_running) {
        // The box of the previous run set the event as it closed.
        m_cancel.reset();
        m_box.SetCaption(m_caption);
        m_box.SetFinished(0);
        m_box.StartRun(m_cancel);
        m_running = m_box.WaitUntilReady();
        if (!m_running)
            return true; // no box: the work goes on without one
        m_cancelled = false;
        m_percent = -1;
        m_sinceEvents.start();
    }
    const int percent = total > 0 ? int(done * 100 / total) : 0;
    const bool changed = percent != m_percent;
    if (changed && m_box.isVisible())
        m_box.SetPercent(percent);
    m_percent = percent;
    const qint64 since = m_sinceEvents.elapsed();
    if ((changed && since >= kRepaintEveryMs) || since >= kEventsEveryMs) {
        m_box.WaitWhilePaused();
        m_sinceEvents.restart();
    }
    if (m_cancel.isSet()) {
        m_cancel.reset();
        m_box.SetFinished(0);
        m_cancelled = true;
        Close();
        return false;
    }
    // From here on a 取消 ends the run without the question.
    if (done + 1 >= total || (m_finishedFrom >= 0 && done >= m_finishedFrom))
        m_box.SetFinished(1);
    return true;
}

void ProgressRun::Close()
{
    if (!m_running)
        return;
    m_running = false;
    if (!m_box.isVisible())
        return;
    if (!m_cancelled)
        m_box.SetPercent(100);
    m_box.SetFinished(1);
    m_box.close();
}

void ProgressRun::Finish()
{
    Close();
    m_armed = false;
}
