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
        : m_toGbk(iconv_open("CP936", "UTF-8")),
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

// Length of the UTF-8 sequence that starts with this byte.
int utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

} // namespace

QByteArray AnsiCodec::encode(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (isAscii(text))
        return text.toLatin1();

    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.resize(utf8.size() * 2 + 16);
    iconv_t cd = Converters::local().toGbk();

    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());

    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        const int err = errno;
        if (err == E2BIG) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ (no GBK form) or EINVAL (cut sequence): write '?' and step
        // over the one character.
        if (ok)
            *ok = false;
        if (outLeft == 0) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() + 16);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        *outPtr++ = '?';
        --outLeft;
        const size_t skip = std::min<size_t>(inLeft, utf8SequenceLength(static_cast<unsigned char>(*in)));
        in += skip;
        inLeft -= skip;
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
