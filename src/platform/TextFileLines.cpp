#include "platform/AnsiCodec.h"
#include "platform/RegularFile.h"
#include "platform/TextEncoding.h"

#include <QIODevice>
#include <QStringDecoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace qf {
namespace {

// Bytes asked of the device at a time.
constexpr qsizetype kChunk = 64 * 1024;
// Bytes asked at a time while a line too long is read past: it is only
// searched for its end, so few large reads cost least.
constexpr qsizetype kSkipChunk = 1 << 20;

bool IsUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

// The offset of the last LF in [from, to), or -1.
qsizetype LastLineFeed(const char* p, qsizetype from, qsizetype to)
{
    const void* lf = ::memrchr(p + from, '\n', size_t(to - from));
    return lf ? static_cast<const char*>(lf) - p : -1;
}

} // namespace

TextFileLines::TextFileLines(const QByteArray& bytes) : m_buffer(bytes), m_atEnd(true)
{
    DecideAhead();
}

TextFileLines::TextFileLines(const QByteArray& bytes, TextEncoding encoding)
    : m_buffer(bytes), m_atEnd(true), m_encoding(encoding), m_decided(true)
{
}

TextFileLines::TextFileLines(QIODevice& device) : m_device(&device) {}

TextFileLines::TextFileLines(QIODevice& device, TextEncoding encoding)
    : m_device(&device), m_encoding(encoding), m_decided(true)
{
}

bool TextFileLines::Fill(qsizetype want)
{
    if (m_readError)
        return false;
    while (!m_atEnd && m_buffer.size() - m_start < want) {
        if (!m_device) {
            m_atEnd = true;
            break;
        }
        if (m_start > 0) {
            // The bytes read through make room: what is held stays bounded.
            const qsizetype kept = m_buffer.size() - m_start;
            std::memmove(m_buffer.data(), m_buffer.constData() + m_start, size_t(kept));
            m_buffer.resize(kept);
            m_base += m_start;
            m_start = 0;
        }
        const qsizetype held = m_buffer.size();
        const qsizetype room = std::max(kChunk, want - held);
        m_buffer.resize(held + room);
        const qint64 read = ReadChecked(*m_device, m_buffer.data() + held, room, &m_readError);
        m_buffer.resize(held + std::max<qint64>(read, 0));
        if (read < 0)
            return false;
        m_atEnd = read == 0;
    }
    return true;
}

bool TextFileLines::DecideAhead()
{
    if (!Fill(kDecideBytes))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.constData());
    const qsizetype size = m_buffer.size();
    const qsizetype beyond = FirstBeyondAscii(p, m_start, size);
    if (beyond == size) {
        // The whole lines held are ASCII: they read alike in every encoding.
        const qsizetype lf = m_atEnd ? size - 1 : LastLineFeed(m_buffer.constData(), m_start, size);
        m_asciiUntil = m_base + std::max(m_start, lf + 1);
        return true;
    }
    // The evidence: the lines from the one holding that byte, as many as the bound holds.
    const qsizetype ahead = LastLineFeed(m_buffer.constData(), m_start, beyond) + 1 - m_start;
    const qsizetype from = std::max<qsizetype>(ahead, 0);
    if (!Fill(from + kDecideBytes))
        return false;
    const qsizetype start = m_start + from;
    qsizetype end = std::min(m_buffer.size(), start + kDecideBytes);
    if (!(m_atEnd && end == m_buffer.size())) {
        // A line the bound cuts is left to the lines after it.
        if (const qsizetype lf = LastLineFeed(m_buffer.constData(), start, end); lf >= 0)
            end = lf + 1;
    }
    m_decision = DecideTextEncoding(QByteArrayView(m_buffer.constData() + start, end - start));
    m_encoding = m_decision.encoding;
    m_decided = true;
    // The rule counts its lines from the first it weighs.
    if (!m_decision.Decided())
        m_decision.line += m_lineNumber + int(std::count(m_buffer.constBegin() + m_start, m_buffer.constBegin() + start, '\n'));
    // A mark at the file's start belongs to no line, and decides alone.
    const bool marked = m_base + start == 0
        && ((m_encoding == TextEncoding::Utf8 && QByteArrayView(m_buffer).startsWith(kUtf8ByteOrderMark))
            || IsUtf16(m_encoding));
    if (marked)
        m_start = IsUtf16(m_encoding) ? 2 : kUtf8ByteOrderMark.size();
    else
        m_weighFrom = m_base + end;
    return true;
}

qsizetype TextFileLines::LineFeedFrom(qsizetype from) const
{
    const char* p = m_buffer.constData();
    if (!IsUtf16(m_encoding)) {
        const void* at = std::memchr(p + from, '\n', size_t(m_buffer.size() - from));
        return at ? static_cast<const char*>(at) - p : -1;
    }
    const int low = m_encoding == TextEncoding::Utf16Be ? 1 : 0;
    for (qsizetype i = from; i + 1 < m_buffer.size(); i += 2) {
        if (p[i + low] == '\n' && p[i + 1 - low] == 0)
            return i;
    }
    return -1;
}

bool TextFileLines::SkipRestOfLine(qint64 until)
{
    const int unit = IsUtf16(m_encoding) ? 2 : 1;
    while (m_skipping) {
        if (m_readError)
            return false;
        if (const qsizetype lf = LineFeedFrom(m_start); lf >= 0) {
            m_start = lf + unit;
            m_skipping = false;
        } else if (m_atEnd) {
            m_start = m_buffer.size();
            m_skipping = false;
        } else {
            // Searched bytes are dropped at once: nothing of the line is held.
            m_start = m_buffer.size() - (m_buffer.size() - m_start) % unit;
            if (until >= 0 && Position() >= until)
                return false;
            // Toward a bound, no more than it leaves (a read's chunk at least).
            const qsizetype want = until < 0 ? kSkipChunk
                                             : qsizetype(std::clamp<qint64>(until - Position(), unit, kSkipChunk));
            if (!Fill(want))
                return false;
        }
    }
    return true;
}

TextFileLines::Take TextFileLines::TakeLine(qsizetype rawLimit)
{
    const int unit = IsUtf16(m_encoding) ? 2 : 1;
    const int low = m_encoding == TextEncoding::Utf16Be ? 1 : 0;
    const auto lineFeed = [this](qsizetype from) { return LineFeedFrom(from); };
    // The rest of a line too long is read past, never held.
    if (!SkipRestOfLine(-1))
        return Take::Failed;
    if (!Fill(1))
        return Take::Failed;
    if (m_start >= m_buffer.size())
        return Take::End;
    qsizetype end = -1;
    qsizetype next = 0;
    for (qsizetype from = m_start;;) {
        if (const qsizetype lf = lineFeed(from); lf >= 0) {
            end = lf;
            next = lf + unit;
            break;
        }
        const qsizetype held = m_buffer.size() - m_start;
        if (m_atEnd) {
            end = next = m_buffer.size();
            break;
        }
        if (rawLimit >= 0 && held > rawLimit + unit) {
            // Longer than any line taken, its CR allowed for.
            m_skipping = true;
            // Its first bytes, for a reader that cuts a line shorter.
            m_line = QByteArrayView(m_buffer.constData() + m_start, rawLimit + 1);
            m_start = m_buffer.size() - held % unit;
            return Take::TooLong;
        }
        const qsizetype searched = held - held % unit;
        // A read that fails here leaves the line untaken: no part of it is a line.
        if (!Fill(held + unit))
            return Take::Failed;
        from = m_start + searched;
    }
    const qsizetype start = m_start;
    m_start = next;
    const bool lf = end < next;
    // The CR before the LF, or one that ends the file, belongs to no line.
    bool cr = false;
    if (end - start >= unit) {
        const char* last = m_buffer.constData() + end - unit;
        cr = unit == 1 ? last[0] == '\r' : last[low] == '\r' && last[1 - low] == 0;
    }
    if (cr)
        end -= unit;
    m_ending = !lf ? QByteArrayView() : cr ? QByteArrayView("\r\n", 2) : QByteArrayView("\n", 1);
    m_line = QByteArrayView(m_buffer.constData() + start, end - start);
    return Take::Line;
}

TextFileLines::Line TextFileLines::TakeCounted(qsizetype rawLimit)
{
    switch (TakeLine(rawLimit)) {
    case Take::End:
        return Line::End;
    case Take::Failed:
        return Line::ReadFailed;
    case Take::TooLong:
        ++m_lineNumber;
        return Line::TooLong;
    case Take::Line:
        break;
    }
    ++m_lineNumber;
    return Line::Text;
}

TextFileLines::Line TextFileLines::Next(QString& text, qsizetype maxGbkBytes)
{
    m_gbkMade = false;
    m_line = {};
    m_ending = {};
    if (m_readError)
        return Line::ReadFailed;
    if (m_undecided)
        return Line::End;
    if (!m_decided && Position() >= m_asciiUntil && !DecideAhead())
        return Line::ReadFailed;
    if (!m_decision.Decided()) {
        // No line of it is read: which text each holds is what is in doubt.
        m_undecided = true;
        m_linesBeforeDoubt = m_lineNumber;
        m_lineNumber = m_decision.line;
        return Line::Undecided;
    }
    const bool limited = maxGbkBytes >= 0;
    // The most bytes a line of maxGbkBytes in GBK takes in the file: a
    // character GBK writes in two bytes takes at most three in UTF-8, and
    // each UTF-16 code unit is at least one byte in GBK.
    qsizetype rawLimit = -1;
    if (limited) {
        rawLimit = m_encoding == TextEncoding::Utf8 ? maxGbkBytes + maxGbkBytes / 2 + 1
            : IsUtf16(m_encoding)                   ? 2 * maxGbkBytes
                                                    : maxGbkBytes;
    }
    const qint64 lineStart = Position();
    if (const Line taken = TakeCounted(rawLimit); taken != Line::Text) {
        m_line = {};
        return taken;
    }
    // Past the part decided on, each line is weighed: one of the other kind
    // refuses the file there, before the caller takes it.
    const bool weigh = m_weighFrom >= 0 && lineStart >= m_weighFrom;
    const auto contradicted = [this] {
        m_decision = TextEncodingDecision::InDoubt(TextEncodingDecision::Doubt::Mixed, m_line, m_lineNumber);
        m_undecided = true;
        return Line::Undecided;
    };
    if (weigh && m_encoding == TextEncoding::Gbk && LineContradicts(m_line, m_encoding))
        return contradicted();
    switch (m_encoding) {
    case TextEncoding::Gbk:
        if (limited && m_line.size() > maxGbkBytes)
            return Line::TooLong;
        text = AnsiCodec::decode(m_line.data(), m_line.size());
        return Line::Text;
    case TextEncoding::Utf8: {
        // Each line on its own: a sequence cut by the line's end is no character.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        text = decoder.decode(m_line);
        if (decoder.hasError())
            return weigh && LineContradicts(m_line, m_encoding) ? contradicted() : Line::NotWellFormed;
        if (limited && m_line.size() > rawLimit)
            return Line::TooLong;
        break;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        if (m_line.size() % 2 != 0)
            return Line::NotWellFormed;
        if (limited && m_line.size() > rawLimit)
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
    // A UTF-8 line of common characters only is none that GBK bytes make:
    // the weighing is spared.
    if (weigh && m_encoding == TextEncoding::Utf8 && (!ok || !CommonText(text)) && LineContradicts(m_line, m_encoding))
        return contradicted();
    if (!ok)
        return Line::Unwritable;
    if (limited && m_gbk.size() > maxGbkBytes)
        return Line::TooLong;
    return Line::Text;
}

TextFileLines::Line TextFileLines::NextBytes(QByteArrayView& bytes, qsizetype maxBytes)
{
    m_gbkMade = false;
    m_line = {};
    m_ending = {};
    bytes = {};
    if (m_readError)
        return Line::ReadFailed;
    if (const Line taken = TakeCounted(maxBytes); taken != Line::Text) {
        bytes = m_line;
        return taken;
    }
    if (maxBytes >= 0 && m_line.size() > maxBytes) {
        bytes = m_line.first(maxBytes + 1);
        return Line::TooLong;
    }
    bytes = m_line;
    return Line::Text;
}

void TextFileLines::Choose(TextEncoding encoding)
{
    if (!m_undecided || m_decision.doubt != TextEncodingDecision::Doubt::CannotTell)
        return;
    m_decision = TextEncodingDecision();
    m_decision.encoding = encoding;
    m_encoding = encoding;
    m_undecided = false;
    m_lineNumber = m_linesBeforeDoubt;
}

namespace {

inline bool BlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The lines of p[from, end) that end there holding more than blanks, but
// the one `passing` (the rest of a line counted before); `filled` carries
// the state of a line that goes on past `end` from one call to the next.
// The line feeds are found 64 bytes a step, and a line's first byte nearly
// always tells whether it is filled, so a file stopped far from its end is
// counted at the speed of the search.
qint64 CountFilledBytesLines(const char* p, qsizetype from, qsizetype end, bool& filled, bool& passing)
{
    qsizetype i = from;
    if (passing) {
        const void* lf = std::memchr(p + from, '\n', size_t(end - from));
        if (!lf)
            return 0;
        passing = false;
        filled = false;
        i = static_cast<const char*>(lf) - p + 1;
    }
    qint64 count = 0;
    qsizetype lineStart = i;
    const auto lineEnds = [&](qsizetype feed) {
        // A line whose first byte may be blank is looked at whole.
        for (qsizetype k = lineStart; !filled && k < feed; ++k)
            filled = !BlankByte(p[k]);
        count += filled ? 1 : 0;
        lineStart = feed + 1;
        filled = lineStart < end && static_cast<unsigned char>(p[lineStart]) > ' ';
    };
#ifdef __SSE2__
    const __m128i feedByte = _mm_set1_epi8('\n');
    for (; i + 64 <= end; i += 64) {
        std::uint64_t found = 0;
        for (int k = 0; k < 64; k += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + k));
            found |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feedByte)))) << k;
        }
        for (; found; found &= found - 1)
            lineEnds(i + __builtin_ctzll(found));
    }
#endif
    for (; i < end; ++i) {
        if (p[i] == '\n')
            lineEnds(i);
    }
    for (qsizetype k = lineStart; !filled && k < end; ++k)
        filled = !BlankByte(p[k]);
    return count;
}

} // namespace

qint64 TextFileLines::CountFilledLinesAhead(const std::function<bool(qint64 position)>& goOn)
{
    const int unit = IsUtf16(m_encoding) ? 2 : 1;
    const int low = m_encoding == TextEncoding::Utf16Be ? 1 : 0;
    // The rest of a line too long was counted with it.
    bool passing = std::exchange(m_skipping, false);
    bool filled = false;
    qint64 count = 0;
    for (;;) {
        if (goOn && !goOn(Position()))
            return -1;
        if (!Fill(unit))
            return -1;
        const qsizetype end = m_buffer.size() - (m_buffer.size() - m_start) % unit;
        if (end <= m_start)
            break;
        const char* p = m_buffer.constData();
        if (unit == 1) {
            count += CountFilledBytesLines(p, m_start, end, filled, passing);
        } else {
            for (qsizetype i = m_start; i < end; i += unit) {
                const char c = p[i + 1 - low] == 0 ? p[i + low] : 'x';
                if (c == '\n') {
                    count += filled && !passing ? 1 : 0;
                    filled = passing = false;
                } else if (c != ' ' && c != '\t' && c != '\r') {
                    filled = true;
                }
            }
        }
        m_start = end;
        if (m_atEnd && m_buffer.size() - m_start < unit)
            break;
    }
    m_start = m_buffer.size();
    m_line = {};
    return count + (filled && !passing ? 1 : 0);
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
