#include "framework/CAmountEdit.h"

#include "framework/FieldTable.h"
#include "framework/FormFields.h"
#include "framework/Money.h"
#include "framework/TextChecks.h"
#include "framework/TypedCharacters.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

constexpr int kAmountIntegerDigits = 13;
constexpr int kAmountDecimals = 2;
constexpr int kDisplayWidthLimit = 20;
constexpr int kIdNumberLength = 18;
// How far the text area moves down when the field gets the focus.
constexpr int kTextDrop = 4;

bool isDigit(const QString& ch)
{
    return ch.size() == 1 && qf::IsAsciiDigit(ch.at(0));
}

bool isChar(const QString& ch, char16_t c)
{
    return ch.size() == 1 && ch.at(0).unicode() == c;
}

} // namespace

CAmountEdit::CAmountEdit(QWidget* parent) : qf::FilteredLineEdit(parent)
{
}

CAmountEdit* CAmountEdit::ForColumn(const qf::FieldColumn& column, QWidget* parent)
{
    using Kind = qf::FormFields::Kind;
    auto* edit = new CAmountEdit(parent);
    edit->setObjectName(QString::number(column.control));
    edit->SetInputMode(column.formKind == Kind::Amount   ? AmountMode
                       : column.formKind == Kind::Digits ? DigitsMode
                                                         : FreeTextMode);
    qf::LimitTyping(edit, column);
    return edit;
}

QString CAmountEdit::TidyAmountText(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Exact: "2.999" is neither cut nor rounded, it stays for the page's
    // amount check to refuse.
    const std::optional<qf::Money> amount = qf::Money::parse(text);
    return amount ? amount->toString() : text;
}

int CAmountEdit::DisplayWidth(const QString& text)
{
    int width = 0;
    for (const QChar c : text)
        width += (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FBF) ? 2 : 1;
    return width;
}

bool CAmountEdit::AcceptChar(const QString& ch)
{
    if (isChar(ch, qf::kCharCopy) || isChar(ch, qf::kCharBackspace) || isChar(ch, qf::kCharPaste))
        return true;
    if (isDigit(ch) || isChar(ch, u'.'))
        GiveWayToInput();
    // A typed character replaces the selection: a field entered by Tab,
    // its text selected, takes what is typed in its place.
    const qsizetype length = text().size() - selectedText().size();
    switch (m_nInputMode) {
    case DigitsMode:
        return isDigit(ch);
    case AmountMode:
        return acceptAmountChar(ch);
    case DisplayWidthMode:
        return !isChar(ch, u'|') && length < kDisplayWidthLimit;
    case IdNumberMode:
        if (length >= kIdNumberLength)
            return false;
        if (isDigit(ch))
            return true;
        return (isChar(ch, u'X') || isChar(ch, u'x')) && length == kIdNumberLength - 1;
    case FreeTextMode:
        return true;
    default:
        return false;
    }
}

bool CAmountEdit::TakesText(const QString& text) const
{
    if (!qf::FilteredLineEdit::TakesText(text))
        return false;
    const auto digits = [](QStringView part) { return qf::IsAllDigits(part); };
    switch (m_nInputMode) {
    case DigitsMode:
        return digits(text);
    case AmountMode: {
        const qsizetype point = text.indexOf(u'.');
        const QStringView whole = point < 0 ? QStringView(text) : QStringView(text).left(point);
        const QStringView decimals = point < 0 ? QStringView() : QStringView(text).mid(point + 1);
        return digits(whole) && digits(decimals) && whole.size() <= kAmountIntegerDigits
            && decimals.size() <= kAmountDecimals;
    }
    case DisplayWidthMode:
        return !text.contains(u'|') && DisplayWidth(text) <= kDisplayWidthLimit;
    case IdNumberMode:
        return text.size() <= kIdNumberLength && digits(QStringView(text).left(kIdNumberLength - 1))
            && (text.size() < kIdNumberLength || digits(QStringView(text).right(1)) || text.endsWith(u'X')
                || text.endsWith(u'x'));
    case FreeTextMode:
        return true;
    default:
        return false;
    }
}

char32_t CAmountEdit::CharacterInTheWay(const QString& text) const
{
    if (const char32_t c = qf::FilteredLineEdit::CharacterInTheWay(text))
        return c;
    for (const char32_t c : text.toUcs4()) {
        const bool digit = c >= U'0' && c <= U'9';
        switch (m_nInputMode) {
        case DigitsMode:
            if (!digit)
                return c;
            break;
        case AmountMode:
            if (!digit && c != U'.')
                return c;
            break;
        case IdNumberMode:
            if (!digit && c != U'x' && c != U'X')
                return c;
            break;
        case DisplayWidthMode:
            if (c == U'|')
                return c;
            break;
        default:
            return 0;
        }
    }
    return 0;
}

QString CAmountEdit::PastedText(const QString& text, bool atStart, bool atEnd) const
{
    if (m_nInputMode == DigitsMode || m_nInputMode == IdNumberMode)
        return NumberAsPasted(text);
    if (m_nInputMode != AmountMode)
        return qf::FilteredLineEdit::PastedText(text, atStart, atEnd);
    const QString amount = HalfWidthForms(TrimmedAround(text, true, true));
    // Only commas that group the whole part in threes after a leading group
    // of a number are separators: "1,50" and "0,500" may mean 1.50 and 0.50
    // (a decimal comma) and are refused, naming the comma.
    static const QRegularExpression grouped(QStringLiteral("^[1-9][0-9]{0,2}(,[0-9]{3})+$"));
    const qsizetype point = amount.indexOf(u'.');
    QString whole = point < 0 ? amount : amount.left(point);
    if (!grouped.match(whole).hasMatch())
        return amount;
    whole.remove(u',');
    return point < 0 ? whole : whole + amount.mid(point);
}

void CAmountEdit::GiveWayToInput()
{
    if (m_nInputMode == AmountMode && !hasSelectedText() && text() == QLatin1String("0.00"))
        selectAll();
}

void CAmountEdit::Paste(QClipboard::Mode mode)
{
    GiveWayToInput();
    qf::FilteredLineEdit::Paste(mode);
}

bool CAmountEdit::acceptAmountChar(const QString& ch)
{
    // The text as it stands once the selection has made way for the character.
    QString current = text();
    int caret = cursorPosition();
    if (hasSelectedText()) {
        caret = selectionStart();
        current.remove(caret, selectedText().size());
    }
    const qsizetype length = current.size();
    const qsizetype point = current.indexOf(u'.');
    if (point < 0 && length >= kAmountIntegerDigits) {
        // The integer part is full: whatever was typed, the point follows,
        // where the field's limit leaves room for it.
        if (length < maxLength()) {
            setText(current + u'.');
            setCursorPosition(int(text().size()));
        }
        return false;
    }
    const qsizetype decimals = point < 0 ? 0 : length - point - 1;
    if (point >= kAmountIntegerDigits && isDigit(ch))
        return caret > point && caret < point + 1 + kAmountDecimals && decimals < kAmountDecimals;
    if (!isDigit(ch) && !isChar(ch, u'.'))
        return false;
    if (isChar(ch, u'.'))
        return point < 0;
    if (point >= 0 && decimals >= kAmountDecimals && caret > point)
        return false;
    return true;
}

void CAmountEdit::AfterChar()
{
    if (m_nInputMode != DisplayWidthMode)
        return;
    // Cut the text after the character that fills the 20 units exactly.
    const QString current = text();
    int width = 0;
    for (qsizetype i = 0; i < current.size(); ++i) {
        width += DisplayWidth(QString(current.at(i)));
        if (width == kDisplayWidthLimit) {
            setText(current.left(i + 1));
            return;
        }
    }
}

void CAmountEdit::focusInEvent(QFocusEvent* event)
{
    // The whole text area moves down, its height kept: the text is centred
    // in it, so it sits that much lower.
    m_bDropped = true;
    DropText();
    qf::FilteredLineEdit::focusInEvent(event);
}

void CAmountEdit::resizeEvent(QResizeEvent* event)
{
    qf::FilteredLineEdit::resizeEvent(event);
    if (m_bDropped)
        DropText();
}

void CAmountEdit::DropText()
{
    // A field no taller than its text leaves no room below it: the text
    // drops only as far as it stays clear of the lower border.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int spare = (contents.height() - fontMetrics().height()) / 2 - 1;
    const int drop = std::clamp(spare, 0, kTextDrop);
    if (textMargins() != QMargins(0, drop, 0, -drop))
        setTextMargins(0, drop, 0, -drop);
}

void CAmountEdit::focusOutEvent(QFocusEvent* event)
{
    qf::FilteredLineEdit::focusOutEvent(event);
    if (m_nInputMode != AmountMode)
        return;
    const QString tidied = TidyAmountText(text());
    if (tidied != text())
        setText(tidied);
}
