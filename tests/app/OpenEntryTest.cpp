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
#include <QFile>

#include <gtest/gtest.h>

namespace {

using Answer = qf::Prompt::Answer;
using Kind = qf::ScriptedPrompt::Kind;
using qf::test::ListWindow;
using qf::test::ListWindowEntry;

const QString kOpenRecord = QStringLiteral("当前记录尚未确定");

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

INSTANTIATE_TEST_SUITE_P(EveryListWindow, OpenEntry, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
