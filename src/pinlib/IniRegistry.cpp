#include "pinlib/IniText.h"
#include "pinlib/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace pinlib {

namespace {

constexpr std::string_view kKeyFile = "/Vantorq/58Q7_ZRB.ini";

RegistryValue ParseValue(std::string_view text)
{
    RegistryValue value;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        value.type = RegistryValue::Type::String;
        value.text = std::string(text.substr(1, text.size() - 2));
        return value;
    }
    constexpr std::string_view kDword = "dword:";
    if (text.size() > kDword.size() && text.size() <= kDword.size() + 8
        && EqualsNoCase(text.substr(0, kDword.size()), kDword)) {
        std::uint32_t number = 0;
        for (const char c : text.substr(kDword.size())) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return value; // not a dword: another type
            number = number * 16 + static_cast<std::uint32_t>(digit);
        }
        value.type = RegistryValue::Type::Dword;
        value.dword = number;
    }
    return value;
}

std::string DwordText(std::uint32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", number);
    return text;
}

// The file's text with the value's line set: only that line changes (the
// first one of that name), or the line is added at the end; the byte-order
// mark and the file's line ends stay as they are.
std::string WithDwordLine(const std::string& old, const std::string& name, const std::string& value)
{
    const std::string newLine = name + "=" + value;
    std::size_t start = old.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < old.size()) {
        std::size_t end = old.find('\n', start);
        if (end == std::string::npos)
            end = old.size();
        std::size_t contentEnd = end;
        if (contentEnd > start && old[contentEnd - 1] == '\r')
            --contentEnd;
        const auto entry = SplitIniEntry(std::string_view(old).substr(start, contentEnd - start));
        if (entry && EqualsNoCase(entry->name, name))
            return old.substr(0, start) + newLine + old.substr(contentEnd);
        start = end + 1;
    }
    const std::size_t firstEnd = old.find('\n');
    const std::string lineEnd = firstEnd != std::string::npos && firstEnd > 0 && old[firstEnd - 1] == '\r' ? "\r\n" : "\n";
    std::string text = old;
    if (!text.empty() && text.back() != '\n' && !(text.size() == 3 && text == "\xEF\xBB\xBF"))
        text += lineEnd;
    return text + newLine + lineEnd;
}

bool WriteAll(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t put = ::write(fd, data, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        left -= static_cast<std::size_t>(put);
    }
    return true;
}

// An absolute folder from the environment, or nothing.
std::string AbsoluteFolder(const char* value)
{
    if (value && value[0] == '/')
        return value;
    return {};
}

// The file a write replaces: the path itself, or the file a symbolic link at
// it names (followed to the end; one that names nothing yet is made).
std::filesystem::path FinalPath(const std::filesystem::path& path)
{
    std::filesystem::path final = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(std::filesystem::symlink_status(final, error)); ++hops) {
        const std::filesystem::path next = std::filesystem::read_symlink(final, error);
        if (error)
            break;
        final = next.is_absolute() ? next : final.parent_path() / next;
    }
    return final;
}

} // namespace

IniRegistry::IniRegistry(std::string userFile, std::string machineFile)
    : m_userFile(std::move(userFile))
    , m_machineFile(std::move(machineFile))
{
}

IniRegistry IniRegistry::FromEnvironment()
{
    std::string userFolder = AbsoluteFolder(std::getenv("XDG_CONFIG_HOME"));
    if (userFolder.empty()) {
        const std::string home = AbsoluteFolder(std::getenv("HOME"));
        if (!home.empty())
            userFolder = home + "/.config";
    }
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string machineFolder;
    if (dirs) {
        const std::string_view list(dirs);
        machineFolder = AbsoluteFolder(std::string(list.substr(0, list.find(':'))).c_str());
    }
    if (machineFolder.empty())
        machineFolder = "/etc/xdg";
    // Without a user folder there is no user key: reads find nothing and
    // writes fail, never a file in the current directory.
    return IniRegistry(userFolder.empty() ? std::string() : userFolder + std::string(kKeyFile),
                       machineFolder + std::string(kKeyFile));
}

std::optional<RegistryValue> IniRegistry::Read(Hive hive, const std::string& name)
{
    const std::string& path = hive == Hive::CurrentUser ? m_userFile : m_machineFile;
    if (path.empty())
        return std::nullopt;
    const auto lines = ReadTextLines(path);
    if (!lines)
        return std::nullopt;
    for (const std::string& line : *lines) {
        const auto entry = SplitIniEntry(line);
        if (entry && EqualsNoCase(entry->name, name))
            return ParseValue(entry->value);
    }
    return std::nullopt;
}

bool IniRegistry::WriteDword(Hive hive, const std::string& name, std::uint32_t value)
{
    if (hive != Hive::CurrentUser || m_userFile.empty())
        return false;
    const std::filesystem::path link(m_userFile);
    std::error_code error;
    std::filesystem::create_directories(link.parent_path(), error);
    // A user file that is a symbolic link stays one: the file it names gets
    // the value.
    const std::filesystem::path target = FinalPath(link);

    // A file that is there but cannot be read whole (another owner's, mode
    // 0200, not a regular file) is never replaced: its values would be lost.
    struct stat info {};
    std::optional<std::string> old = ReadRegularFile(target.string(), &info);
    const bool existed = old.has_value();
    if (!existed) {
        struct stat there {};
        if (::lstat(target.c_str(), &there) == 0 || errno != ENOENT)
            return false;
        old.emplace();
    }
    const std::string text = WithDwordLine(*old, name, DwordText(value));

    // Written whole under an exclusive temporary name beside the file and
    // renamed over it, so a failed write never leaves half a settings file.
    // The name is the user file's own, which a link's target may not fit.
    std::string pattern = ".";
    pattern += link.filename().string();
    pattern += ".XXXXXX";
    std::string temporary = (target.parent_path() / pattern).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = WriteAll(fd, text);
    if (existed) {
        written = written && ::fchmod(fd, info.st_mode & 07777) == 0;
        if (info.st_uid != ::geteuid() || info.st_gid != ::getegid())
            written = written && ::fchown(fd, info.st_uid, info.st_gid) == 0;
    }
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace pinlib
