// An open 新增 or 修改 is part of what the clerk sees: a save, 返回, leaving
// and the exit settle it first ("当前记录尚未确定": 确定, 放弃, 取消), so no
// save writes the old row while the form shows another value and no
// correction is lost at the exit. The exit is one decision: the window
// answers once, and 取消 at the exit question leaves it as it was.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/ListDocument.h"
#include "framework/UnsavedQuestion.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using Answer = qf::Prompt::Answer;
using Kind = qf::ScriptedPrompt::Kind;
using qf::test::ListWindow;
using qf::test::ListWindowEntry;

const QString kOpenRecord = qf::OpenEntryQuestionText();

class OpenEntry : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override { qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5))); }
    void TearDown() override { qf::Clock::reset(); }

    QString Path(const QString& name) const { return appDir.filePath(name); }
    // A window of the kind that read a copy of the whole source, named `name`.
    std::unique_ptr<ListWindow> Opened(const QString& name)
    {
        std::unique_ptr<ListWindow> window = GetParam().make();
        qf::test::WriteBytes(Path(name), window->WholeSource());
        prompt->clear();
        window->Open(Path(name));
        return window;
    }
    // 修改 of the first row with the driver's change, or 新增 of a record no
    // row holds; false where the window cannot open it.
    static bool OpenRecord(ListWindow& window, bool adding)
    {
        if (adding)
            return window.EnterNewRecord();
        window.ClickRow(0);
        window.PressModify();
        if (!window.Document().Editing())
            return false;
        window.ChangeField();
        return true;
    }
    // The file a leave of `window` (which read `source`) wrote: the one its
    // save dialog was given, else its source or its own roster file; null
    // when it wrote none.
    QByteArray Written(ListWindow& window, const QString& source, const QString& chosen)
    {
        for (const auto& call : prompt->calls())
            if (call.kind == Kind::SaveFile)
                return qf::test::ReadBytes(chosen);
        if (!window.OwnFile().isEmpty())
            return qf::test::ReadBytes(window.OwnFile());
        return qf::test::ReadBytes(source);
    }
    // Every question (a box with a choice) is asked once.
    void NoQuestionTwice()
    {
        QStringList asked;
        for (const auto& call : prompt->calls())
            if (call.kind == Kind::Message && call.buttons != qf::Prompt::Buttons::Ok)
                asked << call.text;
        for (const QString& text : asked)
            EXPECT_EQ(asked.count(text), 1) << "asked twice: " << text.toStdString();
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
};

// 本行批量转账, 修改 3.00 → 300.00 without 确定, the window closed, 是, exit
// 确定: the file must hold 300.00. Every answer is the first button: the
// record taken, the list saved, the exit confirmed. The file holds what the
// same leave writes after the clerk's own 确定.
TEST_P(OpenEntry, TheExitWithAnOpenRecordWritesItOrAsksAboutIt)
{
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "新增" : "修改");
        std::unique_ptr<ListWindow> confirmed = Opened(QStringLiteral("confirmed.txt"));
        if (!OpenRecord(*confirmed, adding))
            continue;
        confirmed->PressOk();
        if (!confirmed->Document().Idle())
            continue; // no record the driver can add without a chooser
        prompt->clear();
        prompt->pushFile(Path(QStringLiteral("confirmed-save.txt")));
        ASSERT_TRUE(qf::ConfirmExit(nullptr, confirmed->Page()->AnswerLeave()));
        const QByteArray expected =
            Written(*confirmed, Path(QStringLiteral("confirmed.txt")), Path(QStringLiteral("confirmed-save.txt")));
        confirmed->Page()->hide();

        std::unique_ptr<ListWindow> window = Opened(QStringLiteral("open.txt"));
        ASSERT_TRUE(OpenRecord(*window, adding));
        prompt->clear();
        prompt->pushFile(Path(QStringLiteral("open-save.txt")));
        ASSERT_TRUE(qf::ConfirmExit(nullptr, window->Page()->AnswerLeave())) << prompt->messages().join(';').toStdString();
        const QStringList told = prompt->messages();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.first(), kOpenRecord);
        EXPECT_EQ(prompt->calls().first().buttons, qf::Prompt::Buttons::OkDiscardCancel);
        NoQuestionTwice();
        if (window->LeaveQuestionSaves() || !window->OwnFile().isEmpty()) {
            EXPECT_EQ(Written(*window, Path(QStringLiteral("open.txt")), Path(QStringLiteral("open-save.txt"))),
                      expected)
                << "the record reached the file";
        }
        window->Page()->hide();
    }
}

// 取消 at the record question stays, nothing asked after it; 取消 at the
// exit question leaves the window as it was: its rows, its unsaved state
// and its file untouched.
TEST_P(OpenEntry, CancelAtEitherQuestionLeavesTheWindowAsItWas)
{
    std::unique_ptr<ListWindow> window = Opened(QStringLiteral("source.txt"));
    const QByteArray before = qf::test::ReadBytes(Path(QStringLiteral("source.txt")));
    ASSERT_TRUE(OpenRecord(*window, false));
    const QStringList form = window->FormShown();
    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    EXPECT_TRUE(window->Page()->AnswerLeave().Stays());
    EXPECT_EQ(prompt->messages(), QStringList{kOpenRecord});
    EXPECT_TRUE(window->Document().Editing());
    EXPECT_EQ(window->FormShown(), form) << "what was typed stays";

    window->PressOk();
    ASSERT_TRUE(window->Document().Idle());
    const int rows = window->Document().CommittedCount();
    const bool modified = window->Document().Modified();
    prompt->clear();
    prompt->pushAnswer(Answer::Yes); // save, or let the rows go
    prompt->pushAnswer(Answer::Cancel); // the exit question
    EXPECT_FALSE(qf::ConfirmExit(nullptr, window->Page()->AnswerLeave()));
    NoQuestionTwice();
    for (const auto& call : prompt->calls())
        EXPECT_NE(call.kind, Kind::SaveFile) << "nothing is saved before the exit is confirmed";
    EXPECT_EQ(window->Document().CommittedCount(), rows);
    EXPECT_EQ(window->Document().Modified(), modified);
    if (window->OwnFile().isEmpty()) {
        EXPECT_EQ(qf::test::ReadBytes(Path(QStringLiteral("source.txt"))), before);
    }
}

// 保存为TXT (and every save) during 修改 asks about the record first: 取消
// writes nothing and keeps the entry, so leaving afterwards still asks; 放弃
// drops it and saves the rows as they stand; 确定 takes it into the save.
TEST_P(OpenEntry, ASaveDuringAnEntrySettlesItFirst)
{
    std::unique_ptr<ListWindow> window = Opened(QStringLiteral("source.txt"));
    QList<QAbstractButton*> saves;
    for (const ListWindow::SaveDialog& d : window->SaveDialogs())
        saves << d.button;
    if (QAbstractButton* unasked = window->UnaskedSaveButton())
        saves << unasked;
    ASSERT_TRUE(OpenRecord(*window, false));
    const QStringList form = window->FormShown();
    int tried = 0;
    for (QAbstractButton* save : saves) {
        if (!save->isEnabled())
            continue; // no save while a record is open
        SCOPED_TRACE(save->text().toStdString());
        ++tried;
        const QString target = Path(QStringLiteral("during%1.txt").arg(tried));
        const QByteArray source = qf::test::ReadBytes(Path(QStringLiteral("source.txt")));
        prompt->clear();
        prompt->pushAnswer(Answer::Cancel);
        prompt->pushFile(target);
        save->click();
        EXPECT_EQ(prompt->messages(), QStringList{kOpenRecord});
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(qf::test::ReadBytes(Path(QStringLiteral("source.txt"))), source);
        EXPECT_TRUE(window->Document().Editing());
        EXPECT_EQ(window->FormShown(), form);
    }
    if (tried == 0)
        GTEST_SKIP() << "no save while a record is open";
    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    EXPECT_LT(window->Page()->ConfirmLeave(), 0);
    EXPECT_EQ(prompt->messages().value(0), kOpenRecord) << "leaving still asks";
}

// The single-entry pages' 返回 (and every window's) during an open 修改 or
// 新增 keeps what was typed: 取消 at the record question changes nothing.
TEST_P(OpenEntry, ReturnFromASearchKeepsWhatWasTyped)
{
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "新增" : "修改");
        std::unique_ptr<ListWindow> window = Opened(QStringLiteral("source.txt"));
        if (!window->SearchOne())
            GTEST_SKIP() << "no search";
        if (adding ? !window->EnterNewRecord() : !(window->PressModify(), window->Document().Editing()))
            continue;
        if (!adding)
            window->ChangeField();
        const QStringList form = window->FormShown();
        prompt->clear();
        prompt->pushAnswer(Answer::Cancel);
        if (!window->ReturnFromSearch())
            GTEST_SKIP() << "no 返回";
        EXPECT_TRUE(window->Document().EntryOpen());
        EXPECT_EQ(window->FormShown(), form) << prompt->messages().join(';').toStdString();
        window->Page()->hide();
    }
}

// 查找 during an open 新增 or 修改 asks about the record first: 取消 keeps
// the entry with what was typed and shows no search; 确定 takes the record
// (or shows why not, the entry kept), then the search runs.
TEST_P(OpenEntry, ASearchDuringAnEntryAsksFirst)
{
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "新增" : "修改");
        std::unique_ptr<ListWindow> window = Opened(QStringLiteral("source.txt"));
        if (!window->SearchOne() || !window->ReturnFromSearch())
            GTEST_SKIP() << "no search";
        if (!OpenRecord(*window, adding))
            continue;
        const int rows = window->Document().CommittedCount();
        QStringList form;
        for (int tried = 0; tried < 2; ++tried) {
            // The second search finds the search box as the first left it.
            if (tried == 1)
                form = window->FormShown();
            prompt->clear();
            prompt->pushAnswer(Answer::Cancel);
            window->SearchFirst();
            EXPECT_EQ(prompt->messages(), QStringList{kOpenRecord});
            EXPECT_EQ(prompt->calls().value(0).buttons, qf::Prompt::Buttons::OkDiscardCancel);
            EXPECT_TRUE(window->Document().EntryOpen());
            EXPECT_FALSE(window->Document().SearchShown());
            EXPECT_TRUE(window->OkButton()->isEnabled());
        }
        EXPECT_EQ(window->FormShown(), form) << "what was typed stays";

        prompt->clear();
        prompt->pushAnswer(Answer::Ok);
        window->SearchFirst();
        if (!window->Document().Idle()) {
            // The record was refused, and said why: nothing was searched.
            EXPECT_GT(prompt->messages().size(), 1);
            EXPECT_FALSE(window->Document().SearchShown());
            continue;
        }
        EXPECT_EQ(window->Document().CommittedCount(), rows + (adding ? 1 : 0));
        EXPECT_TRUE(window->Document().SearchShown());
        window->Page()->hide();
    }
}

// Among the found rows, 新增 then a click on a found row or 返回 asks the
// same question: 取消 keeps the record, 放弃 drops it and the command goes
// on; afterwards a new entry opens and closes as ever (nothing is left
// that no answer can end).
TEST_P(OpenEntry, AFoundRowOrReturnDuringANewRecordAsksFirst)
{
    std::unique_ptr<ListWindow> window = Opened(QStringLiteral("source.txt"));
    if (!window->SearchOne())
        GTEST_SKIP() << "no search";
    const int rows = window->Document().CommittedCount();
    if (!window->EnterNewRecord() || !window->Document().SearchShown())
        GTEST_SKIP() << "no 新增 over the found rows";
    const QStringList form = window->FormShown();

    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    window->ClickRow(0);
    EXPECT_EQ(prompt->messages(), QStringList{kOpenRecord});
    EXPECT_TRUE(window->Document().Adding());
    EXPECT_EQ(window->FormShown(), form) << "the found row does not replace what was typed";

    prompt->clear();
    prompt->pushAnswer(Answer::Discard);
    ASSERT_TRUE(window->ReturnFromSearch());
    EXPECT_EQ(prompt->messages(), QStringList{kOpenRecord});
    EXPECT_TRUE(window->Document().Idle());
    EXPECT_FALSE(window->Document().SearchShown());
    EXPECT_EQ(window->Document().CommittedCount(), rows);

    ASSERT_TRUE(window->EnterNewRecord());
    EXPECT_TRUE(window->OkButton()->isEnabled());
    window->PressCancel();
    EXPECT_TRUE(window->Document().Idle());
    EXPECT_EQ(window->Document().CommittedCount(), rows);
}

// 新增 then 取消 leaves every button of the window as it was before 新增,
// with a row chosen or none (unless 取消 chose a row itself, as a roster
// does with its last row).
TEST_P(OpenEntry, NewThenCancelLeavesTheButtonsAsTheyWere)
{
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "a row chosen" : "no row chosen");
        std::unique_ptr<ListWindow> window = Opened(QStringLiteral("source.txt"));
        if (chosen)
            window->ClickRow(0);
        const auto enabled = [&window] {
            QStringList on;
            for (QAbstractButton* b : window->Page()->findChildren<QAbstractButton*>())
                if (b->isVisibleTo(window->Page()) && b->isEnabled())
                    on << b->objectName() + QLatin1Char('=') + b->text();
            on.sort();
            return on;
        };
        const QStringList before = enabled();
        window->PressAdd();
        if (!window->Document().Adding())
            continue; // no 新增 here
        window->PressCancel();
        if (!chosen && window->List()->GetFirstSelected() >= 0)
            continue;
        EXPECT_EQ(enabled(), before);
        window->Page()->hide();
    }
}

// A wheel turned over a drop-down or a date the clerk is not in changes
// nothing (during 修改, so every field is open), and such a field never
// takes the focus from the wheel.
TEST_P(OpenEntry, AWheelOverAFieldNotInUseChangesNothing)
{
    std::unique_ptr<ListWindow> window = Opened(QStringLiteral("source.txt"));
    if (!OpenRecord(*window, false))
        GTEST_SKIP() << "no 修改";
    window->List()->setFocus();
    const QStringList form = window->FormShown();
    int turned = 0;
    for (QWidget* field : window->Page()->findChildren<QWidget*>()) {
        if (!(qobject_cast<QComboBox*>(field) || qobject_cast<QAbstractSpinBox*>(field)) || !field->isVisible()
            || !field->isEnabled())
            continue;
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_NE(field->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
        for (const int delta : {120, -120}) {
            const QPointF at = QRectF(field->rect()).center();
            QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(field, &wheel);
        }
        ++turned;
    }
    if (turned == 0)
        GTEST_SKIP() << "no drop-down or date";
    EXPECT_EQ(window->FormShown(), form);
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, OpenEntry, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

// On the single-entry pages, a click on a row of the main list during
// 新增 asks the open-record question: 取消 stays in the record with the
// selection as it was, 放弃 drops it and the row is chosen, 确定 keeps it
// checked and the row is chosen.
class MainListClick : public OpenEntry {};

std::vector<ListWindowEntry> SingleEntryWindows()
{
    std::vector<ListWindowEntry> windows;
    qf::test::AddSingleEntryListWindows(windows);
    return windows;
}

TEST_P(MainListClick, DuringANewRecordAsksFirst)
{
    std::unique_ptr<ListWindow> window = Opened(QStringLiteral("source.txt"));
    const int rows = window->Document().CommittedCount();
    ASSERT_GE(rows, 3);
    ASSERT_FALSE(window->Document().SearchShown());
    struct Case {
        const char* name;
        Answer answer;
        bool adding;
        int rows;
    };
    const Case cases[] = {
        {"取消", Answer::Cancel, true, rows},
        {"放弃", Answer::Discard, false, rows},
        {"确定", Answer::Ok, false, rows + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(window->EnterNewRecord());
        const QStringList form = window->FormShown();
        const int selected = window->List()->GetFirstSelected();
        prompt->clear();
        prompt->pushAnswer(c.answer);
        window->ClickRow(1);
        EXPECT_EQ(prompt->messages(), QStringList{kOpenRecord});
        EXPECT_EQ(window->Document().Adding(), c.adding);
        EXPECT_EQ(window->Document().CommittedCount(), c.rows);
        if (c.adding) {
            EXPECT_EQ(window->FormShown(), form) << "the row does not replace what was typed";
            EXPECT_EQ(window->List()->GetFirstSelected(), selected) << "the selection as it was";
            window->PressCancel();
        } else {
            EXPECT_EQ(window->List()->GetFirstSelected(), 1) << "the row clicked is chosen";
        }
        ASSERT_TRUE(window->Document().Idle());
    }
}

INSTANTIATE_TEST_SUITE_P(SingleEntryWindows, MainListClick, ::testing::ValuesIn(SingleEntryWindows()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
