#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pinlib {

// A UTF-8 INI file read the way the vendor's language file is meant to be
// read: section and key names without regard to case, the first occurrence
// of a key wins, values trimmed. A missing file reads as empty.
class ProfileFile {
public:
    explicit ProfileFile(const std::string& path);

    // The value, or `fallback` when the key is missing.
    std::string String(std::string_view section, std::string_view key,
                       std::string_view fallback = {}) const;
    // The leading decimal digits of the value; `fallback` when the key is
    // missing, 0 when the value does not start with a digit.
    std::uint32_t Integer(std::string_view section, std::string_view key,
                          std::uint32_t fallback) const;

private:
    const std::string* Find(std::string_view section, std::string_view key) const;

    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };
    std::vector<Entry> m_entries;
};

} // namespace pinlib
