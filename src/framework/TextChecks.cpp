#include "framework/TextChecks.h"

#include "platform/AnsiCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qf {
namespace {

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Every GBK byte of the text satisfies the test. In GBK every character
// outside ASCII starts with a byte of 0x81 or more, and none of the classes
// holds such a byte, so the first one decides and its trail byte (which may
// look like 'x' or '|') is never examined. ASCII text is its own GBK form.
template <typename ByteTest>
bool everyAnsiByte(const QString& text, ByteTest test)
{
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        if (!test(static_cast<char>(c.unicode())))
            return false;
    }
    if (ascii)
        return true;
    const QByteArray bytes = AnsiCodec::encode(text);
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80 || !test(b))
            return false;
    return true;
}

int atLeastOne(int count)
{
    return count == 0 ? 1 : count;
}

} // namespace

QString TrimSpaces(const QString& text)
{
    // ' ' is never part of a double-byte GBK character, so trimming the
    // characters is trimming the bytes.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

QString TrimBlanksAround(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text.at(begin)))
        ++begin;
    while (end > begin && IsBlank(text.at(end - 1)))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

bool HoldsBlank(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return IsBlank(c); });
}

QString CharacterName(char32_t c)
{
    const QString code = QStringLiteral("(U+%1)").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    switch (c) {
    case U'\t':
        return QStringLiteral("制表符(Tab)");
    case U' ':
        return QStringLiteral("空格");
    case 0x00A0:
        return QStringLiteral("不间断空格") + code;
    case 0x3000:
        return QStringLiteral("全角空格") + code;
    default:
        break;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return QStringLiteral("控制字符") + code;
    if (c < 0x10000 && QChar(char16_t(c)).category() == QChar::Separator_Space)
        return QStringLiteral("空格") + code;
    return QStringLiteral("“") + QString::fromUcs4(&c, 1) + QStringLiteral("”") + code;
}

char32_t FirstUnwritableCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView one = text.sliced(i, width);
        const char32_t c = width == 2 ? QChar::surrogateToUcs4(one.at(0), one.at(1)) : one.at(0).unicode();
        if (AnsiCodec::encodedLength(one) < 0)
            return c;
        i += width;
    }
    return 0;
}

QString UnwritableCharacterText(char32_t c)
{
    return QStringLiteral("含有无法保存的字符") + CharacterName(c);
}

QString UnwritableCharacterText(QStringView text)
{
    const char32_t c = FirstUnwritableCharacter(text);
    return c ? UnwritableCharacterText(c) : QStringLiteral("含有无法保存的字符");
}

int CountPipeSeparators(const QString& text)
{
    return atLeastOne(static_cast<int>(text.count(QLatin1Char('|'))));
}

int CountPipeSeparators(const QByteArray& ansiBytes)
{
    int count = 0;
    for (qsizetype i = 0; i < ansiBytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(ansiBytes.at(i));
        if (b >= 0x81 && b <= 0xFE)
            ++i; // skip the trail byte of a double-byte character
        else if (b == '|')
            ++count;
    }
    return atLeastOne(count);
}

int CountTildePipeSeparators(const QString& text)
{
    return atLeastOne(static_cast<int>(text.count(QStringLiteral("~|~"))));
}

QString RemoveLineFeeds(const QString& text)
{
    QString result = text;
    result.remove(QLatin1Char('\n'));
    return result;
}

QString DateTextOfDay(const QDate& day)
{
    return QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day());
}

QDate DayOfDateText(const QString& text)
{
    if (text.size() != 8 || !IsAllDigits(text))
        return QDate();
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.right(2).toInt());
}

bool IsAllDigits(QStringView text)
{
    // Four characters a step, as every digit field of every record read is
    // asked: a lane holds a digit when its value less '0' (by XOR, as '0' to
    // '9' differ from 0x30 only in the low bits) is at most 9; adding
    // 0x7FF6 to the lane's low 15 bits carries into its top bit otherwise,
    // and never into the next lane.
    const char16_t* p = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        std::uint64_t lanes;
        std::memcpy(&lanes, p + i, sizeof lanes);
        const std::uint64_t t = lanes ^ 0x0030003000300030ULL;
        if ((((t & 0x7FFF7FFF7FFF7FFFULL) + 0x7FF67FF67FF67FF6ULL) | t) & 0x8000800080008000ULL)
            return false;
    }
    for (; i < size; ++i) {
        if (!IsAsciiDigit(p[i]))
            return false;
    }
    return true;
}

bool IsIdNumberChars(const QString& text)
{
    return everyAnsiByte(text, [](char c) { return isAsciiDigit(c) || c == 'x' || c == 'X'; });
}

bool IsAmountChars(const QString& text)
{
    return everyAnsiByte(text, [](char c) { return isAsciiDigit(c) || c == '.'; });
}

QString NormalizeAmountText(const QString& text)
{
    // Only the shape of an amount matters here: digits with at most one
    // point. How many decimals it may have is the amount check's business,
    // and dropping leading zeros never touches them.
    const bool amountShape = IsAmountChars(text) && text.count(QLatin1Char('.')) <= 1 &&
                             text.size() > text.count(QLatin1Char('.'));
    if (!amountShape)
        return text;
    qsizetype zeros = 0;
    while (zeros < text.size() && text.at(zeros) == QLatin1Char('0'))
        ++zeros;
    if (zeros == text.size())
        return QStringLiteral("0.00");
    QString rest = text.mid(zeros);
    if (rest.startsWith(QLatin1Char('.')))
        rest.prepend(QLatin1Char('0'));
    return rest;
}

QString Utf8ToText(const QByteArray& utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray TextToUtf8WithBom(const QString& text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace qf
