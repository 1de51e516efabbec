// The payee roster driven through its controls.
#include "rosters/CAccountListOfReceivablesDlg.h"

#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PayeeRosterPage : public ::testing::Test {
protected:
    QString file() const { return appDir.filePath(QStringLiteral("system/recacc.txt")); }
    void Click(CAccountListOfReceivablesDlg& page, int id)
    {
        QTest::mouseClick(page.findChild<QAbstractButton*>(QString::number(id)), Qt::LeftButton);
    }
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
};

TEST_F(PayeeRosterPage, OwnBankFirmLineAndUnknownBankKindRow)
{
    qf::test::WriteBytes(file(), qf::AnsiCodec::encode(QStringLiteral("|9990007|戊|未知行||2|0|||\r\n")));
    CAccountListOfReceivablesDlg page;
    page.show();
    auto* list = page.findChild<CListControl*>(QStringLiteral("1393"));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 5), QString());

    // 修改 on a row neither 本行 nor 他行: the message, and the page stays Idle.
    Click(page, 1335);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("不能判断此账户信息是否为本行或他行")});
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("1334"))->isEnabled());

    // Any write while that row stands names it and leaves the file.
    prompt->clear();
    Click(page, 1333);
    page.findChild<QLineEdit*>(QStringLiteral("1399"))->setText(QStringLiteral("3301002"));
    page.findChild<QLineEdit*>(QStringLiteral("1400"))->setText(QStringLiteral("杭州甲公司"));
    page.findChild<QLineEdit*>(QStringLiteral("1401"))->setText(QStringLiteral("澜屿银行杭州分行"));
    Click(page, 1334);
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("第1条记录,当收款账户为他行时，转账方式不能为空,请选择转账方式")});
    EXPECT_EQ(qf::test::ReadBytes(file()), qf::AnsiCodec::encode(QStringLiteral("|9990007|戊|未知行||2|0|||\r\n")));

    // Deleting it lets the next write through: an own-bank firm line.
    list->ClearSelection();
    list->SetItemSelected(0, true);
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    Click(page, 1337);
    EXPECT_EQ(qf::test::ReadBytes(file()),
              qf::AnsiCodec::encode(QStringLiteral("|3301002|杭州甲公司|澜屿银行杭州分行||1|0|||\r\n")));
}

} // namespace
