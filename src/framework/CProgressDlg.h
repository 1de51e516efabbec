#pragma once

#include "platform/ManualResetEvent.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress box of a long import or export that an owner page runs record
// by record. Widgets live on the GUI thread, so the owner's loop and the box
// share it: the box is shown without blocking (application-modal, so the
// rest of the program takes no input meanwhile), and the owner lets it
// process events once per record in WaitWhilePaused. A 取消 is handled there:
// the box asks "是否取消任务？" and the loop pauses until it is answered.
//
// One run, as an owner page carries it out (m_hCancelEvent is the page's own
// qf::ManualResetEvent):
//   1. m_hCancelEvent.reset(); box.SetCaption(the page's text);
//   2. box.SetFinished(0); box.StartRun(m_hCancelEvent);
//      (the box sets the page's cancel event whenever it ends with OK: on a
//      cancel answered Yes, and also when the page closes it at the end)
//   3. box.WaitUntilReady();
//   4. for each record:
//        box.WaitWhilePaused();
//        if (m_hCancelEvent.isSet()) { m_hCancelEvent.reset(); box.SetFinished(0); stop, cancelled }
//        process the record;
//        if (box.isVisible()) box.SetPercent(done * 100 / total);
//      after the last record box.SetFinished(1);
//   5. when the page stops by itself: box.SetFinished(1); if (box.isVisible()) box.close();
//      the box then closes without asking.
// Work that blocks (reading, checking and replacing a large file) runs on a
// worker behind the box through RunBehindProgress (WorkerProgress.h) instead.
class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDlg(QWidget* parent = nullptr);
    ~CProgressDlg() override;

    // The caption the box shows from the next run on.
    void SetCaption(const QString& caption);
    // Shows the box for a run: caption, 0%, the bar's range 0 to 100, then
    // the ready event. When the box ends with OK, ownerCancelEvent is set.
    void StartRun(qf::ManualResetEvent& ownerCancelEvent);
    // Returns once the box is up (and clears the ready event); false at once
    // when no run was started, instead of waiting for ever.
    bool WaitUntilReady();
    // Lets the box handle what happened since the last record, a 取消 with
    // its question included; returns 0 when the loop may go on to its
    // cancel check.
    int WaitWhilePaused();
    void SetFinished(int finished) { m_bFinished = finished; }
    // Progress bar 1378 to the percent and static 1417 to "<percent>%".
    void SetPercent(int percent);

    QString m_strCaption;
    qf::ManualResetEvent m_hRunEvent{true};    // clear while the cancel question is open
    qf::ManualResetEvent m_hReadyEvent{false}; // set when the box is up
    int m_bFinished = 0;                       // set by the owner when it ends the run itself

public slots:
    // 取消 (button "2"), Esc, the close box and close() all come here.
    void reject() override;

protected:
    void done(int result) override;

private:
    QProgressBar* m_progress;
    QLabel* m_percent;
    qf::ManualResetEvent* m_pOwnerCancelEvent = nullptr;
};
