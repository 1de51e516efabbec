/*
 * Names an encoding for display, and scans bytes for the first one beyond ASCII.
 */
#include "platform/TextEncoding.h"

#include <cstring>

namespace qf {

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

qsizetype FirstBeyondAscii(const unsigned char* p, qsizetype from, qsizetype size)
{
    qsizetype i = from;
    for (quint64 word; i + 8 <= size; i += 8) {
        std::memcpy(&word, p + i, sizeof word);
        // A set high bit anywhere in the word stops the word scan; the byte loop below finds which
        // byte, and covers a tail shorter than eight.
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < size && p[i] < 0x80)
        ++i;
    return i;
}

} // namespace qf
