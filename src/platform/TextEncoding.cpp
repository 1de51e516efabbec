#include "platform/TextEncoding.h"

#include "platform/AnsiCodec.h"

#include <QIODevice>

#include <cstring>

namespace qf {
namespace {

// The bytes of `data` taken as well-formed UTF-8 (the Unicode standard's
// table: no overlong form, no surrogate, nothing past U+10FFFF). A sequence
// cut off by the end is left for the next block: `*tail` gets its length,
// and false is returned only for a sequence that can never be completed.
bool WellFormedUtf8(const unsigned char* p, qsizetype size, qsizetype* tail)
{
    qsizetype i = 0;
    *tail = 0;
    while (i < size) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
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
            return false;
        }
        for (int k = 1; k < length; ++k) {
            if (i + k >= size) {
                *tail = size - i;
                return true;
            }
            const unsigned char c = p[i + k];
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace

TextEncoding DecideTextEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith(kUtf8ByteOrderMark))
        return TextEncoding::Utf8;
    qsizetype tail = 0;
    const bool wellFormed =
        WellFormedUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &tail);
    return wellFormed && tail == 0 ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

TextEncoding DecideTextEncoding(QIODevice& file)
{
    const QByteArray head = file.peek(kUtf8ByteOrderMark.size());
    if (QByteArrayView(head).startsWith(kUtf8ByteOrderMark))
        return TextEncoding::Utf8;
    if (file.isSequential())
        return TextEncoding::Gbk;
    const qint64 start = file.pos();
    // A block, and room before it for a sequence the last block cut off.
    constexpr qsizetype kBlock = 64 * 1024;
    QByteArray buffer(kBlock + 4, Qt::Uninitialized);
    qsizetype carried = 0;
    bool wellFormed = true;
    for (;;) {
        const qint64 read = file.read(buffer.data() + carried, kBlock);
        if (read <= 0)
            break;
        const qsizetype held = carried + qsizetype(read);
        qsizetype tail = 0;
        if (!WellFormedUtf8(reinterpret_cast<const unsigned char*>(buffer.constData()), held, &tail)) {
            wellFormed = false;
            break;
        }
        std::memmove(buffer.data(), buffer.constData() + held - tail, size_t(tail));
        carried = tail;
    }
    // A file that ends inside a sequence, or cannot be read through, is no
    // UTF-8 the rule can vouch for.
    wellFormed = wellFormed && carried == 0 && file.atEnd();
    file.seek(start);
    return wellFormed ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

QString DecodeTextFile(QByteArrayView bytes)
{
    if (DecideTextEncoding(bytes) == TextEncoding::Gbk)
        return AnsiCodec::decode(bytes.data(), bytes.size());
    if (bytes.startsWith(kUtf8ByteOrderMark))
        bytes = bytes.sliced(kUtf8ByteOrderMark.size());
    return QString::fromUtf8(bytes);
}

bool TextLineDecoder::Decode(QByteArrayView line, bool firstLine, QString& text, QByteArray& gbk) const
{
    if (m_encoding == TextEncoding::Gbk) {
        text = AnsiCodec::decode(line.data(), line.size());
        return true;
    }
    if (firstLine && line.startsWith(kUtf8ByteOrderMark))
        line = line.sliced(kUtf8ByteOrderMark.size());
    // A file taken by its mark may still hold bytes that are no UTF-8: they
    // read as U+FFFD, which GBK cannot write.
    text = QString::fromUtf8(line);
    bool ok = true;
    gbk = AnsiCodec::encode(text, &ok);
    return ok;
}

} // namespace qf
