#pragma once

#include <QElapsedTimer>
#include <QString>

class CProgressDlg;
namespace qf {
class ManualResetEvent;
}

// Drives an owner page's progress box through a file operation that reports
// its work record by record (done, total). The box comes up at the first
// record, so the questions and file dialogs before the loop are not covered
// by it. The box handles its events (a 取消 and its question included) when
// the percentage changes (at most every 20 ms) or 50 ms have passed, never
// once per record, so it costs the loop next to nothing.
class ProgressRun {
public:
    ProgressRun(CProgressDlg& box, qf::ManualResetEvent& cancelEvent) : m_box(box), m_cancel(cancelEvent) {}

    // Arms the runs of one operation: their caption, and the record from
    // which a 取消 stops without asking (-1: only the last one).
    void Begin(const QString& caption, qint64 finishedFromRecord = -1);
    // Before each record; false when the user cancelled the run.
    bool Step(qint64 done, qint64 total);
    // The run ends: the box closes without asking. The operation stays armed,
    // so a later loop of it starts a new run.
    void Close();
    // The operation is over: closes the box and disarms.
    void Finish();

    bool Cancelled() const { return m_cancelled; }

private:
    CProgressDlg& m_box;
    qf::ManualResetEvent& m_cancel;
    QString m_caption;
    qint64 m_finishedFrom = -1;
    bool m_armed = false;
    bool m_running = false;
    bool m_cancelled = false;
    int m_percent = -1;
    QElapsedTimer m_sinceEvents;
};
