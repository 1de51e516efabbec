// Writes the GBK tables that AnsiCodec reads, as C++ arrays: glibc iconv's
// CP936 asked once per character at build time, so the program neither
// loads iconv's converters nor asks them 100,000 questions on its first
// conversion.
//
//   GenerateGbkTables <output file>
#include <iconv.h>

#include <cstdio>
#include <cstdint>
#include <vector>

namespace {

iconv_t invalid()
{
    return reinterpret_cast<iconv_t>(-1);
}

// Converts the whole input in one go; the number of bytes written, or 0
// when iconv refused any of it or left some of it unread.
std::size_t convert(iconv_t cd, const void* in, std::size_t inSize, void* out, std::size_t outSize)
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

void writeArray(std::FILE* out, const char* type, const char* name, const std::vector<std::uint16_t>& values)
{
    std::fprintf(out, "constexpr %s %s[%zu] = {", type, name, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(out, "%s%u,", i % 16 == 0 ? "\n    " : "", static_cast<unsigned>(values[i]));
    std::fprintf(out, "\n};\n\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: GenerateGbkTables <output file>\n");
        return 2;
    }
    const bool little = [] {
        const std::uint16_t one = 1;
        return *reinterpret_cast<const unsigned char*>(&one) == 1;
    }();
    iconv_t toGbk = iconv_open("CP936", little ? "UTF-16LE" : "UTF-16BE");
    iconv_t fromGbk = iconv_open(little ? "UTF-16LE" : "UTF-16BE", "CP936");
    if (toGbk == invalid() || fromGbk == invalid()) {
        std::fprintf(stderr, "iconv has no CP936 converter\n");
        return 1;
    }

    // GBK bytes of each UTF-16 unit of at least 0x80 that is no surrogate:
    // 0 when GBK has no form for it, a value below 0x100 for one byte, else
    // lead byte * 256 + trail byte.
    std::vector<std::uint16_t> units(0x10000, 0);
    for (std::size_t unit = 0x80; unit < units.size(); ++unit) {
        if (unit >= 0xD800 && unit < 0xE000)
            continue;
        const char16_t in = static_cast<char16_t>(unit);
        unsigned char out[8];
        const std::size_t n = convert(toGbk, &in, sizeof in, out, sizeof out);
        if (n == 1)
            units[unit] = out[0];
        else if (n == 2)
            units[unit] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    }

    // The character of a lead byte (at least 0x80) and the byte after it
    // when the two are one GBK character, else 0; the character of such a
    // byte read on its own (U+FFFD when it starts none that ends there).
    std::vector<std::uint16_t> pairs(128 * 256, 0);
    std::vector<std::uint16_t> singles(128, 0);
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        const unsigned char one = static_cast<unsigned char>(lead);
        char16_t out[4];
        singles[lead - 0x80] = convert(fromGbk, &one, 1, out, sizeof out) == sizeof(char16_t) ? out[0] : 0xFFFD;
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const unsigned char two[2] = {one, static_cast<unsigned char>(trail)};
            // Only a conversion that takes both bytes into one UTF-16 unit
            // is a pair; anything else is read byte by byte.
            if (convert(fromGbk, two, 2, out, sizeof out) == sizeof(char16_t))
                pairs[(lead - 0x80) * 256 + trail] = out[0];
        }
    }
    iconv_close(toGbk);
    iconv_close(fromGbk);

    // GBK's user-defined areas, where a bank registers the rare characters of
    // names, lie in Unicode's private-use area as Windows' code page 936 puts
    // them, both ways; iconv's CP936 leaves them out. Row after row from
    // U+E000: AAA1..AFFE, then F8A1..FEFE (trail bytes A1..FE), then
    // A140..A7A0 (trail bytes 40..7E and 80..A0).
    std::uint16_t privateUse = 0xE000;
    const auto userDefined = [&](unsigned firstLead, unsigned lastLead, unsigned firstTrail, unsigned lastTrail) {
        for (unsigned lead = firstLead; lead <= lastLead; ++lead) {
            for (unsigned trail = firstTrail; trail <= lastTrail; ++trail) {
                if (trail == 0x7F)
                    continue;
                const std::size_t cell = (lead - 0x80) * 256 + trail;
                if (pairs[cell] == 0 && units[privateUse] == 0) {
                    pairs[cell] = privateUse;
                    units[privateUse] = static_cast<std::uint16_t>(lead << 8 | trail);
                }
                ++privateUse;
            }
        }
    };
    userDefined(0xAA, 0xAF, 0xA1, 0xFE);
    userDefined(0xF8, 0xFE, 0xA1, 0xFE);
    userDefined(0xA1, 0xA7, 0x40, 0xA0);

    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out, "// Generated by GenerateGbkTables from iconv's CP936; do not edit.\n\n");
    writeArray(out, "quint16", "kUnitToGbk", units);
    writeArray(out, "char16_t", "kGbkPairs", pairs);
    writeArray(out, "char16_t", "kGbkSingles", singles);
    return std::fclose(out) == 0 ? 0 : 1;
}
