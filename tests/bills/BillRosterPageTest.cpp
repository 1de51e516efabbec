// The bill rosters driven through their controls: entry, deletion, the
// rewritten file, refusals and leaving.
#include "bills/BillRosters.h"
#include "bills/CDraftAccountChooseDlg.h"

#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "framework/EntryController.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

using Answer = qf::Prompt::Answer;

// Fixture for the roster page. Members are built in declaration order, so the temporary
// application directory and the scripted prompt exist before SetUp creates the page, and the page,
// declared last, is destroyed first. The prompt records every message it shows and answers from a
// queue that the tests fill with pushAnswer before the click that asks.
class BillRosterPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The page is created as CAccountOfTicketDrawerList but held through CRosterPageDlg. It is
        // shown at once, because showing it is what reads the roster file; Reshow depends on the
        // same behaviour.
        page = std::make_unique<CAccountOfTicketDrawerList>();
        page->resize(1000, 600);
        page->show();
    }

    // The roster file that the page reads on show and rewrites after each committed change. The
    // tests compare its raw bytes, not the list.
    QString file() const { return appDir.filePath(QStringLiteral("system/draweracc.txt")); }
    template <typename T = QWidget>
    T* Control(int id) const
    {
        // Controls are found by their object name, which is the decimal form of the id. A missing
        // control is reported with its id, and null is returned.
        T* w = page->findChild<T*>(QString::number(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    void Click(int id) const { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }
    CListControl* List() const { return Control<CListControl>(1393); }
    // One whole entry: 1333 opens a placeholder row, the four edits get their texts, and 1334
    // commits. An empty bank or bank number gives empty fields in the written line, as
    // "|6222002|乙|||" in the first test shows.
    void Key(const QString& account, const QString& name, const QString& bank = {}, const QString& no = {})
    {
        Click(1333);
        Control<QLineEdit>(1399)->setText(account);
        Control<QLineEdit>(1400)->setText(name);
        Control<QLineEdit>(1401)->setText(bank);
        Control<QLineEdit>(1515)->setText(no);
        Click(1334);
    }
    // Hiding and showing again makes the page read the roster file again. Tests write the file
    // directly and then call this to see how the page takes it.
    void Reshow()
    {
        page->hide();
        page->show();
    }
    // Expected file contents are encoded with the same codec the page uses to write, so a byte
    // comparison covers the encoding as well as the texts.
    QByteArray Gbk(const QString& text) const { return qf::AnsiCodec::encode(text); }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<CRosterPageDlg> page;
};

TEST_F(BillRosterPage, AddAddDeleteRewritesTheFile)
{
    // The leading and trailing spaces in " 甲公司 " and " 6222002 " are trimmed before writing. The
    // expected bytes show each row as a line wrapped in pipes and ending in CRLF, with fields in
    // the order keyed.
    Key(QStringLiteral("6222001"), QStringLiteral(" 甲公司 "), QStringLiteral("澜屿银行"), QStringLiteral("307640519001"));
    Key(QStringLiteral(" 6222002 "), QStringLiteral("乙"));
    EXPECT_EQ(qf::test::ReadBytes(file()),
              Gbk(QStringLiteral("|6222001|甲公司|澜屿银行|307640519001|\r\n|6222002|乙|||\r\n")));
    // The selection is cleared first so that only row 0 is selected for the delete.
    List()->ClearSelection();
    List()->SetItemSelected(0, true);
    // Each delete asks one question. The queued Yes is its answer; without it the delete would be
    // answered by whatever the prompt returns unscripted.
    prompt->pushAnswer(Answer::Yes);
    Click(1337);
    EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(QStringLiteral("|6222002|乙|||\r\n")));
    // Column 0 holds the sequence number, so the surviving row, first 2, is renumbered to "1".
    EXPECT_EQ(List()->GetItemText(0, 0), QStringLiteral("1"));
    prompt->pushAnswer(Answer::Yes);
    Click(1337);
    // Deleting the last row writes an empty file; it does not remove it.
    EXPECT_EQ(qf::test::ReadBytes(file()), QByteArray());
    EXPECT_TRUE(QFileInfo::exists(file()));
    EXPECT_EQ(prompt->messages(), QStringList(2, QStringLiteral("确认删除选中的信息？")));
}

TEST_F(BillRosterPage, FormRefusalsKeepTheEntryOpen)
{
    // Two committed rows come first, so the next entry is the third record. That is why the pipe
    // case's message names "第3条".
    Key(QStringLiteral("6222001"), QStringLiteral("甲"));
    Key(QStringLiteral("6222002"), QStringLiteral("乙"));
    struct Case {
        QString account;
        QString name;
        QString message;
    };
    // Each case has one fault and is otherwise acceptable. The order covers a blank account, a
    // non-digit account, a blank name, a duplicate of 6222001, and a pipe in the name.
    const QList<Case> cases{
        {QStringLiteral("  "), QStringLiteral("丙"), QStringLiteral("账号不能空")},
        {QStringLiteral("62a"), QStringLiteral("丙"), QStringLiteral("账号请输入数字 ")},
        {QStringLiteral("6222003"), QStringLiteral("   "), QStringLiteral("请输入名称")},
        {QStringLiteral("6222001"), QStringLiteral("丙"), QStringLiteral("此账号已经存在,账号不可重复,请重新输入")},
        {QStringLiteral("6222003"), QStringLiteral("丙|丁"), QStringLiteral("第3条数据，名称不能包含'|'或换行符")},
    };
    // The file bytes before any refusal. Not one of the refused commits may change them.
    const QByteArray before = qf::test::ReadBytes(file());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The prompt is cleared per case so that each case's check sees only its own message.
        prompt->clear();
        Click(1333);
        Control<QLineEdit>(1399)->setText(c.account);
        Control<QLineEdit>(1400)->setText(c.name);
        Click(1334);
        EXPECT_EQ(prompt->messages(), QStringList{c.message});
        EXPECT_EQ(prompt->calls().value(0).caption, QStringLiteral("提示"));
        // 1334 staying enabled shows the refusal left the entry open for correction rather than
        // dropping it.
        EXPECT_TRUE(Control(1334)->isEnabled()) << "still adding";
        // Cancelling the refused entry must remove only the placeholder, leaving the two committed
        // rows.
        Click(1336);
        EXPECT_EQ(List()->GetItemCount(), 2) << "取消 takes the placeholder away";
    }
    EXPECT_EQ(qf::test::ReadBytes(file()), before);

    // An edit may keep its own account but not take another row's.
    List()->ClearSelection();
    // Row 1 holds 6222002. Opening it for edit and keying row 0's account is refused as a
    // duplicate, but keying its own account back is accepted.
    List()->SetItemSelected(1, true);
    prompt->clear();
    Click(1335);
    Control<QLineEdit>(1399)->setText(QStringLiteral("6222001"));
    Click(1334);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("此账号已经存在,账号不可重复,请重新输入")});
    Control<QLineEdit>(1399)->setText(QStringLiteral("6222002"));
    Control<QLineEdit>(1400)->setText(QStringLiteral("乙改"));
    Click(1334);
    // The edit is written in place: the second line changes and the first is untouched.
    EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(QStringLiteral("|6222001|甲|||\r\n|6222002|乙改|||\r\n")));
    Click(1335);
    // Cancelling an edit, unlike cancelling a new entry, has no placeholder to take away, so the
    // row count stays at 2.
    Click(1336);
    EXPECT_EQ(List()->GetItemCount(), 2) << "取消 after 修改 removes no row";
}

TEST_F(BillRosterPage, ARosterNotReadWholeIsNeverRewritten)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
        int rows;
    };
    // Builds one line more than kRosterRowLimit. With the limit of 10000 that the later checks
    // expect, the accounts run from 100000 to 110000, and the last line is the one left unread.
    QByteArray limit;
    for (int i = 0; i <= qf::kRosterRowLimit; ++i)
        limit += "|" + QByteArray::number(100000 + i) + "|n|||\r\n";
    // In the first case, the third line lacks its closing fields, so two rows are shown. In the
    // second case, the second line's 1100-byte name exceeds the line limit, so one row is shown.
    const QList<Case> cases{
        {"a format error", "|1|a|||\r\n|2|b|||\r\n|3|c\r\n", QStringLiteral("导入文件格式错误，导入失败！"), 2},
        {"a line over 1023 bytes", "|1|a|||\r\n|2|" + QByteArray(1100, 'b') + "|||\r\n",
         QStringLiteral("第2行文件格式错误,导入失败!"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own file contents, read again through Reshow.
        qf::test::WriteBytes(file(), c.bytes);
        prompt->clear();
        Reshow();
        EXPECT_EQ(prompt->messages(), QStringList{c.message});
        EXPECT_EQ(List()->GetItemCount(), c.rows);
        // The refusal names the file's full path. Both the add and the delete must show exactly
        // this text.
        const QString refusal = QStringLiteral("名册文件%1未完整读入，修改未写入文件，以免丢失其中的记录").arg(file());
        prompt->clear();
        // The commit of a whole, valid entry is refused here because the file was not read whole.
        // 1336 then cancels the still-open entry.
        Key(QStringLiteral("999"), QStringLiteral("新"));
        EXPECT_EQ(prompt->messages(), QStringList{refusal});
        Click(1336);
        List()->SetItemSelected(0, true);
        prompt->clear();
        // Deleting is refused too, with no question asked first. The row count and the file bytes
        // stay as read.
        Click(1337);
        EXPECT_EQ(prompt->messages(), QStringList{refusal});
        EXPECT_EQ(List()->GetItemCount(), c.rows);
        EXPECT_EQ(qf::test::ReadBytes(file()), c.bytes);
    }
    // Past the limit the roster is told, with the rows it keeps unread, 新增
    // is refused with the limit's message, and 删除 writes back every other
    // row, the unread one too.
    qf::test::WriteBytes(file(), limit);
    prompt->clear();
    Reshow();
    // The limit message also reports how many lines were left unread: here 10001 - 10000 = 1.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("已超过代发工具上限一万条!导入终止\n"
                                                             "名册文件中其后的1条记录未读入，已原样保留在文件中")});
    EXPECT_EQ(List()->GetItemCount(), 10000);
    prompt->clear();
    // At the limit, 1333 is refused at once, with the limit's own message rather than the
    // not-read-whole one.
    Click(1333);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("已超过代发工具上限一万条!新增失败")});
    List()->ClearSelection();
    List()->SetItemSelected(0, true);
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    Click(1337);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("确认删除选中的信息？")});
    EXPECT_EQ(List()->GetItemCount(), 9999);
    // The rewrite after deleting row 0 keeps the unread 10001st line. The file becomes the
    // original minus its first line, the one for account 100000.
    EXPECT_EQ(qf::test::ReadBytes(file()), limit.mid(QByteArray("|100000|n|||\r\n").size()));

    // Exactly 10000 lines, the original without its last one, load with no message at all.
    qf::test::WriteBytes(file(), limit.chopped(QByteArray("|110000|n|||\r\n").size()));
    prompt->clear();
    Reshow();
    EXPECT_TRUE(prompt->messages().isEmpty());
    EXPECT_EQ(List()->GetItemCount(), 10000);
}

TEST_F(BillRosterPage, LeavingWhileAddingAsksFirst)
{
    Key(QStringLiteral("6222001"), QStringLiteral("甲"));
    // A committed row plus an open entry: the list shows two rows, the second being the
    // placeholder.
    Click(1333);
    // The open record is settled first: 取消 stays, 放弃 drops it, and a
    // roster whose every change reached its file has nothing else to ask.
    prompt->pushAnswer(Answer::Cancel);
    // ConfirmLeave returns -1 to stay on the page and 0 to leave it. A Cancel answer to the
    // open-entry question stays.
    EXPECT_EQ(page->ConfirmLeave(), -1);
    EXPECT_EQ(prompt->messages(), QStringList{qf::OpenEntryQuestionText()});
    EXPECT_EQ(List()->GetItemCount(), 2) << "the placeholder stays";
    prompt->clear();
    prompt->pushAnswer(Answer::Discard);
    // Discard drops the entry and empties the list. The committed row is still in the file, as the
    // Reshow below shows.
    EXPECT_EQ(page->ConfirmLeave(), 0);
    EXPECT_EQ(prompt->messages(), QStringList{qf::OpenEntryQuestionText()});
    EXPECT_EQ(List()->GetItemCount(), 0);
    Reshow();
    // Reshow reads back the single committed row, and the page is idle again (1334 disabled).
    EXPECT_EQ(List()->GetItemCount(), 1);
    EXPECT_FALSE(Control(1334)->isEnabled()) << "Idle";
    // With no open entry and every change already in the file, leaving asks nothing.
    EXPECT_EQ(page->ConfirmLeave(), 0) << "nothing unsaved, no question";

    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    // 1338 asks about going back to the welcome screen with OK/Cancel buttons. Cancel is queued so
    // the page stays.
    Click(1338);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("确定退出到欢迎界面？")});
    EXPECT_EQ(prompt->calls().at(0).buttons, qf::Prompt::Buttons::OkCancel);
}

TEST_F(BillRosterPage, ReadOnlyFolderSaysWhyAndLeavesTheFile)
{
    Key(QStringLiteral("6222001"), QStringLiteral("甲"));
    const QString system = appDir.filePath(QStringLiteral("system"));
    // The system folder keeps read and execute rights but loses write, so the next save of the
    // roster cannot be written.
    QFile::setPermissions(system, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    prompt->clear();
    {
        // Only the second entry is keyed within the scope of plainUser.
        const qf::test::NoRootFileRights plainUser;
        Key(QStringLiteral("6222002"), QStringLiteral("乙"));
    }
    // Write rights come back straight after the entry, before the checks read the file.
    QFile::setPermissions(system, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The message joins the permission hint with the saver's own reason, and names the full file
    // path.
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("无权限做此操作\n请关闭此程序后以管理员身份重新运行zazezozur\n\n无法保存文件%1：没有权限")
                              .arg(file())});
    // The failed save leaves the first row's bytes as they were.
    EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(QStringLiteral("|6222001|甲|||\r\n")));
}

TEST_F(BillRosterPage, AFailedWriteKeepsTheEntryOpenAndTheListAsTheFileHoldsIt)
{
    Key(QStringLiteral("6222001"), QStringLiteral("甲"));
    // A successful write clears the page's unsaved flag.
    EXPECT_FALSE(page->Modified());
    // The roster file becomes a folder: no write reaches it.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QDir().mkpath(file()));
    const QString failed = QStringLiteral("创建文件%1失败\n\n无法保存文件%1：不是普通文件").arg(file());
    prompt->clear();
    Key(QStringLiteral("6222002"), QStringLiteral("乙"));
    EXPECT_EQ(prompt->messages(), QStringList{failed});
    EXPECT_TRUE(Control(1334)->isEnabled()) << "the entry stays open";
    // The entry stays open with the keyed account, so the user can retry without keying it again.
    EXPECT_EQ(Control<QLineEdit>(1399)->text(), QStringLiteral("6222002")) << "with what was keyed";
    // The document counts only the row the file holds as committed, although the page is now
    // flagged as modified.
    EXPECT_EQ(page->Document().CommittedCount(), 1);
    EXPECT_TRUE(page->Modified());
    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    // An open entry after a failed write still makes leaving ask the open-entry question first.
    EXPECT_EQ(page->ConfirmLeave(), -1);
    EXPECT_EQ(prompt->messages(), QStringList{qf::OpenEntryQuestionText()});

    // 取消 gives back the list and the flag the file holds.
    Click(1336);
    // Cancel returns the list and the unsaved flag to what the file holds: one row, not modified.
    EXPECT_EQ(List()->GetItemCount(), 1);
    EXPECT_FALSE(page->Modified());

    // 修改: the row keeps the texts the file holds.
    List()->SetItemSelected(0, true);
    Click(1335);
    Control<QLineEdit>(1400)->setText(QStringLiteral("甲改"));
    prompt->clear();
    Click(1334);
    EXPECT_EQ(prompt->messages(), QStringList{failed});
    // The failed edit leaves column 2 with the name the file holds ("甲"), not the keyed "甲改",
    // while the edit stays open.
    EXPECT_EQ(List()->GetItemText(0, 2), QStringLiteral("甲"));
    EXPECT_TRUE(page->Editing());
    Click(1336);
    EXPECT_FALSE(page->Modified());
}

// Fixture for the account chooser dialog, which reads system/payeeacc.txt. Each test builds its
// own dialog on the stack after writing the file.
class DraftChooser : public ::testing::Test {
protected:
    QString file() const { return appDir.filePath(QStringLiteral("system/payeeacc.txt")); }
    // The dialog's list is found by the object name "1410". Find keys the account and name edits
    // (1404, 1403) and clicks 1420 to search.
    CListControl* List(CDraftAccountChooseDlg& dlg) const { return dlg.findChild<CListControl*>(QStringLiteral("1410")); }
    static void Find(CDraftAccountChooseDlg& dlg, const QString& account, const QString& name)
    {
        dlg.findChild<QLineEdit*>(QStringLiteral("1404"))->setText(account);
        dlg.findChild<QLineEdit*>(QStringLiteral("1403"))->setText(name);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1420")), Qt::LeftButton);
    }
    // Each row becomes "sequence:account" from columns 0 and 1, so renumbering and filtering are
    // checked together.
    QStringList Accounts(CDraftAccountChooseDlg& dlg) const
    {
        QStringList rows;
        for (int r = 0; r < List(dlg)->GetItemCount(); ++r)
            rows << List(dlg)->GetItemText(r, 0) + QLatin1Char(':') + List(dlg)->GetItemText(r, 1);
        return rows;
    }
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
};

TEST_F(DraftChooser, SearchesByWholeQueryAndHandsBackTheRowChosen)
{
    qf::test::WriteBytes(file(), qf::AnsiCodec::encode(QStringLiteral(
                                     "|6201|甲|甲行|101|\r\n|3302|乙|乙行|102|\r\n|1620|丙|丙行|103|\r\n")));
    CDraftAccountChooseDlg dlg;
    // Mode "3" is the one under which the dialog lists the payee file's rows. The second test
    // shows that mode "5" lists none.
    dlg.DraftRosterMode = QStringLiteral("3");
    dlg.show();
    EXPECT_EQ(Accounts(dlg), (QStringList{"1:6201", "2:3302", "3:1620"}));
    // The first row is selected on show.
    EXPECT_EQ(List(dlg)->GetFirstSelected(), 0);
    Find(dlg, QStringLiteral("62"), QString());
    // Searching "62" keeps 6201 and 1620, whose accounts contain "62", and drops 3302. The kept
    // rows are renumbered 1 and 2.
    EXPECT_EQ(Accounts(dlg), (QStringList{"1:6201", "2:1620"})) << "'62' as a whole, not '6' or '2'";
    Find(dlg, QString(), QString());
    // An empty query is refused with a message, and the filtered list of two rows is left as it
    // was.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请输入查询条件")});
    EXPECT_EQ(Accounts(dlg).size(), 2);

    List(dlg)->SetItemSelected(1, true);
    // Button "1" accepts with the selected row, index 1 of the filtered list, which is 1620. Its
    // four fields are handed back in the public members.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ((QStringList{dlg.m_strAccount, dlg.m_strAccountName, dlg.m_strBankName, dlg.m_strBankNo}),
              (QStringList{"1620", "丙", "丙行", "103"}));
}

TEST_F(DraftChooser, CancelAndUnknownModesGiveNothing)
{
    qf::test::WriteBytes(file(), "|6201|a|b|101|\r\n");
    CDraftAccountChooseDlg dlg;
    dlg.DraftRosterMode = QStringLiteral("3");
    dlg.show();
    // Button "2" cancels and leaves all the output members empty.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    EXPECT_TRUE(dlg.m_strAccount.isEmpty() && dlg.m_strBankNo.isEmpty());

    CDraftAccountChooseDlg other;
    other.DraftRosterMode = QStringLiteral("5");
    other.show();
    EXPECT_EQ(List(other)->GetItemCount(), 0);
    QTest::mouseClick(other.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    // Accepting with no row selected shows a message and leaves the dialog open.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请先选择一条出票人帐户信息")});
    EXPECT_TRUE(other.isVisible());
}

} // namespace
