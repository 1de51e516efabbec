/*
 * Drives CAmountEdit through key presses, input-method commits, clipboard pastes and focus
 * changes, and checks what text each input mode lets through. A table of typing cases covers the
 * per-mode filter, with the field's maxLength set first where a case gives one. Separate tests
 * cover the caret rules around the amount's point, editing and copy-cut-paste keys, how an amount
 * is tidied when the focus leaves, the display-width count, and how length limits apply to typing
 * and pasting but not to text the program sets. Further tests cover paste trimming with refusal
 * messages recorded by a scripted prompt, and the 4-pixel text shift after focus.
 */
#include "framework/CAmountEdit.h"
#include "framework/FilteredLineEdit.h"
#include "platform/ScriptedPrompt.h"

#include "common/TypeKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// Thirteen digits fill an amount's integer part, so a fourteenth key typed after them becomes the
// point instead.
const QString k13Digits = QStringLiteral("1234567890123");
// Ten Han ideographs; each counts two display units, so together they fill the 20 units that mode
// 2 allows.
const QString kTenHan = QStringLiteral("一二三四五六七八九十");

// One row of the typing table: mode goes straight into m_nInputMode, start is set with setText
// before any key, and expected is the whole text after every character of typed has been sent as a
// key.
struct KeyCase {
    const char* name;
    int mode;
    QString start;  // text before typing, caret at its end
    QString typed;
    QString expected;
    int maxLength = 0; // the field's limit; 0: none set
};

// The case's own label, so test names and failures say which case it is.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << "mode " << c.mode << ", typed \"" << c.typed.toStdString() << "\"";
}

// Empty fixture; each KeyCase runs as its own test, named by KeyCase::name through the lambda
// passed to INSTANTIATE_TEST_SUITE_P.
class AmountEditKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AmountEditKeys, FiltersTypedCharactersByMode)
{
    const KeyCase& c = GetParam();
    CAmountEdit edit;
    // Writing the member directly, rather than calling SetInputMode, lets the table also use 7,
    // which has no named mode.
    edit.m_nInputMode = c.mode;
    // A maxLength of 0 sets no limit, which leaves QLineEdit's own default in force; that is why
    // 40 sevens pass in mode 0.
    if (c.maxLength > 0)
        edit.setMaxLength(c.maxLength);
    ShowFocused(&edit);
    edit.setText(c.start);
    TypeKeys(&edit, c.typed);
    EXPECT_EQ(edit.text(), c.expected);
}

// Worked cases: in mode 1, k13Digits plus "4456" turns the first 4 into the point, takes 4 and 5
// as the two decimals and refuses 6. With maxLength 11, "1380013800099" keeps only its first 11
// digits. With maxLength 13, the fourteenth 1 would become the point but there is no room for it,
// so the text stays at thirteen ones. Mode 7 refuses every character yet keeps the start text
// "12".
INSTANTIATE_TEST_SUITE_P(
    Modes, AmountEditKeys,
    ::testing::Values(
        KeyCase{"DigitsOnly", 0, {}, QStringLiteral("12a.-3 x"), QStringLiteral("123")},
        KeyCase{"DigitsWithoutLimit", 0, {}, QString(40, u'7'), QString(40, u'7')},
        KeyCase{"AmountFullIntegerPartGetsThePoint", 1, {}, k13Digits + u'4', k13Digits + u'.'},
        KeyCase{"AmountTwoDecimalsAfterFullIntegerPart", 1, {}, k13Digits + QStringLiteral("4456"),
                k13Digits + QStringLiteral(".45")},
        KeyCase{"AmountLetterAtFullIntegerPartStillGivesThePoint", 1, {}, k13Digits + u'a',
                k13Digits + u'.'},
        KeyCase{"AmountSecondPointRefused", 1, {}, QStringLiteral("12.3.4"), QStringLiteral("12.34")},
        KeyCase{"AmountLettersAndMinusRefused", 1, {}, QStringLiteral("-1a2b"), QStringLiteral("12")},
        KeyCase{"AmountThirdDecimalRefused", 1, {}, QStringLiteral("0.129"), QStringLiteral("0.12")},
        KeyCase{"AmountLeadingPoint", 1, {}, QStringLiteral(".5"), QStringLiteral(".5")},
        KeyCase{"DisplayWidthTenHanFill", 2, {}, kTenHan + QStringLiteral("十a"), kTenHan},
        KeyCase{"DisplayWidthNineteenLatinAndOneHan", 2, {}, QString(19, u'a') + QStringLiteral("中b"),
                QString(19, u'a') + QStringLiteral("中")},
        KeyCase{"DisplayWidthTwentyLatin", 2, {}, QString(21, u'a'), QString(20, u'a')},
        KeyCase{"DisplayWidthPipeRefused", 2, {}, QStringLiteral("a|b"), QStringLiteral("ab")},
        KeyCase{"DisplayWidthCutAtExactlyTwenty", 2, QString(18, u'a'), QStringLiteral("中"),
                QString(18, u'a') + QStringLiteral("中")},
        KeyCase{"DigitsUpTo30", 0, {}, QString(31, u'1') + u'x', QString(30, u'1'), 30},
        KeyCase{"DigitsUpTo11", 0, {}, QStringLiteral("1380013800099"), QStringLiteral("13800138000"), 11},
        KeyCase{"AmountFullLimitTakesNoPoint", 1, {}, QString(14, u'1'), QString(13, u'1'), 13},
        KeyCase{"IdNumberLowerXAsEighteenth", 5, {}, QStringLiteral("11010519491231002x"),
                QStringLiteral("11010519491231002x")},
        KeyCase{"IdNumberUpperXAsEighteenth", 5, {}, QStringLiteral("11010519491231002X"),
                QStringLiteral("11010519491231002X")},
        KeyCase{"IdNumberXAtFifthRefused", 5, {}, QStringLiteral("1101X"), QStringLiteral("1101")},
        KeyCase{"IdNumberNineteenthRefused", 5, {}, QString(19, u'1'), QString(18, u'1')},
        KeyCase{"IdNumberLettersRefused", 5, {}, QStringLiteral("1a-2"), QStringLiteral("12")},
        KeyCase{"FreeText", 6, {}, QStringLiteral("a|中 1."), QStringLiteral("a|中 1.")},
        KeyCase{"UnknownModeRefusesAll", 7, QStringLiteral("12"), QStringLiteral("3a."),
                QStringLiteral("12")}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The default mode is AmountMode, and SetInputMode stores the value 5 for IdNumberMode, the number
// the table uses for its identity-number cases.
TEST(CAmountEdit, StartsInAmountMode)
{
    CAmountEdit edit;
    EXPECT_EQ(edit.m_nInputMode, CAmountEdit::AmountMode);
    edit.SetInputMode(CAmountEdit::IdNumberMode);
    EXPECT_EQ(edit.m_nInputMode, 5);
}

TEST(CAmountEdit, AmountCaretRulesAroundThePoint)
{
    CAmountEdit edit;
    ShowFocused(&edit);
    // The fourteenth digit arrives with the integer part already full, so it is replaced by the
    // point.
    TypeKeys(&edit, k13Digits + QStringLiteral("4"));
    EXPECT_EQ(edit.text(), k13Digits + u'.');
    EXPECT_EQ(edit.cursorPosition(), 14) << "the caret moves to the end";

    // With two decimals, digits after the point are refused but the integer
    // part below 13 digits still takes them.
    edit.setText(QStringLiteral("1.25"));
    // After setText the caret sits at the end, past two decimals, so the 9 is refused.
    TypeKeys(&edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("1.25"));
    // At position 0 the integer part has only one digit, so a 9 typed there goes in.
    edit.setCursorPosition(0);
    TypeKeys(&edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("91.25"));

    // A full integer part refuses digits before the point.
    edit.setText(k13Digits + QStringLiteral(".4"));
    // Position 3 lies inside the full 13-digit integer part, so the 7 is refused.
    edit.setCursorPosition(3);
    TypeKeys(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.text(), k13Digits + QStringLiteral(".4"));
    // Position 15 is after ".4" (the point is at index 13 and the 4 at 14); with one decimal so
    // far, the 7 becomes the second.
    edit.setCursorPosition(15);
    TypeKeys(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.text(), k13Digits + QStringLiteral(".47"));
}

TEST(CAmountEdit, EditingKeysAndCopyPastePassEveryMode)
{
    CAmountEdit edit;
    edit.m_nInputMode = CAmountEdit::DigitsMode;
    // Digits mode with a limit of 11, so the editing keys are checked in a mode that filters
    // characters.
    edit.setMaxLength(11);
    ShowFocused(&edit);
    edit.setText(QStringLiteral("12345"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("1234"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("234"));
    QTest::keyClick(&edit, Qt::Key_End);
    // End then Left puts the caret between the 3 and the 4 of "234", so the 9 lands there and
    // gives "2394".
    QTest::keyClick(&edit, Qt::Key_Left);
    TypeKeys(&edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("2394"));

    // Ctrl+C copies; Ctrl+X cuts, a standard key, not a character.
    QApplication::clipboard()->clear();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2394"));
    // "2394" is still fully selected from the copy, so the cut leaves the field empty.
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());

    // Ctrl+V pastes what the mode takes, whole or not at all.
    qf::ScopedScriptedPrompt prompt;
    edit.m_nInputMode = CAmountEdit::AmountMode;
    // "ab-1" holds characters that amount mode refuses, so the whole paste is dropped rather than
    // keeping just the "1".
    QApplication::clipboard()->setText(QStringLiteral("ab-1"));
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
    // "12.5" is a valid amount and goes in whole.
    QApplication::clipboard()->setText(QStringLiteral("12.5"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("12.5"));
    prompt->clear();

    // Free text lets Ctrl+X cut.
    edit.m_nInputMode = CAmountEdit::FreeTextMode;
    // Free-text mode filters nothing, and the cut empties the selected text here as well.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
}

TEST(CAmountEdit, InputMethodTextPassesTheSameFilter)
{
    CAmountEdit edit;
    edit.m_nInputMode = CAmountEdit::DisplayWidthMode;
    ShowFocused(&edit);
    QInputMethodEvent event;
    // The commit holds "中文", a "|" and ten Han. The pipe is dropped and the Han stop at 20 units,
    // so "中文" (4 units) plus eight more (16 units) remain, just as with typed keys.
    event.setCommitString(QStringLiteral("中文|") + kTenHan);
    QApplication::sendEvent(&edit, &event);
    EXPECT_EQ(edit.text(), QStringLiteral("中文一二三四五六七八"));

    edit.clear();
    edit.m_nInputMode = CAmountEdit::DigitsMode;
    edit.setMaxLength(30);
    QInputMethodEvent digits;
    // "１" is the full-width digit U+FF11 and "三" is a Han numeral; only the ASCII 2 and 4 pass.
    digits.setCommitString(QStringLiteral("１2三4"));
    QApplication::sendEvent(&edit, &digits);
    EXPECT_EQ(edit.text(), QStringLiteral("24")) << "full-width digits are not digits";
}

// typed is set with setText while the edit has the focus; shown is the text expected after the
// focus has moved to the other edit.
struct TidyCase {
    QString typed;
    QString shown;
};

TEST(CAmountEdit, AmountIsTidiedExactlyWhenTheFocusLeaves)
{
    // Valid amounts gain two decimals and lose leading zeros: ".5" becomes "0.50" and "007"
    // becomes "7.00". A 13-digit value that already has two decimals is unchanged, and text that
    // is not a valid amount stays as it was set.
    const TidyCase cases[] = {
        {QStringLiteral("7"), QStringLiteral("7.00")},
        {QStringLiteral("0.5"), QStringLiteral("0.50")},
        {QStringLiteral(".5"), QStringLiteral("0.50")},
        {QStringLiteral("12."), QStringLiteral("12.00")},
        {QStringLiteral("007"), QStringLiteral("7.00")},
        {QStringLiteral("1234567890123.45"), QStringLiteral("1234567890123.45")},
        // Not cut through a double: the page's check refuses these as typed.
        {QStringLiteral("2.999"), QStringLiteral("2.999")},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("1.2.3"), QStringLiteral("1.2.3")},
        {QString(), QString()},
    };
    // Two edits in one window, so that the focus can pass from one to the other. The window must
    // be active for these focus changes to reach the edits.
    QWidget window;
    auto* edit = new CAmountEdit(&window);
    auto* other = new CAmountEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const TidyCase& c : cases) {
        // The focus comes first and the text after it, so any rewrite seen afterwards comes from
        // the focus leaving and not from setText.
        edit->setFocus();
        edit->setText(c.typed);
        other->setFocus();
        EXPECT_EQ(edit->text(), c.shown) << c.typed.toStdString();
    }

    // Other modes keep their text.
    edit->m_nInputMode = CAmountEdit::DigitsMode;
    edit->setFocus();
    edit->setText(QStringLiteral("7"));
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
}

TEST(CAmountEdit, DisplayWidthCountsCjkIdeographsTwice)
{
    EXPECT_EQ(CAmountEdit::DisplayWidth(QStringLiteral("ab")), 2);
    EXPECT_EQ(CAmountEdit::DisplayWidth(QStringLiteral("中a")), 3);
    // These three code points lie at the edges of the ideograph ranges and total 4 units, not 6,
    // which pins where the two-unit count starts and stops.
    EXPECT_EQ(CAmountEdit::DisplayWidth(QStringLiteral("\u9FBF\u9FC0\u4DFF")), 4);
    EXPECT_EQ(CAmountEdit::DisplayWidth(QStringLiteral("，")), 1) << "full-width punctuation counts one";
}

} // namespace

// The page's length limit stops typing and refuses a paste that would not
// fit (a cut paste would reach the form unnoticed), but a value the program
// sets (a chosen or imported one) stays whole, in every mode with a limit of
// its own too: the page's check refuses it.
TEST(CAmountEdit, LimitsGovernTypingAndPastingNeverTextSetByTheProgram)
{
    // One value per mode, set by the program while it is longer than that mode's limit.
    struct Case {
        const char* what;
        int mode;
        int maxLength; // 0: none set
        QString set;
        bool typingRefused = true; // display width: a typed character cuts the text to 20 units
    };
    // Each value overruns its limit: 8 digits against 6, 40 against 30, 15 against 11, 19
    // characters against the identity number's 18, 24 display units against 20, and 17 characters
    // against a limit of 10.
    const Case cases[] = {
        {"page limit", CAmountEdit::DigitsMode, 6, QStringLiteral("12345678")},
        {"30 digits", CAmountEdit::DigitsMode, 30, QString(40, u'3')},
        {"11 digits", CAmountEdit::DigitsMode, 11, QStringLiteral("138001380001234")},
        {"identity number", CAmountEdit::IdNumberMode, 0, QStringLiteral("110105194912310021X")},
        {"display width", CAmountEdit::DisplayWidthMode, 0, kTenHan + QStringLiteral("百千"), false},
        {"amount", CAmountEdit::AmountMode, 10, QStringLiteral("12345678901234.56")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAmountEdit edit;
        edit.m_nInputMode = c.mode;
        if (c.maxLength > 0)
            edit.setMaxLength(c.maxLength);
        ShowFocused(&edit);
        // setText keeps the whole value even though it exceeds the limit.
        edit.setText(c.set);
        EXPECT_EQ(edit.text(), c.set);
        // Display width is skipped here because one typed key would shorten the text, so it could
        // no longer equal set.
        if (!c.typingRefused)
            continue;
        TypeKeys(&edit, QStringLiteral("1"));
        EXPECT_EQ(edit.text(), c.set) << "nothing more is typed in";
    }

    CAmountEdit edit;
    edit.m_nInputMode = CAmountEdit::DigitsMode;
    edit.setMaxLength(6);
    ShowFocused(&edit);
    // The seventh key meets the limit of 6 and is refused.
    TypeKeys(&edit, QStringLiteral("1234567"));
    EXPECT_EQ(edit.text(), QStringLiteral("123456"));
    // "12" leaves room for 4 more characters.
    edit.setText(QStringLiteral("12"));
    qf::ScopedScriptedPrompt prompt;
    QApplication::clipboard()->setText(QStringLiteral("98765"));
    // "98765" needs 5 characters, one more than the room left, so it is refused whole, and the
    // message names 6 and its half, 3.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("12")) << "a paste one past the limit is refused, not cut";
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("复制的内容字数超过此编辑框最大字数长度6个字符或者3个汉字")});
    QApplication::clipboard()->setText(QStringLiteral("9876"));
    // "9876" fills the field to exactly 6 characters.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("129876")) << "a paste that fits goes in at the caret";
    QApplication::clipboard()->setText(QStringLiteral("987654"));
    // With all six characters selected, the paste replaces them, so six new ones fit.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("987654")) << "the selection makes room";
    // Only the refused paste produced a message; the two accepted pastes added none.
    EXPECT_EQ(prompt->messages().size(), 1);
}

// A number pasted from a spreadsheet's cell or a copied line comes in
// without its line end and the blanks around it; what the mode still does
// not take is refused whole with the field's reason, or, where the page gave
// none, with the edit's own, naming the character in the way: never in
// silence.
TEST(CAmountEdit, APasteLosesTheBlanksAroundItOrIsRefusedWithTheReason)
{
    struct Case {
        const char* what;
        int mode;
        QString reason; // empty: none given
        QString pasted;
        QString taken; // null: refused
        QString named = {}; // the character a refusal names
    };
    // The field's own reason, given through SetRefusal, is used whenever a paste is refused.
    const QString amountReason = QStringLiteral("转账金额格式不正确");
    // An accepted paste loses its line ends, the blanks around it and its grouping commas, and
    // full-width digits become ASCII, so "１２,３４５" becomes "12345". A comma counts as grouping only
    // where these cases show it: after a non-zero group and before three digits. That is why
    // "0,500", "00,500" and "1,50" are refused with the comma named, and an inner line feed is
    // named as a control character.
    const Case cases[] = {
        {"a spreadsheet's cell", CAmountEdit::AmountMode, amountReason, QStringLiteral("1234.50\n"), QStringLiteral("1234.50")},
        {"a line of Windows", CAmountEdit::AmountMode, amountReason, QStringLiteral("1234.50\r\n"), QStringLiteral("1234.50")},
        {"blanks around", CAmountEdit::AmountMode, amountReason, QStringLiteral(" \t1234.50 "), QStringLiteral("1234.50")},
        {"thousands separator", CAmountEdit::AmountMode, amountReason, QStringLiteral("1,234.50"), QStringLiteral("1234.50")},
        {"thousands of a thousand", CAmountEdit::AmountMode, amountReason, QStringLiteral("1,000.00"), QStringLiteral("1000.00")},
        {"full-width and grouped", CAmountEdit::AmountMode, amountReason, QStringLiteral("１２,３４５"), QStringLiteral("12345")},
        // A lone 0 before the comma groups nothing: a decimal comma, 0.50.
        {"a decimal comma after 0", CAmountEdit::AmountMode, amountReason, QStringLiteral("0,500"), QString(),
         QStringLiteral("“,”(U+002C)")},
        {"a decimal comma after 00", CAmountEdit::AmountMode, amountReason, QStringLiteral("00,500"), QString(),
         QStringLiteral("“,”(U+002C)")},
        {"a comma before two digits", CAmountEdit::AmountMode, amountReason, QStringLiteral("1,50"), QString(),
         QStringLiteral("“,”(U+002C)")},
        {"two lines", CAmountEdit::AmountMode, amountReason, QStringLiteral("1\n2"), QString(),
         QStringLiteral("控制字符(U+000A)")},
        {"an identity number", CAmountEdit::IdNumberMode, QString(), QStringLiteral("11010119900101123X\r\n"),
         QStringLiteral("11010119900101123X")},
        {"no reason given", CAmountEdit::IdNumberMode, QString(), QStringLiteral("1101-01"), QString(),
         QStringLiteral("“-”(U+002D)")},
        {"free text keeps its blanks inside", CAmountEdit::FreeTextMode, QString(), QStringLiteral(" a b\t"),
         QStringLiteral("a b")},
    };
    qf::ScopedScriptedPrompt prompt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAmountEdit edit;
        edit.m_nInputMode = c.mode;
        // Empty reasons are passed too, which leaves the edit's default refusal text in force.
        edit.SetRefusal(c.reason);
        ShowFocused(&edit);
        // Cleared after the edit is shown, so only the messages from this paste are compared.
        prompt->clear();
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        if (!c.taken.isNull()) {
            EXPECT_EQ(edit.text(), c.taken);
            EXPECT_EQ(prompt->messages(), QStringList());
        } else {
            EXPECT_EQ(edit.text(), QString());
            // The expected message is the field's reason, or the default one, with the offending
            // character appended when the case names one.
            const QString reason = c.reason.isEmpty() ? QStringLiteral("粘贴的内容不符合此编辑框的格式") : c.reason;
            EXPECT_EQ(prompt->messages(),
                      QStringList{c.named.isEmpty() ? reason : reason + QStringLiteral("，粘贴的内容含有") + c.named});
        }
    }
}

// A plain edit's paste too: 31 digits into 30 are refused whole.
TEST(PlainLineEdit, APastePastTheLimitIsRefusedNotCut)
{
    qf::ScopedScriptedPrompt prompt;
    qf::PlainLineEdit edit;
    edit.setMaxLength(30);
    ShowFocused(&edit);
    // 31 sixes against a limit of 30: refused whole, with the message naming 30 and 15.
    QApplication::clipboard()->setText(QString(31, u'6'));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("复制的内容字数超过此编辑框最大字数长度30个字符或者15个汉字")});
}

// Where the edit draws its caret, as it tells an input method, once painted.
int caretTop(QWidget* edit)
{
    // The edit is repainted first so that the reported caret rectangle follows the latest layout.
    edit->repaint();
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().top();
}

// Once the field has had the focus its text area is moved 4 pixels down,
// its height kept, so the text (and the caret) sit 4 pixels lower.
TEST(CAmountEdit, TextSitsFourPixelsLowerOnceFocused)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new CAmountEdit(&window);
    edit->setGeometry(0, 40, 200, 40);
    edit->setText(QStringLiteral("12.00"));
    window.show();
    other->setFocus();
    (void)QTest::qWaitForWindowActive(&window);
    // Measured while another widget holds the focus, before the edit has ever had it.
    const int before = caretTop(edit);
    EXPECT_EQ(edit->textMargins(), QMargins());

    edit->setFocus();
    EXPECT_EQ(caretTop(edit), before + 4);
    // A top margin of +4 and a bottom margin of -4 move the text area down without changing its
    // height.
    EXPECT_EQ(edit->textMargins(), QMargins(0, 4, 0, -4));
    other->setFocus();
    EXPECT_EQ(caretTop(edit), before + 4) << "it stays there";
}

TEST(CAmountEdit, InAFieldNoTallerThanItsTextTheDigitsStayClearOfTheLowerBorder)
{
    // At the height a line edit takes by itself the text has no 4 pixels to
    // spare: dropped that far, the digits sat on the lower border.
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new CAmountEdit(&window);
    // At its size hint's height the edit leaves no spare pixels below the text.
    edit->setGeometry(0, 40, 200, edit->sizeHint().height());
    edit->setText(QStringLiteral("6222020200112233445"));
    window.show();
    (void)QTest::qWaitForWindowActive(&window);
    edit->setFocus();
    edit->repaint();
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QStyleOptionFrame option;
    option.initFrom(edit);
    // The frame width the style uses for a line edit, so that SE_LineEditContents takes off the
    // same frame the edit draws.
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // The caret must lie within that contents rectangle on both edges, so the shifted text stays
    // clear of the frame.
    EXPECT_LE(caret.bottom(), contents.bottom()) << "the text ends above the frame";
    EXPECT_GE(caret.top(), contents.top());
    other->setFocus();
}
