// The e-bill batch issue page driven through its controls: the form that
// opens step by step, the record check at 确定, rows shown again.
#include "bills/CBatchDigitalTicketDlg.h"

#include "common/ListRows.h"
#include "common/PageControls.h"
#include "common/TestSupport.h"
#include "common/TestWorkbook.h"
#include "framework/AmountWords.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/ShellLink.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CVipCodeChooseDlg.h"
#include "refdata/OwnerDataList.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using R = qf::EBillIssueRules;

// Control ids grouped as the form's edits, its radio buttons and its chooser buttons. Enabled and
// CheckedOf take these lists, so one comparison states the whole form's state.
const QList<int> kEntryEdits = {1491, 1405, 1468, 1470, 1472, 1473, 1534, 1519, 1474, 1475, 1476, 1477,
                                1408, 1521, 1522, 1486, 1487, 1488, 1489, 1531, 1532, 1533};
const QList<int> kRadios = {1027, 1028, 1552, 1553, 1492, 1493, 1554, 1555, 1556, 1557, 1536,
                            1537, 1029, 1031, 1032, 1524, 1525, 1526, 1527, 1528, 1529, 1530};
const QList<int> kChoosers = {1469, 1410, 1411, 1412, 1535, 1478, 1479, 1490};

// Fixture for the e-bill batch page. The clock is fixed before the page is built, so the default
// date (2024-05-20) and the proposed file names ending 20240520093000 are fixed. The page is shown
// and exposed because the layout tests read real geometry.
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
        // The page is destroyed before the clock is restored.
        page.reset();
        qf::Clock::reset();
    }

    // The form's own controls: the hidden search frame reuses some ids.
    template <typename T = QWidget>
    T* Control(int id) const { return qf::test::FindControlOutside<T>(page.get(), id, page->m_frameSearch); }
    CListControl* List(int id) const { return Control<CListControl>(id); }
    void Click(int id) const { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }
    void SetText(int id, const QString& text) const { Control<QLineEdit>(id)->setText(text); }
    QString Text(int id) const { return Control<QLineEdit>(id)->text(); }
    bool Checked(int id) const { return Control<QAbstractButton>(id)->isChecked(); }
    // The texts of one list row, taken from the list's model.
    QStringList Row(int row) const { return List(1057)->Model()->RowTexts(row); }

    // Returns the enabled ids in the order given. Comparing against a literal list checks both
    // which controls are on and that no others are.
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

    // Fills the six edits that commit checks before the bank-bill fields. Test 602 shows 1468 is
    // the field named "票面收款人名称".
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
        // The entry is left open; the caller clicks 1044 to commit it.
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

    // Among the command buttons, only these six start enabled. Delete, modify and save need rows
    // first.
    EXPECT_EQ(Enabled({1045, 1044, 1043, 1046, 1047, 1049, 1048, 1053, 1550, 1551, 1086}),
              (QList<int>{1045, 1049, 1053, 1550, 1551, 1086}));
    // Every field of the form starts disabled until 新增.
    EXPECT_TRUE(Enabled(kEntryEdits + kRadios + kChoosers + QList<int>{1462, 1538, 1568, 1558}).isEmpty());
    // These radio buttons start checked before any entry.
    EXPECT_EQ(CheckedOf(kRadios), (QList<int>{1027, 1552, 1555, 1557}));
    EXPECT_EQ(page->Codes()[0], QStringLiteral("0"));
    auto* endorsement = Control<QComboBox>(1538);
    ASSERT_EQ(endorsement->count(), 2);
    EXPECT_EQ(endorsement->itemText(1), QStringLiteral("禁止背书"));
    EXPECT_EQ(endorsement->currentIndex(), 0);
    EXPECT_EQ(Control<QDateEdit>(1462)->date(), QDate(2024, 5, 20));

    // The tall form scrolls in a frame of its own under the buttons: the
    // list begins 8 pixels below the frame, its titles and five rows in
    // sight, the totals under it.
    const QRect frame = page->findChild<QWidget*>(QStringLiteral("m_formFrame"))->geometry();
    EXPECT_LT(Control(1045)->geometry().bottom(), frame.top());
    // QRect::bottom() is top + height - 1, hence the +1 before the 8-pixel gap.
    EXPECT_EQ(List(1057)->geometry().top(), frame.bottom() + 1 + 8);
    // Five rows of 20 pixels each must fit in the list's viewport.
    EXPECT_GE(List(1057)->viewport()->height(), 5 * 20);
    const QRect list = List(1057)->geometry();
    const QRect totals = Control(1449)->geometry();
    EXPECT_TRUE(list.bottom() < totals.top() && totals.bottom() < page->height())
        << list.bottom() << " " << totals.top() << " " << page->height();
}

TEST_F(EBillPage, NewOpensTheAccountAndFirstChoicesAndATypeOpensItsFields)
{
    Click(1045);
    // 新增 opens only the account edit and the first-level choices; the bill-type radios open the
    // rest.
    EXPECT_EQ(Enabled(kEntryEdits + kRadios + kChoosers + QList<int>{1462, 1538, 1568, 1558}),
              (QList<int>{1491, 1027, 1028, 1552, 1553, 1492, 1493, 1554, 1555, 1556, 1557}));
    // While entering, 1044 and 1043 are the only command buttons on, so nothing else can run with
    // a half-keyed record.
    EXPECT_EQ(Enabled({1044, 1043, 1045, 1049, 1053, 1550, 1551}), (QList<int>{1044, 1043}));

    Click(1492);
    // Choosing 1492 records type code "1" in Codes()[0], replacing the "0" it had before any type.
    EXPECT_EQ(page->Codes()[0], QStringLiteral("1"));
    EXPECT_EQ(Enabled(kEntryEdits + kChoosers + QList<int>{1462, 1538, 1536, 1537, 1527, 1528, 1529}),
              (QList<int>{1491, 1405, 1468, 1470, 1472, 1473, 1534, 1519, 1408, 1521, 1522, 1469, 1410, 1535,
                          1462, 1538, 1527, 1528}));
    Click(1527);
    // Each Yes choice opens the next level: 1527 opens the 1529/1530 pair, and 1529 opens the
    // three mobile edits.
    EXPECT_EQ(Enabled({1529, 1530, 1531}), (QList<int>{1529, 1530}));
    Click(1529);
    EXPECT_EQ(Enabled({1531, 1532, 1533}), (QList<int>{1531, 1532, 1533}));

    Click(1493);
    // Switching to 1493 closes the accepting-bank fields and the 1527/1529 chain, and opens only
    // the 1536/1537 choice.
    EXPECT_EQ(Enabled({1534, 1519, 1535, 1527, 1529, 1531, 1536, 1537}), (QList<int>{1536, 1537}));
    Click(1536);
    EXPECT_EQ(Enabled({1029, 1031, 1527, 1528, 1032, 1474}), (QList<int>{1029, 1031, 1527, 1528}));
    Click(1029);
    Click(1032);
    // 1029 followed by 1032 opens the 1525/1526 pair and the guarantor edits with their chooser
    // 1490.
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
    // Switching to 1492 empties the acceptor edits and the mobile number, disables them, and
    // unchecks the choices made under 1493.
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
    // The guarantor side is emptied and unchecked the same way.
    Click(1492);
    EXPECT_EQ(Text(1486), QString());
    EXPECT_EQ(Text(1489), QString());
    EXPECT_TRUE(CheckedOf({1536, 1029, 1031, 1032, 1524, 1525, 1526}).isEmpty());
    EXPECT_TRUE(Enabled({1032, 1524, 1525, 1526, 1486, 1490}).isEmpty());

    // Switching back restores nothing that was cleared: every choice must be made again.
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
    // With 1028 checked, 1553 is forced on and both 1552 and 1553 are locked. Codes()[1] becomes
    // "CS01" and Codes()[2] becomes "0".
    EXPECT_TRUE(Enabled({1552, 1553}).isEmpty());
    EXPECT_EQ(page->Codes()[1], QStringLiteral("CS01"));
    EXPECT_EQ(page->Codes()[2], QStringLiteral("0"));
    Click(1027);
    EXPECT_EQ(CheckedOf({1027, 1028, 1552, 1553}), (QList<int>{1027, 1552}));
    EXPECT_EQ(Enabled({1552, 1553}), (QList<int>{1552, 1553}));
    // Back on 1027, the pair unlocks with 1552 checked, and Codes()[2] becomes "1".
    EXPECT_EQ(page->Codes()[2], QStringLiteral("1"));
    Click(1553);
    EXPECT_EQ(CheckedOf({1552, 1553}), (QList<int>{1553}));
    Click(1553);
    // The pair acts as radio buttons: clicking the checked one leaves it checked.
    EXPECT_TRUE(Checked(1553)) << "a second click keeps the choice";

    // Two Yes/No pairs, each with its search button and its member-code edit, are checked the same
    // way.
    for (const auto& [yes, no, search, code] : {std::tuple{1554, 1555, 1411, 1568}, std::tuple{1556, 1557, 1412, 1558}}) {
        SCOPED_TRACE(code);
        Click(yes);
        EXPECT_EQ(CheckedOf({yes, no}), QList<int>{yes});
        EXPECT_TRUE(Control(search)->isEnabled());
        EXPECT_FALSE(Control(code)->isEnabled()) << "only the chooser fills the member code";
        SetText(code, QStringLiteral("M0001"));
        // No clears the member code and disables the search again, so a code never stays behind
        // unseen.
        Click(no);
        EXPECT_EQ(CheckedOf({yes, no}), QList<int>{no});
        EXPECT_FALSE(Control(search)->isEnabled());
        EXPECT_EQ(Text(code), QString());
    }
}

// The commit checks run in a fixed order, and the first failing one shows its message. Texts are
// trimmed back into the form as each step passes, even when a later step fails.
TEST_F(EBillPage, CommitChecksTheFormInOrderAndWritesTrimmedTextsBack)
{
    Click(1045);
    SetText(1491, QStringLiteral("  330100001 "));
    Click(1044);
    // Before a bill type is chosen, commit refuses with one general message.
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
    // Blank mobile edits after 1529 is chosen are refused. The edit holds only spaces and trims to
    // nothing.
    SetText(1531, QStringLiteral("  "));
    Click(1044);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("请至少输入一个手机号码"));
    SetText(1468, QStringLiteral("甲|乙"));
    SetText(1533, QStringLiteral("13900000000"));
    Click(1044);
    // A pipe in a name is refused as record 1, the number of the record being entered.
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("第1条数据，票面收款人名称不能包含'|'或换行符"));
    SetText(1468, QStringLiteral("杭州甲公司"));
    // A commit that passes adds no message, so the count must not change.
    const int shown = int(prompt->messages().size());
    Click(1044);
    EXPECT_EQ(prompt->messages().size(), shown) << prompt->messages().last().toStdString();
    ASSERT_EQ(List(1057)->GetItemCount(), 1);
    // The committed row: sequence, account, type text, the default date 20240520 from the fixed
    // clock, and the amount.
    EXPECT_EQ(Row(0).mid(0, 5), (QStringList{"1", "330100001", "银行承兑汇票", "20240520", "5000.00"}));
    EXPECT_EQ(Row(0).mid(25, 5), (QStringList{"0", "0", "", "", "13900000000"}));
    // The totals show one record of 5000.00.
    EXPECT_EQ(Control<QLabel>(1421)->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QLabel>(1226)->text(), QStringLiteral("5000.00"));
}

TEST_F(EBillPage, AmountWordsFollowTheAmountAndLeavingItTidiesIt)
{
    Click(1045);
    Click(1492);
    // Typing updates the amount in words keystroke by keystroke. The second check rules out an
    // empty conversion matching itself.
    QTest::keyClicks(Control(1405), QStringLiteral("1234.5"));
    EXPECT_EQ(Control<QLabel>(1089)->text(), qf::ChineseCapitalOf(QStringLiteral("1234.5")));
    EXPECT_FALSE(Control<QLabel>(1089)->text().isEmpty());
    SetText(1405, QStringLiteral("007.5"));
    // editingFinished normalises the amount: "007.5" becomes "7.5", and the words follow the
    // normalised text.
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
    // 1536 then 1031 gives "出票人承兑" in column 13, and 1528 gives "1" in column 25, as the row
    // checks below show.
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
    // Selecting row 0 shows its choices again in the radio buttons, the endorsement combo, the
    // date and the amount in words, with every field disabled. 1046 stays on to start a change.
    EXPECT_EQ(CheckedOf(kRadios), (QList<int>{1027, 1552, 1493, 1555, 1557, 1536, 1031, 1528}));
    EXPECT_EQ(Control<QComboBox>(1538)->currentIndex(), 1);
    EXPECT_EQ(Control<QDateEdit>(1462)->date(), QDate(2024, 11, 30));
    EXPECT_EQ(Control<QLabel>(1089)->text(), qf::ChineseCapitalOf(QStringLiteral("5000.00")));
    EXPECT_TRUE(Enabled(kEntryEdits + kRadios + kChoosers).isEmpty());
    EXPECT_TRUE(Control(1046)->isEnabled());

    List(1057)->ClearSelection();
    List(1057)->SetItemSelected(1, true);
    // The bank bill in row 1 shows its accepting bank and mobile number, while its acceptor edits
    // stay empty.
    EXPECT_EQ(CheckedOf(kRadios), (QList<int>{1027, 1552, 1492, 1555, 1557, 1527, 1529}));
    EXPECT_EQ(Text(1534), QStringLiteral("澜屿银行总行"));
    EXPECT_EQ(Text(1519), QStringLiteral("307640519866"));
    EXPECT_EQ(Text(1476), QString());
    EXPECT_EQ(Text(1533), QStringLiteral("13900000000"));
    EXPECT_EQ(Text(1474), QString());
}

TEST_F(EBillPage, AShortWindowScrollsTheFormOrThePageSoTheListAndTotalsStayReachable)
{
    auto* scroll = page->findChild<QScrollBar*>(QStringLiteral("m_scrollPage"));
    auto* frame = page->findChild<QScrollArea*>(QStringLiteral("m_formFrame"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(frame, nullptr);
    QWidget* other = Control(1539);
    const auto otherBottom = [&] { return other->mapTo(page.get(), QPoint(0, other->height())).y(); };
    // Two pairs a row at this width: the form is as tall as a screen.
    page->resize(1280, 1200);
    QApplication::processEvents();
    EXPECT_FALSE(scroll->isVisible()) << "the form and a list fit";
    EXPECT_FALSE(frame->verticalScrollBar()->isVisible());
    EXPECT_EQ(List(1057)->geometry().top(), otherBottom() + 8);

    // Shorter, the form scrolls in its frame and the list keeps its titles
    // and five rows in sight under it, the page still.
    page->resize(1280, 560);
    QApplication::processEvents();
    EXPECT_FALSE(scroll->isVisible());
    ASSERT_TRUE(frame->verticalScrollBar()->isVisible());
    EXPECT_GE(List(1057)->viewport()->height(), 5 * 20);
    EXPECT_LT(List(1057)->geometry().bottom(), Control(1449)->geometry().top());
    EXPECT_LE(Control(1449)->geometry().bottom(), page->height());
    // Tab onto a field below the frame's edge scrolls it into sight.
    Click(1045);
    Click(1492);
    ASSERT_TRUE(Control(1522)->isEnabled());
    const auto remark = [&] { return QRect(Control(1522)->mapTo(frame->viewport(), QPoint(0, 0)), Control(1522)->size()); };
    EXPECT_FALSE(frame->viewport()->rect().contains(remark())) << "备注 is first out of sight";
    // Tab focus on 1522, which sits below the frame's visible edge, must scroll the frame until
    // the whole edit is in view.
    Control(1522)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(frame->viewport()->rect().contains(remark())) << remark().y() << " of " << frame->viewport()->height();

    // Too short for both, the whole page scrolls, the form still in its
    // frame so that the totals are in sight at first view.
    page->resize(1280, 300);
    QApplication::processEvents();
    ASSERT_TRUE(scroll->isVisible());
    EXPECT_TRUE(frame->verticalScrollBar()->isVisible());
    EXPECT_LE(Control(1449)->geometry().bottom(), page->height()) << "the totals at first view";
    EXPECT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum());
    // At the end the list shows whole: its titles and five rows at least.
    EXPECT_GE(List(1057)->height(), 5 * 20 + 26);
    EXPECT_LE(Control(1449)->geometry().bottom(), page->height());
    EXPECT_GE(List(1057)->geometry().top(), 0);
    EXPECT_GT(List(1057)->geometry().top(), frame->geometry().bottom());
    scroll->setValue(0);
    // At scroll position 0, the command buttons are back at y = 30.
    EXPECT_EQ(Control(1045)->geometry().top(), 30) << "back at the top";

    // Growing the page again hides the page bar and leaves the form unscrolled.
    page->resize(1280, 1200);
    QApplication::processEvents();
    EXPECT_FALSE(scroll->isVisible());
    EXPECT_EQ(Control(1045)->geometry().top(), 30);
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
    // The grab is saved as an image for inspection. The overlap check below is what can fail the
    // test.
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

// ---- commands and the issue file ----

// The page's WM_PAGE_SHOWN messages, as the top view would get them.
class TopViewRecorder : public QObject {
public:
    // Keeps the lParam of each WM_PAGE_SHOWN event and reports it handled. Every other event goes
    // on to QObject.
    bool event(QEvent* e) override
    {
        if (e->type() != WM_PAGE_SHOWN)
            return QObject::event(e);
        codes << int(static_cast<PageMessageEvent*>(e)->lParam());
        return true;
    }
    QList<int> codes;
};

class EBillCommands : public EBillPage {
protected:
    void SetUp() override
    {
        EBillPage::SetUp();
        // The recorder stands in as the second shell view, so the page's WM_PAGE_SHOWN posts reach
        // it. TearDown unregisters it before the page is destroyed.
        qf::RegisterShellViews(nullptr, &topView, nullptr);
    }
    void TearDown() override
    {
        qf::RegisterShellViews(nullptr, nullptr, nullptr);
        EBillPage::TearDown();
    }

    QString Path(const QString& name) const { return appDir.filePath(name); }
    static QByteArray Fixture() { return qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("bills/ebill_issue.txt"))); }
    // 打开TXT on a file holding these bytes.
    void Open(const QByteArray& bytes, const QString& name = QStringLiteral("in.txt"))
    {
        qf::test::WriteBytes(Path(name), bytes);
        prompt->pushFile(Path(name));
        Click(1049);
    }
    // 保存为TXT to a file, answering its question Yes.
    void SaveAs(const QString& name)
    {
        prompt->pushFile(Path(name));
        prompt->pushAnswer(qf::Prompt::Answer::Yes);
        Click(1053);
    }
    // The answers are queued in the order the page asks them. An optional file path answers a save
    // dialog opened after them.
    int Leave(std::initializer_list<qf::Prompt::Answer> answers, const QString& file = QString())
    {
        for (qf::Prompt::Answer a : answers)
            prompt->pushAnswer(a);
        if (!file.isEmpty())
            prompt->pushFile(Path(file));
        return page->ConfirmLeave();
    }
    // The page's messages are posted, so they are delivered first. std::exchange then returns them
    // and leaves the record empty for the next call.
    QList<int> PageShown()
    {
        QCoreApplication::sendPostedEvents(&topView);
        return std::exchange(topView.codes, {});
    }
    // Copies of the first row appended until the list holds `rows`.
    void FillTo(int rows) const
    {
        const QStringList row = Row(0);
        QVector<QStringList> more;
        for (int r = List(1057)->GetItemCount(); r < rows; ++r) {
            QStringList copy = row;
            copy[0] = QString::number(r + 1);
            more << copy;
        }
        qf::test::AppendShown(page->Document(), more);
    }
    QString Count() const { return Control<QLabel>(1421)->text(); }
    QString Total() const { return Control<QLabel>(1226)->text(); }
    void Select(const QList<int>& rows) const
    {
        List(1057)->ClearSelection();
        for (int r : rows)
            List(1057)->SetItemSelected(r, true);
    }
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int r = 0; r < List(1057)->GetItemCount(); ++r)
            texts << List(1057)->GetItemText(r, column);
        return texts;
    }

    TopViewRecorder topView;
};

TEST_F(EBillCommands, TheIssueFileIsReadIntoTheListAndWrittenBackByteForByte)
{
    Open(Fixture());
    // The fixture has a header line and six records. The header is counted out of the summary.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("成功导入6条信息（第1行为标题行，未导入）")});
    ASSERT_EQ(List(1057)->GetItemCount(), 6);
    EXPECT_EQ(Column(0), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Column(2), (QStringList{"银行承兑汇票", "商业承兑汇票", "商业承兑汇票", "商业承兑汇票", "商业承兑汇票", "商业承兑汇票"}));
    // A "0" in the acceptor account field of the file is shown as an empty cell.
    EXPECT_EQ(Row(0).mid(9, 4), (QStringList{"", "", "澜屿银行总行", "307640519866"})) << "\"0\" is no acceptor account";
    EXPECT_EQ(Row(1).mid(10, 7), (QStringList{"8801002003", "澜屿银行宁波分行", "307332000009", "出票人承兑", "0", "是", "0"}));
    EXPECT_EQ(Column(15), (QStringList{"", "是", "否", "", "是", ""}));
    EXPECT_EQ(Column(16), (QStringList{"", "0", "", "", "1", ""}));
    EXPECT_EQ(Column(13).last(), QStringLiteral("第三方承兑"));
    EXPECT_EQ(Column(21), (QStringList{"允许背书", "禁止背书", "允许背书", "允许背书", "允许背书", "禁止背书"}));
    EXPECT_EQ(Column(25), (QStringList{"0", "1", "0", "0", "1", "0"}));
    EXPECT_EQ(Column(26), (QStringList{"0", "", "1", "0", "", "1"}));
    EXPECT_EQ(Column(30), (QStringList{"是", "否", "是", "是", "否", "是"}));
    EXPECT_EQ(Column(31), (QStringList{"是", "否", "否", "是", "否", "否"}));
    EXPECT_EQ(Row(0).mid(32, 2), (QStringList{"M0001", "M0002"}));
    EXPECT_EQ(Count(), QStringLiteral("6"));
    // The total over the six amounts is shown with two decimals.
    EXPECT_EQ(Total(), QStringLiteral("1000005119.84"));
    EXPECT_EQ(Enabled({1053, 1046, 1048, 1550, 1551}), (QList<int>{1053, 1046, 1048, 1550, 1551}));

    // 保存 rewrites the file just opened, without a question.
    prompt->clear();
    // The file is overwritten with other bytes, so the check below proves 保存 wrote the rows back
    // rather than leaving the file untouched.
    qf::test::WriteBytes(Path("in.txt"), "changed");
    Click(1048);
    EXPECT_TRUE(prompt->calls().isEmpty());
    EXPECT_EQ(qf::test::ReadBytes(Path("in.txt")), Fixture());

    SaveAs(QStringLiteral("out.txt"));
    ASSERT_EQ(prompt->calls().size(), 2);
    // The proposed name is built from the fixed clock, 2024-05-20 09:30:00, and carries no
    // extension; the extension comes separately.
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("电子票据批量出票-20240520093000"));
    EXPECT_EQ(prompt->calls().at(0).defaultExtension, QStringLiteral("txt"));
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("你确定要保存到文件: ") + Path("out.txt")})
        << "no message after the save";
    // Saving again reproduces the fixture byte for byte, so reading and writing keep every field
    // and code.
    EXPECT_EQ(qf::test::ReadBytes(Path("out.txt")), Fixture());

    // ... and 保存 now rewrites the file saved as.
    prompt->clear();
    QFile::remove(Path("out.txt"));
    Click(1048);
    EXPECT_TRUE(prompt->calls().isEmpty());
    EXPECT_EQ(qf::test::ReadBytes(Path("out.txt")), Fixture());
    // After a save, leaving asks nothing.
    EXPECT_EQ(Leave({}), 0) << "nothing unsaved: no question";
    EXPECT_TRUE(prompt->calls().isEmpty());
}

TEST_F(EBillCommands, AnImportSkipsBlankLinesGoesOnPastRefusedRecordsAndStopsAtAFormatError)
{
    auto gbk = [](const QString& text) { return qf::AnsiCodec::encode(text); };
    const QString fixture = qf::AnsiCodec::decode(Fixture());
    // records[0] is the fixture's header and records[1] to records[6] are its six bills.
    QStringList records = fixture.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList badAmount = records[2].split('|');
    badAmount[3] = QStringLiteral("12.3.4");
    QStringList longName = records[3].split('|');
    // A name of 61 characters, one over the 60 the refusal message names.
    longName[4] = QString(61, QChar(0x7532));
    QStringList badDate = records[4].split('|');
    // A day that does not exist in the date field is a format error, not a refused record.
    badDate[2] = QStringLiteral("20240230");
    // The first line is the header unless it reads as a record, as here; a
    // bare LF ends a line too.
    const QByteArray file = gbk(records[1] + "\r\n" + records[1] + "\n\r\n" + badAmount.join('|') + "\r\n"
                                + longName.join('|') + "\r\n" + records[6] + "\n" + badDate.join('|') + "\r\n"
                                + records[5] + "\r\n");
    Open(file);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("第3条数据，金额格式不正确"),
                                               QStringLiteral("第4条数据，票面收款人名称不能超过60个字符")}));
    // The format error is shown in the notice box, not through the prompt.
    EXPECT_EQ(notice.text(), QStringLiteral("第7行文件格式错误,导入失败!"));
    // The format error failed the import: the list is as it was, empty.
    EXPECT_EQ(Column(1), QStringList());
    EXPECT_EQ(Total(), QStringLiteral("0.00"));

    // Without the format error the import ends with its summary, and the
    // refused records keep the page unsaved: leaving asks.
    prompt->clear();
    // Header, badAmount, then one good bill: record 1 is refused and one record is imported. The
    // refusal leaves the page flagged unsaved.
    Open(gbk(records[0] + "\r\n" + badAmount.join('|') + "\r\n" + records[1] + "\r\n"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("第1条数据，金额格式不正确"),
                                               QStringLiteral("成功导入1条信息（第1行为标题行，未导入）")}));
    prompt->clear();
    EXPECT_EQ(Leave({qf::Prompt::Answer::Cancel}), -1);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
}

TEST_F(EBillCommands, NewThenCancelLeavesTheListAndCommitResetsTheCodes)
{
    EnterBankBill();
    Click(1044);
    ASSERT_EQ(List(1057)->GetItemCount(), 1);
    // A commit resets the codes: the type code to "0" and the other two to empty.
    EXPECT_EQ(page->Codes()[0], QStringLiteral("0"));
    EXPECT_EQ(page->Codes()[1], QString());
    EXPECT_EQ(page->Codes()[2], QString());
    EXPECT_TRUE(Checked(1492)) << "the committed record stays shown";
    const QStringList row = Row(0);

    Click(1045);
    SetText(1491, QStringLiteral("999"));
    // 新增 adds a placeholder row at once, so the list shows 2 while keying.
    EXPECT_EQ(List(1057)->GetItemCount(), 2);
    // 1043 cancels: the placeholder goes, row 0 is unchanged, and the form returns to its opening
    // choices.
    Click(1043);
    EXPECT_EQ(List(1057)->GetItemCount(), 1);
    EXPECT_EQ(Row(0), row);
    EXPECT_EQ(Text(1491), QString()) << "取消 empties the form";
    EXPECT_EQ(CheckedOf(kRadios), (QList<int>{1027, 1552, 1555, 1557}));
    EXPECT_EQ(Count(), QStringLiteral("1"));
    // The committed row is still unsaved after the cancelled entry.
    prompt->clear();
    EXPECT_EQ(Leave({qf::Prompt::Answer::Cancel}), -1);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
    // Staying on the page posts page code 117 once to the top view.
    EXPECT_EQ(PageShown(), QList<int>{117});

    // Clearing the selection clears the form.
    Select({0});
    EXPECT_EQ(Text(1491), QStringLiteral("330100001"));
    List(1057)->ClearSelection();
    // Clearing the selection empties the form and unchecks the type.
    EXPECT_EQ(Text(1491), QString());
    EXPECT_FALSE(Checked(1492));
}

TEST_F(EBillCommands, ModifyOpensWhatTheRowCallsForAndAnotherRowAbandonsIt)
{
    Open(Fixture());
    prompt->clear();
    CListControl* list = List(1057);
    // Row 3 of the fixture is chosen through the current index, which the list takes as its
    // selection.
    list->setCurrentIndex(list->model()->index(3, 1)); // drawer accepts, auto-accept 否, prompt 是, SMS 是
    Click(1046);
    // The fixture's row 3 opens the drawer-accepts branch with its prompt and SMS fields. The
    // accepting-bank and member-code fields stay shut.
    EXPECT_EQ(Enabled({1536, 1537, 1029, 1031, 1032, 1524, 1474, 1534, 1527, 1529, 1531, 1411, 1412, 1568, 1044, 1043,
                       1405, 1491, 1492, 1049, 1053, 1550, 1551, 1045}),
              (QList<int>{1536, 1537, 1029, 1031, 1527, 1529, 1531, 1044, 1043, 1405, 1491, 1492, 1049, 1053, 1550,
                          1551}));

    // The mouse cannot move the selection while the row is changed ...
    const QRect other = list->visualRect(list->model()->index(1, 1));
    // During a change, a mouse click on row 1 is ignored and row 3 stays selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, other.center());
    EXPECT_EQ(list->GetSelectedRows(), QList<int>{3});

    // ... the keyboard can, and gives the change up unwritten.
    SetText(1405, QStringLiteral("1.00"));
    list->setFocus();
    // The Down key moves to row 4 and abandons the change unwritten. Row 3 keeps 100.00, the form
    // shows row 4 disabled, and no question is asked.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->GetSelectedRows(), QList<int>{4});
    EXPECT_EQ(Row(3)[4], QStringLiteral("100.00"));
    EXPECT_EQ(Text(1491), QStringLiteral("330100005"));
    EXPECT_TRUE(Enabled(kEntryEdits + kRadios + kChoosers + QList<int>{1044, 1043}).isEmpty());
    EXPECT_TRUE(Control(1046)->isEnabled());
    EXPECT_TRUE(prompt->calls().isEmpty());

    // A bank bill opens the accepting bank, and 确定 writes the change.
    list->setCurrentIndex(list->model()->index(0, 1));
    Click(1046);
    // A bank bill opens the accepting bank's edits and chooser, and not the acceptor choices.
    EXPECT_EQ(Enabled({1534, 1519, 1535, 1536, 1029}), (QList<int>{1534, 1519, 1535}));
    SetText(1405, QStringLiteral("4000.00"));
    Click(1044);
    EXPECT_EQ(Row(0)[4], QStringLiteral("4000.00"));
    // The total falls from 1000005119.84 to 1000004119.84, exactly the 1000.00 taken off row 0.
    EXPECT_EQ(Total(), QStringLiteral("1000004119.84"));

    // A refusal names the edited record, never the list's row count.
    list->setCurrentIndex(list->model()->index(1, 1));
    Click(1046);
    SetText(1468, QStringLiteral("甲|乙"));
    prompt->clear();
    Click(1044);
    ASSERT_EQ(prompt->messages().size(), 1);
    // Row index 1 is named as record 2 in the refusal, although the list holds six rows.
    EXPECT_TRUE(prompt->messages().at(0).startsWith(QStringLiteral("第2条数据，"))) << prompt->messages().at(0).toStdString();
}

TEST_F(EBillCommands, AnEditKeepsAnImportedDueDateItsPickerCannotShow)
{
    // The picker reaches back to 1752 only: "00010101" is shown as its first
    // day and must not become it while the user picks no other.
    Open(QByteArray(Fixture()).replace("|20241130|", "|00010101|"));
    const QStringList before = Row(0);
    ASSERT_TRUE(before.contains(QStringLiteral("00010101")));
    CListControl* list = List(1057);
    list->setCurrentIndex(list->model()->index(0, 1));
    Click(1046);
    prompt->clear();
    Click(1044);
    // Committing without touching the date must leave the whole row, "00010101" included, as it
    // was.
    EXPECT_EQ(Row(0), before) << prompt->messages().join(';').toStdString();
}

TEST_F(EBillCommands, DeletingSeveralRowsRenumbersTheRestAndTheTotalsFollow)
{
    Open(Fixture());
    Select({1, 3, 4});
    prompt->clear();
    prompt->pushAnswer(qf::Prompt::Answer::No);
    // A No answer to the delete question keeps all six rows.
    Click(1047);
    EXPECT_EQ(List(1057)->GetItemCount(), 6);
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    Click(1047);
    EXPECT_EQ(prompt->messages(), (QStringList(2, QStringLiteral("确认删除选中的信息？"))));
    EXPECT_EQ(Column(0), (QStringList{"1", "2", "3"}));
    // Rows 1, 3 and 4 go. The survivors are renumbered 1 to 3 and keep their own accounts.
    EXPECT_EQ(Column(1), (QStringList{"330100001", "330100003", "330100006"}));
    EXPECT_EQ(Count(), QStringLiteral("3"));
    // The total and count are worked out again from the three remaining rows.
    EXPECT_EQ(Total(), QStringLiteral("5007.51"));
    EXPECT_EQ(Text(1491), QString());
    EXPECT_TRUE(Control(1048)->isEnabled());

    // Deleted rows are unsaved.
    prompt->clear();
    EXPECT_EQ(Leave({qf::Prompt::Answer::Cancel}), -1);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});

    List(1057)->ClearSelection();
    prompt->clear();
    Click(1047);
    // Deleting with nothing selected shows a message and asks no question.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请选择需要删除的记录")});
    Select({0, 1, 2});
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    Click(1047);
    EXPECT_EQ(Count(), QStringLiteral("0"));
    EXPECT_EQ(Total(), QStringLiteral("0.00"));
}

TEST_F(EBillCommands, SaveTakesTenThousandRowsAndSaveAsTakesMoreWhichOpenAgain)
{
    Open(Fixture());
    const QStringList row = Row(0);
    FillTo(10000);
    prompt->clear();
    Click(1048);
    EXPECT_TRUE(prompt->calls().isEmpty());
    // 10000 records plus the header line make 10001 CRLFs.
    EXPECT_EQ(qf::test::ReadBytes(Path("in.txt")).count("\r\n"), 10001);

    QStringList last = row;
    last[0] = QStringLiteral("10001");
    // One more row, 10001 in all, takes 保存 over its limit. The file keeps its 10001 lines.
    qf::test::AppendShown(page->Document(), last);
    Click(1048);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("数据数量已超过代发工具文件保存上限一万条!")});
    EXPECT_EQ(qf::test::ReadBytes(Path("in.txt")).count("\r\n"), 10001);

    prompt->clear();
    SaveAs(QStringLiteral("all.txt"));
    EXPECT_EQ(prompt->messages().size(), 1);
    // 保存为TXT takes the 10001 rows without that limit: 10002 lines with the header.
    EXPECT_EQ(qf::test::ReadBytes(Path("all.txt")).count("\r\n"), 10002);

    // The file opens whole again: the text import knows no row limit.
    prompt->clear();
    Open(qf::test::ReadBytes(Path("all.txt")), QStringLiteral("again.txt"));
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("成功导入10001条信息（第1行为标题行，未导入）")});
    // Importing the 10001 rows brings no notice and no limit message.
    EXPECT_FALSE(notice.isShown());
    EXPECT_EQ(List(1057)->GetItemCount(), 10001);
}

// ---- the workbook ----

// The issue file's data lines (the fixture's six bills), field by field.
QList<QStringList> FixtureFields(const QByteArray& bytes)
{
    QStringList lines = qf::AnsiCodec::decode(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeFirst();
    QList<QStringList> fields;
    for (const QString& line : std::as_const(lines))
        fields << line.split('|');
    return fields;
}

TEST_F(EBillCommands, TheWorkbookHoldsTheIssueFilesFieldsAndOpensToTheSameRows)
{
    // Texts that begin with an apostrophe, or are one, are the user's own and come back as they are.
    const QByteArray source = QByteArray(Fixture()).replace("|HT-001|", "|'|").replace(
        qf::AnsiCodec::encode(QStringLiteral("|五月货款|")), qf::AnsiCodec::encode(QStringLiteral("|'五月货款|")));
    ASSERT_NE(source, Fixture());
    Open(source);
    QList<QStringList> rows;
    for (int r = 0; r < List(1057)->GetItemCount(); ++r)
        rows << Row(r);
    prompt->clear();
    const QString book = Path(QStringLiteral("book"));
    prompt->pushFile(book);
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    // 1551 saves as a workbook. The chosen name "book" gets ".xlsx" added, and the success message
    // names the file without its folder.
    Click(1551);
    ASSERT_FALSE(prompt->calls().isEmpty());
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("电子票据批量出票-20240520093000.xlsx"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + book + QStringLiteral(".xlsx"),
                                               QStringLiteral("保存 book.xlsx 成功")}));

    // The sheet holds the issue file: its header, then every line's fields
    // with their codes ("0" for an empty 承兑人帐号), as text.
    qf::WorkbookReader reader;
    ASSERT_TRUE(reader.open(book + QStringLiteral(".xlsx")));
    EXPECT_EQ(reader.sheetName(), QStringLiteral("TestSheet"));
    // Seven sheet rows (header plus six bills) by 33 columns.
    EXPECT_EQ(reader.usedRange().lastRow(), 7);
    EXPECT_EQ(reader.usedRange().lastColumn(), 33);
    const QList<QStringList> expected = QList<QStringList>{R::kTxtHeader.split('|')} + FixtureFields(source);
    for (int r = 1; r <= 7; ++r) {
        QStringList cells;
        for (int c = 1; c <= 33; ++c) {
            const qf::WorkbookCell cell = reader.cell(r, c);
            // Every cell is written as text or left empty, never as a number, so account numbers
            // and codes keep their digits.
            EXPECT_TRUE(cell.kind == qf::CellKind::Text || cell.kind == qf::CellKind::Empty) << r << "," << c;
            cells << cell.text;
        }
        EXPECT_EQ(cells, expected.at(r - 1)) << "sheet row " << r;
    }

    // Opened again: the same rows, the first one selected.
    prompt->clear();
    prompt->pushFile(book + QStringLiteral(".xlsx"));
    Click(1550);
    // The workbook import reports the total read and the number taken, separated by CRLF.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入6条信息\r\n成功导入6条信息（第1行为标题行，未导入）")});
    ASSERT_EQ(List(1057)->GetItemCount(), 6);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(Row(r), rows.at(r)) << r;
    EXPECT_EQ(List(1057)->GetFirstSelected(), 0);
    EXPECT_EQ(Total(), QStringLiteral("1000005119.84"));
    // A workbook open that takes every row leaves the page unsaved-free.
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(Enabled({1053, 1046, 1550, 1551}), (QList<int>{1053, 1046, 1550, 1551}));
}

TEST_F(EBillCommands, WorkbookCellsByColumnKind)
{
    const QList<QStringList> bills = FixtureFields(Fixture());
    const QStringList bank = bills.at(0);
    const QStringList commercial = bills.at(1);
    using qf::test::PlacedCell;
    using qf::test::TextRow;
    auto sheet = [](const QList<QStringList>& rows) {
        QList<PlacedCell> cells = TextRow(0, R::kTxtHeader.split('|'));
        for (int r = 0; r < rows.size(); ++r)
            cells += TextRow(r + 1, rows.at(r));
        return cells;
    };
    // Replaces the cell of 1-based sheet row and column.
    auto put = [](QList<PlacedCell> cells, int row, int column, qf::test::Cell value) {
        cells.erase(std::remove_if(cells.begin(), cells.end(),
                                   [&](const PlacedCell& c) { return c.row == row - 1 && c.column == column - 1; }),
                    cells.end());
        cells.append({row - 1, column - 1, value});
        return cells;
    };
    QStringList bankBank = bank;
    bankBank[0] = QStringLiteral("330100009");
    QStringList notABill = commercial;
    notABill[1] = QStringLiteral("3"); // 保证人类型 "0" stays: no longer enough
    const QString cellFormat = QStringLiteral("excel格式错误，请将单元格设置成文本格式");
    const QString summary2 = QStringLiteral("总共导入%1条信息\r\n成功导入2条信息");

    // Sheet rows are 1 header, 2 and 4 to 6 the bank bill, 3 the commercial one.
    QList<PlacedCell> kinds = sheet({bank, commercial, bank, bank, bank});
    kinds = put(kinds, 2, 2, 1.0);        // 票据种类 numeric 1
    kinds = put(kinds, 2, 4, 1234.56);    // 票面金额 keeps its decimals
    // A numeric type code and amount are taken. A numeric account, mobile number or fractional
    // code refuses its row, so sheet rows 4, 5 and 6 are refused and 2 of the 5 are imported.
    kinds = put(kinds, 4, 1, 330100001.0); // 客户账号 as a number: it may have lost a zero, refused
    kinds = put(kinds, 5, 27, 13800000000.0); // 手机号1 of no one length as a number: refused
    kinds = put(kinds, 6, 13, 1.5);       // a code that is no whole number: refused, its row named
    // An empty row, then a row that is no bill (and one more after it).
    const QList<PlacedCell> notABillAfter = kinds + TextRow(7, notABill) + TextRow(8, bankBank);
    QList<PlacedCell> dated = put(sheet({bank, commercial, bank, bank}), 4, 24, qf::test::Date{});
    QList<PlacedCell> wide = sheet({bank});
    QList<PlacedCell> widest = wide;
    // Column index 33 is the 34th column and is accepted. Index 34, the 35th, makes the workbook
    // unacceptable.
    wide.append({1, 33, QStringLiteral("x")});
    widest.append({1, 34, QStringLiteral("x")});

    struct Case {
        const char* name;
        QList<PlacedCell> cells;
        QStringList messages;
        int rows;
        int modified;
    };
    const Case cases[] = {
        {"cells by kind", kinds,
         {QStringLiteral("第4行，") + cellFormat, QStringLiteral("第5行，") + cellFormat, QStringLiteral("第6行，") + cellFormat,
          QStringLiteral("总共导入5条信息\r\n成功导入2条信息（第1行为标题行，未导入）")},
         2, 1},
        // A row that is no bill, or a date, fails the import: no summary, and
        // the list is the one before (the first case's two rows, saved).
        {"cells by kind, then a row that is no bill", notABillAfter,
         {QStringLiteral("第4行，") + cellFormat, QStringLiteral("第5行，") + cellFormat, QStringLiteral("第6行，") + cellFormat,
          QStringLiteral("第8行文件格式错误,导入失败!")},
         2, 0},
        {"a date after two good rows", dated, {QStringLiteral("第4行，") + cellFormat}, 2, 0},
        {"34 columns", wide, {QStringLiteral("总共导入1条信息\r\n成功导入1条信息（第1行为标题行，未导入）")}, 1, 0},
        // A workbook the page cannot take leaves the list as it was.
        {"35 columns", widest, {QStringLiteral("excel文件格式与列表格式不匹配")}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("cells.xlsx"));
        qf::test::MakeWorkbook(path, c.cells);
        prompt->clear();
        prompt->pushFile(path);
        Click(1550);
        EXPECT_EQ(prompt->messages(), c.messages);
        ASSERT_EQ(List(1057)->GetItemCount(), c.rows);
        EXPECT_EQ(page->Modified(), c.modified != 0) << "the unsaved flag stays while rows were left out";
        // The page is marked saved after each case, so the next open asks no unsaved question and
        // each case's Modified check sees only its own import.
        page->Document().Written(QString()); // as after a save: the next open asks nothing
    }
    // The first case's rows.
    qf::test::MakeWorkbook(Path(QStringLiteral("cells.xlsx")), kinds);
    prompt->pushFile(Path(QStringLiteral("cells.xlsx")));
    Click(1550);
    // The bare numbers in the account and mobile columns refused their rows.
    ASSERT_EQ(List(1057)->GetItemCount(), 2);
    EXPECT_EQ(Row(0).mid(1, 4), (QStringList{"330100001", "银行承兑汇票", "20241130", "1234.56"}));
    EXPECT_EQ(Row(1).mid(1, 3), (QStringList{"330100002", "商业承兑汇票", "20250101"}));
    const auto& calls = prompt->calls();
    const auto format = std::find_if(calls.begin(), calls.end(), [&](const qf::ScriptedPrompt::Call& call) {
        return call.text == QStringLiteral("第6行，") + cellFormat;
    });
    ASSERT_NE(format, calls.end());
    // The cell-format refusals use the application's title as caption, unlike the 提示 of form
    // refusals.
    EXPECT_EQ(format->caption, qf::AppTitle());
}

TEST_F(EBillCommands, SaveAsExcelTakesTwoThousandRowsAndReplacesAFileOnlyWhenComplete)
{
    Click(1551);
    // An empty page refuses to save as a workbook before any dialog.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("电子票据批量出票信息为空,请先添加出票信息后再保存")});

    Open(Fixture());
    FillTo(2001);
    page->Document().RowsChanged();
    prompt->clear();
    Click(1551);
    // 2001 rows exceed the 2000-row limit. The refusal is the only prompt call.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("数据数量已超过代发工具文件保存上限两千条!")});
    EXPECT_EQ(prompt->calls().size(), 1) << "no save dialog";

    // 2000 rows over an existing file: No keeps it; Yes with a save that
    // fails keeps it too.
    qf::test::RemoveLastRow(page->Document());
    const QString book = Path(QStringLiteral("book.xlsx"));
    qf::test::WriteBytes(book, "old");
    const QString replace = QStringLiteral("在当前位置发现已经存在名为 ") + book + QStringLiteral(" 的文件.您希望将文件替换掉吗?");
    prompt->clear();
    prompt->pushFile(book);
    // The first Yes answers the save confirmation and the No answers the replace question, so the
    // existing file keeps "old".
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    prompt->pushAnswer(qf::Prompt::Answer::No);
    Click(1551);
    EXPECT_EQ(prompt->messages().value(1), replace);
    EXPECT_EQ(qf::test::ReadBytes(book), QByteArray("old"));
    EXPECT_TRUE(page->Modified());

    // 40000 characters is more than a worksheet cell can hold (32767), so the export fails after
    // both Yes answers. The old file is kept and the page stays unsaved.
    page->Document().ShowCell(1999, 24, QString(40000, QLatin1Char('x'))); // more than a cell holds
    prompt->clear();
    prompt->pushFile(book);
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    Click(1551);
    EXPECT_EQ(prompt->messages().value(2), QStringLiteral("导出Excel文件失败"));
    EXPECT_EQ(qf::test::ReadBytes(book), QByteArray("old"));
    EXPECT_TRUE(page->Modified());

    page->Document().ShowCell(1999, 24, QStringLiteral("备注"));
    prompt->clear();
    prompt->pushFile(book);
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    Click(1551);
    EXPECT_EQ(prompt->messages().value(2), QStringLiteral("保存 book.xlsx 成功"));
    qf::WorkbookReader reader;
    ASSERT_TRUE(reader.open(book));
    // 2000 rows plus the header end at sheet row 2001, with the replaced cell in column 24.
    EXPECT_EQ(reader.usedRange().lastRow(), 2001);
    EXPECT_EQ(reader.cell(2001, 24).text, QStringLiteral("备注"));
    EXPECT_FALSE(page->Modified());
}

TEST_F(EBillCommands, TheLeaveQuestion)
{
    using A = qf::Prompt::Answer;
    auto keyOne = [this] {
        EnterBankBill();
        Click(1044);
    };

    // Cancel keeps the page, its rows and the question.
    keyOne();
    prompt->clear();
    EXPECT_EQ(Leave({A::Cancel}), -1);
    EXPECT_EQ(PageShown(), QList<int>{117});
    EXPECT_EQ(List(1057)->GetItemCount(), 1);

    // Yes with no file chosen before: the save dialog with the default name.
    prompt->clear();
    EXPECT_EQ(Leave({A::Yes}, QStringLiteral("left.txt")), 0);
    // Three calls: the unsaved question, the save dialog with the default name, then the success
    // message.
    ASSERT_EQ(prompt->calls().size(), 3);
    EXPECT_EQ(prompt->calls().at(1).proposedName, QStringLiteral("电子票据批量出票-20240520093000"));
    EXPECT_EQ(prompt->calls().at(2).text, QStringLiteral("导出文本成功"));
    EXPECT_EQ(prompt->calls().at(2).caption, QStringLiteral("提示"));
    // Header plus the one keyed row: two CRLFs. After leaving, the list is emptied and no page
    // code is posted.
    EXPECT_EQ(qf::test::ReadBytes(Path("left.txt")).count("\r\n"), 2);
    EXPECT_EQ(List(1057)->GetItemCount(), 0);
    EXPECT_EQ(PageShown(), QList<int>{});

    // Yes after a file was chosen in 保存为TXT: written there without a dialog.
    keyOne();
    SaveAs(QStringLiteral("chosen.txt"));
    keyOne();
    prompt->clear();
    EXPECT_EQ(Leave({A::Yes}), 0);
    // After 保存为TXT chose a file, Yes writes the two rows there without a dialog: three CRLFs.
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("信息尚未保存，是否导出保存?"), QStringLiteral("导出文本成功")}));
    EXPECT_EQ(qf::test::ReadBytes(Path("chosen.txt")).count("\r\n"), 3);

    // A file the import did not take whole (a record refused on its last
    // line) is never written without the dialog; a cancelled dialog keeps
    // the page.
    QStringList refused = qf::AnsiCodec::decode(Fixture()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)[1].split('|');
    refused[3] = QStringLiteral("12.3.4");
    // The fixture plus one refused record: the import takes six bills but not the whole file.
    const QByteArray opened = Fixture() + qf::AnsiCodec::encode(refused.join('|')) + "\r\n";
    Open(opened, QStringLiteral("opened.txt"));
    keyOne();
    prompt->clear();
    // No file is queued, so the save dialog is cancelled. The page stays, 117 is posted, and the
    // opened file keeps its bytes.
    EXPECT_EQ(Leave({A::Yes}), -1);
    EXPECT_EQ(prompt->calls().size(), 2) << "the dialog cancelled fails nothing";
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("信息尚未保存，是否导出保存?"));
    EXPECT_EQ(PageShown(), QList<int>{117});
    EXPECT_EQ(qf::test::ReadBytes(Path("opened.txt")), opened);
    // Six imported rows plus the keyed one.
    EXPECT_EQ(List(1057)->GetItemCount(), 7);

    // No empties the page unsaved.
    EXPECT_EQ(Leave({A::No}), 0);
    EXPECT_EQ(List(1057)->GetItemCount(), 0);
    EXPECT_EQ(Count(), QStringLiteral("0"));
    EXPECT_FALSE(Control(1048)->isEnabled());
}

TEST_F(EBillCommands, TheQuestionBeforeOpeningAFile)
{
    using A = qf::Prompt::Answer;
    EnterBankBill();
    Click(1044);
    qf::test::WriteBytes(Path("in.txt"), Fixture());
    prompt->clear();
    prompt->pushAnswer(A::Cancel);
    Click(1049);
    // With unsaved rows, 1049 first asks the unsaved question. Cancel ends the open there.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
    EXPECT_EQ(PageShown(), QList<int>{117});
    EXPECT_EQ(List(1057)->GetItemCount(), 1);

    prompt->clear();
    prompt->pushAnswer(A::Yes);
    // Yes with an empty file name from the save dialog saves nothing, opens nothing, and keeps the
    // row.
    prompt->pushFile(QString());
    Click(1049);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("信息尚未保存，是否导出保存?"));
    EXPECT_EQ(List(1057)->GetItemCount(), 1);

    prompt->clear();
    prompt->pushAnswer(A::No);
    prompt->pushFile(Path("in.txt"));
    Click(1049);
    // No drops the keyed row and opens the file, which replaces it with the fixture's six rows.
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("成功导入6条信息（第1行为标题行，未导入）"));
    EXPECT_EQ(List(1057)->GetItemCount(), 6);
}

TEST_F(EBillCommands, KeyedBankBillSavedAndOpenedAgain)
{
    EnterBankBill();
    Control<QDateEdit>(1462)->setDate(QDate(2024, 11, 30));
    SetText(1408, QStringLiteral("HT-001"));
    Click(1044);
    SaveAs(QStringLiteral("电子票据批量出票-20240520093000.txt"));
    const QByteArray expected = qf::AnsiCodec::encode(
        R::kTxtHeader + QStringLiteral("\r\n330100001|1|20241130|5000.00|杭州甲公司|6222001|某银行杭州分行|307331000011||0|"
                                      "澜屿银行总行|307640519866|||||||||0|HT-001|||0|0|||13900000000|CS02|1||\r\n"));
    EXPECT_EQ(qf::test::ReadBytes(Path("电子票据批量出票-20240520093000.txt")), expected);
    const QStringList row = Row(0);

    prompt->clear();
    prompt->pushFile(Path("电子票据批量出票-20240520093000.txt"));
    Click(1049);
    // A file just saved opens with no unsaved question and gives back the same row and total.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("成功导入1条信息（第1行为标题行，未导入）")}) << "saved: no question";
    EXPECT_EQ(Row(0), row);
    EXPECT_EQ(Total(), QStringLiteral("5000.00"));
}

// ---- the search and browse buttons ----

class EBillChoosers : public EBillPage {
protected:
    void SetUp() override
    {
        // The payee and acceptor rosters and the two reference files are in place, and the tables
        // are loaded, before the page is built. The choosers are registered before
        // EBillPage::SetUp for the same reason.
        qf::test::WriteBytes(appDir.filePath("system/payeeacc.txt"),
                             qf::AnsiCodec::encode(QStringLiteral("|6201|甲|甲行|101|\r\n|6202|乙|乙行|102|\r\n")));
        qf::test::WriteBytes(appDir.filePath("system/dtacceptoracc.txt"),
                             qf::AnsiCodec::encode(QStringLiteral("|8801|丙承兑|丙行|201|\r\n")));
        for (const char* file : {"choosers-bank/roleid.txt:system/roleid.txt", "refdata/vipcode.txt:system/vipcode.txt"}) {
            const QStringList parts = QString::fromLatin1(file).split(':');
            QFile::remove(appDir.filePath(parts[1]));
            ASSERT_TRUE(QFile::copy(qf::test::FixturePath(parts[0]), appDir.filePath(parts[1])));
        }
        for (qf::RefTable t : {qf::RefTable::Banks, qf::RefTable::OwnBanks, qf::RefTable::MemberCodes})
            qf::RefTableLoader::instance().loadTable(t);
        qf::RegisterTopViewChoosers(&bankChooser, &ownBankChooser, &memberChooser);
        EBillPage::SetUp();
    }
    void TearDown() override
    {
        // The page goes first, then the chooser registration and the global result lists the
        // choosers filled.
        EBillPage::TearDown();
        qf::RegisterTopViewChoosers(nullptr, nullptr, nullptr);
        g_bankResults.clear();
        g_ownBankResults.clear();
        g_memberCodeResults.clear();
    }

    // Clicks the button; in the chooser it opens, lists everything and
    // picks the row whose first column is `pick` (none: cancels). The
    // first column of every row offered comes back.
    QStringList Choose(int button, const QString& pick) const
    {
        QStringList offered;
        // A zero-delay timer fires inside the modal dialog's own event loop, started by Click
        // below. So the lambda works on the open dialog, and Click returns only after accept or
        // reject.
        QTimer::singleShot(0, [&offered, pick] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A fatal assertion here leaves only the lambda, so the dialog stays open and the test
            // blocks.
            ASSERT_NE(dialog, nullptr);
            CListControl* list = nullptr;
            // Dialogs with the list 1411 are searched with 1412 first, to list every row, and
            // offer column 0. The others list rows in 1410 and offer column 1.
            if (auto* table = dialog->findChild<qf::OwnerDataList*>(QStringLiteral("1411"))) {
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("1412")), Qt::LeftButton);
                for (int r = 0; r < table->GetItemCount(); ++r)
                    offered << table->GetItemText(r, 0);
                table->clearSelection();
                if (const int r = int(offered.indexOf(pick)); r >= 0)
                    table->SetItemSelected(r, true);
            } else {
                list = dialog->findChild<CListControl*>(QStringLiteral("1410"));
                for (int r = 0; r < list->GetItemCount(); ++r) {
                    offered << list->GetItemText(r, 1);
                    list->SetItemSelected(r, list->GetItemText(r, 1) == pick);
                }
            }
            // An empty pick rejects the dialog, and any other pick accepts it with the matching
            // row selected.
            if (pick.isEmpty())
                dialog->reject();
            else
                dialog->accept();
        });
        Click(button);
        return offered;
    }

    CBankChooseDlg bankChooser;
    CBankzrChooseDlg ownBankChooser;
    CVipCodeChooseDlg memberChooser;
};

TEST_F(EBillChoosers, EachButtonFillsItsFields)
{
    Click(1045);
    Click(1493);
    Click(1537);
    Click(1554);
    Click(1556);

    // Both payee roster accounts are offered. The chosen row fills account, name, bank and bank
    // number.
    EXPECT_EQ(Choose(1469, QStringLiteral("6202")), (QStringList{"6201", "6202"}));
    EXPECT_EQ((QStringList{Text(1470), Text(1468), Text(1472), Text(1473)}), (QStringList{"6202", "乙", "乙行", "102"}));
    EXPECT_EQ(Choose(1478, QStringLiteral("8801")), QStringList{"8801"});
    EXPECT_EQ((QStringList{Text(1475), Text(1474), Text(1476), Text(1477)}), (QStringList{"8801", "丙承兑", "丙行", "201"}));

    // Ordinary participants for the payee's bank, the bank's own branches
    // for the acceptor's.
    const QStringList ordinary = Choose(1410, QStringLiteral("102290000011"));
    EXPECT_TRUE(ordinary.contains(QStringLiteral("305100000013")));
    EXPECT_FALSE(ordinary.contains(QStringLiteral("313100000013"))) << "kind 1 is not offered";
    EXPECT_EQ(Text(1473), QStringLiteral("102290000011"));
    EXPECT_EQ(Text(1472), QStringLiteral("中国工商银行上海分行"));
    EXPECT_EQ(Choose(1479, QStringLiteral("307640519002")),
              (QStringList{"307640519001", "307640519002", "307640519003"}));
    EXPECT_EQ((QStringList{Text(1476), Text(1477)}), (QStringList{"澜屿银行宁波分行", "307640519002"}));

    EXPECT_TRUE(Choose(1411, QStringLiteral("V001")).contains(QStringLiteral("V005")));
    EXPECT_EQ(Text(1568), QStringLiteral("V001"));
    Choose(1412, QStringLiteral("V002"));
    EXPECT_EQ(Text(1558), QStringLiteral("V002"));

    // Cancel changes nothing.
    Choose(1469, QString());
    EXPECT_EQ(Text(1470), QStringLiteral("6202"));

    // The guarantor's bank number only; the accepting bank of a bank bill.
    Click(1536);
    Click(1029);
    Click(1032);
    // The guarantor chooser fills only the bank number edit.
    Choose(1490, QStringLiteral("305100000013"));
    EXPECT_EQ(Text(1489), QStringLiteral("305100000013"));
    Click(1492);
    Choose(1535, QStringLiteral("307640519001"));
    EXPECT_EQ((QStringList{Text(1534), Text(1519)}), (QStringList{"澜屿银行杭州分行", "307640519001"}));
    // No chooser showed a message through the prompt.
    EXPECT_TRUE(prompt->calls().isEmpty());
}

} // namespace
