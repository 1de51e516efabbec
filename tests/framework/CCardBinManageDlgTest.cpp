/*
 * Exercises CCardBinManageDlg against cardbin.txt in a temporary data folder: loading the file
 * into the list, adding trimmed BINs with a duplicate check, deleting a selected row after a
 * yes/no question, and writing the file only on accept. Two failure cases are covered and reported
 * through the scripted prompt: a save that runs into the file-size limit, and a list path that
 * exists but is a FIFO. Buttons are found by object name; here "1413" adds, "1416" deletes, "1"
 * accepts and "2" rejects.
 */
#include "framework/CCardBinManageDlg.h"
#include "framework/CAmountEdit.h"

#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "platform/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using qf::Prompt;

namespace {

// Runs each test over a fresh data folder, where the editor keeps its list.
class CardBinManageDlgTest : public ::testing::Test {
protected:
    QString listPath() const { return m_dir.filePath(QStringLiteral("cardbin.txt")); }

    // Joins each row's number column and BIN column, as in "1:622188", so a whole list can be
    // compared in one expectation.
    static QStringList rows(const CCardBinManageDlg& dlg)
    {
        QStringList texts;
        for (int row = 0; row < dlg.m_list->GetItemCount(); ++row)
            texts << dlg.m_list->GetItemText(row, 0) + QLatin1Char(':') + dlg.m_list->GetItemText(row, 1);
        return texts;
    }

    // Fills the BIN edit and clicks "1413"; whatever the dialog does with the text is then read
    // back from the list or the prompt.
    static void add(CCardBinManageDlg& dlg, const QString& bin)
    {
        dlg.m_editBin->setText(bin);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1413")), Qt::LeftButton);
    }

    // Fixture members are built before each test body, so the data folder and the scripted prompt
    // exist before any dialog reads the file or shows a message.
    qf::test::TempAppDirectory m_dir;
    qf::ScopedScriptedPrompt m_prompt;
};

} // namespace

TEST_F(CardBinManageDlgTest, ShowsTheListOfTheDataFolder)
{
    // The lines end in CR LF, and the list numbers them from 1.
    qf::test::WriteBytes(listPath(), "622188\r\n621098\r\n");
    CCardBinManageDlg dlg;
    EXPECT_EQ(dlg.objectName(), QStringLiteral("CCardBinManageDlg"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("卡BIN管理"));
    for (const char* id : {"1413", "1414", "1415", "1416", "1", "2"})
        EXPECT_NE(dlg.findChild<QWidget*>(QLatin1String(id)), nullptr) << id;
    EXPECT_EQ(dlg.m_editBin->maxLength(), 6);
    EXPECT_EQ(dlg.m_list->GetColumnHeading(0), QStringLiteral("序号"));
    EXPECT_EQ(dlg.m_list->GetColumnHeading(1), QStringLiteral("卡BIN"));
    EXPECT_EQ(rows(dlg), (QStringList{"1:622188", "2:621098"}));
    // With nothing changed, ConfirmLeave returns 0.
    EXPECT_EQ(dlg.ConfirmLeave(), 0);
}

TEST_F(CardBinManageDlgTest, AddsTrimmedNewBinsOnly)
{
    CCardBinManageDlg dlg;
    // " 6221 " is trimmed and added, while all-blank text adds nothing and raises no message.
    add(dlg, QStringLiteral(" 6221 ")); // the edit holds six characters
    add(dlg, QStringLiteral("   "));
    EXPECT_TRUE(m_prompt->calls().isEmpty());
    // The same BIN a second time is refused with a single message.
    add(dlg, QStringLiteral("6221"));
    ASSERT_EQ(m_prompt->calls().size(), 1);
    EXPECT_EQ(m_prompt->calls()[0].text, QStringLiteral("此卡BIN已经存在"));
    add(dlg, QStringLiteral("621098"));
    EXPECT_EQ(rows(dlg), (QStringList{"1:6221", "2:621098"}));
}

TEST_F(CardBinManageDlgTest, DeletesTheSelectedRowAfterAsking)
{
    qf::test::WriteBytes(listPath(), "111111\r\n222222\r\n333333\r\n");
    CCardBinManageDlg dlg;
    QPushButton* remove = dlg.findChild<QPushButton*>(QStringLiteral("1416"));

    // With no row selected, the delete button only asks the user to choose one.
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(m_prompt->calls().size(), 1);
    EXPECT_EQ(m_prompt->calls()[0].text, QStringLiteral("请选择要删除的卡BIN"));

    dlg.m_list->SetItemSelected(1, true);
    // The answer is queued before the click; "No" keeps all three rows.
    m_prompt->pushAnswer(Prompt::Answer::No);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(dlg.m_list->GetItemCount(), 3);
    EXPECT_EQ(m_prompt->calls().last().text, QStringLiteral("确认删除选中的信息？"));
    EXPECT_EQ(m_prompt->calls().last().buttons, Prompt::Buttons::YesNo);

    m_prompt->pushAnswer(Prompt::Answer::Yes);
    QTest::mouseClick(remove, Qt::LeftButton);
    // Numbers are kept after a deletion, and the next BIN added takes 4, one past the highest
    // number given.
    EXPECT_EQ(rows(dlg), (QStringList{"1:111111", "3:333333"})); // numbers stay
    add(dlg, QStringLiteral("444444"));
    EXPECT_EQ(rows(dlg).last(), QStringLiteral("4:444444")) << "no number is given twice";
}

TEST_F(CardBinManageDlgTest, OkWritesTheListCancelDoesNot)
{
    // The file mixes an LF line ending with a CR LF one.
    qf::test::WriteBytes(listPath(), "111111\n222222\r\n");
    {
        CCardBinManageDlg dlg;
        add(dlg, QStringLiteral("333333"));
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // Rejecting leaves the file byte for byte as it was.
    EXPECT_EQ(qf::test::ReadBytes(listPath()), QByteArray("111111\n222222\r\n"));
    {
        CCardBinManageDlg dlg;
        add(dlg, QStringLiteral("333333"));
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // Accepting rewrites every line with CR LF endings.
    EXPECT_EQ(qf::test::ReadBytes(listPath()), QByteArray("111111\r\n222222\r\n333333\r\n"));
}

TEST_F(CardBinManageDlgTest, FailedSaveKeepsTheDialogOpen)
{
    // A full disk (the file size limit stands in for it): the save fails,
    // with the system's reason in the user's language, and the list stays.
    qf::test::WriteBytes(listPath(), "111111\r\n");
    CCardBinManageDlg dlg;
    dlg.show();
    add(dlg, QStringLiteral("333333"));
    {
        // The size limit applies only while this guard is in scope, which covers just the accept
        // click.
        qf::test::DiskFull full(4);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    }
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(m_prompt->calls().size(), 1);
    EXPECT_EQ(m_prompt->calls()[0].icon, Prompt::Icon::Error);
    EXPECT_EQ(m_prompt->calls()[0].text, QStringLiteral("卡BIN文件保存失败：文件过大"));
    // The dialog stays open with an error icon, and the file keeps its old content.
    EXPECT_EQ(qf::test::ReadBytes(listPath()), QByteArray("111111\r\n"));
}

// A list file that is there but cannot be read is told, and 确定 never
// writes the empty list over it.
TEST_F(CardBinManageDlgTest, AListThatCannotBeReadIsToldAndNeverWrittenOver)
{
    // A FIFO at the list path: the path exists, but not as a regular file.
    const qf::test::ScopedFifo fifo(listPath());
    ASSERT_TRUE(fifo.made());
    CCardBinManageDlg dlg;
    const QString told = QStringLiteral("卡BIN文件%1无法读取（不是普通文件）").arg(listPath());
    EXPECT_EQ(m_prompt->messages(), QStringList{told});
    EXPECT_TRUE(rows(dlg).isEmpty());
    add(dlg, QStringLiteral("622188"));
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    // Accepting repeats the same reason with a not-saved suffix and does not accept the dialog.
    EXPECT_EQ(m_prompt->messages(), (QStringList{told, told + QStringLiteral("，修改未保存")}));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    struct stat info{};
    // The path is still a FIFO afterwards, so nothing was written over it.
    ASSERT_EQ(::stat(QFile::encodeName(listPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_FALSE(fifo.waited());
}
