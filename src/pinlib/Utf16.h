#pragma once

#include <string>
#include <string_view>

namespace pinlib {

// UTF-8 <-> UTF-16 for the vendor's wide texts; a broken sequence becomes
// U+FFFD rather than ending the text.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace pinlib
