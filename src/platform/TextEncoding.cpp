#include "platform/TextEncoding.h"

#include "platform/AnsiCodec.h"

#include <cstring>

namespace qf {
namespace {

// Either UTF-16 mark's length.
constexpr qsizetype kUtf16MarkSize = 2;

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

// Where each line that is not well-formed UTF-8 goes wrong. One pass:
// ASCII goes by eight bytes at a time, and a line is given up at its first
// fault.
QList<qsizetype> Utf8Faults(QByteArrayView bytes)
{
    QList<qsizetype> faults;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    // The LF (or the end) of the line of the last byte beyond ASCII seen.
    qsizetype lineEnd = -1;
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
            const void* lf = std::memchr(p + i, '\n', size_t(size - i));
            lineEnd = lf ? static_cast<const unsigned char*>(lf) - p : size;
        }
        bool cut = false;
        if (const int length = SequenceLength(p + i, size - i, &cut); length > 0) {
            i += length;
            continue;
        }
        faults << i;
        i = lineEnd + 1;
    }
    return faults;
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

TextFileLines::TextFileLines(const QByteArray& bytes) : m_bytes(bytes), m_decision(DecideTextEncoding(bytes))
{
    m_encoding = m_decision.encoding;
    if (m_encoding == TextEncoding::Utf8)
        m_faults = Utf8Faults(bytes);
    if (m_encoding == TextEncoding::Utf8 && bytes.startsWith(kUtf8ByteOrderMark))
        m_pos = kUtf8ByteOrderMark.size();
    else if (m_encoding == TextEncoding::Utf16Le || m_encoding == TextEncoding::Utf16Be)
        m_pos = kUtf16MarkSize;
}

TextFileLines::TextFileLines(const QByteArray& bytes, TextEncoding encoding) : m_bytes(bytes), m_encoding(encoding)
{
    if (encoding == TextEncoding::Utf8)
        m_faults = Utf8Faults(bytes);
}

QByteArrayView TextFileLines::TakeLine()
{
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const qsizetype size = m_bytes.size();
    const qsizetype start = m_pos;
    qsizetype end = size;
    bool lf = false;
    int unit = 1; // the bytes of one code unit
    if (m_encoding == TextEncoding::Utf16Le || m_encoding == TextEncoding::Utf16Be) {
        unit = 2;
        const int low = m_encoding == TextEncoding::Utf16Le ? 0 : 1;
        for (qsizetype i = start; i + 1 < size; i += 2) {
            if (p[i + low] == '\n' && p[i + 1 - low] == 0) {
                end = i;
                lf = true;
                break;
            }
        }
    } else if (const void* at = std::memchr(p + start, '\n', size_t(size - start))) {
        end = static_cast<const unsigned char*>(at) - p;
        lf = true;
    }
    m_pos = lf ? end + unit : size;
    // The CR before the LF, or one that ends the file, belongs to no line.
    bool cr = false;
    if (end - start >= unit) {
        const unsigned char* last = p + end - unit;
        cr = unit == 1 ? last[0] == '\r'
                       : (m_encoding == TextEncoding::Utf16Le ? last[0] == '\r' && last[1] == 0
                                                               : last[0] == 0 && last[1] == '\r');
    }
    if (cr)
        end -= unit;
    m_ending = !lf ? QByteArrayView() : cr ? QByteArrayView("\r\n", 2) : QByteArrayView("\n", 1);
    return QByteArrayView(m_bytes.constData() + start, end - start);
}

TextFileLines::Line TextFileLines::Next(QString& text, qsizetype maxGbkBytes)
{
    m_gbkMade = false;
    if (!m_decision.Decided() && m_pos < m_bytes.size()) {
        // No line of it is read: which text each holds is what is in doubt.
        m_pos = m_bytes.size();
        m_lineNumber = m_decision.line;
        return Line::Undecided;
    }
    if (m_pos >= m_bytes.size())
        return Line::End;
    const qsizetype start = m_pos;
    m_line = TakeLine();
    ++m_lineNumber;
    const bool limited = maxGbkBytes >= 0;
    switch (m_encoding) {
    case TextEncoding::Gbk:
        if (limited && m_line.size() > maxGbkBytes)
            return Line::TooLong;
        text = AnsiCodec::decode(m_line.data(), m_line.size());
        return Line::Text;
    case TextEncoding::Utf8: {
        bool bad = false;
        for (; m_nextFault < m_faults.size() && m_faults.at(m_nextFault) < m_pos; ++m_nextFault)
            bad = bad || m_faults.at(m_nextFault) >= start;
        if (bad)
            return Line::NotWellFormed;
        // A character GBK writes in two bytes takes at most three in UTF-8.
        if (limited && m_line.size() > maxGbkBytes + maxGbkBytes / 2 + 1)
            return Line::TooLong;
        text = QString::fromUtf8(m_line);
        break;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        if (m_line.size() % 2 != 0)
            return Line::NotWellFormed;
        // Each code unit is at least one byte in GBK.
        if (limited && m_line.size() / 2 > maxGbkBytes)
            return Line::TooLong;
        const auto* p = reinterpret_cast<const unsigned char*>(m_line.data());
        const int high = m_encoding == TextEncoding::Utf16Le ? 1 : 0;
        text.resize(m_line.size() / 2);
        for (qsizetype k = 0; k < text.size(); ++k)
            text[k] = QChar(char16_t(p[2 * k + high] << 8 | p[2 * k + 1 - high]));
        break;
    }
    }
    // A lone surrogate, or a character past GBK, is no character GBK writes.
    bool ok = true;
    m_gbk = AnsiCodec::encode(text, &ok);
    m_gbkMade = true;
    if (!ok)
        return Line::Unwritable;
    if (limited && m_gbk.size() > maxGbkBytes)
        return Line::TooLong;
    return Line::Text;
}

const QByteArray& TextFileLines::Gbk() const
{
    if (!m_gbkMade) {
        m_gbk = QByteArray(m_line.data(), m_line.size());
        m_gbkMade = true;
    }
    return m_gbk;
}

} // namespace qf
