// One batch from the menu to the bank's file and back, through the main
// window, the business view and the intra-bank batch transfer page.
#include "ShellFixture.h"
#include "app/CBusinessView.h"
#include "app/CMainFrame.h"
#include "app/CQuillfastToolView.h"
#include "app/CWelcomeDlg.h"
#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/ShellLink.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "vuvuv/CBatchTransforDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Answer = qf::Prompt::Answer;

// Drives the intra-bank batch transfer page inside the full shell, with the clock fixed at
// 2024-03-15 10:30:05 so that names built from the time stay predictable.
class BatchTransferEndToEnd : public ShellFixture {
protected:
    void SetUp() override
    {
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        ShellFixture::SetUp();
        // If the shell fixture's own setup failed fatally, the frame and view cannot be relied on,
        // so setup stops before triggering any menu action.
        if (HasFatalFailure())
            return;
        // The action's text is checked after triggering, so a renumbered action that opened
        // another page would be caught by the text check as well as by the cast below.
        frame->Action(32809)->trigger();
        EXPECT_EQ(frame->Action(32809)->text(), QStringLiteral("本行批量转账录入"));
        // deliver() runs before the current page is read, so the page switch started by the
        // trigger has completed.
        deliver();
        page = qobject_cast<CBatchTransforDlg*>(view->CurrentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        qf::Clock::reset();
    }

    // Looks a control up by an objectName equal to its decimal id, searching the page recursively;
    // a missing control is recorded as a non-fatal failure and returned as null.
    template <typename T = QWidget>
    T* Control(int id) const
    {
        T* w = page->findChild<T*>(QString::number(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    // Uses a real mouse click instead of click(), so the button's press and release handling runs
    // as it would for a clerk.
    void Click(int id) const { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }
    QString Text(int id) const { return Control<QLabel>(id)->text(); }

    // Keys a record as a clerk does: 新增, the type, typed fields, 确定.
    void Key(int type, const QString& account, const QString& name, const QString& amount, const QString& purpose) const
    {
        // The order matters: 新增 first, then the type, the typed fields, and 确定 last. Type 0 picks
        // the first type button and any other value picks the second. In the bank file, type 0 is
        // written as 0 (企业) in the last column and type 1 as 1 (个人).
        Click(1045);
        Click(type == 0 ? 1456 : 1029);
        QTest::keyClicks(Control(1020), account);
        // A Chinese name arrives as an input method's committed text.
        QInputMethodEvent ime;
        ime.setCommitString(name);
        QApplication::sendEvent(Control(1019), &ime);
        Control<QLineEdit>(1405)->setFocus();
        QTest::keyClicks(Control(1405), amount);
        auto* purposes = Control<QComboBox>(1418);
        // findText returns -1 for an unknown purpose, which clears the combo selection instead of
        // failing here; the record's check then decides.
        purposes->setCurrentIndex(purposes->findText(purpose));
        Click(1044);
    }

    // Each list row becomes one '|'-joined string, so a whole list can be compared before and
    // after a save and reopen.
    QStringList Rows() const
    {
        QStringList rows;
        auto* list = Control<CListControl>(1057);
        for (int r = 0; r < list->GetItemCount(); ++r)
            rows << list->Model()->RowTexts(r).join(QLatin1Char('|'));
        return rows;
    }

    CBatchTransforDlg* page = nullptr;
};

TEST_F(BatchTransferEndToEnd, KeyTwoRecordsSaveAsTxtAndOpenTheFileAgain)
{
    // The first record's amount is 1234.5 and the second's is 0.05. The count label (1421) should
    // read 2 and the total label (1226) should read 1234.5 + 0.05 = 1234.55.
    EXPECT_EQ(Text(1426), QStringLiteral("首页--企业网银相关业务--批量转账--本行批量转账录入"));
    Key(0, QStringLiteral("6222001"), QStringLiteral("张三公司"), QStringLiteral("1234.5"), QStringLiteral("工资"));
    Key(1, QStringLiteral("6228003"), QStringLiteral("李四"), QStringLiteral("0.05"), QStringLiteral("差旅费"));
    ASSERT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Text(1421), QStringLiteral("2"));
    EXPECT_EQ(Text(1226), QStringLiteral("1234.55"));
    // Pending layout and paint events are processed before the grab and the geometry checks, so
    // both see the settled window.
    QApplication::processEvents();
    qf::test::SaveScreenshot(frame->grab().toImage(), QStringLiteral("batch-transfer-shell.png"));
    // The totals row stays inside the business area, under the list.
    const QRect totals = Control(1449)->geometry();
    EXPECT_LE(totals.bottom(), page->height());
    EXPECT_LT(Control(1057)->geometry().bottom(), totals.top());

    const QString file = appDir.filePath(QStringLiteral("本行批量转账-企网-20240315103005.txt"));
    // The scripted answers are used in order: the file for the save dialog first, then Yes for the
    // 你确定要保存到文件 confirmation.
    prompt->pushFile(file);
    prompt->pushAnswer(Answer::Yes);
    Click(1053);
    ASSERT_FALSE(prompt->calls().isEmpty());
    const auto& dialog = prompt->calls().first();
    EXPECT_EQ(dialog.kind, qf::ScriptedPrompt::Kind::SaveFile);
    // The proposed name is the fixed title plus the fixed clock as yyyyMMddhhmmss, which gives
    // 20240315103005.
    EXPECT_EQ(dialog.proposedName, QStringLiteral("本行批量转账-企网-20240315103005"));
    EXPECT_EQ(dialog.defaultExtension, QStringLiteral("txt"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + file,
                                               QStringLiteral("导出文本成功")}));

    // The bank's file, byte for byte: GBK, '|' between fields, CR LF.
    const QByteArray expected = qf::AnsiCodec::encode(QStringLiteral(
        "收款人账号|收款人名称|金额|摘要码|摘要|收款人类型（企业：0   个人：1）\r\n"
        "6222001|张三公司|1234.50|5001|工资|0\r\n"
        "6228003|李四|0.05|5016|差旅费|1\r\n"));
    // Expected contents: the purposes 工资 and 差旅费 are written as codes 5001 and 5016, and 1234.5 is
    // padded to 1234.50.
    EXPECT_EQ(qf::test::ReadBytes(file), expected);
    // This checks the raw bytes directly, without AnsiCodec, so a codec that wrote the wrong
    // encoding on both sides of the previous comparison would still fail here.
    EXPECT_EQ(expected.left(10), QByteArray("\xca\xd5\xbf\xee\xc8\xcb\xd5\xcb\xba\xc5")) << "收款人账号 in GBK";
    // A successful export clears the modified flag. That is why leaving the page next asks no
    // question.
    EXPECT_FALSE(page->Modified());

    // Back to the page later: the list is emptied when it is left.
    const QStringList saved = Rows();
    frame->Action(32810)->trigger();
    deliver();
    frame->Action(32809)->trigger();
    deliver();
    // Coming back reuses the same page object, yet its list is empty. The only way to get the rows
    // back is to import the file.
    ASSERT_EQ(view->CurrentPage(), page);
    EXPECT_TRUE(Rows().isEmpty());

    prompt->clear();
    prompt->pushFile(file);
    Click(1049);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入2条信息\r\n成功导入2条信息（第1行为标题行，未导入）")});
    EXPECT_EQ(Rows(), saved);
    EXPECT_EQ(Text(1421), QStringLiteral("2"));
    EXPECT_EQ(Text(1226), QStringLiteral("1234.55"));
}

// The flow is: Cancel on the leave question keeps the page and its row; a second leave answered
// with No drops the row and resets the count to 0.
TEST_F(BatchTransferEndToEnd, CancelOnLeavingKeepsThePageAndGreysItsButton)
{
    Key(0, QStringLiteral("6222001"), QStringLiteral("张三"), QStringLiteral("10"), QStringLiteral("工资"));
    prompt->pushAnswer(Answer::Cancel);
    frame->Action(32810)->trigger();
    deliver();
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
    EXPECT_EQ(view->CurrentPage(), page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(Rows().size(), 1);
    EXPECT_EQ(greyButtons(), QStringList{QStringLiteral("1008")}) << "the page posted 108";

    // No: the page is left and emptied.
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    frame->Action(32810)->trigger();
    deliver();
    EXPECT_NE(view->CurrentPage(), page);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Text(1421), QStringLiteral("0"));
    EXPECT_FALSE(page->Modified());
}

TEST_F(BatchTransferEndToEnd, ExitGoesToTheWelcomePageAfterTheQuestions)
{
    Key(0, QStringLiteral("6222001"), QStringLiteral("张三"), QStringLiteral("10"), QStringLiteral("工资"));
    // The questions come in a fixed order: the exit confirmation first, then the page's
    // unsaved-batch question.
    prompt->pushAnswer(Answer::Ok); // 确定退出到欢迎界面？
    prompt->pushAnswer(Answer::No); // the unsaved batch is dropped
    Click(1086);
    deliver();
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("确定退出到欢迎界面？"),
                                               QStringLiteral("信息尚未保存，是否导出保存?")}));
    EXPECT_EQ(view->CurrentPage(), static_cast<CBaseDialog*>(view->WelcomePage()));
    EXPECT_FALSE(page->isVisible());
}

// Each close path runs against the same unsaved record. The queued Ok would only be used by an
// exit question, so a single message proves that none was asked. The prompt is cleared at the
// start of each round, which drops that unused answer.
TEST_F(BatchTransferEndToEnd, ClosingWhileThePageRefusesKeepsTheBatchAndAsksNoExitQuestion)
{
    Key(0, QStringLiteral("6222001"), QStringLiteral("张三"), QStringLiteral("10"), QStringLiteral("工资"));
    // The window's close and the bar's 退出 end the same way.
    const std::function<void()> closes[] = {[this] { EXPECT_FALSE(frame->close()); },
                                            [this] { QTest::mouseClick(top->Button(1086), Qt::LeftButton); }};
    for (const auto& close : closes) {
        prompt->clear();
        prompt->pushAnswer(Answer::Cancel); // the page's question: stay
        prompt->pushAnswer(Answer::Ok);     // an exit question would close
        close();
        deliver();
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(view->CurrentPage(), page);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(Rows().size(), 1);
        EXPECT_TRUE(page->Modified());
    }
}

TEST_F(BatchTransferEndToEnd, FrameKeysDoNothingWhileTypingInThePage)
{
    // The frame must be the active window, or the key sequences below would not reach its
    // shortcuts at all and the test would pass for the wrong reason.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    Click(1045);
    auto* account = Control<QLineEdit>(1020);
    account->setFocus();
    QTest::keyClicks(account, QStringLiteral("6222"));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, account);
    // Ctrl+S, Ctrl+O, Ctrl+N and F6 sent while typing must open no dialog and must not move focus;
    // the text already typed must be left as it was.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_O),
                                    QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::Key_F6)}) {
        SCOPED_TRACE(key.toString().toStdString());
        QTest::keySequence(account, key);
        EXPECT_TRUE(prompt->calls().isEmpty()) << "no save or open dialog from inside the page";
        EXPECT_EQ(QApplication::focusWidget(), account) << "the focus stays where the user types";
    }
    EXPECT_EQ(account->text(), QStringLiteral("6222"));

    // On the bar the same keys are the frame's: Ctrl+S says first that the
    // document holds none of the page's rows.
    top->setFocus();
    QTest::keySequence(top, QKeySequence(Qt::CTRL | Qt::Key_S));
    // No answer is scripted here. The two calls are the empty-document question followed by the
    // save-file dialog.
    ASSERT_EQ(prompt->calls().size(), 2);
    EXPECT_EQ(prompt->calls().first().text,
              QStringLiteral("本文档不含任何页面数据，页面的记录请用页面上的保存按钮保存。是否仍要保存空文档？"));
    EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::SaveFile);
    // From the bar, F6 moves focus into the business view, and F6 from the view moves it back to
    // the bar.
    QTest::keyClick(top, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), view) << "F6 moves to the business view";
    QTest::keyClick(view, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), top) << "and back";
}

} // namespace
