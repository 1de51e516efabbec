/*
 * Drives the member-code chooser dialog over the member-code table: its texts and columns, the
 * empty-table message, listing and searching, handing back a chosen row, and importing a text file
 * into a list. Buttons are pressed by their object names. "1412" lists every member, "1420"
 * searches the whole table and "1410" searches only the rows already shown. Fixtures, the prompt
 * recorder and the driver come from the shared chooser test support.
 */
#include "TableChooserTestSupport.h"

#include "framework/CListControl.h"

#include <QLabel>

using qf::test::ChooserDriver;

namespace {

const QString kEmptyTable = QStringLiteral("供应链会员列表为空，请先导入供应链会员代码文件再使用查询功能!");

using VipCodeChooseDlgTest = qf::test::TableChooserTest;

} // namespace

TEST_F(VipCodeChooseDlgTest, HasItsTextsAndSaysWhenTheTableIsEmpty)
{
    CVipCodeChooseDlg dlg;
    ChooserDriver ui(dlg);
    EXPECT_EQ(dlg.objectName(), QStringLiteral("CVipCodeChooseDlg"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("欢迎使用澜屿银行汇笺"));
    EXPECT_EQ(dlg.TemplateId(), 422);
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("staticName"))->text(), QStringLiteral("会员名称："));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("staticNumber"))->text(), QStringLiteral("会员代码："));
    ASSERT_EQ(ui.list()->GetColumnCount(), 2);
    EXPECT_EQ(ui.list()->GetColumnHeading(0), QStringLiteral("会员代码"));
    EXPECT_EQ(ui.list()->GetColumnHeading(1), QStringLiteral("会员名称"));

    // A file of its header line only loads nothing.
    qf::test::WriteBytes(m_app->filePath(QStringLiteral("system/vipcode.txt")),
                         qf::AnsiCodec::encode(QStringLiteral("会员代码|会员名称\r\n")));
    // The header-only file leaves the member table empty, so opening shows the message instead of
    // rows.
    qf::RefTableLoader::instance().loadTable(qf::RefTable::MemberCodes);
    dlg.open();
    expectEmptyTableMessage(ui, kEmptyTable);
}

TEST_F(VipCodeChooseDlgTest, ShowAllSearchAndSearchInResultsOverTheMembers)
{
    loadMemberFixture();
    CVipCodeChooseDlg dlg;
    ChooserDriver ui(dlg);
    dlg.open();

    // Ordered by name; of two members with one name only the first is kept;
    // a line without '|' is a member with an empty name; the blank line
    // ends nothing.
    ui.click("1412");
    // V001 appears twice under different names, so duplicates are judged by name, not by code.
    // Rows are ordered by the names as text, with the empty name of V004 first.
    EXPECT_EQ(ui.rows(), (QStringList{"V004|", "V005|丁公司", "V001|丙公司", "V002|乙公司", "V001|甲公司"}));

    struct Case {
        const char* what;
        const char* button;
        QString code;
        QString name;
        QStringList rows;
    };
    // Each case starts from the rows the one before left. "within the results" keeps the four
    // names holding "公司", then "1" keeps only the two V001 rows, and empty keys leave those two.
    // The name " 甲公司 " matches with its spaces trimmed, and "by both" needs code and name to match
    // together.
    const Case cases[] = {
        {"by code", "1420", "V001", "", {"V001|丙公司", "V001|甲公司"}},
        {"by name", "1420", "", " 甲公司 ", {"V001|甲公司"}},
        {"by both", "1420", "V00", "乙", {"V002|乙公司"}},
        {"not found", "1420", "", "戊", {}},
        {"every member", "1420", "", "", {"V004|", "V005|丁公司", "V001|丙公司", "V002|乙公司", "V001|甲公司"}},
        {"within the results", "1410", "", "公司", {"V005|丁公司", "V001|丙公司", "V002|乙公司", "V001|甲公司"}},
        {"within again", "1410", "1", "", {"V001|丙公司", "V001|甲公司"}},
        {"both empty keep them", "1410", "", "", {"V001|丙公司", "V001|甲公司"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.press(c.button, c.code, c.name);
        EXPECT_EQ(ui.rows(), c.rows);
    }
    // No search raises a prompt, even one with both keys empty. The member result list holds two
    // entries, the count the last search left.
    EXPECT_TRUE(m_prompt->calls().isEmpty());
    EXPECT_EQ(g_memberCodeResults.size(), 2);
    EXPECT_TRUE(g_bankResults.isEmpty());
}

TEST_F(VipCodeChooseDlgTest, OkAndDoubleClickHandBackCodeAndName)
{
    loadMemberFixture();
    CVipCodeChooseDlg dlg;
    ChooserDriver ui(dlg);
    dlg.open();
    ui.press("1420", QString(), QStringLiteral("公司"));
    ui.click("1");
    EXPECT_TRUE(dlg.isVisible()) << "OK without a row keeps the chooser open";
    EXPECT_TRUE(dlg.m_strResultNo.isEmpty());

    // Row 3 of the "公司" search is V001 甲公司: 丁, 丙, 乙, 甲 in the order shown above.
    ui.list()->SetItemSelected(3, true);
    ui.click("1");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strResultNo, QStringLiteral("V001"));
    EXPECT_EQ(dlg.m_strResultName, QStringLiteral("甲公司"));

    // Reopening clears the last result, so an earlier choice does not carry into the next one.
    dlg.open();
    EXPECT_TRUE(dlg.m_strResultNo.isEmpty());
    EXPECT_TRUE(dlg.m_strResultName.isEmpty());
    ui.click("1410");
    // A double-click that hits no row accepts nothing and leaves the dialog open.
    ui.doubleClickBlank();
    EXPECT_TRUE(dlg.isVisible());
    ui.doubleClickRow(2);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strResultNo, QStringLiteral("V002"));
    EXPECT_EQ(dlg.m_strResultName, QStringLiteral("乙公司"));
}

TEST_F(VipCodeChooseDlgTest, ImportTxtSkipsTheHeaderLine)
{
    loadMemberFixture();
    // The table is emptied so that only the import fills it.
    MemberCodeTable().clear();
    CVipCodeChooseDlg dlg;
    CListControl list;
    list.InsertColumn(0, QStringLiteral("0"));
    list.InsertColumn(1, QStringLiteral("1"));
    // Six member lines; the blank line among them is skipped.
    EXPECT_EQ(dlg.ImportTxt(&list, QString(), 0, nullptr, nullptr), 6);
    EXPECT_EQ(list.GetItemCount(), 6);
    // Column 0 numbers the lines from 1 instead of holding the code.
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(MemberCodeTable().size(), 5);
    EXPECT_EQ(CVipCodeChooseDlg::FindMemberCode(QStringLiteral("V002"), 0)->name, QStringLiteral("乙公司"));
}
