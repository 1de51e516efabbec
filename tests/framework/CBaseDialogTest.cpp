/*
 * Checks the behaviour every page inherits from CBaseDialog, through TestPage: the flags and
 * default hooks after construction, how Enter and Esc are handled in an embedded page, the length
 * check in ReadForm with its warning, the pinyin-sorted combo box helpers and the single load of
 * the card BIN table. A scripted prompt records messages and icons, so no modal box appears.
 */
#include "TestPage.h"

#include "common/TestSupport.h"
#include "framework/CardBin.h"
#include "platform/ScriptedPrompt.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

TEST(CBaseDialog, FlagsStartCleared)
{
    TestPage page;
    EXPECT_TRUE(page.Document().Idle());
    EXPECT_FALSE(page.Document().SearchShown());
    EXPECT_FALSE(page.Modified());
    EXPECT_EQ(page.m_bChooseMode, 0);
    // The defaults a page keeps.
    CBaseDialog& base = page;
    // The defaults are called through the base, non-virtually for ValidateForm: OnAccountChosen
    // returns 0 and ValidateForm accepts.
    EXPECT_EQ(base.OnAccountChosen(nullptr), 0);
    EXPECT_TRUE(base.CBaseDialog::ValidateForm(3, 1));
}

TEST(CBaseDialog, EnterMovesTheFocusLikeTabAndPressesNoButton)
{
    qf::ScopedScriptedPrompt prompt;
    QWidget window;
    TestPage page(&window);
    page.EmbedIn(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    page.editA->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(page.editA->hasFocus());

    // Return and Enter both move along the tab chain, from editA to editB, then to editC, then to
    // ok.
    QTest::keyClick(page.editA, Qt::Key_Return);
    EXPECT_TRUE(page.editB->hasFocus());
    QTest::keyClick(page.editB, Qt::Key_Enter);
    EXPECT_TRUE(page.editC->hasFocus());
    QTest::keyClick(page.editC, Qt::Key_Return);
    EXPECT_TRUE(page.ok->hasFocus());
    // Return on the button neither clicks it nor closes the page.
    QTest::keyClick(page.ok, Qt::Key_Return);
    EXPECT_EQ(page.okClicks, 0) << "Enter never presses the default button";
    EXPECT_TRUE(page.isVisible());

    // Esc never hides a page shown inside the main window.
    QTest::keyClick(page.editA, Qt::Key_Escape);
    EXPECT_TRUE(page.isVisible());
}

TEST(CBaseDialog, OverLongFieldIsToldTakesTheFocusAndKeepsItsText)
{
    qf::ScopedScriptedPrompt prompt;
    TestPage page;
    page.show();
    page.editA->setText(QStringLiteral("a"));
    page.editB->setText(QString(35, QLatin1Char('x')));
    page.editC->setText(QString(100, QLatin1Char('y')));

    // editB holds 35 characters against a limit of 30, while editC, which has no limit, holds 100;
    // only editB is reported.
    EXPECT_TRUE(page.ReadForm() == false);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("输入的字符请不要多于 30 个。")});
    EXPECT_EQ(prompt->calls().at(0).icon, qf::Prompt::Icon::Warning);
    EXPECT_EQ(page.focusWidget(), page.editB) << "the field told of takes the focus";
    EXPECT_EQ(page.editB->text().size(), 35) << "the text is not cut";

    prompt->clear();
    page.editB->setText(QString(30, QLatin1Char('x')));
    EXPECT_TRUE(page.ReadForm()) << "a field without a limit takes any length";
    EXPECT_TRUE(prompt->messages().isEmpty());
}

TEST(CBaseDialog, SortedDropDownInPinyinOrder)
{
    QComboBox combo;
    // Pinyin order puts jia before pu before shi; dai, added afterwards, goes in front of all
    // three.
    FillSortedComboBox(&combo, {QStringLiteral("实时"), QStringLiteral("普通"), QStringLiteral("加急")});
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("加急"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("普通"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("实时"));
    AddSortedComboItem(&combo, QStringLiteral("代发"));
    EXPECT_EQ(combo.itemText(0), QStringLiteral("代发"));
}

TEST(CBaseDialog, FirstPageLoadsTheCardBinTableOnce)
{
    qf::test::TempAppDirectory appDir;
    qf::ClearCardBinTable();
    // No file exists yet, so the first page loads nothing. The second page does not try again even
    // after the file is written.
    TestPage first; // no system/cardbin.txt yet
    EXPECT_TRUE(qf::CardBinEntries().isEmpty());
    qf::test::WriteBytes(appDir.filePath(QStringLiteral("system/cardbin.txt")), "622202,1234\r\n");
    TestPage second;
    EXPECT_TRUE(qf::CardBinEntries().isEmpty()) << "later pages load nothing";
    qf::ClearCardBinTable();
}
