// What the table generators ask iconv: its CP936 converters both ways, in
// the machine's own UTF-16.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace cp936 {

// Converts the whole input in one go; the number of bytes written, or 0
// when iconv refused any of it or left some of it unread.
inline std::size_t convert(iconv_t cd, const void* in, std::size_t inSize, void* out, std::size_t outSize)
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

struct Converters {
    iconv_t toGbk;
    iconv_t fromGbk;

    // False (told on standard error) where iconv has no CP936.
    bool open()
    {
        const std::uint16_t one = 1;
        const bool little = *reinterpret_cast<const unsigned char*>(&one) == 1;
        toGbk = iconv_open("CP936", little ? "UTF-16LE" : "UTF-16BE");
        fromGbk = iconv_open(little ? "UTF-16LE" : "UTF-16BE", "CP936");
        const iconv_t invalid = reinterpret_cast<iconv_t>(-1);
        if (toGbk == invalid || fromGbk == invalid) {
            std::fprintf(stderr, "iconv has no CP936 converter\n");
            return false;
        }
        return true;
    }
    void close()
    {
        iconv_close(toGbk);
        iconv_close(fromGbk);
    }
};

// Writes `values` as a C++ array of `type` named `name`, `perRow` to a line.
template <typename Value>
void writeArray(std::FILE* out, const char* type, const char* name, const std::vector<Value>& values, std::size_t perRow)
{
    std::fprintf(out, "constexpr %s %s[%zu] = {", type, name, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(out, "%s%u,", i % perRow == 0 ? "\n    " : "", static_cast<unsigned>(values[i]));
    std::fprintf(out, "\n};\n\n");
}

} // namespace cp936
