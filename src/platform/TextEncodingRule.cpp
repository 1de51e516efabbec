#include "platform/TextEncoding.h"

#include "platform/AnsiCodec.h"

#include <QVarLengthArray>

#include <cstring>

namespace qf {
namespace {

// What one line says of the file's encoding.
enum class Weight {
    None,  // nothing: ASCII, or a UTF-8 reading no clerk's file holds
    Gbk,   // not well-formed UTF-8
    Utf8,  // Chinese that GBK bytes do not make
    Either, // plain Chinese text read either way
    Latin, // accented Latin letters, which GBK reads as Chinese
};

// The well-formed UTF-8 character at p (the Unicode standard's table: no
// overlong form, no surrogate, nothing past U+10FFFF): its length, or 0
// when there is none. `*cut` tells a character well-formed as far as the
// `left` bytes go, which end inside it.
int Utf8Character(const unsigned char* p, qsizetype left, char32_t* character, bool* cut)
{
    *cut = false;
    const unsigned char b = p[0];
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    char32_t value = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        value = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        value = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if (k >= left) {
            *cut = true;
            return 0;
        }
        const unsigned char c = p[k];
        if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
            return 0;
        value = value << 6 | (c & 0x3F);
    }
    *character = value;
    return length;
}

bool IsGb2312(quint16 gbk)
{
    const int lead = gbk >> 8, trail = gbk & 0xFF;
    return lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

bool IsAsciiLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A letter of Latin-1 or Latin Extended-A/B (É, ü, ñ, ő).
bool IsLatinLetter(char32_t c)
{
    return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}

constexpr char32_t kMiddleDot = 0xB7;

// The accented letter at k stands in a word of at least two ASCII letters
// (JOSÉ, Müller, Zoë): a GBK character whose second byte is a letter makes
// one ASCII letter beside a two-byte one, never two.
template <typename Characters>
bool InLatinWord(const Characters& characters, qsizetype k)
{
    const auto letter = [](char32_t c) { return IsAsciiLetter(c) || IsLatinLetter(c); };
    qsizetype from = k, to = k;
    while (from > 0 && letter(characters.at(from - 1)))
        --from;
    while (to + 1 < characters.size() && letter(characters.at(to + 1)))
        ++to;
    int ascii = 0;
    for (qsizetype i = from; i <= to; ++i)
        ascii += IsAsciiLetter(characters.at(i)) ? 1 : 0;
    return ascii >= 2;
}

// Every character beyond ASCII is in GB2312: the text of an ordinary
// Chinese file, whichever encoding wrote it.
bool PlainChinese(const QString& text)
{
    bool ok = true;
    const QByteArray gbk = AnsiCodec::encode(text, &ok);
    if (!ok)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(gbk.constData());
    for (qsizetype i = 0; i < gbk.size();) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= gbk.size() || !IsGb2312(quint16(p[i] << 8 | p[i + 1])))
            return false;
        i += 2;
    }
    return true;
}

bool GbkWrites(char32_t c)
{
    const char16_t unit = char16_t(c);
    return c <= 0xFFFF && AnsiCodec::encodedLength(QStringView(&unit, 1)) >= 0;
}

// The weight of a line holding a byte beyond ASCII. `last`: the bytes end
// inside the line, which may be cut off there.
Weight WeighLine(QByteArrayView line, bool last, bool wellFormedOnly)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const qsizetype size = line.size();
    QVarLengthArray<char32_t, 256> characters;
    for (qsizetype i = 0; i < size;) {
        if (p[i] < 0x80) {
            if (!wellFormedOnly)
                characters.append(p[i]);
            ++i;
            continue;
        }
        char32_t c = 0;
        bool cut = false;
        const int length = Utf8Character(p + i, size - i, &c, &cut);
        if (length == 0) {
            if (cut && last)
                break;
            return Weight::Gbk;
        }
        if (!wellFormedOnly)
            characters.append(c);
        i += length;
    }
    if (wellFormedOnly)
        return Weight::None;
    bool chinese = false, latin = false, foreign = false, unwritable = false, beyondBmp = false;
    const qsizetype count = characters.size();
    for (qsizetype k = 0; k < count; ++k) {
        const char32_t c = characters.at(k);
        if (c < 0x80)
            continue;
        if (c > 0xFFFF) {
            beyondBmp = true;
        } else if (c >= 0x800) {
            chinese = true;
            unwritable = unwritable || !GbkWrites(c);
        } else if (IsLatinLetter(c) && InLatinWord(characters, k)) {
            latin = true;
        } else if (c == kMiddleDot && k > 0 && k + 1 < count && characters.at(k - 1) >= 0x800
                   && characters.at(k + 1) >= 0x800) {
            // 阿依古丽·买买提: a name's dot between Chinese.
        } else {
            foreign = true;
        }
    }
    if (foreign || unwritable)
        return Weight::None;
    if (latin)
        return Weight::Latin;
    if (!chinese)
        return Weight::None;
    // 张𠀀, 张三😀: Chinese beside a character beyond GBK's plane, which GBK
    // bytes of a name do not make; but it cannot be read as UTF-8 either.
    if (beyondBmp)
        return Weight::Either;
    if (!PlainChinese(AnsiCodec::decode(line.data(), size)))
        return Weight::Utf8;
    return PlainChinese(QString::fromUcs4(characters.constData(), characters.size())) ? Weight::Either
                                                                                      : Weight::None;
}

QString WithoutCr(QString text)
{
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace

TextEncodingDecision DecideTextEncoding(QByteArrayView bytes)
{
    TextEncodingDecision decision;
    if (bytes.startsWith("\xFF\xFE")) {
        decision.encoding = TextEncoding::Utf16Le;
        return decision;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        decision.encoding = TextEncoding::Utf16Be;
        return decision;
    }
    if (bytes.startsWith(kUtf8ByteOrderMark)) {
        decision.encoding = TextEncoding::Utf8;
        return decision;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    // The first line of each weight, and where each starts.
    int first[5] = {};
    qsizetype starts[5] = {};
    const auto firstOf = [&](Weight w) -> int& { return first[int(w)]; };
    int number = 0;
    for (qsizetype start = 0; start < size;) {
        ++number;
        const void* lf = std::memchr(p + start, '\n', size_t(size - start));
        const qsizetype end = lf ? static_cast<const unsigned char*>(lf) - p : size;
        const qsizetype i = FirstBeyondAscii(p, start, end);
        if (i < end) {
            // Once a line counts for UTF-8 only a line of the other kind
            // can change the outcome.
            const Weight w = WeighLine(bytes.sliced(start, end - start), !lf, firstOf(Weight::Utf8) != 0);
            if (w != Weight::None && firstOf(w) == 0) {
                firstOf(w) = number;
                starts[int(w)] = start;
            }
            if (firstOf(Weight::Gbk) && (firstOf(Weight::Utf8) || firstOf(Weight::Latin)))
                break;
        }
        start = end + 1;
    }
    const auto doubt = [&](TextEncodingDecision::Doubt kind, Weight w) {
        decision.doubt = kind;
        decision.line = firstOf(w);
        const qsizetype start = starts[int(w)];
        const void* lf = std::memchr(p + start, '\n', size_t(size - start));
        const qsizetype end = lf ? static_cast<const unsigned char*>(lf) - p : size;
        const QByteArrayView line = bytes.sliced(start, end - start);
        decision.asUtf8 = WithoutCr(QString::fromUtf8(line));
        decision.asGbk = WithoutCr(AnsiCodec::decode(line.data(), line.size()));
        return decision;
    };
    const int gbk = firstOf(Weight::Gbk);
    if (gbk) {
        // The first line of the other kind is the one named.
        for (const Weight other : {Weight::Utf8, Weight::Latin}) {
            if (firstOf(other))
                return doubt(TextEncodingDecision::Doubt::Mixed, gbk > firstOf(other) ? Weight::Gbk : other);
        }
        return decision;
    }
    if (firstOf(Weight::Utf8)) {
        decision.encoding = TextEncoding::Utf8;
        return decision;
    }
    const int either = firstOf(Weight::Either), latin = firstOf(Weight::Latin);
    if (either || latin) {
        const bool eitherFirst = either && (!latin || either < latin);
        return doubt(TextEncodingDecision::Doubt::CannotTell, eitherFirst ? Weight::Either : Weight::Latin);
    }
    return decision;
}

} // namespace qf
