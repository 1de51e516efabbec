#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pinlib {

// The two places the vendor keeps its settings: the current user's and the
// machine's key "Software\Vantorq\58Q7_ZRB".
enum class Hive { CurrentUser, LocalMachine };

// A typed value as the registry holds it.
struct RegistryValue {
    enum class Type { Dword, String, Other };
    Type type = Type::Other;
    std::uint32_t dword = 0;
    std::string text; // UTF-8, for Type::String
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<RegistryValue> Read(Hive hive, const std::string& name) = 0;
    virtual bool WriteDword(Hive hive, const std::string& name, std::uint32_t value) = 0;
};

// The key as a typed INI file, one value a line:
//   LangId=dword:00000409          a REG_DWORD (hexadecimal)
//   InstallPath="/opt/vendor"      a REG_SZ
//   InstallPath=expand:"..."       any other type
// Value names are compared without regard to case. The machine's file is only
// read; the user's file (and its folder) is made on the first write.
class IniRegistry : public SettingsStore {
public:
    IniRegistry(std::string userFile, std::string machineFile);

    // $XDG_CONFIG_HOME and the first folder of $XDG_CONFIG_DIRS (their XDG
    // defaults when unset or not absolute) + "/Vantorq/58Q7_ZRB.ini".
    static IniRegistry FromEnvironment();

    std::optional<RegistryValue> Read(Hive hive, const std::string& name) override;
    bool WriteDword(Hive hive, const std::string& name, std::uint32_t value) override;

    const std::string& UserFile() const { return m_userFile; }
    const std::string& MachineFile() const { return m_machineFile; }

private:
    std::string m_userFile;
    std::string m_machineFile;
};

} // namespace pinlib
