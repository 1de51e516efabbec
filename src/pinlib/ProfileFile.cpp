/*
 * Parses the whole file once, at construction, into a flat list of section, key and value in file
 * order. Find scans that list from the front, so the first match wins, and String and Integer both
 * build on Find.
 */
#include "pinlib/ProfileFile.h"

#include "pinlib/IniText.h"

namespace pinlib {

ProfileFile::ProfileFile(const std::string& path)
{
    const auto lines = ReadTextLines(path);
    if (!lines)
        return;
    std::string section;
    for (const std::string& raw : *lines) {
        const std::string_view line = TrimBlanks(raw);
        // Blank lines and lines starting with ';' are skipped; no other comment marker is
        // recognised.
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // Takes the text between '[' and the first ']', trimmed, so "[ Lang ]" gives "Lang";
            // with no ']', the rest of the line is used.
            section = std::string(TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1)));
            continue;
        }
        // Entries before any header get an empty section, and lines that SplitIniEntry rejects are
        // dropped.
        if (const auto entry = SplitIniEntry(line))
            m_entries.push_back({ section, std::string(entry->name), std::string(entry->value) });
    }
}

const std::string* ProfileFile::Find(std::string_view section, std::string_view key) const
{
    for (const Entry& entry : m_entries) {
        if (EqualsNoCase(entry.section, section) && EqualsNoCase(entry.key, key))
            return &entry.value;
    }
    return nullptr;
}

std::string ProfileFile::String(std::string_view section, std::string_view key,
                                std::string_view fallback) const
{
    const std::string* value = Find(section, key);
    return value ? *value : std::string(fallback);
}

std::uint32_t ProfileFile::Integer(std::string_view section, std::string_view key,
                                   std::uint32_t fallback) const
{
    const std::string* value = Find(section, key);
    if (!value)
        return fallback;
    std::uint32_t number = 0;
    for (const char c : *value) {
        if (c < '0' || c > '9')
            break;
        // "1033abc" gives 1033. A value with more digits than 32 bits can hold wraps modulo 2^32.
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return number;
}

} // namespace pinlib
