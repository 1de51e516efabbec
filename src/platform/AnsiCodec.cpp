#include "platform/AnsiCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qf {
namespace {

// The mapping is glibc iconv's CP936, but asking iconv per field costs more
// than the rest of an import, and even building tables from it at first use
// costs a fresh program more than the import it runs. So the build asks
// iconv once per character (GenerateGbkTables) and every conversion reads
// the answers from these tables.
#include "GbkTables.inc"

class GbkTables {
public:
    static const GbkTables& instance()
    {
        static const GbkTables tables;
        return tables;
    }

    // GBK bytes of a UTF-16 unit of at least 0x80 that is no surrogate: 0 when
    // GBK has no form for it, a value below 0x100 for one byte, else lead
    // byte * 256 + trail byte.
    quint16 toGbk(char16_t unit) const { return kUnitToGbk[unit]; }

    // The character of the lead byte (at least 0x80) and the byte after it
    // when the two are one GBK character, else 0.
    char16_t pair(unsigned char lead, unsigned char trail) const
    {
        return kGbkPairs[static_cast<std::size_t>(lead - 0x80) * 256 + trail];
    }
    // The character of a byte of at least 0x80 read on its own (U+FFFD when
    // it starts no character that ends there).
    char16_t single(unsigned char byte) const { return kGbkSingles[byte - 0x80]; }
};

// Walks the text character by character: `put(gbk)` for each one, with
// the table's value (0: no GBK form, the '?' it is written as).
template <typename Put>
void forEachGbk(QStringView text, Put put)
{
    const char16_t* units = text.utf16();
    const qsizetype count = text.size();
    const GbkTables* tables = nullptr;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            put(unit);
            continue;
        }
        if (QChar::isSurrogate(unit)) {
            // A character beyond the BMP (or half of one): one '?'.
            if (QChar::isHighSurrogate(unit) && i + 1 < count && QChar::isLowSurrogate(units[i + 1]))
                ++i;
            put(quint16(0));
            continue;
        }
        if (!tables)
            tables = &GbkTables::instance();
        put(tables->toGbk(unit));
    }
}

} // namespace

QByteArray AnsiCodec::encode(const QString& text, bool* ok)
{
    bool all = true;
    QByteArray out(text.size() * 2, Qt::Uninitialized); // at most two bytes per UTF-16 unit
    char* p = out.data();
    forEachGbk(text, [&](quint16 gbk) {
        if (gbk == 0) {
            all = false;
            *p++ = '?';
        } else if (gbk < 0x100) {
            *p++ = static_cast<char>(gbk);
        } else {
            *p++ = static_cast<char>(gbk >> 8);
            *p++ = static_cast<char>(gbk & 0xFF);
        }
    });
    out.truncate(p - out.data());
    if (ok)
        *ok = all;
    return out;
}

QString AnsiCodec::decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QString AnsiCodec::decode(const char* data, qsizetype size)
{
    if (size <= 0)
        return QString();
    QString text(size, Qt::Uninitialized);
    text.truncate(decodeInto(data, size, reinterpret_cast<char16_t*>(text.data())));
    return text;
}

qsizetype AnsiCodec::decodeInto(const char* data, qsizetype size, char16_t* out)
{
    char16_t* const begin = out;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* const end = in + std::max<qsizetype>(size, 0);
    const GbkTables* tables = nullptr;
    while (in < end) {
        const unsigned char byte = *in;
        if (byte < 0x80) {
            *out++ = byte;
            ++in;
            continue;
        }
        if (!tables)
            tables = &GbkTables::instance();
        const char16_t pair = in + 1 < end ? tables->pair(byte, in[1]) : char16_t(0);
        if (pair) {
            *out++ = pair;
            in += 2;
        } else {
            // One byte on its own: a character of one byte, or a byte that
            // starts no GBK character (or a lead byte cut off), U+FFFD.
            *out++ = tables->single(byte);
            ++in;
        }
    }
    return out - begin;
}

bool AnsiCodec::canEncode(const QString& text)
{
    bool all = true;
    forEachGbk(text, [&all](quint16 gbk) { all = all && gbk != 0; });
    return all;
}

qsizetype AnsiCodec::byteLength(const QString& text)
{
    qsizetype length = 0;
    forEachGbk(text, [&length](quint16 gbk) { length += gbk >= 0x100 ? 2 : 1; });
    return length;
}

qsizetype AnsiCodec::encodedLength(QStringView text)
{
    // Every field of every record read is measured: the ASCII of accounts,
    // amounts and dates goes four units a step (none beyond 0x7F, none NUL),
    // the rest one character at a time.
    const char16_t* units = text.utf16();
    const qsizetype count = text.size();
    const GbkTables* tables = nullptr;
    qsizetype length = 0;
    for (qsizetype i = 0; i < count;) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            if (i + 4 <= count) {
                std::uint64_t four;
                std::memcpy(&four, units + i, sizeof four);
                const bool ascii = (four & 0xFF80FF80FF80FF80ULL) == 0;
                const bool nul = ((four - 0x0001000100010001ULL) & ~four & 0x8000800080008000ULL) != 0;
                if (ascii && !nul) {
                    length += 4;
                    i += 4;
                    continue;
                }
            }
            if (unit == 0)
                return -1;
            ++length;
            ++i;
            continue;
        }
        // A character beyond the BMP (or half of one) has no GBK form.
        if (QChar::isSurrogate(unit))
            return -1;
        if (!tables)
            tables = &GbkTables::instance();
        const quint16 gbk = tables->toGbk(unit);
        if (gbk == 0)
            return -1;
        length += gbk >= 0x100 ? 2 : 1;
        ++i;
    }
    return length;
}

} // namespace qf
