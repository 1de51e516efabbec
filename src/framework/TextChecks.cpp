#include "framework/TextChecks.h"

#include "platform/AnsiCodec.h"

#include <algorithm>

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

QString TrimBlanks(const QString& text)
{
    if (text.isEmpty() || (!IsBlank(text.front()) && !IsBlank(text.back())))
        return text;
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
    return std::all_of(text.begin(), text.end(), IsAsciiDigit);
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
