#include "pinlib/IniText.h"
#include "pinlib/SettingsStore.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// An absolute folder from the environment, or nothing.
std::string AbsoluteFolder(const char* value)
{
    if (value && value[0] == '/')
        return value;
    return {};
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
    std::vector<std::string> lines = ReadTextLines(m_userFile).value_or(std::vector<std::string> {});
    const std::string newLine = name + "=" + DwordText(value);
    bool replaced = false;
    for (std::string& line : lines) {
        const auto entry = SplitIniEntry(line);
        if (entry && EqualsNoCase(entry->name, name)) {
            line = newLine;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        lines.push_back(newLine);

    // Written beside the file and renamed over it, so a failed write never
    // leaves half a settings file.
    const std::filesystem::path target(m_userFile);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    const std::string temporary = m_userFile + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << '\n';
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace pinlib
