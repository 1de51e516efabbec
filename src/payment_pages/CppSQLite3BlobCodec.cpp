/*
 * Converts raw bytes to and from an SQL-safe text and keeps them in a buffer that holds one form
 * at a time. EncodeBinary picks an offset byte that leaves the fewest bytes needing escapes, then
 * writes each shifted byte, or an escape pair for it. DecodeBinary reverses this and can work in
 * place. CppSQLite3BlobCodec stores either raw bytes (SetBinary, Allocate) or encoded text
 * (SetEncoded). GetEncoded and GetBinary convert the buffer in place the first time the other form
 * is asked for, and m_encoded tells which form m_buffer holds now.
 */
#include "payment_pages/CppSQLite3BlobCodec.h"

#include "payment_pages/CppSQLite3DB.h"

#include <array>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

constexpr unsigned char kQuote = 39;
constexpr unsigned char kEscape = 1;

} // namespace

int EncodeBinary(const unsigned char* in, int n, unsigned char* out)
{
    if (n <= 0) {
        out[0] = 'x';
        out[1] = 0;
        return 1;
    }

    std::array<int, 256> counts{};
    for (int i = 0; i < n; ++i)
        ++counts[in[i]];

    // The offset that leaves the fewest bytes at 0, 1 or 39 after the shift,
    // each of which costs one escape byte. The quote itself is never an
    // offset, so the first byte never is a quote either.
    int offset = 0;
    int fewest = -1;
    for (int e = 1; e < 256; ++e) {
        if (e == kQuote)
            continue;
        // Subtracting e maps input byte e to 0, e+1 to 1 and e+39 to the quote, so these three
        // counts are the escapes this offset would cost. For input {5, 6}, e = 1 already costs 0
        // and the loop stops there.
        const int sum = counts[e] + counts[(e + 1) & 0xff] + counts[(e + kQuote) & 0xff];
        if (fewest < 0 || sum < fewest) {
            fewest = sum;
            offset = e;
            if (sum == 0)
                break;
        }
    }

    out[0] = static_cast<unsigned char>(offset);
    int written = 1;
    for (int i = 0; i < n; ++i) {
        // Continuing {5, 6} with offset 1 gives 4 and 5, neither escaped, so out becomes 1 4 5 0
        // and the result is 3.
        const unsigned char x = static_cast<unsigned char>((in[i] - offset) & 0xff);
        if (x == 0 || x == 1 || x == kQuote) {
            out[written++] = kEscape;
            out[written++] = x == 0 ? 1 : x == 1 ? 2 : 3;
        } else {
            out[written++] = x;
        }
    }
    out[written] = 0;
    return written;
}

int DecodeBinary(const unsigned char* in, unsigned char* out)
{
    const unsigned char offset = in[0];
    if (offset == 0)
        return 0;
    int read = 1;
    int written = 0;
    // Every output byte consumes at least one input byte, and reading starts one byte ahead, so
    // out never overtakes in when both point at the same buffer.
    for (unsigned char c = in[read++]; c != 0; c = in[read++]) {
        if (c == kEscape) {
            switch (in[read++]) {
            case 1: c = 0; break;
            case 2: c = 1; break;
            case 3: c = kQuote; break;
            default: return -1;
            }
        }
        out[written++] = static_cast<unsigned char>((c + offset) & 0xff);
    }
    return written;
}

void CppSQLite3BlobCodec::Allocate(int length)
{
    Clear();
    if (length < 0)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot allocate memory");
    // The size EncodeBinary requires: for 254 raw bytes this is 3 + 257 = 260 bytes. Allocate(0)
    // gives 3 bytes, enough for "x" and its zero.
    const long long size = 3 + (257LL * length) / 254;
    try {
        m_buffer.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot allocate memory");
    } catch (const std::length_error&) {
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot allocate memory");
    }
    m_binaryLength = length;
    m_encoded = false;
}

void CppSQLite3BlobCodec::SetBinary(const unsigned char* data, int length)
{
    Allocate(length);
    if (length > 0)
        std::memcpy(m_buffer.data(), data, static_cast<size_t>(length));
}

void CppSQLite3BlobCodec::SetEncoded(const char* text)
{
    Clear();
    const size_t length = text ? std::strlen(text) : 0;
    try {
        m_buffer.assign(length + 1, 0);
    } catch (const std::bad_alloc&) {
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot allocate memory");
    }
    if (length > 0)
        std::memcpy(m_buffer.data(), text, length);
    m_encodedLength = static_cast<int>(length);
    m_encoded = true;
}

QByteArray CppSQLite3BlobCodec::GetEncoded()
{
    if (!m_encoded) {
        if (m_buffer.empty())
            Allocate(0);
        // The raw bytes are copied out first because the encoding is written over the same buffer
        // and can be longer than its input.
        const std::vector<unsigned char> raw(m_buffer.begin(), m_buffer.begin() + m_binaryLength);
        m_encodedLength = EncodeBinary(raw.data(), m_binaryLength, m_buffer.data());
        m_encoded = true;
    }
    return QByteArray(reinterpret_cast<const char*>(m_buffer.data()), m_encodedLength);
}

QByteArray CppSQLite3BlobCodec::GetBinary()
{
    if (m_encoded) {
        // Decodes in place. An empty text leaves a single zero byte, whose zero offset decodes to
        // no bytes.
        const int length = DecodeBinary(m_buffer.data(), m_buffer.data());
        if (length < 0)
            throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot decode binary");
        m_binaryLength = length;
        m_encoded = false;
    }
    return QByteArray(reinterpret_cast<const char*>(m_buffer.data()), m_binaryLength);
}

int CppSQLite3BlobCodec::GetBinaryLength()
{
    // Called for its side effect: an encoded buffer is decoded first, so the length is that of the
    // raw bytes.
    GetBinary();
    return m_binaryLength;
}

void CppSQLite3BlobCodec::Clear()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_binaryLength = 0;
    m_encodedLength = 0;
    m_encoded = false;
}
