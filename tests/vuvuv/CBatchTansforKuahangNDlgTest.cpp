// The inter-bank payroll page driven through its controls: the form, the
// bank chosen with 查找 and never carried to another row, the cap, the
// kept fuzzy search choice and the unsaved flag of 保存为EXCEL.
#include "vuvuv/CBatchTansforKuahangNDlg.h"

#include "BatchPageDriver.h"
#include "refdata/BankTable.h"
#include "refdata/BankTableLookups.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/OwnerDataList.h"
#include "refdata/TopViewChoosers.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <memory>

namespace qf::test {
namespace {

using Answer = Prompt::Answer;

const QString kShared = QStringLiteral("北港银行中山路支行");
const QString kOther = QStringLiteral("东海农商银行总行");

class KuahangPayrollPage : public BatchPageTest<CBatchTansforKuahangNDlg> {
protected:
    void SetUp() override
    {
        BankTable().clear();
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("vuvuv/payroll_roleid.txt")),
                                appDir.filePath(QStringLiteral("system/roleid.txt"))));
        // The table is read once, as the loader would at start-up.
        ASSERT_TRUE(BankTableLookups::FindBankRecord(QStringLiteral("401000000011"), 0));
        chooser = std::make_unique<CBankChooseDlg>();
        RegisterTopViewChoosers(chooser.get(), nullptr, nullptr);
        BatchPageTest::SetUp();
    }
    void TearDown() override
    {
        BatchPageTest::TearDown();
        RegisterTopViewChoosers(nullptr, nullptr, nullptr);
        chooser.reset();
        BankTable().clear();
    }

    // 查找: the bank chooser searches for the number and takes its one row.
    void ChooseBank(const QString& bankNo)
    {
        QTimer::singleShot(0, [this, bankNo] {
            chooser->findChild<QLineEdit*>(QStringLiteral("1425"))->setText(bankNo);
            QTest::mouseClick(chooser->findChild<QAbstractButton*>(QStringLiteral("1420")), Qt::LeftButton);
            chooser->findChild<OwnerDataList*>(QStringLiteral("1411"))->SetItemSelected(0, true);
            QTest::mouseClick(chooser->findChild<QAbstractButton*>(QStringLiteral("1")), Qt::LeftButton);
            if (chooser->isVisible()) { // nothing found: never hang the test
                ADD_FAILURE() << "no bank " << bankNo.toStdString();
                chooser->reject();
            }
        });
        ui.Click(1063);
    }
    // 新增, the form filled (the bank through 查找 when a number is given), 确定.
    void Key(const QString& account, const QString& name, const QString& amount, const QString& bankNo)
    {
        ui.Click(1045);
        ui.Type(1020, account);
        ui.Type(1019, name);
        ui.Type(1405, amount);
        if (!bankNo.isEmpty())
            ChooseBank(bankNo);
        ui.Click(1044);
    }
    // Bank number, bank name, opening-bank number, clearing number of a row.
    QStringList Bank(int row) const { return ui.Row(row).mid(3, 4); }

    std::unique_ptr<CBankChooseDlg> chooser;
};

TEST_F(KuahangPayrollPage, OpensWithItsFormTipAndSearchFields)
{
    EXPECT_EQ(page->objectName(), QStringLiteral("CBatchTansforKuahangNDlg"));
    EXPECT_EQ(page->PageCode(), 122);
    EXPECT_EQ(ui.Find<QAbstractButton>(1540)->text(), QStringLiteral("打开EXCEL"));
    EXPECT_EQ(ui.Find<QAbstractButton>(1410)->text(), QStringLiteral("保存为EXCEL"));
    EXPECT_EQ(ui.Label(1426), QStringLiteral("首页--企业网银相关业务--工资发放--跨行工资发放录入"));
    EXPECT_EQ(ui.Find<QWidget>(1567)->property("text").toString(),
              QStringLiteral("温馨提示：\r\n1、每次最多支持2000笔数据的文件上传。\r\n"
                             "2、我行将在2小时内发送至人行二代清算系统，\r\n      具体到账时间以收款行入账时间为准。"));
    EXPECT_FALSE(ui.Visible(1061)); // no payee roster on this page
    EXPECT_TRUE(ui.Visible(1063));
    EXPECT_FALSE(ui.Enabled(1063));
    EXPECT_FALSE(ui.Enabled(1034));
    EXPECT_TRUE(ui.Visible(1421));
    EXPECT_TRUE(ui.Visible(1089));
    const QStringList fields = {ui.Find<QAbstractButton>(1037)->text(), ui.Find<QAbstractButton>(1040)->text(),
                                ui.Find<QAbstractButton>(1041)->text()};
    EXPECT_EQ(fields, (QStringList{QStringLiteral("收款人账号"), QStringLiteral("收款人名称"), QStringLiteral("金额")}));
    QStringList headers;
    for (int c = 0; c < 8; ++c)
        headers << ui.List()->GetColumnHeading(c);
    EXPECT_EQ(headers, (QStringList{"序号", "收款人账号", "收款人名称", "收款人行号", "收款人行名", "收款人开户行行号",
                                    "收款人清算行行号", "金额"}));

    ui.ExpectFormShownWhole({1020, 1019, 1034, 1063, 1405, 1089, 1567}, QStringLiteral("kuahang-payroll-page.png"));

    // 新增 enables the bank look-up with the entry; 1061 stays hidden.
    ui.Click(1045);
    EXPECT_TRUE(ui.Enabled(1063));
    EXPECT_FALSE(ui.Visible(1061));
    ui.Click(1043);
    EXPECT_FALSE(ui.Enabled(1063));
}

TEST_F(KuahangPayrollPage, TheChosenBankGoesWithItsRowOnly)
{
    Key(QStringLiteral("1001"), QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("402000000011"));
    // The second of two records with one name: both numbers its own.
    Key(QStringLiteral("1002"), QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("401000000022"));
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(u'\n').toStdString();
    ASSERT_EQ(ui.List()->GetItemCount(), 2);
    EXPECT_EQ(Bank(0), (QStringList{"402000000011", kOther, "402000000011", "402000000001"}));
    EXPECT_EQ(Bank(1), (QStringList{"401000000022", kShared, "401000000022", "401000000002"}));

    // A new record without 查找 has no bank.
    Key(QStringLiteral("1003"), QStringLiteral("丙"), QStringLiteral("3"), QString());
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("第3条数据，收款账户开户行不能为空，请点击查询按钮选择开户行")});
    ui.Click(1043);

    // 修改 of the first row right after the second was chosen: its own bank's
    // numbers, nothing of the other row.
    ui.Select(0);
    EXPECT_EQ(ui.Find<QLineEdit>(1034)->text(), kOther);
    ui.Click(1046);
    ui.Type(1405, QStringLiteral("5"));
    ui.Click(1044);
    EXPECT_EQ(Bank(0), (QStringList{"402000000011", kOther, "402000000011", "402000000001"}));
    EXPECT_EQ(ui.Row(0).at(7), QStringLiteral("5"));

    // 修改 of the second row without 查找: it keeps its own bank, never the
    // first record of its name.
    ui.Select(1);
    ui.Click(1046);
    ui.Click(1044);
    EXPECT_EQ(Bank(1), (QStringList{"401000000022", kShared, "401000000022", "401000000002"}));
    EXPECT_EQ(ui.Label(1226), QStringLiteral("7.00"));
}

TEST_F(KuahangPayrollPage, CapOfOneMillionAndCapitalWords)
{
    Key(QStringLiteral("1001"), QStringLiteral("甲"), QStringLiteral("1000000.01"), QStringLiteral("402000000011"));
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第1条数据，转账金额不得大于100万元")});
    EXPECT_TRUE(ui.Enabled(1044)); // the entry stays open, its bank too
    ui.Type(1405, QStringLiteral("1000000.00"));
    EXPECT_FALSE(ui.Label(1089).isEmpty());
    ui.Click(1044);
    ASSERT_EQ(ui.List()->GetItemCount(), 1);
    EXPECT_EQ(Bank(0).at(0), QStringLiteral("402000000011"));
    EXPECT_EQ(ui.Label(1421), QStringLiteral("1"));
    EXPECT_EQ(ui.Label(1226), QStringLiteral("1000000.00"));
}

TEST_F(KuahangPayrollPage, FuzzySearchChoiceStaysAndCancelledWorkbookSaveKeepsTheQuestion)
{
    Key(QStringLiteral("1001"), QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("402000000011"));
    Key(QStringLiteral("2001"), QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("402000000011"));
    ui.Click(1037);
    ui.Click(1052);
    ui.Type(1076, QStringLiteral("00"));
    ui.Click(1051);
    EXPECT_EQ(ui.List(1066)->GetItemCount(), 2);
    ui.Click(1033);
    ui.Click(1052);
    page->ResetForm(1);
    EXPECT_TRUE(ui.Find<QAbstractButton>(1052)->isChecked());
    EXPECT_FALSE(ui.Find<QAbstractButton>(1042)->isChecked());

    // 保存为EXCEL whose dialog is cancelled writes nothing: leaving still asks.
    prompt->clear();
    prompt->pushFile(QString());
    ui.Click(1410);
    prompt->pushAnswer(Answer::Cancel);
    EXPECT_EQ(page->ConfirmLeave(), -1);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
    EXPECT_EQ(ui.List()->GetItemCount(), 2);

    // Written, it clears the flag; 删除 then enables 保存 with the known path.
    prompt->clear();
    prompt->pushFile(appDir.filePath(QStringLiteral("book.xlsx")));
    ui.Click(1410);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("保存 book.xlsx 成功"));
    EXPECT_FALSE(page->Modified());
    ui.Select(0);
    prompt->pushAnswer(Answer::Yes);
    ui.Click(1047);
    EXPECT_EQ(ui.List()->GetItemCount(), 1);
    EXPECT_TRUE(ui.Enabled(1048));
}

} // namespace
} // namespace qf::test
