// Writes the weights by which the encoding of a text file is decided: for
// each character, how unlikely it is in a clerk's text (in bits, roughly:
// GB2312's first level holds the 3,755 most used characters), and the same
// for each pair of bytes read as GBK. The wrong reading of either encoding
// makes rare characters, kana, Cyrillic, box drawing, unassigned pairs; the
// right one makes common Chinese, punctuation and the symbols of business.
//
//   GenerateTextWeights <output file>
#include "Cp936Converters.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// A pair of bytes that is no GBK character: that reading is impossible.
constexpr std::uint8_t kNone = 255;


// The weight of a character beyond ASCII, given its GBK bytes (0: none).
std::uint8_t weight(unsigned c, unsigned gbk)
{
    const unsigned lead = gbk >> 8, trail = gbk & 0xFF;
    if (c < 0x800) {
        // What UTF-8 writes in two bytes, GBK's row of symbols included.
        switch (c) {
        case 0xA5: case 0xD7: case 0xB0: case 0xB2: case 0xB3: case 0xB1: case 0xB5: case 0xB7:
            return 14; // ¥ × ° ² ³ ± µ ·: the symbols of business, the name's dot
        default:
            break;
        }
        if (c < 0xA0)
            return 40; // control characters
        if (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7)
            return 20; // an accented Latin letter (less where it stands in a word)
        if (c >= 0x370 && c <= 0x4FF)
            return 24; // Greek, Cyrillic
        if (c >= 0x180 && c <= 0x24F)
            return 36; // the rare Latin letters of Africa and of phonetics
        if (c < 0xC0)
            return 24; // other signs of Latin-1
        return 28;
    }
    if (c >= 0xE000 && c <= 0xF8FF)
        return 40; // private use: a bank's own character at best
    if (c == 0xFFFD || c >= 0xFFF0)
        return 40;
    if (gbk > 0xFF && lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1) {
        if (lead >= 0xB0 && lead <= 0xD7)
            return 12; // GB2312's first level
        if (lead >= 0xD8)
            return 16; // its second level
        switch (lead) {
        case 0xA1: // punctuation and the symbols of business
        case 0xA3: // full-width ASCII
            return 13;
        case 0xA2: // numbers in circles and brackets
            return 18;
        case 0xA6: // Greek
            return 22;
        case 0xA9: // box drawing
            return 26;
        default: // kana, Cyrillic, pinyin letters, unassigned rows
            return 24;
        }
    }
    if (c >= 0x4E00 && c <= 0x9FFF)
        return gbk ? 21 : 28; // Chinese beyond GB2312
    if (c < 0x2000 || (c >= 0x2C00 && c < 0x2E80))
        return 36; // the scripts of South and South-East Asia, Africa, the Caucasus
    if (c >= 0x3400 && c <= 0x4DBF)
        return 30; // the rare extension
    return gbk ? 28 : 30;
}

void writeArray(std::FILE* out, const char* name, const std::vector<std::uint8_t>& values)
{
    std::fprintf(out, "constexpr std::uint8_t %s[%zu] = {", name, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n    " : "", static_cast<unsigned>(values[i]));
    std::fprintf(out, "\n};\n\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: GenerateTextWeights <output file>\n");
        return 2;
    }
    cp936::Converters converters;
    if (!converters.open())
        return 1;
    iconv_t toGbk = converters.toGbk;
    iconv_t fromGbk = converters.fromGbk;
    const auto gbkOf = [&](unsigned c) -> unsigned {
        const char16_t in = static_cast<char16_t>(c);
        unsigned char out[8];
        const std::size_t n = cp936::convert(toGbk, &in, sizeof in, out, sizeof out);
        return n == 2 ? unsigned(out[0] << 8 | out[1]) : n == 1 ? out[0] : 0;
    };
    // Each character of the Basic Multilingual Plane read from UTF-8.
    std::vector<std::uint8_t> characters(0x10000, 0);
    for (unsigned c = 0x80; c < 0x10000; ++c)
        characters[c] = c >= 0xD800 && c < 0xE000 ? kNone : weight(c, gbkOf(c));
    // Each lead byte (at least 0x80) and the byte after it read as GBK: the
    // weight of the character they are, kNone where they are none. The
    // user-defined areas hold private-use characters.
    std::vector<std::uint8_t> pairs(128 * 256, kNone);
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const unsigned char two[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            char16_t out[4];
            std::uint8_t w = 40;
            if (cp936::convert(fromGbk, two, 2, out, sizeof out) == sizeof(char16_t))
                w = weight(out[0], lead << 8 | trail);
            pairs[(lead - 0x80) * 256 + trail] = w;
        }
    }
    converters.close();

    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out, "// Generated by GenerateTextWeights from iconv's CP936; do not edit.\n\n");
    writeArray(out, "kCharacterWeights", characters);
    writeArray(out, "kGbkPairWeights", pairs);
    return std::fclose(out) == 0 ? 0 : 1;
}
