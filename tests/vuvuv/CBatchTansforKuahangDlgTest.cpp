// The inter-bank batch transfer page driven through its controls: keying
// with the mode, bank and cap refusals, the bank numbers that the bank and
// payee choosers and an edit leave, the remark list, and the text file.
#include "vuvuv/CBatchTansforKuahangDlg.h"

#include "common/PageControls.h"
#include "common/TestSupport.h"
#include "vuvuv/BatchPageDriver.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/OwnerDataList.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Answer = qf::Prompt::Answer;

// The three transfer modes, in the order combo 1395 lists them.
const QString kOrdinary = QStringLiteral("普通");
const QString kUrgent = QStringLiteral("加急");
const QString kRealTime = QStringLiteral("实时");
// The banks of kuahang_roleid.txt.
const QString kShared = QStringLiteral("东岭银行城南支行"); // kind 0: …11/…01, …22/…02; kind 1: …33/…03
const QString kKind0 = QStringLiteral("西川农商银行总行");  // kind 0 only
const QString kKind1 = QStringLiteral("南湖村镇银行");      // kind 1 only

// The form contents for one keyed record. A type of 0 clicks 1456 and 1 clicks 1029. With -1
// neither radio is clicked, so any earlier choice stays.
struct Payee {
    QString account;
    QString name;
    QString mode;
    QString amount;
    QString bankName; // put into 1034 as a chooser or an import would
    int type = 0;     // 0 企业, 1 个人, -1 none
};

class KuahangPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock makes the proposed file name end in the same timestamp, 20240315103005, on
        // every run.
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        BankTable().clear();
        // QFile::copy does not overwrite an existing file, so any earlier roleid.txt is removed
        // before the fixture is copied in.
        QFile::remove(Path(QStringLiteral("system/roleid.txt")));
        ASSERT_TRUE(QFile::copy(qf::test::FixturePath(QStringLiteral("vuvuv/kuahang_roleid.txt")),
                                Path(QStringLiteral("system/roleid.txt"))));
        // The top view loads the table at start.
        qf::RefTableLoader::instance().loadTable(qf::RefTable::Banks);
        // Only the bank chooser is registered; the other two chooser slots stay null.
        qf::RegisterTopViewChoosers(&bankChooser, nullptr, nullptr);
        page = std::make_unique<CBatchTansforKuahangDlg>();
        page->resize(1100, 640);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        // The page is destroyed before the choosers are unregistered and the shared bank table and
        // g_bankResults are cleared, so nothing carries into the next test.
        page.reset();
        qf::RegisterTopViewChoosers(nullptr, nullptr, nullptr);
        BankTable().clear();
        g_bankResults.clear();
        qf::Clock::reset();
    }

    template <typename T = QWidget>
    T* Control(int id) const { return qf::test::FindControl<T>(page.get(), id); }
    CListControl* List() const { return Control<CListControl>(1057); }
    QComboBox* Combo(int id) const { return Control<QComboBox>(id); }
    void Click(int id) const { qf::test::ClickControl(page.get(), id); }
    QString Text(int id) const { return Control<QLineEdit>(id)->text(); }
    void SetText(int id, const QString& text) const { Control<QLineEdit>(id)->setText(text); }
    QStringList Row(int row) const { return List()->Model()->RowTexts(row); }
    // Bank number, bank name, opening-bank number and clearing number.
    QStringList Bank(int row) const { return Row(row).mid(5, 4); }
    // The selection is cleared first so that exactly one row ends up selected.
    void SelectRow(int row) const
    {
        List()->ClearSelection();
        List()->SetItemSelected(row, true);
    }
    QString Path(const QString& name) const { return appDir.filePath(name); }

    // The type radio is clicked before the mode and the texts are set. findText returns -1 for a
    // mode that isn't listed, and that index leaves the combo with no current item. setText still
    // fills 1034 while it is disabled during an entry.
    void FillForm(const Payee& p) const
    {
        if (p.type >= 0)
            Click(p.type == 0 ? 1456 : 1029);
        Combo(1395)->setCurrentIndex(Combo(1395)->findText(p.mode));
        SetText(1020, p.account);
        SetText(1019, p.name);
        SetText(1405, p.amount);
        SetText(1034, p.bankName);
    }
    // 新增 (1045), the form filled, then 确定 (1044).
    void Key(const Payee& p) const
    {
        Click(1045);
        FillForm(p);
        Click(1044);
    }

    // Runs `choose` on the modal dialog that `click` opens.
    static void WithModal(const std::function<void(QDialog*)>& choose, const std::function<void()>& click)
    {
        qf::test::WithModalDialog(choose, click);
    }
    // 查找 1063: lists every bank of the mode's kind and chooses the one
    // with the number (none: cancels); the numbers offered come back.
    QStringList ChooseBank(const QString& number) const
    {
        // Inside the dialog, 1412 is clicked first so that list 1411 is filled. Every first-column
        // number is collected, and the row matching `number` is selected. An empty or unmatched
        // number selects nothing, so the dialog is rejected and the form keeps its bank.
        QStringList offered;
        WithModal(
            [&offered, number](QDialog* dialog) {
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("1412")), Qt::LeftButton);
                auto* list = dialog->findChild<qf::OwnerDataList*>(QStringLiteral("1411"));
                for (int r = 0; r < list->GetItemCount(); ++r) {
                    offered << list->GetItemText(r, 0);
                    if (list->GetItemText(r, 0) == number)
                        list->SetItemSelected(r, true);
                }
                if (list->GetFirstSelected() < 0)
                    dialog->reject();
                else
                    dialog->accept();
            },
            [this] { Click(1063); });
        return offered;
    }
    // Accepts only if the payee list already has a selected row when the dialog opens; otherwise
    // it rejects and the form stays as it was.
    void ChooseFirstPayee() const
    {
        WithModal(
            [](QDialog* dialog) {
                auto* list = dialog->findChild<CListControl*>(QStringLiteral("1410"));
                if (list->GetFirstSelected() < 0)
                    dialog->reject();
                else
                    dialog->accept();
            },
            [this] { Click(1061); });
    }
    // Writes the roster as ANSI bytes, one line per entry, each ending in CRLF, including the
    // last.
    void WriteRoster(const QStringList& lines) const
    {
        qf::test::WriteBytes(Path(QStringLiteral("system/recacc.txt")),
                             qf::AnsiCodec::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    // Sends a FocusIn with the given reason straight to the remark combo without moving the real
    // focus. Tab and mouse reasons stand for the user arriving, while ActiveWindow and Popup stand
    // for focus coming back from a message box or the drop-down.
    void FocusRemarks(Qt::FocusReason reason) const
    {
        QFocusEvent focus(QEvent::FocusIn, reason);
        QApplication::sendEvent(Combo(1418), &focus);
    }
    QStringList Items(int id) const
    {
        QStringList items;
        for (int i = 0; i < Combo(id)->count(); ++i)
            items << Combo(id)->itemText(i);
        return items;
    }

    // Members are destroyed in reverse order, so the page goes before the choosers, the notice
    // box, the prompt and the directory.
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
    CBankChooseDlg bankChooser;
    std::unique_ptr<CBatchTansforKuahangDlg> page;
};

TEST_F(KuahangPage, OpensWithItsFormModesAndHiddenControls)
{
    EXPECT_EQ(page->objectName(), QStringLiteral("CBatchTansforKuahangDlg"));
    EXPECT_EQ(Control<QLabel>(1426)->text(), QStringLiteral("首页--企业网银相关业务--批量转账--跨行批量转账录入"));
    QStringList headers;
    for (int c = 0; c < List()->GetColumnCount(); ++c)
        headers << List()->GetColumnHeading(c);
    EXPECT_EQ(headers, (QStringList{QStringLiteral("序号"), QStringLiteral("收款人账号"), QStringLiteral("收款人名称"),
                                    QStringLiteral("转款方式"), QStringLiteral("金额"), QStringLiteral("收款人行号"),
                                    QStringLiteral("收款人行名"), QStringLiteral("收款人开户行行号"),
                                    QStringLiteral("收款人清算行行号"), QStringLiteral("备注"),
                                    QStringLiteral("收款人类型")}));
    EXPECT_EQ(Items(1395), (QStringList{kOrdinary, kUrgent, kRealTime}));
    // A fresh page starts on the first mode, even though later entries carry the last record's
    // mode.
    EXPECT_EQ(Combo(1395)->currentText(), kOrdinary) << "a fresh page starts with 普通";
    EXPECT_EQ(Combo(1021)->currentText(), QStringLiteral("人民币"));
    EXPECT_TRUE(Control(1063)->isVisible()) << "查找 is shown";
    EXPECT_FALSE(Control(1063)->isEnabled()) << "but closed while no entry is open";
    EXPECT_TRUE(Control(1089)->isVisible()) << "the amount words";
    for (int hidden : {40014, 1062, 1388, 1389, 1017, 1021, 1023, 1024, 1028, 1032})
        EXPECT_FALSE(Control(hidden)->isVisible()) << hidden;
    EXPECT_EQ(Control<QRadioButton>(1037)->text(), QStringLiteral("收款人账号"));
    EXPECT_EQ(Control<QRadioButton>(1041)->text(), QStringLiteral("金额"));

    Click(1045);
    for (int id : {1456, 1029, 1395, 1020, 1019, 1405, 1418, 1061, 1063})
        EXPECT_TRUE(Control(id)->isEnabled()) << id;
    // 1034 is never enabled for typing, so its bank name comes only from 查找 or a payee choice.
    EXPECT_FALSE(Control(1034)->isEnabled()) << "the bank name comes from the choosers only";
    SetText(1405, QStringLiteral("100.50"));
    // 100.50 is spelled out as 壹佰 for the yuan and 伍角 for the jiao, with 整 closing the amount.
    EXPECT_EQ(Control<QLabel>(1089)->text(), QStringLiteral("壹佰元伍角整"));
}

TEST_F(KuahangPage, KeyedRecordsAreCheckedForModeBankAndCap)
{
    struct Case {
        Payee payee;
        QString refusal; // "%1" the record number; empty: accepted
        int focused;
    };
    // 1000000.00 is accepted under 普通 and 实时, while 1000000.01 is refused and focus moves to the
    // amount. 加急 has no cap here, so 5000000.00 passes.
    const QString cap = QStringLiteral("第%1条数据，转账方式为实时或者普通时，金额不得大于100万元");
    const QString mismatch = QStringLiteral("第%1条数据，转账方式与收款人开户行不匹配，请检查相关信息是否正确");
    const Case cases[] = {
        {{"6222001", "张三", kOrdinary, "1000000.00", kKind0}, {}, 0},
        {{"6222001", "张三", kOrdinary, "1000000.01", kKind0}, cap, 1405},
        {{"6222002", "李四", kRealTime, "1000000.00", kKind1, 1}, {}, 0},
        {{"6222002", "李四", kRealTime, "1000000.01", kKind1, 1}, cap, 1405},
        {{"6222003", "王五", kUrgent, "5000000.00", kKind0}, {}, 0},
        {{"6222003", "王五", kRealTime, "10.00", kKind0}, mismatch, 1395},
        {{"6222004", "赵六", kUrgent, "10.00", kKind1}, mismatch, 1395},
        {{"6222004", "赵六", kUrgent, "10.00", QString()},
         QStringLiteral("第%1条数据，收款账户开户行不能为空，请点击查询按钮选择开户行"), 1063},
        {{"6222004", "赵六", kUrgent, "10.00", kKind0, -1}, QStringLiteral("第%1条数据，请选择企业或个人账户类型"), 1456},
        {{" ", "赵六", kUrgent, "10.00", kKind0}, QStringLiteral("第%1条数据，收款账号不能为空"), 1020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.payee.mode, c.payee.amount, c.payee.bankName).toStdString());
        prompt->clear();
        Key(c.payee);
        // The list count after 确定 is the number expected in a refusal. On acceptance the same
        // count indexes the new last row.
        const int number = List()->GetItemCount();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(Row(number - 1).at(3), c.payee.mode);
            continue;
        }
        EXPECT_EQ(prompt->messages(), QStringList{c.refusal.arg(number)});
        EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("提示"));
        // Each refusal moves focus to the control that caused it: amount, mode, 查找, type radio or
        // account.
        EXPECT_EQ(page->focusWidget(), Control(c.focused));
        EXPECT_TRUE(Control(1044)->isEnabled()) << "the entry stays open";
        // Leaves the refused entry so the next case starts a fresh 新增.
        Click(1043);
    }
    // Three cases are accepted: 1000000.00 + 1000000.00 + 5000000.00 = 7000000.00.
    EXPECT_EQ(List()->GetItemCount(), 3);
    EXPECT_EQ(Control<QLabel>(1226)->text(), QStringLiteral("7000000.00"));
    EXPECT_EQ(Bank(2), (QStringList{QStringLiteral("302000000011"), kKind0, QStringLiteral("302000000011"),
                                    QStringLiteral("302000000001")}));

    // 新增 keeps the mode of the last record and empties the rest.
    Click(1045);
    EXPECT_EQ(Combo(1395)->currentText(), kUrgent);
    EXPECT_TRUE(Text(1020).isEmpty());
    EXPECT_TRUE(Text(1034).isEmpty());
    EXPECT_FALSE(Control<QRadioButton>(1456)->isChecked());
}

TEST_F(KuahangPage, BankNumbersComeFromTheChosenRecordAndStayThroughAnEdit)
{
    // A bank chosen with 查找: the second of two kind-0 records of one name.
    Click(1045);
    FillForm({"6222001", "张三", kOrdinary, "10.00", QString()});
    // Under 普通 the chooser filters on kind "0", so kShared's kind-1 number 301000000033 is not
    // offered.
    const QStringList kind0 = ChooseBank(QStringLiteral("301000000022"));
    EXPECT_EQ(g_bankKindFilter, QStringLiteral("0"));
    EXPECT_TRUE(kind0.contains(QStringLiteral("301000000022")));
    EXPECT_FALSE(kind0.contains(QStringLiteral("301000000033"))) << "普通 offers the banks of kind 0";
    EXPECT_EQ(Text(1034), kShared);
    Click(1044);
    ASSERT_EQ(List()->GetItemCount(), 1);
    const QStringList chosen{QStringLiteral("301000000022"), kShared, QStringLiteral("301000000022"),
                             QStringLiteral("301000000002")};
    // All four bank columns come from the chosen record, 301000000022, not from the name's first
    // record, 301000000011.
    EXPECT_EQ(Bank(0), chosen);

    // The next record with that bank name but no choice gets the name's
    // first record of the mode's kind: nothing carries over.
    WriteRoster({QStringLiteral("|1100004|北京乙公司|") + kShared + QStringLiteral("||0|0||0|")});
    Click(1045);
    Click(1456);
    ChooseFirstPayee();
    SetText(1405, QStringLiteral("1.00"));
    Click(1044);
    EXPECT_EQ(Bank(1), (QStringList{QStringLiteral("301000000011"), kShared, QStringLiteral("301000000011"),
                                    QStringLiteral("301000000001")}));

    // 修改 without a new choice keeps the row's own bank.
    SelectRow(0);
    // Editing only the amount leaves the row's chosen bank, 301000000022, in place.
    Click(1046);
    SetText(1405, QStringLiteral("20.00"));
    Click(1044);
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Row(0).at(4), QStringLiteral("20.00"));
    EXPECT_EQ(Bank(0), chosen);

    // 修改 to 实时: the bank kept belongs to another mode and gives way to
    // the name's record of kind 1.
    SelectRow(0);
    Click(1046);
    // Switching to 实时 moves the record to kind 1. The kept kind-0 number no longer fits, so
    // kShared's kind-1 record, 301000000033, takes its place.
    Combo(1395)->setCurrentIndex(Combo(1395)->findText(kRealTime));
    Click(1044);
    EXPECT_EQ(Bank(0), (QStringList{QStringLiteral("301000000033"), kShared, QStringLiteral("301000000033"),
                                    QStringLiteral("301000000003")}));

    // 查找 under 实时 offers the banks of kind 1; cancelled, the form keeps
    // its bank.
    SelectRow(0);
    Click(1046);
    // An empty number selects nothing, so the chooser is cancelled after its offer is read.
    const QStringList kind1 = ChooseBank(QString());
    EXPECT_EQ(g_bankKindFilter, QStringLiteral("1"));
    EXPECT_TRUE(kind1.contains(QStringLiteral("303000000011")));
    EXPECT_FALSE(kind1.contains(QStringLiteral("302000000011")));
    EXPECT_EQ(Text(1034), kShared);
    Click(1043);
}

TEST_F(KuahangPage, PayeeChoiceFillsTheFormWithTheRosterBankAndMode)
{
    WriteRoster({QStringLiteral("|6222001|本行张三|澜屿银行杭州分行||1|1|||"),
                 QStringLiteral("|88880001|李四|") + kKind1 + QStringLiteral("|303000000011|0|1|303000000001|1|"),
                 QStringLiteral("|1234567890|某某科技有限公司|") + kShared
                     + QStringLiteral("|301000000022|0|0|301000000002|0|")});
    Click(1045);
    // Choosing a payee before a type is refused, and the message carries the application title
    // rather than 提示.
    Click(1061);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请选择企业或个人账户类型")});
    EXPECT_NE(prompt->calls().first().caption, QStringLiteral("提示")) << "the application's title";

    // Another bank was chosen first; the payee's bank replaces it whole.
    Combo(1395)->setCurrentIndex(Combo(1395)->findText(kUrgent));
    // A kind-0 bank is chosen under 加急 first; the payee's roster bank then replaces all four
    // numbers and the mode.
    ChooseBank(QStringLiteral("302000000011"));
    Click(1029);
    ChooseFirstPayee(); // the only person at another bank
    EXPECT_EQ(Text(1020), QStringLiteral("88880001"));
    EXPECT_EQ(Text(1019), QStringLiteral("李四"));
    EXPECT_EQ(Text(1034), kKind1);
    EXPECT_EQ(Combo(1395)->currentText(), kRealTime) << "the roster's 超级网银 is 实时";
    EXPECT_TRUE(Control<QRadioButton>(1029)->isChecked());
    SetText(1405, QStringLiteral("5.00"));
    Click(1044);
    EXPECT_EQ(Row(0).mid(1), (QStringList{QStringLiteral("88880001"), QStringLiteral("李四"), kRealTime,
                                          QStringLiteral("5.00"), QStringLiteral("303000000011"), kKind1,
                                          QStringLiteral("303000000011"), QStringLiteral("303000000001"), QString(),
                                          QStringLiteral("个人")}));

    Click(1045);
    Click(1456);
    ChooseFirstPayee();
    // The roster record of the 企业 payee sets the mode back to 普通.
    EXPECT_EQ(Combo(1395)->currentText(), kOrdinary);
    SetText(1405, QStringLiteral("6.00"));
    Click(1044);
    EXPECT_EQ(Bank(1), (QStringList{QStringLiteral("301000000022"), kShared, QStringLiteral("301000000022"),
                                    QStringLiteral("301000000002")}))
        << "the roster's own record, not the name's first";
}

TEST_F(KuahangPage, RemarkListFollowsThePayeeTypeAndAsksOnlyOnce)
{
    Click(1045);
    // Entering the remarks with no type chosen asks once and leaves the list empty.
    FocusRemarks(Qt::TabFocusReason);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请先选择收款人类型")});
    EXPECT_NE(prompt->calls().first().caption, QStringLiteral("提示"));
    EXPECT_EQ(Combo(1418)->count(), 0);
    // The box hands the focus back: no second question.
    FocusRemarks(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(prompt->messages().size(), 1);

    Click(1456);
    FocusRemarks(Qt::TabFocusReason);
    // 企业 gets 9 remarks and 个人 17, and nothing is preselected, so the user must pick one.
    EXPECT_EQ(Combo(1418)->count(), 9);
    EXPECT_EQ(Combo(1418)->currentIndex(), -1) << "the remark is chosen after the type";
    Click(1029);
    FocusRemarks(Qt::MouseFocusReason);
    EXPECT_EQ(Combo(1418)->count(), 17);
    Combo(1418)->setCurrentIndex(Combo(1418)->findText(QStringLiteral("工资")));
    // Closing the drop-down hands the focus back: the choice stays.
    FocusRemarks(Qt::PopupFocusReason);
    EXPECT_EQ(Combo(1418)->currentText(), QStringLiteral("工资"));
    FillForm({"6222001", "张三", kOrdinary, "1.00", kKind0, -1});
    Click(1044);
    EXPECT_EQ(Row(0).at(9), QStringLiteral("工资"));
    // After the whole entry, still only the single earlier question has been asked.
    EXPECT_EQ(prompt->messages().size(), 1);
}

TEST_F(KuahangPage, AFocusPassingThroughTheRemarkListKeepsTheRowsRemark)
{
    // The imported rows carry one remark from the row's own type list, one from the other type's
    // list, and one from neither.
    prompt->pushFile(qf::test::FixturePath(QStringLiteral("vuvuv/kuahang_transfer.txt")));
    Click(1049);
    ASSERT_EQ(List()->GetItemCount(), 3);
    // 工资 is a purpose of the row's payee type, 贷款 of the other's,
    // 自定义用途 of none.
    for (int row : {0, 1, 2}) {
        const QString remark = Row(row).at(9);
        SelectRow(row);
        Click(1046);
        FocusRemarks(Qt::TabFocusReason);
        EXPECT_EQ(Combo(1418)->currentText(), remark) << row;
        Click(1044);
        EXPECT_EQ(Row(row).at(9), remark) << row;
    }
    // The single message is the import summary; passing through the remarks raised no question.
    EXPECT_EQ(prompt->messages().size(), 1) << prompt->messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(KuahangPage, TextFileOpensAndSavesByteForByte)
{
    const QString fixture = qf::test::FixturePath(QStringLiteral("vuvuv/kuahang_transfer.txt"));
    prompt->pushFile(fixture);
    Click(1049);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入3条信息\r\n成功导入3条信息（第1行为标题行，未导入）")});
    ASSERT_EQ(List()->GetItemCount(), 3);
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("1"), QStringLiteral("6222020200000000001"), QStringLiteral("张三"),
                                   kRealTime, QStringLiteral("100.50"), QStringLiteral("303000000011"), kKind1,
                                   QStringLiteral("303000000011"), QStringLiteral("303000000001"),
                                   QStringLiteral("工资"), QStringLiteral("个人")}));
    EXPECT_EQ(Row(1).at(5), QStringLiteral("301000000022")) << "the file's bank, not the name's first";
    EXPECT_EQ(Control<QLabel>(1421)->text(), QStringLiteral("3"));
    // The three imported amounts add up to 6000100.50.
    EXPECT_EQ(Control<QLabel>(1226)->text(), QStringLiteral("6000100.50"));

    // A remark of the file that no list offers shows as its own text.
    SelectRow(2);
    // A remark that no list offers shows as its own text in the combo.
    EXPECT_EQ(Combo(1418)->currentText(), QStringLiteral("自定义用途"));
    EXPECT_EQ(Combo(1395)->currentText(), kUrgent);
    EXPECT_EQ(Text(1034), kKind0);

    prompt->clear();
    const QString saved = Path(QStringLiteral("out.txt"));
    prompt->pushFile(saved);
    // Yes answers the "save to file" confirmation; the success notice follows.
    prompt->pushAnswer(Answer::Yes);
    Click(1053);
    ASSERT_FALSE(prompt->calls().isEmpty());
    EXPECT_EQ(prompt->calls().first().proposedName, QStringLiteral("跨行批量转账-企网-20240315103005"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + saved,
                                               QStringLiteral("导出文本成功")}));
    // Saving the imported rows gives back the fixture byte for byte.
    EXPECT_EQ(qf::test::ReadBytes(saved), qf::test::ReadBytes(fixture));
    EXPECT_FALSE(page->Modified());

    // 删除 leaves 保存 available once a file was confirmed.
    SelectRow(1);
    prompt->pushAnswer(Answer::Yes);
    Click(1047);
    EXPECT_EQ(List()->GetItemCount(), 2);
    // After a confirmed save, 删除 marks the page changed but keeps 保存 enabled.
    EXPECT_TRUE(Control(1048)->isEnabled());
}

TEST_F(KuahangPage, ScreenshotWithAFewRows)
{
    prompt->pushFile(qf::test::FixturePath(QStringLiteral("vuvuv/kuahang_transfer.txt")));
    Click(1049);
    SelectRow(0);
    // Pending layout and paint events are handled before grabbing, so the image shows the selected
    // row.
    QApplication::processEvents();
    const QImage shot = page->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    qf::test::SaveScreenshot(shot, QStringLiteral("kuahang-transfer-page.png"));
    const int formBottom = page->findChild<QWidget*>(QStringLiteral("m_formArea"))->geometry().bottom();
    // The form area must end above the 新增 button row.
    EXPECT_LT(formBottom, Control(1045)->geometry().top());
    for (int id : {1456, 1395, 1020, 1061, 1019, 1034, 1063, 1405, 1418}) {
        const QWidget* w = Control(id);
        // Each form control must be at least 16 pixels high and 20 wide to count as readable.
        EXPECT_GE(w->height(), 16) << id << " is readable";
        EXPECT_GE(w->width(), 20) << id;
    }
}

} // namespace
