#include "platform/TextEncoding.h"

#include "platform/AnsiCodec.h"

#include <cstring>

namespace qf {
namespace {

constexpr QByteArrayView kUtf16LeMark{"\xFF\xFE", 2};
constexpr QByteArrayView kUtf16BeMark{"\xFE\xFF", 2};

// The length of the well-formed UTF-8 sequence at p (the Unicode standard's
// table: no overlong form, no surrogate, nothing past U+10FFFF), or 0 when
// there is none. `*cut` tells a sequence well-formed as far as the `left`
// bytes go, which end inside it.
int SequenceLength(const unsigned char* p, qsizetype left, bool* cut)
{
    *cut = false;
    const unsigned char b = p[0];
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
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
    }
    return length;
}

// What the bytes say of UTF-8, line by line: the lines well-formed and
// holding a character of three bytes or more, the lines not well-formed,
// and where each of those goes wrong. One pass: ASCII goes by eight bytes
// at a time, and a line is given up at its first fault.
struct Utf8Evidence {
    qsizetype wideLines = 0;
    qsizetype badLines = 0;
    QList<qsizetype> faults;

    bool IsUtf8() const { return wideLines > 0 && wideLines >= badLines; }
};

Utf8Evidence WeighUtf8(QByteArrayView bytes)
{
    Utf8Evidence evidence;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    // The LF (or the end) of the line of the last byte beyond ASCII seen.
    qsizetype lineEnd = -1;
    bool wide = false;
    bool bad = false;
    const auto closeLine = [&] {
        evidence.wideLines += wide ? 1 : 0;
        evidence.badLines += bad ? 1 : 0;
        wide = bad = false;
    };
    for (qsizetype i = 0; i < size;) {
        if (p[i] < 0x80) {
            for (quint64 word; i + 8 <= size; i += 8) {
                std::memcpy(&word, p + i, sizeof word);
                if (word & 0x8080808080808080ull)
                    break;
            }
            while (i < size && p[i] < 0x80)
                ++i;
            continue;
        }
        if (i > lineEnd) {
            if (lineEnd >= 0)
                closeLine();
            const void* lf = std::memchr(p + i, '\n', size_t(size - i));
            lineEnd = lf ? static_cast<const unsigned char*>(lf) - p : size;
        }
        bool cut = false;
        if (const int length = SequenceLength(p + i, size - i, &cut); length > 0) {
            wide = wide || length >= 3;
            i += length;
            continue;
        }
        evidence.faults << i;
        bad = true;
        // A line cut off by the end of the file still shows what it held.
        wide = wide && cut;
        i = lineEnd + 1;
    }
    if (lineEnd >= 0)
        closeLine();
    return evidence;
}

TextEncoding Decide(QByteArrayView bytes, Utf8Evidence* evidence)
{
    if (bytes.startsWith(kUtf16LeMark))
        return TextEncoding::Utf16Le;
    if (bytes.startsWith(kUtf16BeMark))
        return TextEncoding::Utf16Be;
    *evidence = WeighUtf8(bytes);
    return bytes.startsWith(kUtf8ByteOrderMark) || evidence->IsUtf8() ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

} // namespace

QString TextEncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Gbk:
        break;
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return QStringLiteral("UTF-16");
    }
    return QStringLiteral("GBK");
}

TextEncoding DecideTextEncoding(QByteArrayView bytes)
{
    Utf8Evidence evidence;
    return Decide(bytes, &evidence);
}

} // namespace qf
