#include "platform/TextEncoding.h"

#include "platform/AnsiCodec.h"

#include <cstdint>
#include <cstring>

namespace qf {
namespace {

#include "TextWeights.inc"

// How unlikely a reading is, summed over its characters beyond ASCII (the
// same in both readings); kImpossible where the bytes are not well-formed
// in that encoding.
constexpr int kImpossible = 1 << 24;
constexpr std::uint8_t kNoCharacter = 255;
// Characters beyond the Basic Multilingual Plane: emoji, rare extensions.
constexpr int kBeyondPlaneWeight = 30;
// An accented Latin letter beside an ASCII one stands in a word (JOSÉ,
// Müller); alone it weighs as the table says.
constexpr int kLatinInWordWeight = 8;
constexpr int kLatinLetterWeight = 20;
constexpr int kLoneLetterWeight = 10;
// What a letter of two bytes adds where it stands beside Chinese.
constexpr int kBesideChineseWeight = 28;
constexpr char32_t kMiddleDot = 0xB7;

// The well-formed UTF-8 character at p (the Unicode standard's table: no
// overlong form, no surrogate, nothing past U+10FFFF): its length, or 0
// when there is none. `*cut` tells a character well-formed as far as the
// `left` bytes go, which end inside it.
inline int Utf8Character(const unsigned char* p, qsizetype left, char32_t* character, bool* cut)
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

inline bool IsAsciiLetter(unsigned char c)
{
    return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// The symbols of two bytes that stand beside Chinese in a clerk's text:
// 货款¥, 2×3, 30°, 100m², ±5%, 5µm (the name's dot is weighed apart).
inline bool BusinessSymbol(char32_t c)
{
    return c == 0xA5 || c == 0xD7 || c == 0xB0 || c == 0xB2 || c == 0xB3 || c == 0xB1 || c == 0xB5;
}

// The weight of the line's UTF-8 reading from `from`. `last`: the bytes
// may end inside the line's last character, cut off there.
int Utf8Weight(const unsigned char* p, qsizetype size, qsizetype from, bool last)
{
    int weight = 0;
    bool afterWide = false; // the character before is of three bytes or more
    bool afterOther = false; // ... or of two
    for (qsizetype i = from; i < size;) {
        if (p[i] < 0x80) {
            afterWide = afterOther = false;
            ++i;
            continue;
        }
        // A lone ASCII letter between characters beyond ASCII (丫h然): what
        // GBK makes of a character whose second byte is a letter.
        if (i >= 2 && p[i - 2] >= 0x80 && IsAsciiLetter(p[i - 1]))
            weight += kLoneLetterWeight;
        // Chinese first, as most of a clerk's text beyond ASCII is: three
        // bytes, no overlong form (the table weighs surrogates as none).
        if ((p[i] & 0xF0) == 0xE0 && i + 2 < size && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            const char32_t c = char32_t(p[i] & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
            if (c >= 0x800) {
                const std::uint8_t w = kCharacterWeights[c];
                if (w == kNoCharacter)
                    return kImpossible;
                weight += w;
                afterWide = true;
                afterOther = false;
                i += 3;
                continue;
            }
        }
        char32_t c = 0;
        bool cut = false;
        const int length = Utf8Character(p + i, size - i, &c, &cut);
        if (length == 0)
            return cut && last ? weight : kImpossible;
        if (c > 0xFFFF) {
            weight += kBeyondPlaneWeight;
        } else if (length == 3) {
            weight += kCharacterWeights[c];
        } else {
            const unsigned char before = i > 0 ? p[i - 1] : 0;
            const unsigned char after = i + length < size ? p[i + length] : 0;
            const bool beforeWide = after >= 0xE0;
            // In a word, two ASCII letters stand beside it: GBK bytes make
            // one at most (a character whose second byte is a letter).
            const int letters = (IsAsciiLetter(before) && i >= 2 && IsAsciiLetter(p[i - 2]) ? 2 : IsAsciiLetter(before))
                + (IsAsciiLetter(after) && i + length + 1 < size && IsAsciiLetter(p[i + length + 1]) ? 2
                                                                                                    : IsAsciiLetter(after));
            if (c >= 0xC0 && c <= 0x17F && kCharacterWeights[c] == kLatinLetterWeight && letters >= 2) {
                weight += kLatinInWordWeight;
            } else {
                weight += kCharacterWeights[c];
            }
            // GBK bytes of Chinese read as UTF-8 make characters of two
            // bytes beside Chinese or beside each other (谢婧 is л溫, 路 is
            // ·, 陇萍 is ¤ƽ, 楼宸 is ¥宸); a clerk's text has its symbols
            // there, but none before Chinese, and the name's dot between
            // names.
            const bool dotBetween = c == kMiddleDot
                && ((afterWide && beforeWide) || before == ' ' || after == ' ');
            const bool symbol = BusinessSymbol(c) && !beforeWide;
            if ((afterWide || afterOther || after >= 0x80) && !symbol && !dotBetween)
                weight += kBesideChineseWeight;
        }
        afterWide = length >= 3;
        afterOther = length == 2;
        i += length;
    }
    return weight;
}

// The weight of the line's GBK reading from `from`, or as much of it as
// passes `enough`.
int GbkWeight(const unsigned char* p, qsizetype size, qsizetype from, bool last, int enough = kImpossible)
{
    int weight = 0;
    for (qsizetype i = from; i < size && weight <= enough;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= size)
            return last ? weight : kImpossible;
        const std::uint8_t w = kGbkPairWeights[std::size_t(b - 0x80) * 256 + p[i + 1]];
        if (w == kNoCharacter)
            return kImpossible;
        weight += w;
        i += 2;
    }
    return weight;
}

// How far one reading must be ahead to tell: over a line, that line's
// kind, over every line weighed, the file's; less, and the clerk is asked.
// GBK needs less: a line of GBK that is well-formed UTF-8 at all is itself
// a rare thing.
constexpr int kUtf8Tells = 6;
constexpr int kGbkTells = 4;
// One line counts at most this much toward the file: a long line of one
// kind does not outweigh many of the other.
constexpr int kLineCap = 64;

// A line's GBK reading against its UTF-8 one: positive where UTF-8 reads
// it as the likelier text. Lines impossible in UTF-8 are GBK's, whatever
// GBK makes of them (as before: a stray byte is then refused by its line).
struct LineWeight {
    bool utf8Impossible = false;
    bool gbkImpossible = false;
    int lead = 0; // GBK's weight less UTF-8's, where both are possible

    bool ForUtf8() const { return !utf8Impossible && (gbkImpossible || lead >= kUtf8Tells); }
    bool ForGbk() const { return utf8Impossible || (!gbkImpossible && lead <= -kGbkTells); }
};

// What is known of the file when a line is weighed: once a line told its
// kind, only a line of the other kind changes the outcome, and the sum no
// longer counts.
enum class Known { Nothing, Gbk, Utf8 };

// Whether the line from `from` is well-formed UTF-8 (cut off in its last
// character where `last`): where it is not, so is its UTF-8 weight
// impossible, found without weighing what comes before.
bool Utf8WellFormed(const unsigned char* p, qsizetype size, qsizetype from, bool last)
{
    for (qsizetype i = from; i < size;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        bool cut = false;
        const int length = Utf8Character(p + i, size - i, &c, &cut);
        if (length == 0)
            return cut && last;
        i += length;
    }
    return true;
}

LineWeight WeighLine(const unsigned char* p, qsizetype size, qsizetype from, bool last, Known known)
{
    LineWeight w;
    // In a file known to be GBK, nearly every line is no UTF-8 at all: told
    // at its first such character.
    if (known == Known::Gbk && !Utf8WellFormed(p, size, from, last)) {
        w.utf8Impossible = true;
        return w;
    }
    const int utf8 = Utf8Weight(p, size, from, last);
    w.utf8Impossible = utf8 >= kImpossible;
    if (w.utf8Impossible && known != Known::Nothing)
        return w;
    // In a UTF-8 file the GBK reading is weighed only as far as it could
    // still be the likelier.
    const int gbk = GbkWeight(p, size, from, last, known == Known::Utf8 ? utf8 - kGbkTells : kImpossible);
    w.gbkImpossible = gbk >= kImpossible;
    if (!w.utf8Impossible && !w.gbkImpossible)
        w.lead = gbk - utf8;
    return w;
}

QString WithoutCr(QString text)
{
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace

TextEncodingDecision TextEncodingDecision::InDoubt(Doubt doubt, QByteArrayView line, int number)
{
    TextEncodingDecision decision;
    decision.doubt = doubt;
    decision.line = number;
    decision.asUtf8 = WithoutCr(QString::fromUtf8(line));
    decision.asGbk = WithoutCr(AnsiCodec::decode(line.data(), line.size()));
    return decision;
}

bool CommonText(QStringView text)
{
    constexpr std::uint8_t kCommon = 13;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && kCharacterWeights[c.unicode()] > kCommon)
            return false;
    }
    return true;
}

bool LineContradicts(QByteArrayView line, TextEncoding encoding)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const qsizetype from = FirstBeyondAscii(p, 0, line.size());
    if (from == line.size())
        return false;
    switch (encoding) {
    case TextEncoding::Gbk:
        return WeighLine(p, line.size(), from, false, Known::Gbk).ForUtf8();
    case TextEncoding::Utf8: {
        const LineWeight w = WeighLine(p, line.size(), from, false, Known::Utf8);
        // Not well-formed: a line of the other kind where GBK reads it.
        if (w.utf8Impossible)
            return GbkWeight(p, line.size(), from, false) < kImpossible;
        return w.ForGbk();
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        break;
    }
    return false;
}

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
    // The first line for each encoding, and the first beyond ASCII, with
    // where each starts.
    struct First {
        int number = 0;
        qsizetype start = 0;
        void Note(int n, qsizetype s)
        {
            if (number == 0)
                number = n, start = s;
        }
    } forUtf8, forGbk, beyond;
    int lead = 0;
    int number = 0;
    for (qsizetype start = 0; start < size;) {
        ++number;
        const void* lf = std::memchr(p + start, '\n', size_t(size - start));
        const qsizetype end = lf ? static_cast<const unsigned char*>(lf) - p : size;
        const qsizetype i = FirstBeyondAscii(p, start, end);
        if (i < end) {
            beyond.Note(number, start);
            const Known known = forGbk.number ? Known::Gbk : forUtf8.number ? Known::Utf8 : Known::Nothing;
            const LineWeight w = WeighLine(p + start, end - start, i - start, !lf, known);
            if (w.ForUtf8())
                forUtf8.Note(number, start);
            if (w.ForGbk())
                forGbk.Note(number, start);
            if (forUtf8.number && forGbk.number)
                break;
            lead += w.lead < -kLineCap ? -kLineCap : w.lead > kLineCap ? kLineCap : w.lead;
        }
        start = end + 1;
    }
    const auto line = [&](const First& first) {
        const void* lf = std::memchr(p + first.start, '\n', size_t(size - first.start));
        const qsizetype end = lf ? static_cast<const unsigned char*>(lf) - p : size;
        return bytes.sliced(first.start, end - first.start);
    };
    if (forUtf8.number && forGbk.number) {
        // Lines of both kinds: the first of the kind that came second is named.
        const First& named = forUtf8.number > forGbk.number ? forUtf8 : forGbk;
        return TextEncodingDecision::InDoubt(TextEncodingDecision::Doubt::Mixed, line(named), named.number);
    }
    if (!beyond.number || forGbk.number)
        return decision;
    if (forUtf8.number || lead >= kUtf8Tells) {
        decision.encoding = TextEncoding::Utf8;
        return decision;
    }
    if (lead <= -kGbkTells)
        return decision;
    return TextEncodingDecision::InDoubt(TextEncodingDecision::Doubt::CannotTell, line(beyond), beyond.number);
}

} // namespace qf
