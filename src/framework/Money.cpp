#include "framework/Money.h"

namespace qf {
namespace {

// 16 integer digits keep every amount and any sum of a realistic list far
// inside qint64 (about 9.2e16 yuan).
constexpr int kMaxIntegerDigits = 16;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool Money::isAmountText(QStringView text)
{
    return formOf(text) == Form::Plain;
}

std::optional<Money> Money::parse(QStringView text)
{
    if (!isAmountText(text))
        return std::nullopt;
    qint64 yuan = 0;
    qint64 fraction = 0;
    int integerDigits = 0;
    int decimals = -1;
    for (QChar c : text) {
        if (c == QLatin1Char('.')) {
            decimals = 0;
            continue;
        }
        const int digit = c.unicode() - '0';
        if (decimals < 0) {
            if (integerDigits > 0 || digit != 0)
                ++integerDigits; // leading zeros do not count
            if (integerDigits > kMaxIntegerDigits)
                return std::nullopt;
            yuan = yuan * 10 + digit;
        } else {
            fraction = fraction * 10 + digit;
            ++decimals;
        }
    }
    if (decimals == 1)
        fraction *= 10; // ".5" is fifty fen
    return Money(yuan * 100 + fraction);
}

Money Money::parse(QStringView text, bool* ok)
{
    const std::optional<Money> money = parse(text);
    if (ok)
        *ok = money.has_value();
    return money.value_or(Money());
}

QString Money::toString() const
{
    // Work on the magnitude as unsigned so that the smallest qint64 prints too.
    const bool negative = m_fen < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(m_fen) : static_cast<quint64>(m_fen);
    const quint64 cents = magnitude % 100;
    QString text = QString::number(magnitude / 100);
    text += QLatin1Char('.');
    text += QLatin1Char(static_cast<char>('0' + cents / 10));
    text += QLatin1Char(static_cast<char>('0' + cents % 10));
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

std::optional<Money> Money::checkedAdd(Money a, Money b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a.m_fen, b.m_fen, &sum))
        return std::nullopt;
    return Money(sum);
}

bool Money::hasMoreThanTwoDecimals(QStringView text)
{
    return formOf(text) == Form::MoreDecimals;
}

Money::Form Money::formOf(QStringView text)
{
    // The common form first, in one short scan: ASCII digits, then perhaps
    // a '.' and at most two digits, at least one digit in all.
    const char16_t* p = text.utf16();
    const qsizetype size = text.size();
    const auto digitAt = [p](qsizetype i) { return char16_t(p[i] - u'0') <= 9; };
    qsizetype i = 0;
    while (i < size && digitAt(i))
        ++i;
    if (i == size) {
        if (size > 0)
            return Form::Plain;
    } else if (p[i] == u'.') {
        qsizetype end = i + 1;
        while (end < size && digitAt(end))
            ++end;
        if (end == size && end - i - 1 <= 2 && size > 1)
            return Form::Plain;
    }
    return formOfAnyText(text);
}

Money::Form Money::formOfAnyText(QStringView text)
{
    // One pass: the digits, the point, the commas and where each stands.
    int digits = 0;
    qsizetype point = -1;
    int decimals = 0;
    bool commas = false;
    bool grouped = true; // every comma so far ends a group of three (or the leading one)
    qsizetype groupStart = 0;
    bool other = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            ++digits;
            if (point >= 0)
                ++decimals;
        } else if (c == u'.' && point < 0) {
            point = i;
            if (commas && i - groupStart != 3)
                grouped = false;
        } else if (c == u',' && point < 0) {
            // The leading group: one to three digits, not a lone 0; every
            // later group: three digits.
            const qsizetype length = i - groupStart;
            const bool leading = !commas;
            if (leading ? length < 1 || length > 3 || (length == 1 && text.at(0) == u'0') : length != 3)
                grouped = false;
            commas = true;
            groupStart = i + 1;
        } else {
            if (c.isDigit())
                ++digits; // a digit of another script still tells a number
            other = true;
        }
    }
    if (digits == 0)
        return Form::NoDigit;
    if (other)
        return Form::Other;
    if (commas) {
        if (point < 0 && text.size() - groupStart != 3)
            grouped = false;
        return grouped ? Form::Grouped : Form::Other;
    }
    return decimals > 2 ? Form::MoreDecimals : Form::Plain;
}

QString Money::ungrouped(QStringView text)
{
    QString plain = text.toString();
    if (formOf(text) == Form::Grouped)
        plain.remove(u',');
    return plain;
}

} // namespace qf
