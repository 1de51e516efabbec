// The employee data upload page driven through its controls: no totals or
// amount, 退出 usable during 新增, keyed messages without a number, the text
// file written and read through the buttons, and the unsaved flag.
#include "vuvuv/CBatchTansforAddAccountDlg.h"

#include "BatchPageDriver.h"

namespace qf::test {
namespace {

using Answer = Prompt::Answer;

class AddAccountPage : public BatchPageTest<CBatchTansforAddAccountDlg> {
protected:
    // 新增, the form filled, 确定.
    void Key(const QString& name, const QString& id, const QString& mobile)
    {
        ui.Click(1045);
        ui.Type(1020, name);
        ui.Type(1019, id);
        ui.Type(1034, mobile);
        ui.Click(1044);
    }
};

TEST_F(AddAccountPage, OpensWithoutTotalsOrAmountAndTwoSearchFields)
{
    EXPECT_EQ(page->objectName(), QStringLiteral("CBatchTansforAddAccountDlg"));
    EXPECT_EQ(page->PageCode(), 123);
    EXPECT_EQ(ui.Find<QAbstractButton>(1540)->text(), QStringLiteral("打开EXCEL"));
    EXPECT_EQ(ui.Find<QAbstractButton>(1410)->text(), QStringLiteral("保存为EXCEL"));
    EXPECT_EQ(ui.Label(1426), QStringLiteral("首页--企业网银相关业务--员工开卡信息管理--批量上传员工信息"));
    EXPECT_EQ(ui.Find<QWidget>(1567)->property("text").toString(),
              QStringLiteral("温馨提示：\r\n1、每次最多支持2000笔数据的文件上传。\r\n2、手机号必须为开户员工本人的手机号。"));
    for (int hidden : {1438, 1421, 1440, 1226, 1449, 1041})
        EXPECT_FALSE(ui.Visible(hidden)) << hidden;
    EXPECT_EQ(ui.Find<QAbstractButton>(1037)->text(), QStringLiteral("姓名"));
    EXPECT_EQ(ui.Find<QAbstractButton>(1040)->text(), QStringLiteral("身份证件号码"));
    EXPECT_EQ(ui.List()->GetColumnCount(), 4);
    // The mobile column fills the rest of the list.
    const int used = ui.List()->columnWidth(0) + ui.List()->columnWidth(1) + ui.List()->columnWidth(2)
        + ui.List()->columnWidth(3);
    EXPECT_GE(used, ui.List()->viewport()->width() - 1);
    ui.ExpectFormShownWhole({1020, 1019, 1034, 1567}, QStringLiteral("add-account-page.png"));
    for (int edit : {1020, 1019, 1034})
        EXPECT_FALSE(ui.Enabled(edit)) << edit;
}

TEST_F(AddAccountPage, NewKeepsExitUsableAndKeyedMessagesCarryNoNumber)
{
    ui.Click(1045);
    EXPECT_TRUE(ui.Enabled(1086));
    EXPECT_FALSE(ui.Enabled(1053));
    EXPECT_FALSE(ui.Enabled(1048));
    ui.Type(1020, QStringLiteral(" 张三 "));
    ui.Type(1019, QStringLiteral("1101051949123100"));
    ui.Type(1034, QStringLiteral("13800138000"));
    ui.Click(1044);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("身份证件号码长度必须为18位 ")});
    EXPECT_TRUE(ui.Find(1019)->hasFocus());

    prompt->clear();
    ui.Type(1019, QStringLiteral("110105194912x10021"));
    ui.Click(1044);
    EXPECT_TRUE(prompt->messages().isEmpty());
    ASSERT_EQ(ui.List()->GetItemCount(), 1);
    EXPECT_EQ(ui.Row(0), (QStringList{QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("110105194912x10021"),
                                      QStringLiteral("13800138000")}));

    // 退出 asks first.
    prompt->pushAnswer(Answer::Cancel);
    ui.Click(1086);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("确定退出到欢迎界面？"));
}

TEST_F(AddAccountPage, SaveOpenAndLeaveThroughTheButtons)
{
    Key(QStringLiteral("张三"), QStringLiteral("11010519491231002X"), QStringLiteral("13800138000"));
    Key(QStringLiteral("李四"), QStringLiteral("110105194912x10021"), QStringLiteral("13900139000"));
    ASSERT_EQ(ui.List()->GetItemCount(), 2);

    // 保存为EXCEL cancelled in its dialog: nothing written, leaving asks.
    prompt->pushFile(QString());
    ui.Click(1410);
    EXPECT_TRUE(page->Modified());

    const QString saved = appDir.filePath(QStringLiteral("staff.txt"));
    prompt->clear();
    prompt->pushFile(saved);
    ui.Click(1053);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("批量开户信息-企网-20240315103005"));
    EXPECT_EQ(ReadBytes(saved), ReadBytes(FixturePath(QStringLiteral("vuvuv/add_account.txt"))));
    EXPECT_FALSE(page->Modified());
    EXPECT_TRUE(ui.Enabled(1048));

    // 删除 sets the flag and keeps 保存 usable; leaving offers the save.
    ui.Select(1);
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1047);
    EXPECT_TRUE(ui.Enabled(1048));
    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    EXPECT_EQ(page->ConfirmLeave(), -1);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
    EXPECT_EQ(ui.List()->GetItemCount(), 1);

    // 打开TXT: the question answered No, the file read whole with its summary.
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(saved);
    ui.Click(1049);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("信息尚未保存，是否导出保存?"),
                                               QStringLiteral("总共导入2条信息\r\n成功导入2条信息（第1行为标题行，未导入）")}));
    EXPECT_EQ(ui.List()->GetItemCount(), 2);
    EXPECT_EQ(page->ConfirmLeave(), 0);
    EXPECT_EQ(ui.List()->GetItemCount(), 0);
}

} // namespace
} // namespace qf::test
