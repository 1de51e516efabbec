// The e-bill batch issue page driven through its controls: the form that
// opens step by step, the record check at 确定, rows shown again.
#include "bills/CBatchDigitalTicketDlg.h"

#include "common/TestSupport.h"
#include "framework/AmountWords.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QList<int> kEntryEdits = {1491, 1405, 1468, 1470, 1472, 1473, 1534, 1519, 1474, 1475, 1476, 1477,
                                1408, 1521, 1522, 1486, 1487, 1488, 1489, 1531, 1532, 1533};
const QList<int> kRadios = {1027, 1028, 1552, 1553, 1492, 1493, 1554, 1555, 1556, 1557, 1536,
                            1537, 1029, 1031, 1032, 1524, 1525, 1526, 1527, 1528, 1529, 1530};
const QList<int> kChoosers = {1469, 1410, 1411, 1412, 1535, 1478, 1479, 1490};

class EBillPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        qf::Clock::set(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
        page = std::make_unique<CBatchDigitalTicketDlg>();
        page->resize(1280, 900);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        qf::Clock::reset();
    }

    template <typename T = QWidget>
    T* Control(int id) const
    {
        // The form's own controls: the hidden search frame reuses some ids.
        for (T* w : page->findChildren<T*>(QString::number(id))) {
            if (!page->m_frameSearch->isAncestorOf(w))
                return w;
        }
        ADD_FAILURE() << id;
        return nullptr;
    }
    CListControl* List(int id) const { return Control<CListControl>(id); }
    void Click(int id) const { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }
    void SetText(int id, const QString& text) const { Control<QLineEdit>(id)->setText(text); }
    QString Text(int id) const { return Control<QLineEdit>(id)->text(); }
    bool Checked(int id) const { return Control<QAbstractButton>(id)->isChecked(); }
    QStringList Row(int row) const { return List(1057)->Model()->RowTexts(row); }

    QList<int> Enabled(const QList<int>& ids) const
    {
        QList<int> on;
        for (int id : ids)
            if (Control(id)->isEnabled())
                on << id;
        return on;
    }
    QList<int> CheckedOf(const QList<int>& ids) const
    {
        QList<int> on;
        for (int id : ids)
            if (Checked(id))
                on << id;
        return on;
    }

    void FillPayee() const
    {
        SetText(1491, QStringLiteral("330100001"));
        SetText(1405, QStringLiteral("5000.00"));
        SetText(1468, QStringLiteral("杭州甲公司"));
        SetText(1470, QStringLiteral("6222001"));
        SetText(1472, QStringLiteral("某银行杭州分行"));
        SetText(1473, QStringLiteral("307331000011"));
    }
    // 新增 and a bank acceptance bill with the prompt and SMS 是, not committed.
    void EnterBankBill() const
    {
        Click(1045);
        Click(1492);
        FillPayee();
        SetText(1534, QStringLiteral("澜屿银行总行"));
        SetText(1519, QStringLiteral("307640519866"));
        Click(1527);
        Click(1529);
        SetText(1533, QStringLiteral("13900000000"));
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
    std::unique_ptr<CBatchDigitalTicketDlg> page;
};

TEST_F(EBillPage, OpensWithItsDisabledFormAndTheListBelowIt)
{
    EXPECT_EQ(page->objectName(), QStringLiteral("CBatchDigitalTicketDlg"));
    EXPECT_EQ(page->PageCode(), 117);
    EXPECT_EQ(page->TemplateId(), 408);
    EXPECT_EQ(Control<QLabel>(1426)->text(), QStringLiteral("首页--企业网银相关业务--电子票据--批量出票"));
    ASSERT_EQ(List(1057)->GetColumnCount(), 34);
    EXPECT_EQ(List(1066)->GetColumnCount(), 34);
    EXPECT_EQ(List(1057)->GetColumnHeading(6), QStringLiteral("票面收款人帐号"));
    EXPECT_EQ(List(1057)->GetColumnHeading(33), QStringLiteral("承兑人会员代码"));
    EXPECT_FALSE(List(1066)->isVisible());
    EXPECT_FALSE(page->m_frameSearch->isVisible());
    EXPECT_TRUE(Control(1503)->isVisible());
    EXPECT_TRUE(Control(1497)->isVisible());

    EXPECT_EQ(Enabled({1045, 1044, 1043, 1046, 1047, 1049, 1048, 1053, 1550, 1551, 1086}),
              (QList<int>{1045, 1049, 1053, 1550, 1551, 1086}));
    EXPECT_TRUE(Enabled(kEntryEdits + kRadios + kChoosers + QList<int>{1462, 1538, 1568, 1558}).isEmpty());
    EXPECT_EQ(CheckedOf(kRadios), (QList<int>{1027, 1552, 1555, 1557}));
    EXPECT_EQ(page->Codes()[0], QStringLiteral("0"));
    auto* endorsement = Control<QComboBox>(1538);
    ASSERT_EQ(endorsement->count(), 2);
    EXPECT_EQ(endorsement->itemText(1), QStringLiteral("禁止背书"));
    EXPECT_EQ(endorsement->currentIndex(), 0);
    EXPECT_EQ(Control<QDateEdit>(1462)->date(), QDate(2024, 5, 20));

    // The tall form: the list begins 8 pixels below 其他信息, the totals under it.
    QWidget* other = Control(1539);
    const int otherBottom = other->mapTo(page.get(), QPoint(0, other->height())).y();
    EXPECT_EQ(List(1057)->geometry().top(), otherBottom + 8);
    EXPECT_LT(Control(1045)->geometry().bottom(), page->findChild<QWidget*>("m_formArea")->geometry().top());
    EXPECT_GT(List(1057)->height(), 100);
    EXPECT_LT(List(1057)->geometry().bottom(), Control(1449)->geometry().top());
}

TEST_F(EBillPage, NewOpensTheAccountAndFirstChoicesAndATypeOpensItsFields)
{
    Click(1045);
    EXPECT_EQ(Enabled(kEntryEdits + kRadios + kChoosers + QList<int>{1462, 1538, 1568, 1558}),
              (QList<int>{1491, 1027, 1028, 1552, 1553, 1492, 1493, 1554, 1555, 1556, 1557}));
    EXPECT_EQ(Enabled({1044, 1043, 1045}), (QList<int>{1044, 1043}));

    Click(1492);
    EXPECT_EQ(page->Codes()[0], QStringLiteral("1"));
    EXPECT_EQ(Enabled(kEntryEdits + kChoosers + QList<int>{1462, 1538, 1536, 1537, 1527, 1528, 1529}),
              (QList<int>{1491, 1405, 1468, 1470, 1472, 1473, 1534, 1519, 1408, 1521, 1522, 1469, 1410, 1535,
                          1462, 1538, 1527, 1528}));
    Click(1527);
    EXPECT_EQ(Enabled({1529, 1530, 1531}), (QList<int>{1529, 1530}));
    Click(1529);
    EXPECT_EQ(Enabled({1531, 1532, 1533}), (QList<int>{1531, 1532, 1533}));

    Click(1493);
    EXPECT_EQ(Enabled({1534, 1519, 1535, 1527, 1529, 1531, 1536, 1537}), (QList<int>{1536, 1537}));
    Click(1536);
    EXPECT_EQ(Enabled({1029, 1031, 1527, 1528, 1032, 1474}), (QList<int>{1029, 1031, 1527, 1528}));
    Click(1029);
    Click(1032);
    EXPECT_EQ(Enabled({1525, 1526, 1486, 1487, 1488, 1489, 1490}), (QList<int>{1525, 1526, 1486, 1487, 1488, 1489, 1490}));
}

TEST_F(EBillPage, SwitchingToABankBillEmptiesTheAcceptorSideAndSwitchingBackRestoresNothing)
{
    Click(1045);
    Click(1493);
    Click(1537);
    const QList<int> acceptor = {1474, 1475, 1476, 1477};
    for (int id : acceptor)
        SetText(id, QStringLiteral("1234"));
    Click(1527);
    Click(1529);
    SetText(1531, QStringLiteral("13800000000"));
    Click(1492);
    for (int id : acceptor + QList<int>{1531})
        EXPECT_EQ(Text(id), QString()) << id;
    EXPECT_TRUE(Enabled(acceptor + QList<int>{1478, 1479, 1536, 1537, 1529, 1530, 1531}).isEmpty());
    EXPECT_TRUE(CheckedOf({1536, 1537, 1527, 1528, 1529, 1530}).isEmpty());

    Click(1493);
    Click(1536);
    Click(1029);
    Click(1032);
    Click(1525);
    SetText(1486, QStringLiteral("保证公司"));
    SetText(1489, QStringLiteral("307331000099"));
    Click(1492);
    EXPECT_EQ(Text(1486), QString());
    EXPECT_EQ(Text(1489), QString());
    EXPECT_TRUE(CheckedOf({1536, 1029, 1031, 1032, 1524, 1525, 1526}).isEmpty());
    EXPECT_TRUE(Enabled({1032, 1524, 1525, 1526, 1486, 1490}).isEmpty());

    Click(1493);
    EXPECT_TRUE(CheckedOf({1536, 1537, 1029, 1032, 1525}).isEmpty());
    for (int id : acceptor + QList<int>{1486, 1489, 1531})
        EXPECT_EQ(Text(id), QString()) << id;
    EXPECT_TRUE(Enabled({1029, 1032, 1486, 1474}).isEmpty());
}

TEST_F(EBillPage, FinancialInstitutionAndSupplyChainChoices)
{
    Click(1045);
    Click(1028);
    EXPECT_EQ(CheckedOf({1027, 1028, 1552, 1553}), (QList<int>{1028, 1553}));
    EXPECT_TRUE(Enabled({1552, 1553}).isEmpty());
    EXPECT_EQ(page->Codes()[1], QStringLiteral("CS01"));
    EXPECT_EQ(page->Codes()[2], QStringLiteral("0"));
    Click(1027);
    EXPECT_EQ(CheckedOf({1027, 1028, 1552, 1553}), (QList<int>{1027, 1552}));
    EXPECT_EQ(Enabled({1552, 1553}), (QList<int>{1552, 1553}));
    EXPECT_EQ(page->Codes()[2], QStringLiteral("1"));
    Click(1553);
    EXPECT_EQ(CheckedOf({1552, 1553}), (QList<int>{1553}));
    Click(1553);
    EXPECT_TRUE(Checked(1553)) << "a second click keeps the choice";

    for (const auto& [yes, no, search, code] : {std::tuple{1554, 1555, 1411, 1568}, std::tuple{1556, 1557, 1412, 1558}}) {
        SCOPED_TRACE(code);
        Click(yes);
        EXPECT_EQ(CheckedOf({yes, no}), QList<int>{yes});
        EXPECT_TRUE(Control(search)->isEnabled());
        EXPECT_FALSE(Control(code)->isEnabled()) << "only the chooser fills the member code";
        SetText(code, QStringLiteral("M0001"));
        Click(no);
        EXPECT_EQ(CheckedOf({yes, no}), QList<int>{no});
        EXPECT_FALSE(Control(search)->isEnabled());
        EXPECT_EQ(Text(code), QString());
    }
}

TEST_F(EBillPage, CommitChecksTheFormInOrderAndWritesTrimmedTextsBack)
{
    Click(1045);
    SetText(1491, QStringLiteral("  330100001 "));
    Click(1044);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请先选择票据类型,并完成其他项目填写!")});

    Click(1492);
    SetText(1405, QStringLiteral(" 10.00"));
    Click(1044);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("请输入票面收款人名称"));
    EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("提示"));
    EXPECT_EQ(Text(1491), QStringLiteral("330100001")) << "trimmed in the form although a later step failed";
    EXPECT_EQ(Text(1405), QStringLiteral("10.00"));
    EXPECT_EQ(List(1057)->GetItemCount(), 1) << "the placeholder row stays";

    FillPayee();
    SetText(1534, QStringLiteral("澜屿银行总行"));
    SetText(1519, QStringLiteral("307640519866"));
    Click(1527);
    Click(1529);
    SetText(1531, QStringLiteral("  "));
    Click(1044);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("请至少输入一个手机号码"));
    SetText(1468, QStringLiteral("甲|乙"));
    SetText(1533, QStringLiteral("13900000000"));
    Click(1044);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("第1条数据，票面收款人名称不能包含'|'或换行符"));
    SetText(1468, QStringLiteral("杭州甲公司"));
    const int shown = int(prompt->messages().size());
    Click(1044);
    EXPECT_EQ(prompt->messages().size(), shown) << prompt->messages().last().toStdString();
    ASSERT_EQ(List(1057)->GetItemCount(), 1);
    EXPECT_EQ(Row(0).mid(0, 5), (QStringList{"1", "330100001", "银行承兑汇票", "20240520", "5000.00"}));
    EXPECT_EQ(Row(0).mid(25, 5), (QStringList{"0", "0", "", "", "13900000000"}));
    EXPECT_EQ(Control<QLabel>(1421)->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QLabel>(1226)->text(), QStringLiteral("5000.00"));
}

TEST_F(EBillPage, AmountWordsFollowTheAmountAndLeavingItTidiesIt)
{
    Click(1045);
    Click(1492);
    QTest::keyClicks(Control(1405), QStringLiteral("1234.5"));
    EXPECT_EQ(Control<QLabel>(1089)->text(), qf::ChineseCapitalOf(QStringLiteral("1234.5")));
    EXPECT_FALSE(Control<QLabel>(1089)->text().isEmpty());
    SetText(1405, QStringLiteral("007.5"));
    emit Control<QLineEdit>(1405)->editingFinished();
    EXPECT_EQ(Text(1405), QStringLiteral("7.5"));
    EXPECT_EQ(Control<QLabel>(1089)->text(), qf::ChineseCapitalOf(QStringLiteral("7.5")));
}

TEST_F(EBillPage, SelectedRowsShowTheirChoicesWithEveryFieldDisabled)
{
    // A commercial bill accepted by the drawer, no auto-accept, no prompt.
    Click(1045);
    Click(1493);
    FillPayee();
    Click(1536);
    Click(1031);
    Click(1528);
    Control<QComboBox>(1538)->setCurrentIndex(1);
    Control<QDateEdit>(1462)->setDate(QDate(2024, 11, 30));
    Click(1044);
    ASSERT_EQ(List(1057)->GetItemCount(), 1) << prompt->messages().join('\n').toStdString();
    EXPECT_EQ(Row(0).mid(13, 4), (QStringList{"出票人承兑", "1", "", ""}));
    EXPECT_EQ(Row(0)[21], QStringLiteral("禁止背书"));
    EXPECT_EQ(Row(0).mid(25, 2), (QStringList{"1", ""}));

    EnterBankBill();
    Click(1044);
    ASSERT_EQ(List(1057)->GetItemCount(), 2);
    EXPECT_EQ(Row(1).mid(9, 4), (QStringList{"", "", "澜屿银行总行", "307640519866"}));

    List(1057)->ClearSelection();
    List(1057)->SetItemSelected(0, true);
    EXPECT_EQ(CheckedOf(kRadios), (QList<int>{1027, 1552, 1493, 1555, 1557, 1536, 1031, 1528}));
    EXPECT_EQ(Control<QComboBox>(1538)->currentIndex(), 1);
    EXPECT_EQ(Control<QDateEdit>(1462)->date(), QDate(2024, 11, 30));
    EXPECT_EQ(Control<QLabel>(1089)->text(), qf::ChineseCapitalOf(QStringLiteral("5000.00")));
    EXPECT_TRUE(Enabled(kEntryEdits + kRadios + kChoosers).isEmpty());
    EXPECT_TRUE(Control(1046)->isEnabled());

    List(1057)->ClearSelection();
    List(1057)->SetItemSelected(1, true);
    EXPECT_EQ(CheckedOf(kRadios), (QList<int>{1027, 1552, 1492, 1555, 1557, 1527, 1529}));
    EXPECT_EQ(Text(1534), QStringLiteral("澜屿银行总行"));
    EXPECT_EQ(Text(1519), QStringLiteral("307640519866"));
    EXPECT_EQ(Text(1476), QString());
    EXPECT_EQ(Text(1533), QStringLiteral("13900000000"));
    EXPECT_EQ(Text(1474), QString());
}

TEST_F(EBillPage, ScreenshotOfAFilledForm)
{
    Click(1045);
    Click(1493);
    FillPayee();
    Click(1537);
    SetText(1474, QStringLiteral("宁波乙贸易有限公司"));
    SetText(1475, QStringLiteral("8801002003"));
    SetText(1476, QStringLiteral("澜屿银行宁波分行"));
    SetText(1477, QStringLiteral("307332000001"));
    SetText(1408, QStringLiteral("HT-2024-0518"));
    SetText(1521, QStringLiteral("五月货款"));
    Click(1527);
    Click(1529);
    SetText(1531, QStringLiteral("13800000000"));
    Click(1044);
    EnterBankBill();
    QApplication::processEvents();
    const QImage shot = page->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(qf::test::SaveScreenshot(shot, QStringLiteral("ebill-issue-page.png")));
    // No two group boxes of the form overlap.
    const QList<QGroupBox*> groups = page->findChild<QWidget*>(QStringLiteral("m_formArea"))->findChildren<QGroupBox*>();
    for (int i = 0; i < groups.size(); ++i)
        for (int j = i + 1; j < groups.size(); ++j)
            EXPECT_FALSE(groups[i]->geometry().intersects(groups[j]->geometry()))
                << groups[i]->title().toStdString() << " / " << groups[j]->title().toStdString();
}

} // namespace
