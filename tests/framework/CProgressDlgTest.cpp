/*
 * Tests CProgressDlg the way an owner page drives it. FakeOwner runs an import loop that waits on
 * the box's pause and checks its own cancel event before each record. Each Run resets that event,
 * sets the caption and zero progress, starts the box and waits until it is ready. It then handles
 * the records, updating the percent and calling SetFinished(1) before closing the box. Cancelling
 * asks a yes/no question through the installed prompt. The tests check that No goes on with every
 * record handled once, Yes stops before the next record, and a finished run closes without asking.
 */
#include "framework/CProgressDlg.h"

#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

// An owner page's import loop, step by step as the pages run it.
struct FakeOwner {
    CProgressDlg m_progress;
    qf::ManualResetEvent m_hCancelEvent;
    // One counter per record; each must end at 1, or at 0 past a stop, so a lost or repeated
    // record shows.
    std::vector<int> processed;
    // Holds the percent label's text after the start and after each record, so index 25 is the
    // text after 25 of 50 records.
    QStringList percentTexts;
    bool cancelled = false;
    int cancelAfter = -1; // 取消 clicked right after this record

    int Run(int total)
    {
        // Resets the counters, so a second Run on the same owner starts clean.
        processed.assign(size_t(total), 0);
        percentTexts.clear();
        cancelled = false;
        // Reset first: a box that ends with OK sets this event, and a leftover set event would
        // look like a cancel at the first record.
        m_hCancelEvent.reset();
        m_progress.SetCaption(QStringLiteral("正在导入批量代扣信息请耐心等待"));
        m_progress.SetFinished(0);
        m_progress.StartRun(m_hCancelEvent);
        EXPECT_TRUE(m_progress.WaitUntilReady());
        percentTexts.append(percentText());
        int done = 0;
        for (int i = 0; i < total; ++i) {
            // Blocks while the box holds the run paused, for example while its cancel question is
            // open.
            m_progress.WaitWhilePaused();
            // Checked before each record, so a Yes after record 20 stops before record 21 is
            // touched.
            if (m_hCancelEvent.isSet()) {
                m_hCancelEvent.reset();
                m_progress.SetFinished(0);
                cancelled = true;
                break;
            }
            ++processed[size_t(i)];
            ++done;
            if (m_progress.isVisible())
                m_progress.SetPercent(done * 100 / total);
            percentTexts.append(percentText());
            if (done == cancelAfter)
                QMetaObject::invokeMethod(cancelButton(), &QAbstractButton::click, Qt::QueuedConnection);
            // Marks the run finished on the last record, so the close below counts as a normal end
            // and asks nothing.
            if (done == total)
                m_progress.SetFinished(1);
        }
        if (!cancelled)
            m_progress.SetFinished(1);
        if (m_progress.isVisible())
            m_progress.close();
        return done;
    }

    QPushButton* cancelButton() { return m_progress.findChild<QPushButton*>(QStringLiteral("2")); }
    QString percentText() { return m_progress.findChild<QLabel*>(QStringLiteral("1417"))->text(); }
    int barValue() { return m_progress.findChild<QProgressBar*>(QStringLiteral("1378"))->value(); }
};

bool allOnce(const std::vector<int>& processed, int count)
{
    // True only when the first count records were handled once each and the rest not at all.
    for (size_t i = 0; i < processed.size(); ++i)
        if (processed[i] != (int(i) < count ? 1 : 0))
            return false;
    return true;
}

TEST(CProgressDlg, CancelAnsweredNoGoesOnWithNoRecordLostOrRepeated)
{
    qf::ScopedScriptedPrompt prompt;
    prompt->pushAnswer(qf::Prompt::Answer::No);
    FakeOwner owner;
    owner.cancelAfter = 20;
    // Cancel is clicked after record 20 of 50 and answered No, so all 50 are still handled.
    EXPECT_EQ(owner.Run(50), 50);
    EXPECT_FALSE(owner.cancelled);
    EXPECT_TRUE(allOnce(owner.processed, 50));
    ASSERT_EQ(prompt->calls().size(), 1);
    EXPECT_EQ(prompt->calls().at(0).text, QStringLiteral("是否取消任务？"));
    EXPECT_EQ(prompt->calls().at(0).caption, QStringLiteral("取消任务"));
    EXPECT_EQ(prompt->calls().at(0).buttons, qf::Prompt::Buttons::YesNo);
    EXPECT_FALSE(owner.m_progress.isVisible());
}

TEST(CProgressDlg, CancelAnsweredYesStopsBeforeTheNextRecord)
{
    qf::ScopedScriptedPrompt prompt;
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    FakeOwner owner;
    owner.cancelAfter = 20;
    // Yes after record 20, so Run returns 20.
    EXPECT_EQ(owner.Run(50), 20);
    EXPECT_TRUE(owner.cancelled);
    EXPECT_TRUE(allOnce(owner.processed, 20));
    EXPECT_EQ(prompt->calls().size(), 1);
    EXPECT_FALSE(owner.m_progress.isVisible());
    EXPECT_FALSE(owner.m_hCancelEvent.isSet()) << "the owner reset it when it stopped";
    // Left at 0 by the loop's SetFinished(0) when it stopped.
    EXPECT_EQ(owner.m_progress.m_bFinished, 0);
}

TEST(CProgressDlg, FinishedRunClosesWithoutAskingAndTheNextRunStartsAfresh)
{
    qf::ScopedScriptedPrompt prompt;
    FakeOwner owner;
    // The caption before any run is the box's default one.
    EXPECT_EQ(owner.m_progress.m_strCaption, QStringLiteral("更新信息"));
    EXPECT_EQ(owner.Run(50), 50);
    EXPECT_TRUE(prompt->calls().isEmpty()) << "no question when the owner closes the box";
    EXPECT_EQ(owner.percentTexts.front(), QStringLiteral("0%"));
    // Index 0 is the 0% taken before the loop, so index 25 follows record 25.
    EXPECT_EQ(owner.percentTexts.at(25), QStringLiteral("50%"));
    EXPECT_EQ(owner.percentTexts.back(), QStringLiteral("100%"));
    EXPECT_EQ(owner.barValue(), 100);
    EXPECT_EQ(owner.m_progress.windowTitle(), QStringLiteral("正在导入批量代扣信息请耐心等待"));
    EXPECT_FALSE(owner.m_progress.isVisible());
    EXPECT_EQ(owner.m_progress.m_bFinished, 0) << "the close cleared it";
    EXPECT_TRUE(owner.m_hCancelEvent.isSet()) << "the box ending with OK sets the owner's event";

    // The next run resets the event first, so it is not taken for a cancel.
    EXPECT_EQ(owner.Run(50), 50);
    EXPECT_FALSE(owner.cancelled);
    EXPECT_EQ(owner.percentTexts.front(), QStringLiteral("0%"));
    EXPECT_TRUE(allOnce(owner.processed, 50));
    EXPECT_TRUE(prompt->calls().isEmpty());
}

// Records whether the owner's loop was paused while the question was open.
class PauseProbe final : public qf::Prompt {
public:
    // Keeps the box so its run event can be read at the moment the question is asked.
    explicit PauseProbe(CProgressDlg& box) : m_box(box) {}
    QString openFile(QWidget*, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, bool) override { return {}; }
    bool runEventWasClear = false;
    QWidget* parent = nullptr;

protected:
    Answer showMessage(QWidget* p, const QString&, const QString&, Buttons, Icon, DefaultButton) override
    {
        // A clear run event means the owner's loop was paused while the question was open.
        runEventWasClear = !m_box.m_hRunEvent.isSet();
        parent = p;
        // Answers No, so the run goes on and the box stays open.
        return Answer::No;
    }

private:
    CProgressDlg& m_box;
};

TEST(CProgressDlg, TheQuestionPausesTheRunAndEveryWayOfCancellingAsks)
{
    FakeOwner owner;
    PauseProbe probe(owner.m_progress);
    qf::Prompt::install(&probe);
    qf::ManualResetEvent cancel;
    owner.m_progress.StartRun(cancel);
    ASSERT_TRUE(owner.m_progress.WaitUntilReady());

    // Escape is one way of cancelling and must ask the question.
    QTest::keyClick(&owner.m_progress, Qt::Key_Escape);
    EXPECT_TRUE(probe.runEventWasClear);
    EXPECT_EQ(probe.parent, &owner.m_progress);
    EXPECT_TRUE(owner.m_progress.m_hRunEvent.isSet()) << "set again after the answer";
    EXPECT_TRUE(owner.m_progress.isVisible());

    probe.runEventWasClear = false;
    // close() returns false when the close is refused.
    EXPECT_FALSE(owner.m_progress.close()) << "the close box asks too; No keeps the box";
    EXPECT_TRUE(probe.runEventWasClear);
    EXPECT_FALSE(cancel.isSet());
    // Removed before the final close, which must not ask anything once the run is finished.
    qf::Prompt::install(nullptr);

    owner.m_progress.SetFinished(1);
    EXPECT_TRUE(owner.m_progress.close());
    // Closing a finished box sets the cancel event handed to StartRun.
    EXPECT_TRUE(cancel.isSet());
}

TEST(CProgressDlg, WaitUntilReadyDoesNotHangWithoutARun)
{
    CProgressDlg box;
    // With no StartRun, the wait returns false instead of blocking.
    EXPECT_FALSE(box.WaitUntilReady());
    // The run event starts set, so a loop waiting on it would not pause.
    EXPECT_TRUE(box.m_hRunEvent.isSet());
    EXPECT_FALSE(box.m_hReadyEvent.isSet());
    EXPECT_EQ(box.objectName(), QStringLiteral("CProgressDlg"));
}

} // namespace
