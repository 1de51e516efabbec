/*
 * Drives the main window through menu commands, bar buttons, posted page codes, closing, file
 * commands and modal dialogs. Each test checks which page is visible, which bar buttons are grey,
 * where focus went, and what the scripted prompt asked and received. Shell adds visiblePages to
 * the fixture. RunCommandAndCloseItsDialog records and closes whatever modal dialog a command
 * opens. Page switches are posted, so tests call deliver after a trigger, a click or
 * qf::PostShowPage before they check the result.
 */
#include "ShellFixture.h"
#include "framework/CMyDrawSelfBtn.h"
#include "app/BankLogo.h"
#include "app/CBusinessView.h"
#include "app/CMainFrame.h"
#include "app/CQuillfastToolView.h"
#include "app/CAboutDlg.h"
#include "app/CWelcomeDlg.h"
#include "framework/CCardBinManageDlg.h"
#include "framework/CMyDrawButten.h"
#include "common/TestSupport.h"
#include "framework/CStandInPage.h"
#include "framework/ShellLink.h"
#include "framework/ListDocument.h"
#include "framework/CListControl.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QTest>
#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>

using Answer = qf::Prompt::Answer;

// This is the first message every save of a document without page data gives; the save tests
// expect it before anything else.
const QString kNoPageData =
    QStringLiteral("本文档不含任何页面数据，页面的记录请用页面上的保存按钮保存。是否仍要保存空文档？");

namespace {

class Shell : public ShellFixture {
protected:
    // Each check expects exactly one entry here after a switch; the order follows view->Pages().
    QList<QWidget*> visiblePages() const
    {
        QList<QWidget*> shown;
        for (CBaseDialog* page : view->Pages())
            if (page->isVisible())
                shown << page;
        return shown;
    }
};

// What a command run modally showed: the class of the dialog, its caption,
// the class of its OK button (control 1) and the dialog's parent.
struct ModalSeen {
    QString dialog;
    QString caption;
    QString okClass;
    QWidget* parent = nullptr;
    bool closedByOk = false;
};

// The zero timer is queued before OnCommand, whose modal loop then delivers it, so the lambda runs
// while the dialog is the active modal widget. The OK button is found by its object name "1"; with
// no modal dialog, seen keeps its empty values.
ModalSeen RunCommandAndCloseItsDialog(CMainFrame& frame, int command, bool* handled)
{
    ModalSeen seen;
    QTimer::singleShot(0, qApp, [&seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.dialog = dialog->objectName();
        seen.caption = dialog->windowTitle();
        seen.parent = dialog->parentWidget();
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
        seen.okClass = ok ? QString::fromLatin1(ok->metaObject()->className()) : QString();
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        // Both conditions are needed: an OK that only hides the box, or one that leaves a result
        // other than Accepted, counts as not closed by OK.
        seen.closedByOk = dialog->isHidden() && dialog->result() == QDialog::Accepted;
        dialog->reject(); // whatever OK did, the command must return
    });
    *handled = frame.OnCommand(command);
    return seen;
}

} // namespace

TEST_F(Shell, StartsOnTheWelcomePageWithTheFixedBar)
{
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("欢迎使用澜屿银行汇笺"));
    // The least window, its frame included, fits the smallest screen.
    EXPECT_EQ(frame->minimumSize() + (frame->frameGeometry().size() - frame->size()), QSize(800, 600));
    EXPECT_EQ(visiblePages(), QList<QWidget*>{view->WelcomePage()});
    // No current page is reported while the welcome page shows; only pages reached by code count.
    EXPECT_EQ(view->CurrentPage(), nullptr);
    EXPECT_EQ(top->height(), 60);
    frame->resize(1200, 900);
    QApplication::processEvents();
    EXPECT_EQ(top->height(), 60) << "the bar keeps its height";
    EXPECT_EQ(view->WelcomePage()->size(), view->size()) << "the welcome page fills the business area";
    EXPECT_FALSE(top->Button(1005)->isVisible());
    EXPECT_FALSE(top->Button(1005)->isEnabled());
    // The status line claims no lock-key state it cannot read.
    for (const QLabel* pane : frame->statusBar()->findChildren<QLabel*>())
        for (const char* lock : {"大写", "数字", "滚动"})
            EXPECT_FALSE(pane->isVisible() && pane->text() == QString::fromUtf8(lock)) << lock;
}

// For each menu command the test checks the page class it shows, that a bar button is greyed until
// the posted switch arrives, and that keyboard focus ends inside the new page.
TEST_F(Shell, EveryMenuCommandShowsItsPageAndEnablesTheButtonsAgain)
{
    struct Case {
        int command;
        const char* page;
    };
    const Case cases[] = {
        {32809, "CBatchTransforDlg"}, {32810, "CBatchTansforKuahangDlg"},
        {32794, "CProxyPayrollDlg"}, {32853, "CBatchTansforKuahangNDlg"},
        {32845, "CBatchTicketDlg"}, {32834, "CAccountOfTicketDrawerList"},
        {32835, "CAccountOfTicketAcceptorList"}, {32848, "CBatchDigitalTicketDlg"},
        {32837, "CAccountOfDigitalTicketPayeeList"}, {32839, "CAccountofDigitalTicketAcceptorList"},
        {32850, "CAccountListOfPaymentDlg"}, {32852, "CProxyReimbursementDlg"},
        {32854, "CBatchTansforAddAccountDlg"}, {32877, "CGMProxyPayrollDlg"},
        {32878, "CGMKuaHangProxyPayrollDlg"}, {32880, "CGMAddAllAccountDlg"},
        {32881, "CGMAddAccountDlg"}, {32795, "CAccountListOfReceivablesDlg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Asserting here ends the loop before trigger could be called on a null action.
        ASSERT_NE(frame->Action(c.command), nullptr);
        // The clerk was working in the page left: its control had the keys.
        for (QWidget* w : visiblePages().first()->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        frame->Action(c.command)->trigger();
        EXPECT_FALSE(greyButtons().isEmpty()) << "the command greys a button until the switch";
        deliver();
        ASSERT_EQ(visiblePages().size(), 1);
        EXPECT_EQ(visiblePages().first()->objectName(), QString::fromLatin1(c.page));
        EXPECT_TRUE(greyButtons().isEmpty());
        // The keys go to the page shown, never to the bar above it.
        EXPECT_TRUE(visiblePages().first()->isAncestorOf(QApplication::focusWidget()))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
    }
}

// Only buttons of class CMyDrawSelfBtn are checked; qobject_cast skips the others.
TEST_F(Shell, AfterTheMenusNoTopButtonStaysMarkedOverAnotherPage)
{
    // The clerk clicks 工资发放 and tabs onto the bar's buttons, then opens
    // 批量转账 from the menu: the button that had the keyboard stays framed.
    QTest::mouseClick(top->Button(1004), Qt::LeftButton);
    deliver();
    top->Button(1009)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(top->Button(1009)->hasFocus());
    // The menu switch happens while button 1009 holds tab focus.
    frame->Action(32809)->trigger();
    deliver();
    ASSERT_EQ(visiblePages().first()->objectName(), QStringLiteral("CBatchTransforDlg"));
    for (int id : CQuillfastToolView::kPageButtons)
        if (auto* button = qobject_cast<CMyDrawSelfBtn*>(top->Button(id))) {
            EXPECT_NE(button->CurrentState(), CMyDrawSelfBtn::FramedState) << id;
        }
}

// Maps posted codes and bar buttons to page classes. Codes 107 and 121 share one page, as do 111
// and 120, while 106 and the unknown codes -1, 0 and 200 all give the welcome page.
TEST_F(Shell, PageCodesAndButtons)
{
    struct Case {
        long long code;
        const char* page;
    };
    const Case cases[] = {
        {104, "CProxyPayrollDlg"}, {105, "CAccountNameListOfDorvexDlg"}, {106, "CWelcomeDlg"},
        {107, "CProxyReimbursementDlg"}, {121, "CProxyReimbursementDlg"}, {109, "CProxyReimbursementListDlg"},
        {110, "CPayrollCreditAccountListDlg"}, {111, "CAccountListOfPaymentDlg"}, {120, "CAccountListOfPaymentDlg"},
        {112, "CAccountListOfReceivablesDlg"}, {124, "CGMProxyPayrollDlg"}, {-1, "CWelcomeDlg"},
        {0, "CWelcomeDlg"}, {200, "CWelcomeDlg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each code in the table fits an int, so the cast keeps its value.
        qf::PostShowPage(static_cast<int>(c.code));
        deliver();
        ASSERT_EQ(visiblePages().size(), 1);
        EXPECT_EQ(visiblePages().first()->objectName(), QString::fromLatin1(c.page));
    }
    // Equal pointers mean the same page object, not merely the same class, so both codes show the
    // same rows.
    EXPECT_EQ(view->PageForCode(107), view->PageForCode(121));
    EXPECT_EQ(view->PageForCode(111), view->PageForCode(120));

    const std::pair<int, const char*> buttons[] = {
        {1004, "CProxyPayrollDlg"}, {1009, "CGMProxyPayrollDlg"}, {1008, "CBatchTransforDlg"},
        {1410, "CBatchTansforKuahangDlg"}};
    for (const auto& [id, page] : buttons) {
        SCOPED_TRACE(id);
        QTest::mouseClick(top->Button(id), Qt::LeftButton);
        // Before delivery only the clicked button is grey: clicking 1009 gives exactly {"1009"}.
        EXPECT_EQ(greyButtons(), QStringList{QString::number(id)});
        deliver();
        EXPECT_EQ(visiblePages().first()->objectName(), QString::fromLatin1(page));
        EXPECT_TRUE(greyButtons().isEmpty());
    }
}

// A page with unsaved rows that is answered Cancel stays shown and posts its own code again,
// greying its own button: code 108 greys 1008 and code 113 greys 1410.
TEST_F(Shell, RefusingPageStaysShownAndGreysItsButton)
{
    struct Case {
        int code;
        int otherCommand; // a menu command that asks for another page
        QStringList grey;
    };
    const Case cases[] = {{108, 32810, {QStringLiteral("1008")}}, {113, 32809, {QStringLiteral("1410")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prompt->clear();
        qf::PostShowPage(c.code);
        deliver();
        CBaseDialog* page = view->CurrentPage();
        // Marking the rows changed makes leaving the page ask the save question, which the queued
        // Cancel answers.
        page->Document().RowsChanged();
        prompt->pushAnswer(Answer::Cancel);
        frame->Action(c.otherCommand)->trigger();
        deliver();
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
        EXPECT_EQ(visiblePages(), QList<QWidget*>{page});
        // The grey button belongs to the refusing page, not to the command that asked for the
        // other page.
        EXPECT_EQ(greyButtons(), c.grey) << "the page posted its own code";

        // A greyed button comes back when the pointer passes over it.
        QTest::mouseMove(top, top->Button(c.grey.first().toInt())->geometry().center());
        QApplication::processEvents();
        EXPECT_TRUE(greyButtons().isEmpty());

        // No lets the page go, so the welcome page returns and the next case starts with no
        // modified page.
        prompt->pushAnswer(Answer::No);
        qf::PostShowPage(106);
        deliver();
    }
}

// Asking again for the page already shown asks its question once and then hides and shows that
// same page once each.
TEST_F(Shell, AskingForTheShownPageAsksItsQuestionAndShowsItAgain)
{
    qf::PostShowPage(104);
    deliver();
    CBaseDialog* payroll = view->CurrentPage();
    payroll->Document().RowsChanged();
    int hides = 0, shows = 0;
    // The filter only counts Hide and Show events; returning false lets every event still reach
    // the page.
    struct Counter : QObject {
        int* hides;
        int* shows;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide) ++*hides;
            if (e->type() == QEvent::Show) ++*shows;
            return false;
        }
    } counter;
    counter.hides = &hides;
    counter.shows = &shows;
    payroll->installEventFilter(&counter);
    prompt->pushAnswer(Answer::No);
    QTest::mouseClick(top->Button(1004), Qt::LeftButton);
    deliver();
    // The filter is removed before the click's effects are checked so later events are not
    // counted.
    payroll->removeEventFilter(&counter);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(payroll->isVisible());
}

// Leaving the program is one decision: 取消 at either question leaves the
// page and its rows as they were, and the page's answer (its save, or its
// rows let go) is carried out only once the exit is confirmed.
TEST_F(Shell, CloseAsksThePageFirstThenTheExitQuestion)
{
    const QString save = QStringLiteral("信息尚未保存，是否导出保存?");
    const QString leave = QStringLiteral("信息尚未保存，是否退出该页面?");
    const QString exit = QStringLiteral("确定要退出网上银行离线客户端吗？");
    struct Case {
        long long code;
        Answer page;
        QStringList asked;
    };
    // Each case gives the page code, the answer to the page's question and the questions expected
    // when the exit is then cancelled.
    const Case cases[] = {
        {113, Answer::No, {save, exit}},     // 否, then 取消 at the exit
        {113, Answer::Yes, {save, exit}},    // 是: no save before the exit is confirmed
        {113, Answer::Cancel, {save}},       // 取消: no exit question
        {110, Answer::No, {save, exit}},     // the payroll roster
        {111, Answer::Yes, {leave, exit}},   // the collection agreements
        {118, Answer::Yes, {leave, exit}},   // a bill roster: 是 lets the rows go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        qf::PostShowPage(c.code);
        deliver();
        CBaseDialog* page = view->CurrentPage();
        qf::ListDocument& document = page->Document();
        // One row whose cells are each "1", as many as the table has columns, gives the document
        // data to keep or let go.
        document.AppendRead(QVector<QStringList>{QStringList(document.Rows()->columnCount(), QStringLiteral("1"))});
        document.RowsChanged();
        const int rows = document.CommittedCount();
        prompt->clear();
        prompt->pushAnswer(c.page);
        prompt->pushAnswer(Answer::Cancel); // the exit question: stay
        // Closing fails because the exit question is cancelled; when the page question is
        // cancelled, the exit question is never asked and its queued answer goes unused until
        // clear.
        EXPECT_FALSE(frame->close());
        EXPECT_EQ(prompt->messages(), c.asked);
        EXPECT_EQ(visiblePages(), QList<QWidget*>{page});
        EXPECT_EQ(document.CommittedCount(), rows) << "the rows stay";
        EXPECT_TRUE(document.Modified());
        EXPECT_EQ(view->CurrentPage(), page);
        prompt->clear();
        // Cancel at the page question would never reach the exit question, so that case is
        // replayed with No.
        prompt->pushAnswer(c.page == Answer::Cancel ? Answer::No : c.page);
        prompt->pushAnswer(Answer::Ok); // the exit confirmed: not yet closed by a test
        // The fixture had marked the exit confirmed; clearing the flag makes this close ask the
        // questions. TearDown sets it again.
        frame->setProperty("exitConfirmed", false);
        frame->close();
        // The window is shown again so later cases and TearDown work on a shown frame.
        frame->show();
        deliver();
        // Only Yes at the save question starts a save, which makes prompt calls beyond the two
        // questions; every other case lets the rows go.
        if (c.page == Answer::Yes && c.asked.first() == save) {
            EXPECT_TRUE(prompt->calls().size() > 2) << "the save runs once the exit is confirmed";
        } else {
            EXPECT_EQ(document.CommittedCount(), 0) << "let go once the exit is confirmed";
        }
        // Discarding whatever the confirmed close left lets the next case start from an unmodified
        // document.
        document.Discard();
        qf::PostShowPage(106);
        deliver();
    }
    prompt->clear();
    qf::PostShowPage(113);
    deliver();
    prompt->pushAnswer(Answer::Cancel);
    EXPECT_FALSE(frame->close());
    // This checks the caption and the OK/Cancel buttons of the first question asked here.
    EXPECT_EQ(prompt->calls().at(0).caption, QStringLiteral("提示"));
    EXPECT_EQ(prompt->calls().at(0).buttons, qf::Prompt::Buttons::OkCancel);

    // The exit button: no page question now, OK closes.
    prompt->clear();
    prompt->pushAnswer(Answer::Ok);
    // Button 1086 asks only the exit question, and the answer Ok hides the window.
    QTest::mouseClick(top->Button(1086), Qt::LeftButton);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("确定要退出网上银行离线客户端吗？")});
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(Shell, RightClickOnTheBarShowsTheEditPopup)
{
    // The event carries a point inside the bar and the same point in global coordinates, as a
    // mouse right-click would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(400, 20), top->mapToGlobal(QPoint(400, 20)));
    QApplication::sendEvent(top, &event);
    // The popup is looked up among the bar's children by its object name "119".
    auto* menu = top->findChild<QMenu*>(QStringLiteral("119"));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("剪切(&T)\tCtrl+X"), QStringLiteral("复制(&C)\tCtrl+C"),
                                  QStringLiteral("粘贴(&P)\tCtrl+V")}));
    // The popup is closed so it does not stay open over the next test.
    menu->close();
}

TEST_F(Shell, OpenAndSaveKeepTheTitleAndTheRecentList)
{
    const QString file = appDir.filePath(QStringLiteral("doc.dat"));
    prompt->pushFile(file);
    // Command 57603 with a picked file writes an empty file and shows kNoPageData.
    frame->OnCommand(57603);
    EXPECT_EQ(qf::test::ReadBytes(file), QByteArray()) << "the document saves nothing";
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(prompt->messages(), QStringList{kNoPageData}) << "and says so";
    // Five files are picked for command 57601; the recent list keeps four, with the last one
    // picked first.
    for (int i = 0; i < 5; ++i) {
        const QString other = appDir.filePath(QStringLiteral("f%1.txt").arg(i));
        prompt->pushFile(other);
        frame->OnCommand(57601);
    }
    EXPECT_EQ(CMainFrame::RecentFiles().size(), 4);
    EXPECT_EQ(CMainFrame::RecentFiles().first(), appDir.filePath(QStringLiteral("f4.txt")));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("欢迎使用澜屿银行汇笺"));
}

// The recent files of a settings file in GBK read as written; a write the
// program cannot make (a name GBK cannot hold in that file) leaves the file
// as it was and is told in the status bar, once.
TEST_F(Shell, ASettingsWriteThatCannotBeMadeIsToldOnceInTheStatusBar)
{
    // This is the settings file under the temporary config home the fixture set.
    const QString settings = config.path() + QStringLiteral("/应用程序向导生成的本地应用程序/QuillfastTool.ini");
    // The file is written as raw bytes, so the program must detect its encoding to read the entry
    // back.
    const QByteArray gbk = "[Recent File List]\r\nFile1=/data/\xc5\xfa\xc1\xbf.txt\r\n";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    qf::test::WriteBytes(settings, gbk);
    EXPECT_EQ(CMainFrame::RecentFiles(), QStringList{QStringLiteral("/data/批量.txt")});
    auto* notice = frame->statusBar()->findChild<QLabel*>(QStringLiteral("settingsNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());

    // The emoji in this name cannot be encoded in the file's encoding, so the write is refused and
    // the file keeps its bytes.
    prompt->pushFile(appDir.filePath(QStringLiteral("工资😀.txt")));
    frame->OnCommand(57601);
    QCoreApplication::processEvents();
    EXPECT_EQ(qf::test::ReadBytes(settings), gbk);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("设置未保存（%1）：该文件为GBK编码，无法保存GBK不能表示的字符").arg(settings));

    // The notice is cleared so that a second refused write would show up as new text.
    notice->clear();
    prompt->pushFile(appDir.filePath(QStringLiteral("工资😀2.txt")));
    frame->OnCommand(57601);
    QCoreApplication::processEvents();
    EXPECT_EQ(notice->text(), QString()) << "told once";
}

// Ctrl+S on the bar, its file picked over one that holds data (a batch
// file, the bank-number table, a link to one): the file keeps its bytes and
// the user is told why. An empty file may take the empty document.
TEST_F(Shell, CtrlSNeverEmptiesAFileThatHoldsData)
{
    const QByteArray batch = "\xb1\xbe\xd0\xd0|6222000011112222|\xd5\xc5\xc8\xfd|100.00\r\n";
    const QString batchFile = appDir.filePath(QStringLiteral("batch.txt"));
    const QString table = appDir.filePath(QStringLiteral("system/roleid.txt"));
    const QString link = appDir.filePath(QStringLiteral("link.txt"));
    const QString empty = appDir.filePath(QStringLiteral("empty.txt"));
    qf::test::WriteBytes(batchFile, batch);
    qf::test::WriteBytes(empty, QByteArray());
    ASSERT_TRUE(QFile::link(batchFile, link));
    const QByteArray tableBytes = "0|102100099996|\xd6\xd0\xb9\xfa\xb9\xa4\xc9\xcc\xd2\xf8\xd0\xd0|102100099996\r\n";
    qf::test::WriteBytes(table, tableBytes);
    const QString refusal = QStringLiteral("本文档不含任何数据，不能覆盖已有内容的文件，该文件保持不变。");
    struct Case {
        QString path;
        QByteArray after;
        QStringList messages;
    };
    const Case cases[] = {
        {batchFile, batch, {refusal}},
        {table, tableBytes, {refusal}},
        {link, batch, {refusal}},
        {empty, QByteArray(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        prompt->clear();
        prompt->pushFile(c.path);
        top->setFocus();
        // The shortcut is sent to the bar, which has just been given focus.
        QTest::keySequence(top, QKeySequence(Qt::CTRL | Qt::Key_S));
        // The calls are the no-data message, the file pick, then the refusal when the target holds
        // data: three for the batch file, two for the empty file.
        ASSERT_EQ(prompt->calls().size(), 2 + c.messages.size());
        EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::SaveFile);
        EXPECT_EQ(prompt->messages(), QStringList{kNoPageData} + c.messages);
        EXPECT_EQ(qf::test::ReadBytes(c.path), c.after);
        // The batch file is checked in every case, so a write through the link is caught as well.
        EXPECT_EQ(qf::test::ReadBytes(batchFile), batch);
    }
    // The link is still a link, so the save did not replace it with a new regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(Shell, ScreenshotShowsBarAndWelcomePage)
{
    frame->resize(1024, 700);
    QApplication::processEvents();
    const QImage shot = frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(qf::test::SaveScreenshot(shot, QStringLiteral("main-window.png")));
    EXPECT_TRUE(qf::test::ScreenshotPath(QStringLiteral("main-window.png")).startsWith(QStringLiteral(QF_BUILD_DIR "/")))
        << "screenshots stay in the build folder";
    // The welcome page's colours reach the bottom of the business area.
    const QPoint low = view->mapTo(frame.get(), QPoint(view->width() / 2, view->height() - 5));
    EXPECT_NE(shot.pixelColor(low), QColor(Qt::black));
    EXPECT_EQ(view->WelcomePage()->geometry(), view->rect());
}

TEST_F(Shell, NewAndOpenRunTheInitialUpdateAgain)
{
    int runs = 0;
    // The starter counts how often the loader would be started, in place of starting it.
    CQuillfastToolView::SetLoaderStarter([&runs] { ++runs; });
    frame->OnCommand(57600);
    EXPECT_EQ(runs, 1);
    prompt->pushFile(appDir.filePath(QStringLiteral("any.txt")));
    frame->OnCommand(57601);
    EXPECT_EQ(runs, 2);
    // An empty file name is how a cancelled file pick is scripted.
    prompt->pushFile(QString());
    frame->OnCommand(57601); // cancelled: nothing runs
    EXPECT_EQ(runs, 2);
    // The starter is reset because it captures runs, a local of this test, by reference.
    CQuillfastToolView::SetLoaderStarter({});
}

TEST_F(Shell, AboutBoxesAndTheCardBinEditorRunModally)
{
    struct Case {
        int command;
        const char* dialog;
        const char* caption;
        const char* okClass;
    };
    // Only 32812 uses a self-drawn OK button; the other two use a plain QPushButton.
    const Case cases[] = {
        {32812, "CAboutDlg2", "关于澜屿银行汇笺", "CMyDrawButten"},
        {57664, "CAboutDlg", "关于澜屿银行汇笺", "QPushButton"},
        {32802, "CCardBinManageDlg", "卡BIN管理", "QPushButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        bool handled = false;
        const ModalSeen seen = RunCommandAndCloseItsDialog(*frame, c.command, &handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(seen.dialog, QString::fromLatin1(c.dialog));
        EXPECT_EQ(seen.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(seen.okClass, QString::fromLatin1(c.okClass));
        EXPECT_TRUE(seen.closedByOk) << "OK closes the box";
    }
    // None of the three commands asks a question through the prompt.
    EXPECT_TRUE(prompt->calls().isEmpty());
}

// The card-BIN editor's parent is the view holding focus: the bar when the bar has focus, and the
// business view, not the page, when a control on a page has it.
TEST_F(Shell, CardBinEditorBelongsToTheViewThatHasTheFocus)
{
    bool handled = false;
    top->setFocus();
    EXPECT_EQ(RunCommandAndCloseItsDialog(*frame, 32802, &handled).parent, top);
    qf::PostShowPage(108);
    deliver();
    // Button 1045 on the page of code 108 is focused so that focus lies inside the business view.
    view->CurrentPage()->findChild<QPushButton*>(QStringLiteral("1045"))->setFocus();
    EXPECT_EQ(RunCommandAndCloseItsDialog(*frame, 32802, &handled).parent, view);
}

// The reference document is the frame's own document, its database is open and created under
// system, and reading the bank names returns 0 without any message.
TEST_F(Shell, PagesReachTheDocumentAndItsOpenReferenceDatabase)
{
    ASSERT_EQ(qf::ReferenceDocument(), &frame->m_document);
    EXPECT_TRUE(frame->m_document.m_database.IsOpen());
    EXPECT_TRUE(QFile::exists(appDir.filePath(QStringLiteral("system/refdata.db"))));
    QStringList names;
    EXPECT_EQ(qf::ReferenceDocument()->GetTorgentBankNames(names), 0);
    EXPECT_TRUE(prompt->messages().isEmpty());
}

TEST_F(Shell, TheMainWindowCarriesTheProgramIcon)
{
    const QIcon icon = frame->windowIcon();
    EXPECT_FALSE(icon.isNull());
    // Drawn when first asked for: the bank's mark in the five sizes.
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
    // Three of the five sizes are compared pixel for pixel with BankLogo drawn at that size.
    for (int side : {16, 32, 64})
        EXPECT_EQ(icon.pixmap(side, side).toImage(), BankLogo(QSize(side, side)).toImage()) << side;
}
