/*
 * Tests CMyEdit's length limit, which counts GBK bytes (two per Chinese character, one per ASCII
 * one) rather than characters, and how the edit handles pasting and drops. Typing goes through
 * TypeKeys one key at a time, so each character is weighed against the bytes already present,
 * while text set by the program is checked to stay whole. Each way of pasting runs the same
 * parameterised test, and a scripted prompt records the messages shown. A last test applies field
 * columns with LimitTyping to check that full-width code text is pasted as ASCII.
 */
#include "framework/CMyEdit.h"
#include "framework/FieldTable.h"

#include "common/TypeKeys.h"
#include "platform/ScriptedPrompt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// Ten Chinese characters are 20 GBK bytes, exactly the limit used throughout.
const QString kTenHan = QStringLiteral("一二三四五六七八九十");
// Eleven characters are 22 bytes, two over the limit.
const QString kElevenHan = kTenHan + QStringLiteral("百");
// The too-long message, compared verbatim with what the prompt records.
const QString kTooLong = QStringLiteral("复制的内容字数超过此编辑框最大字数长度20个字符或者10个汉字");

struct TypingCase {
    QString typed;
    QString expected;
};

TEST(CMyEdit, TypingStopsAtTheLimitInGbkBytes)
{
    // Worked example for the last case: before 七 the text a一b二c三d四e五f六g holds 7 ASCII + 6 Chinese
    // = 19 bytes, so 七 still goes in (21 bytes), and h is refused.
    const TypingCase cases[] = {
        {QString(21, u'a'), QString(20, u'a')},
        {kElevenHan, kTenHan},
        // Checked before the character goes in: 19 bytes still take a Chinese one.
        {QString(19, u'a') + QStringLiteral("中b"), QString(19, u'a') + QStringLiteral("中")},
        {QStringLiteral("a一b二c三d四e五f六g七h"), QStringLiteral("a一b二c三d四e五f六g七")},
    };
    // A fresh edit for each case, so no text carries over.
    for (const TypingCase& c : cases) {
        CMyEdit edit;
        edit.setMaxLength(20);
        ShowFocused(&edit);
        TypeKeys(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.expected) << c.typed.toStdString();
    }
}

TEST(CMyEdit, AtTheLimitOnlyBackspaceAndEditingKeysPass)
{
    // Created first, so every prompt in the test is recorded and can be checked as empty at the
    // end.
    qf::ScopedScriptedPrompt prompt;
    CMyEdit edit;
    edit.setMaxLength(20);
    ShowFocused(&edit);
    edit.setText(kTenHan);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // Ctrl+C is a standard key, never a character the limit stops.
    edit.selectAll();
    // With the edit full, Ctrl+C must still copy; the clipboard was preset to "before", so a
    // failed copy would show.
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), kTenHan);
    QTest::keyClick(&edit, Qt::Key_End);
    // The text already holds 20 bytes, so the typed 'a' is refused.
    TypeKeys(&edit, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), kTenHan);

    QTest::keyClick(&edit, Qt::Key_End);
    // Backspace at the end removes the last character and leaves 18 bytes.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("一二三四五六七八九"));
    QTest::keyClick(&edit, Qt::Key_Home);
    // Delete at Home removes the first character.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("二三四五六七八九"));

    EXPECT_TRUE(prompt->calls().isEmpty());
}

// The limit governs typing and pasting only: a value the program sets (a
// chosen or imported one) stays whole, for the page's check to refuse.
TEST(CMyEdit, TextSetByTheProgramIsKeptWhole)
{
    CMyEdit edit;
    edit.setMaxLength(20);
    ShowFocused(&edit);
    const QString chosen = kElevenHan + QStringLiteral("ab"); // 24 bytes
    edit.setText(chosen);
    EXPECT_EQ(edit.text(), chosen);
    TypeKeys(&edit, QStringLiteral("c"));
    // 24 bytes is over the limit of 20, so a typed character is still refused.
    EXPECT_EQ(edit.text(), chosen) << "typing stays refused";
    QTest::keyClick(&edit, Qt::Key_End);
    // Deleting still works above the limit and leaves 23 bytes.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), kElevenHan + u'a');
    // setText does not lower the stored maxLength.
    EXPECT_EQ(edit.maxLength(), 20);
}

// Each way of pasting: Ctrl+V, the platform's paste keys, the context menu.
using PasteAction = void (*)(CMyEdit&);
struct PasteWay {
    const char* name;
    PasteAction paste;
};

// gtest's printing hook, found by argument-dependent lookup, so each case prints as the way's
// name.
void PrintTo(const PasteWay& way, std::ostream* os)
{
    *os << way.name;
}

class CMyEditPaste : public ::testing::TestWithParam<PasteWay> {};

TEST_P(CMyEditPaste, ReplacesTheWholeTextOrRefusesTooLongText)
{
    qf::ScopedScriptedPrompt prompt;
    CMyEdit edit;
    edit.setMaxLength(20);
    ShowFocused(&edit);
    edit.setText(kTenHan); // at the limit: the paste rule still applies
    // A cursor in the middle shows whether a paste inserts at the cursor or replaces the whole
    // text.
    edit.setCursorPosition(2);

    QApplication::clipboard()->setText(kElevenHan);
    // 22 bytes is over 20, so nothing goes in, and one OK-only message is shown.
    GetParam().paste(edit);
    EXPECT_EQ(edit.text(), kTenHan) << "nothing pasted";
    EXPECT_EQ(prompt->messages(), QStringList{kTooLong});
    EXPECT_EQ(prompt->calls().at(0).buttons, qf::Prompt::Buttons::Ok);

    prompt->clear();
    QApplication::clipboard()->setText(QStringLiteral("张三abcdefghijklmnop")); // exactly 20 bytes
    GetParam().paste(edit);
    EXPECT_EQ(edit.text(), QStringLiteral("张三abcdefghijklmnop")) << "replaces, not inserts";
    EXPECT_TRUE(prompt->calls().isEmpty());

    // Clearing leaves the clipboard with no text at all.
    QApplication::clipboard()->clear();
    GetParam().paste(edit);
    EXPECT_EQ(edit.text(), QString()) << "a clipboard without text empties the field";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CMyEditPaste,
    ::testing::Values(
        PasteWay{"CtrlV", [](CMyEdit& e) { QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier); }},
        PasteWay{"CtrlShiftV",
                 [](CMyEdit& e) { QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier); }},
        PasteWay{"ShiftInsert",
                 [](CMyEdit& e) {
                     // Builds a key event only to ask whether Shift+Insert maps to
                     // QKeySequence::Paste on this platform; where it does not, the case falls
                     // back to Ctrl+V so it still pastes.
                     QKeyEvent press(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
                     if (!press.matches(QKeySequence::Paste))
                         QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier); // not a paste key here
                     else
                         QTest::keyClick(&e, Qt::Key_Insert, Qt::ShiftModifier);
                 }},
        PasteWay{"ContextMenu",
                 [](CMyEdit& e) {
                     // The menu is owned here and deleted when the lambda ends.
                     std::unique_ptr<QMenu> menu(e.CreateContextMenu());
                     QAction* paste = nullptr;
                     // Finds the paste action by its object name; if several match, the last one
                     // wins.
                     for (QAction* action : menu->actions())
                         if (action->objectName() == QLatin1String("edit-paste"))
                             paste = action;
                     // ASSERT inside a void lambda returns from the lambda only; the failure is
                     // recorded and the test goes on.
                     ASSERT_NE(paste, nullptr);
                     // Enabled by hand, so triggering it does not depend on the state the menu was
                     // built with.
                     paste->setEnabled(true);
                     paste->trigger();
                 }}),
    [](const ::testing::TestParamInfo<PasteWay>& info) { return std::string(info.param.name); });

TEST(CMyEdit, DropsAreRefused)
{
    CMyEdit edit;
    EXPECT_FALSE(edit.acceptDrops());
}

} // namespace

// The edit of a code field of a page's table takes a full-width paste as
// ASCII, its GBK length counted after: 18 full-width characters fill an
// 18-byte document number. A name's edit keeps what is pasted.
TEST(CMyEdit, ACodeFieldsPasteComesInAsAscii)
{
    using K = qf::FormFields::Kind;
    // Each case pairs a column built with the page table's builder with what a Ctrl+V of the
    // pasted text must leave in the edit.
    const struct {
        const char* what;
        qf::FieldColumn column;
        QString pasted;
        QString taken;
    } cases[] = {
        {"document number", qf::FieldColumn(QStringLiteral("证件号码"), 100, 0).Sheet(1, qf::SheetColumn::Digits).Entry(1409, K::Text, 18).LimitInBytes(),
         QStringLiteral("１１０１０１１９９００１０１１２３Ｘ"), QStringLiteral("11010119900101123X")},
        {"customer number", qf::FieldColumn(QStringLiteral("个人客户编号"), 100, 0).Entry(1555, K::Text, 35).LimitInBytes().CodeText(),
         QStringLiteral("ＫＨ００１"), QStringLiteral("KH001")},
        {"name", qf::FieldColumn(QStringLiteral("姓名"), 100, 0).Entry(1411, K::Text, 70).LimitInBytes(),
         QStringLiteral("ＡＢＣ公司"), QStringLiteral("ＡＢＣ公司")},
    };
    // One prompt serves all cases and is cleared for each, so each case's messages are checked on
    // their own.
    qf::ScopedScriptedPrompt prompt;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompt->clear();
        CMyEdit edit;
        // Applies the column's limits to the edit in the way a page sets up its fields.
        qf::LimitTyping(&edit, c.column);
        edit.show();
        edit.setFocus();
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), c.taken);
        // No message is expected: once converted, the 18 full-width characters count as 18 bytes
        // rather than 36, so the paste fits.
        EXPECT_EQ(prompt->messages(), QStringList());
    }
}
