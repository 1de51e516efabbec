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
    // inserted at the caret, replacing the selection. A paste that would make
    // the text longer than the limit is refused with PasteTooLongMessage and
    // changes nothing: a cut text would reach the form unnoticed.
    virtual void Paste(QClipboard::Mode mode = QClipboard::Clipboard);

    // The edit of a field of digits: only ASCII digits are typed or pasted
    // (with idNumberChars 'x' and 'X' too); a paste holding anything else
    // is refused whole with `refusal`, as a typed character is.
    void SetDigitsOnly(bool idNumberChars, const QString& refusal);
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
    // take (TakesText): tells so where the edit has a message, and gives true.
    bool RefusePastedText(const QString& text);
    // Whether the edit takes `text` whole, as a paste would leave it: by
    // default what SetDigitsOnly says.
    virtual bool TakesText(const QString& text) const;
    // Whether a paste comes in without the blanks and line ends around it:
    // a number's field (digits, an amount, an identity number), where a
    // spreadsheet's cell or a copied line brings its line end along and no
    // blank belongs. A text's field takes a paste as it is.
    virtual bool TrimsPaste() const { return m_chars != Chars::Any; }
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
