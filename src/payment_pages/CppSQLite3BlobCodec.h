#pragma once

#include <QByteArray>

#include <vector>

// Binary data as a text without zero bytes and without the quote character,
// so raw bytes can travel as SQL text. The first byte of the encoding is an
// offset e chosen so that few bytes need escaping; each input byte b is
// written as (b - e) mod 256, where 0, 1 and 39 become the pairs 1 1, 1 2
// and 1 3.

// Writes the encoding of n bytes and a terminating zero to out, which must
// hold 3 + (257 * n) / 254 bytes; returns the length without the zero. No
// bytes give the one-letter text "x".
int EncodeBinary(const unsigned char* in, int n, unsigned char* out);
// Decodes a zero-terminated encoding into out (which may be in itself);
// the number of bytes written, or -1 for an escape that is not 1 1, 1 2
// or 1 3.
int DecodeBinary(const unsigned char* in, unsigned char* out);

// A buffer that holds either raw bytes or their encoded text and converts
// between the two on demand.
class CppSQLite3BlobCodec {
public:
    CppSQLite3BlobCodec() = default;
    ~CppSQLite3BlobCodec() = default;
    CppSQLite3BlobCodec(const CppSQLite3BlobCodec&) = delete;
    CppSQLite3BlobCodec& operator=(const CppSQLite3BlobCodec&) = delete;

    // Room for length raw bytes and their encoding, zero-filled.
    void Allocate(int length);
    void SetBinary(const unsigned char* data, int length);
    void SetEncoded(const char* text);

    // The encoded text (without its terminating zero).
    QByteArray GetEncoded();
    // The raw bytes; an encoding that does not decode throws.
    QByteArray GetBinary();
    int GetBinaryLength();
    void Clear();

private:
    std::vector<unsigned char> m_buffer;
    int m_binaryLength = 0;
    int m_encodedLength = 0;
    bool m_encoded = false;
};
