/*
 * Widget tests for the filtered line edits. Each field kind is a CAmountEdit in one input mode or
 * a CMyEdit with a length limit; it is shown focused and driven through QTest key sequences and
 * the system clipboard. The tests then check its text and the messages a scripted prompt records.
 * One test runs select-all, typing, copy, cut, undo and redo on every kind. Another checks that
 * typed digits replace a preset 0.00 wherever the caret sits. A third pastes copied numbers and
 * names and expects each to be cleaned or refused with a message naming the character in the way.
 */
#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "framework/FilteredLineEdit.h"
#include "platform/ScriptedPrompt.h"

#include "common/TypeKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A limit of zero or less leaves the edit's own maximum length untouched. The edit is returned as
// the base type so the kinds table can mix it with CMyEdit.
std::unique_ptr<qf::FilteredLineEdit> AmountEditIn(int mode, int limit = 0)
{
    auto edit = std::make_unique<CAmountEdit>();
    edit->SetInputMode(mode);
    if (limit > 0)
        edit->setMaxLength(limit);
    return edit;
}

// make builds a fresh edit for each kind, so no text or undo history carries from one kind to the
// next.
struct EditKind {
    const char* what;
    std::function<std::unique_ptr<qf::FilteredLineEdit>()> make;
    QString start; // what the field holds, the caret at its end
    QString typed; // what the clerk types over it
};

// Select all, cut, copy, undo and redo are the platform's keys in every
// input mode: a clerk who selects a field's text and types over it replaces
// it, never appends to it.
TEST(FilteredLineEdit, StandardKeysWorkInEveryInputMode)
{
    // Each typed value is one its mode accepts, so a failure points at a key, not a refused
    // character. The GBK-counted row starts with ten ideographs at its 20-byte limit, so two more
    // would only fit if the selection is replaced.
    const EditKind kinds[] = {
        {"digits (an account)", [] { return AmountEditIn(CAmountEdit::DigitsMode, 19); }, QStringLiteral("111"),
         QStringLiteral("6222020200000000099")},
        {"an amount", [] { return AmountEditIn(CAmountEdit::AmountMode, 16); }, QStringLiteral("12.50"),
         QStringLiteral("300")},
        {"an identity number", [] { return AmountEditIn(CAmountEdit::IdNumberMode); },
         QStringLiteral("110105194912310021"), QStringLiteral("11010519491231002X")},
        {"display-width text", [] { return AmountEditIn(CAmountEdit::DisplayWidthMode); },
         QStringLiteral("一二三四五六七八九十"), QStringLiteral("张三")},
        {"free text", [] { return AmountEditIn(CAmountEdit::FreeTextMode); }, QStringLiteral("ab"),
         QStringLiteral("cd")},
        {"GBK-counted text at its limit",
         [] {
             auto edit = std::make_unique<CMyEdit>();
             edit->setMaxLength(20);
             return std::unique_ptr<qf::FilteredLineEdit>(std::move(edit));
         },
         QStringLiteral("一二三四五六七八九十"), QStringLiteral("李四")},
    };
    // One prompt scope spans all kinds, so the check at the end of each round asserts that no key
    // in any mode raised a message.
    qf::ScopedScriptedPrompt prompt;
    for (const EditKind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const std::unique_ptr<qf::FilteredLineEdit> edit = kind.make();
        ShowFocused(edit.get());
        edit->setText(kind.start);

        // Selecting all first means the typed text must replace the start text, not go in at the
        // caret at its end.
        QTest::keySequence(edit.get(), QKeySequence::SelectAll);
        TypeKeys(edit.get(), kind.typed);
        EXPECT_EQ(edit->text(), kind.typed) << "typing over the whole text replaces it";

        // Clearing the clipboard first makes the copy check prove this Copy put the text there.
        QApplication::clipboard()->clear();
        QTest::keySequence(edit.get(), QKeySequence::SelectAll);
        QTest::keySequence(edit.get(), QKeySequence::Copy);
        EXPECT_EQ(QApplication::clipboard()->text(), kind.typed);

        QApplication::clipboard()->clear();
        // The text is still selected after Copy, so Cut removes all of it and puts it on the
        // clipboard.
        QTest::keySequence(edit.get(), QKeySequence::Cut);
        EXPECT_EQ(edit->text(), QString());
        EXPECT_EQ(QApplication::clipboard()->text(), kind.typed);

        // Undo brings back the cut text and Redo removes it again, showing the filtering keeps the
        // edit's undo stack working.
        QTest::keySequence(edit.get(), QKeySequence::Undo);
        EXPECT_EQ(edit->text(), kind.typed);
        QTest::keySequence(edit.get(), QKeySequence::Redo);
        EXPECT_EQ(edit->text(), QString());
        EXPECT_TRUE(prompt->calls().isEmpty());
    }
}

// An amount that shows the preset 0.00 (a form just cleared by 新增) takes
// the typed amount in its place, wherever the click put the caret.
TEST(CAmountEdit, TypedDigitsReplaceThePresetZero)
{
    // Caret 0 sits before the zero, 1 after it, and 4 at the end of "0.00"; the preset must go in
    // each case.
    for (const int caret : {0, 1, 4}) {
        SCOPED_TRACE(caret);
        CAmountEdit edit;
        edit.setMaxLength(16);
        ShowFocused(&edit);
        edit.setText(QStringLiteral("0.00"));
        edit.setCursorPosition(caret);
        // Expecting exactly "1500" shows the preset was dropped, not kept in front of or behind
        // the typed digits.
        TypeKeys(&edit, QStringLiteral("1500"));
        EXPECT_EQ(edit.text(), QStringLiteral("1500"));
    }
}

} // namespace

namespace {

// A negative mode builds a CMyEdit, a null taken marks a refused paste, and refusal is the single
// message expected then.
struct PasteCase {
    const char* what;
    int mode; // -1: a GBK-counted text edit (CMyEdit)
    int limit;
    QString pasted;
    QString taken;   // null: refused
    QString refusal; // what the refusal says
};

// These reasons are given to SetRefusal; a refusal naming a character appends that character to
// the reason, as Naming builds it.
const QString kAccountReason = QStringLiteral("收款账号请输入数字");
const QString kAmountReason = QStringLiteral("金额格式不正确");

// What a refusal naming a character says after the field's reason.
QString Naming(const QString& reason, const QString& character)
{
    return reason + QStringLiteral("，粘贴的内容含有") + character;
}

// Numbers and names pasted as people copy them (a spreadsheet cell with its
// Tab, a card number printed in groups, an amount with thousands separators,
// full-width digits of an input method) come in as meant; what the field
// still cannot take is refused naming the character in the way.
TEST(FilteredLineEdit, APasteIsTakenAsMeantOrRefusedNamingTheCharacter)
{
    // Every mode other than digits or identity number, the GBK-counted and free-text rows
    // included, gets the amount reason, but only refused rows ever show it.
    const QString idReason = QStringLiteral("身份证号中不能包含特殊字符");
    // Tabs, line ends and no-break and ideographic spaces are dropped, and full-width digits and x
    // become ASCII. Commas go only where they group three digits. A dash, a newline between
    // digits, a comma grouping two digits or a currency sign or unit is refused, naming that
    // character.
    const PasteCase cases[] = {
        // names
        {"a name with a spreadsheet cell's Tab", -1, 20, QStringLiteral("张三\t"), QStringLiteral("张三"), {}},
        {"a name in ideographic spaces", -1, 20, QStringLiteral("\u3000张三\u3000"), QStringLiteral("张三"), {}},
        {"a name in no-break spaces", CAmountEdit::FreeTextMode, 20, QStringLiteral("\u00A0张三\u00A0\r\n"),
         QStringLiteral("张三"), {}},
        {"a name keeps its blank inside", -1, 20, QStringLiteral("Li Lei"), QStringLiteral("Li Lei"), {}},
        // accounts
        {"an account in groups", CAmountEdit::DigitsMode, 19, QStringLiteral("6222 0212 3456 7890"),
         QStringLiteral("6222021234567890"), {}},
        {"an account in mixed blanks", CAmountEdit::DigitsMode, 19,
         QStringLiteral("6222\u00A00212\u30003456\t7890\r\n"), QStringLiteral("6222021234567890"), {}},
        {"an account in full-width digits", CAmountEdit::DigitsMode, 19,
         QStringLiteral("６２２２０２１２３４５６７８９０"), QStringLiteral("6222021234567890"), {}},
        {"an account with dashes", CAmountEdit::DigitsMode, 19, QStringLiteral("6222-0212"), QString(),
         Naming(kAccountReason, QStringLiteral("“-”(U+002D)"))},
        {"two cells of a column", CAmountEdit::DigitsMode, 19, QStringLiteral("6222\n0212"), QString(),
         Naming(kAccountReason, QStringLiteral("控制字符(U+000A)"))},
        // mobiles
        {"a mobile in groups", CAmountEdit::DigitsMode, 11, QStringLiteral("138 0013 8000"),
         QStringLiteral("13800138000"), {}},
        {"a mobile one digit too long", CAmountEdit::DigitsMode, 11, QStringLiteral("138 0013 80001"), QString(),
         QStringLiteral("复制的内容字数超过此编辑框最大字数长度11个字符或者5个汉字")},
        // identity numbers
        {"an identity number in groups", CAmountEdit::IdNumberMode, 18, QStringLiteral("110105 19491231 002X"),
         QStringLiteral("11010519491231002X"), {}},
        {"an identity number with a full-width x", CAmountEdit::IdNumberMode, 18,
         QStringLiteral("110105 19491231 002ｘ"), QStringLiteral("11010519491231002x"), {}},
        {"an identity number with a letter inside", CAmountEdit::IdNumberMode, 18,
         QStringLiteral("11010519491231O02X"), QString(), Naming(idReason, QStringLiteral("“O”(U+004F)"))},
        // amounts
        {"an amount with a thousands separator", CAmountEdit::AmountMode, 16, QStringLiteral("1,500.00"),
         QStringLiteral("1500.00"), {}},
        {"an amount with two separators", CAmountEdit::AmountMode, 16, QStringLiteral("12,345,678.90\t"),
         QStringLiteral("12345678.90"), {}},
        {"a comma that groups nothing", CAmountEdit::AmountMode, 16, QStringLiteral("1,50"), QString(),
         Naming(kAmountReason, QStringLiteral("“,”(U+002C)"))},
        {"an amount in full-width digits", CAmountEdit::AmountMode, 16, QStringLiteral("１５００"),
         QStringLiteral("1500"), {}},
        {"an amount after the yuan sign", CAmountEdit::AmountMode, 16, QStringLiteral("￥1500"), QString(),
         Naming(kAmountReason, QStringLiteral("“￥”(U+FFE5)"))},
        {"an amount before 元", CAmountEdit::AmountMode, 16, QStringLiteral("1500元"), QString(),
         Naming(kAmountReason, QStringLiteral("“元”(U+5143)"))},
    };
    qf::ScopedScriptedPrompt prompt;
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<qf::FilteredLineEdit> edit;
        // Here the limit is always set, unlike AmountEditIn, which skips one that is not positive.
        if (c.mode < 0) {
            edit = std::make_unique<CMyEdit>();
            edit->setMaxLength(c.limit);
        } else {
            edit = AmountEditIn(c.mode, c.limit);
        }
        edit->SetRefusal(c.mode == CAmountEdit::DigitsMode     ? kAccountReason
                         : c.mode == CAmountEdit::IdNumberMode ? idReason
                                                               : kAmountReason);
        ShowFocused(edit.get());
        // Clearing the prompt each round keeps messages() to this paste's refusal alone.
        prompt->clear();
        QApplication::clipboard()->setText(c.pasted);
        QTest::keySequence(edit.get(), QKeySequence::Paste);
        // The limit is checked after cleaning. "138 0013 8000" is 13 characters as pasted but 11
        // digits, so it is taken, while 12 digits get the length message.
        if (!c.taken.isNull()) {
            EXPECT_EQ(edit->text(), c.taken);
            EXPECT_EQ(prompt->messages(), QStringList());
        } else {
            // A refused paste leaves the field empty and raises exactly one message.
            EXPECT_EQ(edit->text(), QString());
            EXPECT_EQ(prompt->messages(), QStringList{c.refusal});
        }
    }
}

} // namespace
