/*
 * Reads whole settings files and parses their name=value lines. ReadRegularFile loads a regular
 * file's bytes, ReadTextLines splits them into lines, and SplitIniEntry with TrimBlanks and
 * EqualsNoCase splits and matches entries.
 */
#include "pinlib/IniText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <sstream>

namespace pinlib {

std::optional<std::string> ReadRegularFile(const std::string& path, struct stat* info)
{
    // Non-blocking, so a FIFO or a device in the file's place is refused
    // rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat own {};
    // The status goes to the caller's struct when one is given, and fstat fills it even if reading
    // later fails.
    struct stat& st = info ? *info : own;
    std::optional<std::string> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) {
        std::string text;
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            // Any read error other than an interruption leaves bytes empty, so text already read
            // is discarded.
            if (got < 0)
                break;
            if (got == 0) {
                bytes = std::move(text);
                break;
            }
            text.append(chunk, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return bytes;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path)
{
    const auto bytes = ReadRegularFile(path);
    if (!bytes)
        return std::nullopt;
    std::istringstream in(*bytes);
    std::vector<std::string> lines;
    std::string line;
    // getline also yields a last line that has no line end, and a final line end adds no empty
    // line. An empty file gives an empty list, not nothing.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (!lines.empty() && lines.front().starts_with("\xEF\xBB\xBF"))
        lines.front().erase(0, 3);
    return lines;
}

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Each byte is cast to unsigned char because std::tolower is undefined for negative values
        // other than EOF.
        if (std::tolower(static_cast<unsigned char>(a[i]))
            != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::optional<IniEntry> SplitIniEntry(std::string_view line)
{
    // Only the first '=' splits, so "a = b=c" gives name "a" and value "b=c"; both views point
    // into line, which must outlive them.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return IniEntry { TrimBlanks(line.substr(0, eq)), TrimBlanks(line.substr(eq + 1)) };
}

} // namespace pinlib
