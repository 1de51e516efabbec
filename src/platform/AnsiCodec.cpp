#include "platform/AnsiCodec.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace qf {
namespace {

// One converter pair per thread: iconv_open is far too slow to call per field.
class Converters {
public:
    Converters()
        : m_toGbk(iconv_open("CP936", Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE")),
          m_fromGbk(iconv_open("UTF-8", "CP936"))
    {
        if (m_toGbk == invalid() || m_fromGbk == invalid())
            throw std::runtime_error("iconv has no CP936 converter");
    }
    ~Converters()
    {
        iconv_close(m_toGbk);
        iconv_close(m_fromGbk);
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    iconv_t toGbk() { iconv(m_toGbk, nullptr, nullptr, nullptr, nullptr); return m_toGbk; }
    iconv_t fromGbk() { iconv(m_fromGbk, nullptr, nullptr, nullptr, nullptr); return m_fromGbk; }

    static Converters& local()
    {
        thread_local Converters converters;
        return converters;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_toGbk;
    iconv_t m_fromGbk;
};

bool isAscii(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

QByteArray AnsiCodec::encode(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (isAscii(text))
        return text.toLatin1();

    // Batch files are mostly digits and '|': runs of ASCII are copied as they
    // are, and only the runs of other characters go through iconv.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype count = text.size();
    QByteArray out;
    out.resize(count * 2 + 16); // GBK needs at most two bytes per UTF-16 unit
    char* outPtr = out.data();
    iconv_t cd = Converters::local().toGbk();

    qsizetype i = 0;
    while (i < count) {
        if (units[i] < 0x80) {
            *outPtr++ = static_cast<char>(units[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < count && units[end] >= 0x80)
            ++end;
        char* in = reinterpret_cast<char*>(const_cast<char16_t*>(units + i));
        size_t inLeft = static_cast<size_t>(end - i) * sizeof(char16_t);
        size_t outLeft = static_cast<size_t>(out.data() + out.size() - outPtr);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0 && iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            // No GBK form, or half a surrogate pair: '?' for the one character.
            if (ok)
                *ok = false;
            *outPtr++ = '?';
            --outLeft;
            const char16_t unit = *reinterpret_cast<const char16_t*>(in);
            const bool pair = QChar::isHighSurrogate(unit) && inLeft >= 4
                && QChar::isLowSurrogate(*reinterpret_cast<const char16_t*>(in + 2));
            const size_t skip = pair ? 4 : 2;
            in += skip;
            inLeft -= skip;
        }
        i = end;
    }
    out.resize(outPtr - out.data());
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
    if (isAscii(data, size))
        return QString::fromLatin1(data, size);

    static const char replacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8
    QByteArray out;
    out.resize(size * 2 + 16);
    iconv_t cd = Converters::local().fromGbk();

    char* in = const_cast<char*>(data);
    size_t inLeft = static_cast<size_t>(size);
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());

    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        const int err = errno;
        if (err == E2BIG || outLeft < 3) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2 + 16);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            if (err == E2BIG)
                continue;
        }
        // A byte that starts no GBK character, or a lead byte cut off at the end.
        for (int i = 0; i < 3; ++i)
            *outPtr++ = replacement[i];
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    out.resize(outPtr - out.data());
    return QString::fromUtf8(out);
}

bool AnsiCodec::canEncode(const QString& text)
{
    bool ok = true;
    encode(text, &ok);
    return ok;
}

qsizetype AnsiCodec::byteLength(const QString& text)
{
    if (isAscii(text))
        return text.size();
    return encode(text).size();
}

} // namespace qf
