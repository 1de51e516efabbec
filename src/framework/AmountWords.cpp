#include "framework/AmountWords.h"

#include <array>

namespace qf {
namespace {

constexpr int kPositions = 19;      // 分 up to 10^16
constexpr int kMaxIntegerDigits = 17;

const char16_t* const kDigitWords[10] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};
const char16_t* const kUnitWords[kPositions] = {u"分", u"角", u"元", u"拾", u"佰", u"仟", u"万", u"拾", u"佰", u"仟",
                                                u"亿", u"拾", u"佰", u"仟", u"万", u"拾", u"佰", u"仟", u"亿"};

bool allDigits(QStringView text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString ChineseCapitalOf(const QString& amountText)
{
    QString text = amountText;
    AmountToChineseCapital(text);
    return text;
}

QString LongestChineseCapital()
{
    // Every zero drops a digit and its unit for at most one 零.
    return ChineseCapitalOf(QStringLiteral("9999999999999.99"));
}

void AmountToChineseCapital(QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QStringView integerPart = text;
    QString decimals = QStringLiteral("00");
    if (point >= 0) {
        integerPart = QStringView(text).left(point);
        decimals = text.mid(point + 1);
        if (decimals.size() > 2)
            return;
        // "5" is fifty fen; an empty decimal part is none.
        while (decimals.size() < 2)
            decimals += QLatin1Char('0');
    }
    if (!allDigits(integerPart) || !allDigits(decimals)) {
        text.clear();
        return;
    }
    while (integerPart.startsWith(QLatin1Char('0')))
        integerPart = integerPart.mid(1);
    if (integerPart.size() > kMaxIntegerDigits)
        return;

    // digit[p] is the digit at position p; position 2 is the units digit.
    // One spare slot above the top so "the next higher digit" always exists.
    std::array<int, kPositions + 1> digit{};
    digit[1] = decimals.at(0).unicode() - '0';
    digit[0] = decimals.at(1).unicode() - '0';
    for (qsizetype i = 0; i < integerPart.size(); ++i)
        digit[2 + i] = integerPart.at(integerPart.size() - 1 - i).unicode() - '0';

    QString result;
    QString section;
    auto appendDigit = [&](int position) {
        // A gap of zeros before a digit reads as one 零.
        if ((!result.isEmpty() || !section.isEmpty()) && digit[position + 1] == 0)
            section += kDigitWords[0];
        section += kDigitWords[digit[position]];
        section += kUnitWords[position];
    };

    for (int p = 18; p >= 10; --p) {
        if (digit[p] != 0)
            appendDigit(p);
        else if (!section.isEmpty() && (p == 14 || p == 10))
            section += kUnitWords[p];
    }
    result += section;
    section.clear();

    for (int p = 9; p >= 2; --p) {
        if (digit[p] != 0)
            appendDigit(p);
        else if (p == 6 && !section.isEmpty())
            section += kUnitWords[p];
        else if (p == 2 && (!result.isEmpty() || !section.isEmpty()))
            section += kUnitWords[p];
    }
    result += section;

    // No 零 before or between 角 and 分.
    for (int p = 1; p >= 0; --p) {
        if (digit[p] != 0) {
            result += kDigitWords[digit[p]];
            result += kUnitWords[p];
        }
    }

    if (result.startsWith(u"壹拾"))
        result.remove(0, 1);
    if (!result.isEmpty())
        result += u'整';
    text = result;
}

} // namespace qf
