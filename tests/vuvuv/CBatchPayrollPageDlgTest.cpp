// The payroll-style layer of the batch pages through a small test page: its
// id family, 删除全部 with its totals texts, and no search.
#include "vuvuv/CBatchPayrollPageDlg.h"

#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "platform/ScriptedPrompt.h"
#include "vuvuv/BatchTransferRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = qf::BatchTransferRules;
using Answer = qf::Prompt::Answer;

// The transfer records under the payroll ids and totals texts.
class PayrollStyleRules : public R {
public:
    // Starts from the base transfer rules and swaps in the payroll control family. Clearing
    // searchFields leaves the page with no search controls, which the absent-id loop in the first
    // test relies on. The count and total formats are printf-style: two rows give "2   人" and 1.50
    // + 2.00 gives "3.50   元". The delete-all texts are written out whole rather than formatted,
    // so after 删除全部 the total reads "0.00  元" with two spaces, where the format would give three.
    PayrollStyleRules()
    {
        m_table.controls = qf::BatchPageControls::PayrollFamily();
        m_table.searchFields.clear();
        m_table.deleteAllQuestion = QStringLiteral("确定要删除全部本行工资发放信息吗?");
        m_table.countFormat = QStringLiteral("%d   人");
        m_table.totalFormat = QStringLiteral("%.2lf   元");
        m_table.countDeleteAllText = QStringLiteral("0   人");
        m_table.totalDeleteAllText = QStringLiteral("0.00  元");
    }
};
// A single rules object at namespace scope, built before any test runs and handed to every
// TestPayrollPage.
const PayrollStyleRules kRules;

// A form of two edits: account and amount; the rest fixed.
class TestPayrollPage : public CBatchPayrollPageDlg {
public:
    // The edits are parented to FormArea() and bound through Fields() before InitPage() runs, so
    // the page is set up only after every field exists.
    TestPayrollPage() : CBatchPayrollPageDlg(361, kRules, QStringLiteral("首页--测试"))
    {
        m_editAccount = new QLineEdit(FormArea());
        m_editAccount->setObjectName(QStringLiteral("1404"));
        m_editAmount = new QLineEdit(FormArea());
        m_editAmount->setObjectName(QStringLiteral("1405"));
        // New child widgets start at (0, 0); moving the amount edit keeps it from covering the
        // account edit.
        m_editAmount->move(200, 0);
        // The name, purpose and type are fixed texts of every record.
        const auto fixed = [](const QString& text) { return [text] { return text; }; };
        const auto ignored = [](const QString&) {};
        Fields()
            .Shown(R::Account, m_editAccount)
            .Shown(R::Amount, m_editAmount)
            .Custom(R::Name, m_editAccount, fixed(QStringLiteral("甲")), ignored)
            .Custom(R::Purpose, m_editAccount, fixed(QStringLiteral("工资")), ignored)
            .Custom(R::PayeeType, m_editAccount, fixed(QStringLiteral("个人")), ignored);
        InitPage();
    }
    QLineEdit* m_editAccount;
    QLineEdit* m_editAmount;

protected:
    // Only the two keyed edits are listed as entry controls; the fixed fields have no editor of
    // their own.
    QList<QWidget*> EntryControls() const override { return {m_editAccount, m_editAmount}; }
};

class BatchPayrollLayer : public ::testing::Test {
protected:
    // The page is shown and exposed before each test so that isVisible() checks and simulated
    // clicks act on a real window.
    void SetUp() override
    {
        page = std::make_unique<TestPayrollPage>();
        page->resize(1100, 640);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    // Controls are looked up by an objectName equal to their decimal id. An id with no such child
    // gives nullptr, which the absent-control checks expect.
    QWidget* Control(int id) const { return page->findChild<QWidget*>(QString::number(id)); }
    void Click(int id) const { QTest::mouseClick(qobject_cast<QPushButton*>(Control(id)), Qt::LeftButton); }
    // Dereferences the cast result, so the id must name a QLabel.
    QString Text(int id) const { return qobject_cast<QLabel*>(Control(id))->text(); }
    // Each call commits one row: 新增 (1229), the two edits filled, then 确定 (1230).
    void Key(const QString& account, const QString& amount) const
    {
        Click(1229);
        page->m_editAccount->setText(account);
        page->m_editAmount->setText(amount);
        Click(1230);
    }

    // Members are destroyed in reverse order, so the page goes first while the scripted prompt and
    // the app directory still exist.
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<TestPayrollPage> page;
};

TEST_F(BatchPayrollLayer, HasThePayrollIdsAndNoSearch)
{
    const QList<QPair<int, QString>> buttons = {
        {1229, QStringLiteral("新增")},    {1230, QStringLiteral("确定")},      {1231, QStringLiteral("修改")},
        {1232, QStringLiteral("取消")},    {1233, QStringLiteral("删除")},      {1242, QStringLiteral("删除全部")},
        {1235, QStringLiteral("打开TXT")}, {1236, QStringLiteral("保存数据")},  {1237, QStringLiteral("打开EXCEL")},
        {1239, QStringLiteral("退出")},    {1241, QStringLiteral("保存为TXT")}, {1244, QStringLiteral("保存为EXCEL")},
    };
    for (const auto& [id, text] : buttons) {
        auto* button = qobject_cast<QPushButton*>(Control(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), text);
        EXPECT_TRUE(button->isVisible()) << id;
    }
    EXPECT_NE(page->findChild<CListControl*>(QStringLiteral("1227")), nullptr);
    EXPECT_EQ(Text(1432), QStringLiteral("总人数:"));
    EXPECT_EQ(Text(1433), QStringLiteral("0"));
    EXPECT_EQ(Text(1435), QStringLiteral("0.00"));
    // Nothing of the transfer family and no search.
    for (int absent : {1045, 1057, 1066, 1448, 1051, 1033, 1037, 1040, 1041, 1032, 1076, 1421, 1226})
        EXPECT_EQ(Control(absent), nullptr) << absent;
    // Exactly one list control exists, the 1227 list, so no second list is built.
    EXPECT_EQ(page->findChildren<CListControl*>().size(), 1);
    // Browsing with an empty list: 删除全部 is off, the workbook buttons on.
    EXPECT_FALSE(Control(1242)->isEnabled());
    EXPECT_TRUE(Control(1237)->isEnabled());
    EXPECT_TRUE(Control(1244)->isEnabled());
}

TEST_F(BatchPayrollLayer, DeleteAllAsksAndEmptiesTheListWithItsTotalsTexts)
{
    Key(QStringLiteral("1"), QStringLiteral("1.50"));
    Key(QStringLiteral("2"), QStringLiteral("2.00"));
    EXPECT_EQ(Text(1433), QStringLiteral("2   人"));
    EXPECT_EQ(Text(1435), QStringLiteral("3.50   元"));
    ASSERT_TRUE(Control(1242)->isEnabled());
    // Once 新增 opens an entry, 删除全部 is disabled. 取消 (1232) then returns to browsing so it can be
    // clicked again.
    Click(1229); // during an entry 删除全部 is off
    EXPECT_FALSE(Control(1242)->isEnabled());
    Click(1232);

    // A No answer leaves both rows in place. The Yes answer queued next lets the second click
    // empty the list.
    prompt->pushAnswer(Answer::No);
    Click(1242);
    EXPECT_EQ(page->Core().CommittedRowCount(), 2);
    prompt->pushAnswer(Answer::Yes);
    Click(1242);
    EXPECT_EQ(page->Core().CommittedRowCount(), 0);
    EXPECT_EQ(Text(1433), QStringLiteral("0   人"));
    EXPECT_EQ(Text(1435), QStringLiteral("0.00  元"));
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("确定要删除全部本行工资发放信息吗?"));
    // Emptying the list counts as an unsaved change.
    EXPECT_TRUE(page->Core().Modified());
}

} // namespace
