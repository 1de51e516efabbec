#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinlib {

// The whole content of a regular file, and its status when info is given;
// nothing when it is missing, not a regular file (never waiting on a FIFO)
// or cannot be read to its end.
std::optional<std::string> ReadRegularFile(const std::string& path, struct stat* info = nullptr);

// The lines of a text file without their line ends (LF or CR LF) and without
// a leading UTF-8 byte-order mark; nothing when the file cannot be read
// (as ReadRegularFile).
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);

std::string_view TrimBlanks(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// "name=value" with both sides trimmed; nothing for a line without '='.
struct IniEntry {
    std::string_view name;
    std::string_view value;
};
std::optional<IniEntry> SplitIniEntry(std::string_view line);

} // namespace pinlib
