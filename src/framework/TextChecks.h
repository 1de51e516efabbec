#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace qf {

// Small checks and clean-ups of field texts. The character checks look at
// the text as the bank's files carry it (GBK bytes), so a Chinese character
// is never a digit, a point, an 'x' or a blank. They look at the whole text,
// however long.

// The text without leading and trailing ' ' (tabs and full-width blanks
// stay, as do blanks inside). A text of blanks only becomes empty.
QString TrimSpaces(const QString& text);

// The one notion of a blank in a value: every Unicode space separator (the
// ASCII blank, the no-break space of Word and chat programs, the ideographic
// space U+3000 of Chinese input methods, ...) and the Tab a spreadsheet cell
// carries. Typing, paste and import trim them around a value alike, and a
// rule that refuses blanks inside refuses every one of them.
// Inline, and spelled out (Unicode's space separators: U+0020, U+00A0,
// U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000), because every field of
// every imported record is trimmed through it.
inline bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || u == u'\t';
    return u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x202F || u == 0x205F
        || u == 0x3000;
}
// The text without blanks (IsBlank) around it; a text of blanks only
// becomes empty. Inline: every field of every record read meets it, and
// almost none has a blank around it: TrimBlanksAround does the work then.
QString TrimBlanksAround(const QString& text);
inline QString TrimBlanks(const QString& text)
{
    if (text.isEmpty() || (!IsBlank(text.front()) && !IsBlank(text.back())))
        return text;
    return TrimBlanksAround(text);
}
// True when the text holds a blank (IsBlank) anywhere.
bool HoldsBlank(QStringView text);

// A character as the clerk is told of it: a blank or a control character by
// its name and code ("不间断空格(U+00A0)"), any other by its form and code
// ("“䶮”(U+4DAE)").
QString CharacterName(char32_t c);
// The first character of the text that GBK cannot write (the bank's files
// are GBK), or 0 when there is none.
char32_t FirstUnwritableCharacter(QStringView text);
// "含有无法保存的字符" naming that character: "含有无法保存的字符“䶮”(U+4DAE)".
QString UnwritableCharacterText(char32_t c);
// The same for the first such character of a text (the bare words when the
// text holds none).
QString UnwritableCharacterText(QStringView text);

// The number of '|' separators, but 1 when there is none: a line without a
// separator counts like a line with one.
int CountPipeSeparators(const QString& text);
// The same over GBK bytes; a trail byte of a double-byte character that
// happens to be 0x7C is not a separator.
int CountPipeSeparators(const QByteArray& ansiBytes);

// The number of "~|~" separators, 1 when there is none.
int CountTildePipeSeparators(const QString& text);

// The text with every line feed removed (carriage returns stay).
QString RemoveLineFeeds(const QString& text);

// The one digits predicate of the program (field kinds, edits, imports,
// tables): an ASCII digit '0' to '9'. A full-width digit is no digit.
// Inline: every character of every imported field meets it.
inline bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
// True when every character is an ASCII digit; true for an empty text.
bool IsAllDigits(QStringView text);
// A day as records and files hold it: "%04d%02d%02d".
QString DateTextOfDay(const QDate& day);
// The day of such a text; invalid unless it is eight digits of a real day.
QDate DayOfDateText(const QString& text);
// True when every character is '0' to '9', 'x' or 'X'; true for an empty text.
bool IsIdNumberChars(const QString& text);
// True when every character is '0' to '9' or '.'; true for an empty text.
// Only the character class: "1.2.3" passes (see Money::isAmountText).
bool IsAmountChars(const QString& text);

// Tidies an amount text: leading '0's dropped, "0.00" when nothing is left,
// a "0" put back in front of a leading '.': "007.50" -> "7.50",
// "000" -> "0.00", ".5" and "0.5" -> "0.5", "100" stays, "00.125" ->
// "0.125". A text that is not an amount (anything but digits with at most
// one point) is returned unchanged, so that the caller's amount check still
// sees it as it was keyed.
QString NormalizeAmountText(const QString& text);

// UTF-8 bytes to text.
QString Utf8ToText(const QByteArray& utf8);
// The text as UTF-8 after the byte-order mark EF BB BF.
QByteArray TextToUtf8WithBom(const QString& text);

} // namespace qf
