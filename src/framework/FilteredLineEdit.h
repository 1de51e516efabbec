#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QStringList>

class QMenu;

namespace qf {

// A single-line edit whose typed characters pass a filter one by one, the
// way an edit control sees them as character messages: from key presses and
// from the input method's committed text alike. Editing keys (arrows, Home,
// End, Delete) never reach the filter. Text dropped onto the edit is refused,
// as it would bypass the filter; text set by the program is never filtered.
// The platform's standard keys (select all, cut, copy, paste, undo, redo)
// work in every input mode: they are no characters.
//
// The length limit (setMaxLength) is this edit's own, not QLineEdit's: that
// one also cuts text the program sets, and a chosen or imported value must
// reach the page whole so that the page's check can refuse it. The limit
// stops typing and refuses a paste, never cutting it.
class FilteredLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FilteredLineEdit(QWidget* parent = nullptr);

    // Hide QLineEdit's pair, whose limit would cut setText.
    void setMaxLength(int limit);
    int maxLength() const { return m_limit; }

    // Pastes the clipboard's text the way this edit pastes; by default it is
    // inserted at the caret, replacing the selection, as PastedText makes it.
    // A paste that would make the text longer than the limit is refused with
    // PasteTooLongMessage and changes nothing: a cut text would reach the
    // form unnoticed.
    virtual void Paste(QClipboard::Mode mode = QClipboard::Clipboard);

    // The edit of a field of digits: only ASCII digits are typed or pasted
    // (with idNumberChars 'x' and 'X' too); a paste holding anything else
    // is refused whole with `refusal`, as a typed character is.
    void SetDigitsOnly(bool idNumberChars, const QString& refusal);
    // The edit of a code kept as text (a customer's or an identity number
    // that may hold letters): a paste takes full-width digits and letters as
    // their ASCII forms, its length counted after. Typed, they stay what
    // they are.
    void SetHalfWidthPaste(bool halfWidth) { m_halfWidthPaste = halfWidth; }
    // What a paste the edit does not take is refused with: the page's own
    // message for the field (its digits or amount-format message).
    void SetRefusal(const QString& refusal) { m_refusal = refusal; }
    const QString& Refusal() const { return m_refusal; }

    // "复制的内容字数超过此编辑框最大字数长度%d个字符或者%d个汉字" for the limit.
    static QString PasteTooLongMessage(int limit);

    // The edit's context menu, its paste entry ("edit-paste") going through
    // Paste.
    QMenu* CreateContextMenu();

protected:
    // True when the character (one code point, or a control character such
    // as 3 for Ctrl+C) may go to the standard edit. A filter may change the
    // text itself and refuse the character.
    virtual bool AcceptChar(const QString& ch) = 0;
    // After an accepted character has gone in.
    virtual void AfterChar() {}
    // A paste that would leave the text `length` long (counted as the
    // limit counts) over the limit: tells so and gives true.
    bool RefusePaste(qsizetype length);
    // A paste that would leave `text` in the edit, which the edit does not
    // take (TakesText): tells so with the field's reason, naming the first
    // character the field cannot take where one stands in the way, and
    // gives true.
    bool RefusePastedText(const QString& text);
    // Whether the edit takes `text` whole, as a paste would leave it: by
    // default what SetDigitsOnly says.
    virtual bool TakesText(const QString& text) const;
    // The first character of `text` that no text of the field may hold (a
    // letter among digits, a currency sign in an amount); 0 when none does.
    virtual char32_t CharacterInTheWay(const QString& text) const;
    // What a paste of the clipboard's `text` brings in, at the edge of the
    // value (`atStart`, `atEnd`: nothing but blanks stands before, after it).
    // A number's field (digits, an identity number) takes it as people copy
    // numbers: without blanks around or inside (groups of a card number),
    // nor line ends around, full-width digits read as digits. A text's field
    // loses the line ends around it and the blanks where it makes an edge of
    // the value: a spreadsheet cell's Tab is no part of a name. A code's
    // field (SetHalfWidthPaste) takes full-width forms as ASCII too.
    virtual QString PastedText(const QString& text, bool atStart, bool atEnd) const;
    // A number's paste as PastedText tells: without blanks and line ends,
    // full-width forms as their ASCII characters.
    static QString NumberAsPasted(const QString& text);
    // Full-width forms of ASCII characters (U+FF01 to U+FF5E: "１５００",
    // "ｘ") as those characters.
    static QString HalfWidthForms(const QString& text);
    // The text without line ends around it, nor blanks before it (atStart)
    // or after it (atEnd).
    static QString TrimmedAround(const QString& text, bool atStart, bool atEnd);
    // A key press the edit handles before the filter; true when consumed.
    virtual bool PreTranslateKey(QKeyEvent* event);

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void typeCharacters(const QStringList& chars);
    // True when a typed character still fits in the limit, the selection
    // being replaced by it.
    bool fitsLimit(const QString& ch) const;
    // A typed character the field's kind takes (a control character always).
    bool kindTakes(const QString& ch) const;

    int m_limit = 32767;
    enum class Chars { Any, Digits, IdNumber };
    Chars m_chars = Chars::Any;
    QString m_refusal;
    bool m_halfWidthPaste = false;
};

// A plain edit whose limit governs typing only: a chosen or imported text
// reaches the form whole, so 修改 + 确定 writes back what the row held.
class PlainLineEdit final : public FilteredLineEdit {
public:
    using FilteredLineEdit::FilteredLineEdit;

protected:
    bool AcceptChar(const QString&) override { return true; }
};

} // namespace qf
