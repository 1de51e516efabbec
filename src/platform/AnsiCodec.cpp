#include "platform/AnsiCodec.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace qf {
namespace {

// The mapping is glibc iconv's CP936, but asking iconv per field costs more
// than the rest of an import. So iconv is asked once per character, at first
// use, and the answers are kept in two tables that every conversion reads.
class GbkTables {
public:
    static const GbkTables& instance()
    {
        static const std::unique_ptr<const GbkTables> tables(new GbkTables());
        return *tables;
    }

    // GBK bytes of a UTF-16 unit of at least 0x80 that is no surrogate: 0 when
    // GBK has no form for it, a value below 0x100 for one byte, else lead
    // byte * 256 + trail byte.
    quint16 toGbk(char16_t unit) const { return m_toGbk[unit]; }

    // The character of the lead byte (at least 0x80) and the byte after it
    // when the two are one GBK character, else 0.
    char16_t pair(unsigned char lead, unsigned char trail) const
    {
        return m_pairs[static_cast<std::size_t>(lead - 0x80) * 256 + trail];
    }
    // The character of a byte of at least 0x80 read on its own (U+FFFD when
    // it starts no character that ends there).
    char16_t single(unsigned char byte) const { return m_singles[byte - 0x80]; }

private:
    GbkTables()
    {
        const bool little = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
        iconv_t toGbk = iconv_open("CP936", little ? "UTF-16LE" : "UTF-16BE");
        iconv_t fromGbk = iconv_open(little ? "UTF-16LE" : "UTF-16BE", "CP936");
        if (toGbk == invalid() || fromGbk == invalid())
            throw std::runtime_error("iconv has no CP936 converter");

        for (std::size_t unit = 0x80; unit < m_toGbk.size(); ++unit) {
            if (unit >= 0xD800 && unit < 0xE000)
                continue;
            const char16_t in = static_cast<char16_t>(unit);
            unsigned char out[8];
            const std::size_t n = convert(toGbk, &in, sizeof in, out, sizeof out);
            if (n == 1)
                m_toGbk[unit] = out[0];
            else if (n == 2)
                m_toGbk[unit] = static_cast<quint16>(out[0] << 8 | out[1]);
        }

        for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
            const unsigned char one = static_cast<unsigned char>(lead);
            char16_t out[4];
            m_singles[lead - 0x80] =
                convert(fromGbk, &one, 1, out, sizeof out) == sizeof(char16_t) ? out[0] : char16_t(0xFFFD);
            for (unsigned trail = 0; trail <= 0xFF; ++trail) {
                const unsigned char two[2] = {one, static_cast<unsigned char>(trail)};
                // Only a conversion that takes both bytes into one UTF-16
                // unit is a pair; anything else is read byte by byte.
                if (convert(fromGbk, two, 2, out, sizeof out) == sizeof(char16_t))
                    m_pairs[(lead - 0x80) * 256 + trail] = out[0];
            }
        }
        iconv_close(toGbk);
        iconv_close(fromGbk);
    }

    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input in one go; the number of bytes written, or 0
    // when iconv refused any of it or left some of it unread.
    static std::size_t convert(iconv_t cd, const void* in, std::size_t inSize, void* out, std::size_t outSize)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = static_cast<char*>(const_cast<void*>(in));
        char* outPtr = static_cast<char*>(out);
        std::size_t inLeft = inSize;
        std::size_t outLeft = outSize;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return 0;
        return outSize - outLeft;
    }

    std::array<quint16, 0x10000> m_toGbk{};
    std::array<char16_t, 128 * 256> m_pairs{};
    std::array<char16_t, 128> m_singles{};
};

// Walks the text character by character: `put(gbk)` for each one, with
// the table's value (0: no GBK form, the '?' it is written as).
template <typename Put>
void forEachGbk(const QString& text, Put put)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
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
    // Never more characters than bytes.
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const begin = out;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* const end = in + size;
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
    text.truncate(out - begin);
    return text;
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

} // namespace qf
