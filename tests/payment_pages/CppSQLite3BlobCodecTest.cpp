// The binary text codec: any bytes become a text without zero bytes or
// quotes that decodes back to them.
#include "payment_pages/CppSQLite3BlobCodec.h"
#include "payment_pages/CppSQLite3DB.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes encode(const Bytes& raw)
{
    // The buffer holds 3 + 257*n/254 bytes, so 254 raw bytes get 260; the length must come out
    // below that so the terminating zero fits, and the resize keeps that zero as the last byte.
    Bytes out(3 + (257 * raw.size()) / 254);
    const int length = EncodeBinary(raw.data(), static_cast<int>(raw.size()), out.data());
    EXPECT_LT(static_cast<size_t>(length), out.size());
    out.resize(static_cast<size_t>(length) + 1);
    return out;
}

// Checks the encoding's form; returns the decoded bytes.
Bytes checkAndDecode(const Bytes& encoded)
{
    // The last byte must be the terminator, and no byte before it may be zero or a quote (39). A
    // byte 1 after the first position must be followed by a value from 1 to 3, and that pair is
    // skipped as one unit.
    const size_t length = encoded.size() - 1;
    EXPECT_EQ(encoded[length], 0);
    for (size_t i = 0; i < length; ++i) {
        EXPECT_NE(encoded[i], 0) << i;
        EXPECT_NE(encoded[i], 39) << i;
        if (i > 0 && encoded[i] == 1) {
            if (i + 1 >= length) {
                ADD_FAILURE() << "an escape at the end";
                break;
            }
            EXPECT_TRUE(encoded[i + 1] >= 1 && encoded[i + 1] <= 3) << i;
            ++i;
        }
    }
    // A failed decode returns a negative count, which is clamped to zero so the resize cannot
    // wrap.
    Bytes decoded(encoded.size());
    const int n = DecodeBinary(encoded.data(), decoded.data());
    EXPECT_GE(n, 0);
    decoded.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return decoded;
}

TEST(BinaryCodec, RandomBuffersRoundTripWithoutZerosOrQuotes)
{
    // The fixed seed makes every run draw the same buffers, so a failing round can be reproduced.
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        // Sizes run from 0 to 599, so empty input is drawn too.
        const size_t size = random() % 600;
        Bytes raw(size);
        // Some buffers are dense in the values that need escaping, and in
        // every candidate offset, so that the chosen offset must escape.
        const int kind = round % 4;
        // Kind 1 draws only 0, 1 and 39. Kind 3 makes about half the bytes 40. Kinds 0 and 2 draw
        // any byte.
        for (auto& b : raw) {
            const unsigned r = random();
            if (kind == 0)
                b = static_cast<unsigned char>(r);
            else if (kind == 1)
                b = static_cast<unsigned char>((r % 3 == 0) ? 0 : (r % 3 == 1) ? 1 : 39);
            else if (kind == 2)
                b = static_cast<unsigned char>(r % 256);
            else
                b = static_cast<unsigned char>(r % 2 ? r % 256 : 40);
        }
        // Kind 2's random bytes are replaced by the cycle 0, 1, …, 255, 0, …, so every byte value
        // occurs once the size passes 255.
        if (kind == 2)
            for (size_t i = 0; i < raw.size(); ++i)
                raw[i] = static_cast<unsigned char>(i % 256); // every value, so every offset costs
        const Bytes encoded = encode(raw);
        EXPECT_EQ(checkAndDecode(encoded), raw) << "round " << round;
    }
}

TEST(BinaryCodec, EmptyInputIsTheLetterXAndABadEscapeFails)
{
    Bytes out(3);
    // The return value excludes the terminator: empty input gives the one letter 'x' and then a
    // zero.
    EXPECT_EQ(EncodeBinary(nullptr, 0, out.data()), 1);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(out[1], 0);
    EXPECT_TRUE(checkAndDecode({'x', 0}).empty());

    Bytes decoded(8);
    // The first byte is not read as an escape; the 1 that follows is, and 4 lies outside 1 to 3,
    // so decoding returns -1.
    const Bytes badEscape{5, 1, 4, 0};
    EXPECT_EQ(DecodeBinary(badEscape.data(), decoded.data()), -1);
    // An escape that is the last byte before the terminator has no partner, which also fails.
    const Bytes cutEscape{5, 7, 1, 0};
    EXPECT_EQ(DecodeBinary(cutEscape.data(), decoded.data()), -1);
}

TEST(BinaryCodec, BlobCodecHoldsEitherForm)
{
    // Zero, 1 and the quote are all present, so the encoder has to escape something here.
    const unsigned char raw[] = {0, 1, 39, 255, 2};
    CppSQLite3BlobCodec codec;
    codec.SetBinary(raw, 5);
    const QByteArray encoded = codec.GetEncoded();
    EXPECT_FALSE(encoded.contains('\0'));
    EXPECT_FALSE(encoded.contains('\''));

    CppSQLite3BlobCodec back;
    back.SetEncoded(encoded.constData());
    EXPECT_EQ(back.GetBinaryLength(), 5);
    EXPECT_EQ(back.GetBinary(), QByteArray(reinterpret_cast<const char*>(raw), 5));
    // Encoding the decoded bytes again reproduces the same text.
    EXPECT_EQ(back.GetEncoded(), encoded);

    CppSQLite3BlobCodec empty;
    // A codec that was never given bytes encodes as the empty input does, 'x'.
    EXPECT_EQ(empty.GetEncoded(), QByteArray("x"));
    empty.SetEncoded("x");
    EXPECT_TRUE(empty.GetBinary().isEmpty());

    CppSQLite3BlobCodec broken;
    // The escape is followed by 9, so GetBinary throws code 1000 rather than returning bytes.
    broken.SetEncoded("\x05\x01\x09");
    try {
        broken.GetBinary();
        ADD_FAILURE() << "no exception";
    } catch (const CppSQLite3Exception& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("CPPSQLITE_ERROR[1000]: Cannot decode binary"));
    }
}

} // namespace
