#pragma once

#include "framework/FilteredLineEdit.h"

// An edit whose typed characters are filtered by its input mode. The owning
// page sets the mode before the control is used; text the page sets itself
// (an import, a chosen record) is not filtered. A paste is taken whole only
// where its mode would take the text it leaves (see TakesText), else not at
// all. Once it has had the focus, its text sits 4 pixels lower, so it looks
// centred in the tall fields of the pages.
//
// m_nInputMode:
//   0  digits only, up to the field's limit (setMaxLength: a page's field
//      table gives it, so no mode carries a length of its own)
//   1  amount: digits and one '.', at most 13 integer digits and 2 decimals;
//      tidied to two decimals when the focus leaves
//   2  text of at most 20 display units (a CJK ideograph counts 2), no '|'
//   5  identity number: up to 17 digits, then a digit, 'X' or 'x'
//   6  anything
//   any other value refuses every character
// Ctrl+C, Backspace and Ctrl+V pass in every mode, as do the platform's
// standard keys (select all, cut, undo, redo). An amount showing the preset
// 0.00 takes what is typed or pasted in its place.
namespace qf {
struct FieldColumn;
}

class CAmountEdit : public qf::FilteredLineEdit {
    Q_OBJECT
public:
    enum InputMode {
        DigitsMode = 0,
        AmountMode = 1,
        DisplayWidthMode = 2,
        IdNumberMode = 5,
        FreeTextMode = 6,
    };

    explicit CAmountEdit(QWidget* parent = nullptr);

    void SetInputMode(int mode) { m_nInputMode = mode; }

    // In the amount mode, a preset 0.00 gives way to the paste.
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard) override;

    // The edit of a field of a page's field table: named by the column's
    // control id, taking what its kind takes (an amount, digits, or any
    // text) up to the column's limit.
    static CAmountEdit* ForColumn(const qf::FieldColumn& column, QWidget* parent);

    int m_nInputMode = AmountMode;

    // The amount text as the field shows it after the focus left it: an
    // exact amount with two decimals ("7" -> "7.00", ".5" -> "0.50"); a text
    // that is not an amount, or empty, stays as it is, for the page's own
    // check to refuse.
    static QString TidyAmountText(const QString& text);

    // Display units of a text: 2 for each character from U+4E00 to U+9FBF,
    // 1 for every other.
    static int DisplayWidth(const QString& text);

protected:
    bool AcceptChar(const QString& ch) override;
    // What its mode lets a clerk type, whole: a paste leaving anything else is refused.
    bool TakesText(const QString& text) const override;
    char32_t CharacterInTheWay(const QString& text) const override;
    // Digits and identity numbers as a number's field takes them; an amount
    // without blanks and line ends around it, full-width forms as ASCII, its
    // thousands separators dropped where they group the whole part of a
    // number ("1,500.00"; never "0,500").
    QString PastedText(const QString& text, bool atStart, bool atEnd) const override;
    void AfterChar() override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DropText();
    bool m_bDropped = false;
    bool acceptAmountChar(const QString& ch);
    // An amount showing the preset zero (a form just cleared), with nothing
    // selected: what comes in replaces it.
    void GiveWayToInput();
};
