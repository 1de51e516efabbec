#include "pinlib/PinLibrary.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using pinlib::test::ReadAll;
using pinlib::test::ReadLines;
using pinlib::test::WriteText;

std::string StandIn(const char* variant)
{
    return std::string(QF_STANDINS_DIR) + "/" + variant;
}

// What the stand-ins are told to play.
struct Script {
    std::string slotIds = "7,9";
    std::string results = "0";
    bool defaultPin = false;
};

// A folder per scenario: the vendor libraries of the variant in libs/, the
// user's and the machine's settings, the vendor's install folder with a
// language file, the stand-ins' log, and a decoy folder holding a full pair
// of vendor libraries where the search order or the current directory would
// find them.
class ScenarioFolder {
public:
    ScenarioFolder(const char* token, const char* pinpad)
    {
        fs::create_directories(Libs());
        if (token)
            fs::copy_file(StandIn(token) + "/libQ7Token_ZRB.so", Libs() / "libQ7Token_ZRB.so");
        if (pinpad)
            fs::copy_file(StandIn(pinpad) + "/libQ7Pinpad_ZRB.so", Libs() / "libQ7Pinpad_ZRB.so");
        fs::create_directories(Decoy());
        fs::copy_file(StandIn("token_full") + "/libQ7Token_ZRB.so", Decoy() / "libQ7Token_ZRB.so");
        fs::copy_file(StandIn("pinpad_full") + "/libQ7Pinpad_ZRB.so", Decoy() / "libQ7Pinpad_ZRB.so");
        WriteText(MachineFile(), "InstallPath=\"" + (Root() / "vendor").string() + "\"\n");
        // The configured 1033 is the second entry, so the id handed on shows
        // the match.
        WriteText(Root() / "vendor/langs/JQXLang_ZRB.ini",
                  "[LangName]\nLangName00=中文\nLangName01=English\n"
                  "[LangID]\nLangID00=2052\nLangID01=1033\n");
    }

    fs::path Root() const { return m_dir.path().toStdString(); }
    fs::path Libs() const { return Root() / "libs"; }
    fs::path Decoy() const { return Root() / "decoy"; }
    fs::path UserFile() const { return Root() / "user/Vantorq/58Q7_ZRB.ini"; }
    fs::path MachineFile() const { return Root() / "machine/Vantorq/58Q7_ZRB.ini"; }
    fs::path Log() const { return Root() / "standin.log"; }

private:
    QTemporaryDir m_dir;
};

std::map<std::string, std::string> ScriptEnvironment(const ScenarioFolder& folder, const Script& script)
{
    return { { "QF_STANDIN_LOG", folder.Log().string() },
             { "QF_STANDIN_SLOTS", script.slotIds },
             { "QF_STANDIN_RESULTS", script.results },
             { "QF_STANDIN_DEFAULT_PIN", script.defaultPin ? "1" : "0" } };
}

// Counts what the core opens and frees, by file name.
class CountingLoader : public pinlib::LibraryLoader {
public:
    explicit CountingLoader(const std::string& folder)
        : m_inner(folder)
    {
    }
    void* Open(const std::string& fileName) override
    {
        void* library = m_inner.Open(fileName);
        if (library) {
            ++opened[fileName];
            m_names[library] = fileName;
        }
        return library;
    }
    void* Find(void* library, const char* entry) override { return m_inner.Find(library, entry); }
    void Close(void* library) override
    {
        ++closed[m_names[library]];
        m_inner.Close(library);
    }
    std::map<std::string, int> opened;
    std::map<std::string, int> closed;

private:
    pinlib::FolderLibraryLoader m_inner;
    std::map<void*, std::string> m_names;
};

class CountingStore : public pinlib::SettingsStore {
public:
    explicit CountingStore(pinlib::SettingsStore& inner)
        : m_inner(inner)
    {
    }
    std::optional<pinlib::RegistryValue> Read(pinlib::Hive hive, const std::string& name) override
    {
        ++calls;
        return m_inner.Read(hive, name);
    }
    bool WriteDword(pinlib::Hive hive, const std::string& name, std::uint32_t value) override
    {
        ++calls;
        return m_inner.WriteDword(hive, name, value);
    }
    int calls = 0;

private:
    pinlib::SettingsStore& m_inner;
};

enum class Route { Core, Library };

// Runs one verification over the core in this process: the stand-ins read
// their script from this process's environment.
int RunOverCore(const ScenarioFolder& folder, const Script& script)
{
    for (const auto& [name, value] : ScriptEnvironment(folder, script))
        ::setenv(name.c_str(), value.c_str(), 1);
    pinlib::IniRegistry registry(folder.UserFile().string(), folder.MachineFile().string());
    CountingStore store(registry);
    CountingLoader loader(folder.Libs().string());
    int result = 0;
    {
        pinlib::PinLibrary library(loader, store);
        result = library.VerifyUserPin();
        const int token = loader.opened["libQ7Token_ZRB.so"];
        // The token library is freed on the result 1 only.
        EXPECT_EQ(loader.closed["libQ7Token_ZRB.so"], result == pinlib::kTokenLibraryMissing ? token : 0);
        // Every PIN-pad holder of the call is gone; the text holder stays.
        EXPECT_EQ(loader.opened["libQ7Pinpad_ZRB.so"] - loader.closed["libQ7Pinpad_ZRB.so"],
                  fs::exists(folder.Libs() / "libQ7Pinpad_ZRB.so") ? 1 : 0);
        if (result == pinlib::kTokenLibraryMissing) {
            EXPECT_EQ(store.calls, 0) << "settings touched before the token library was there";
        }
    }
    EXPECT_EQ(loader.opened["libQ7Pinpad_ZRB.so"], loader.closed["libQ7Pinpad_ZRB.so"]);
    return result;
}

// Runs one verification through the shared library in a process of its own.
// The library is opened by a relative name and the process then moves to
// the decoy folder, which is also the library search path: only vendor
// libraries from the PIN library's own folder may be used.
int RunOverLibrary(const ScenarioFolder& folder, const Script& script)
{
    fs::copy_file(QF_PINLIB_LIBRARY, folder.Libs() / "libZRB_VUVUV.so");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : ScriptEnvironment(folder, script))
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder.Root() / "user").string()));
    environment.insert("XDG_CONFIG_DIRS", QString::fromStdString((folder.Root() / "machine").string()));
    environment.insert("HOME", QString::fromStdString((folder.Root() / "home").string()));
    environment.insert("LD_LIBRARY_PATH", QString::fromStdString(folder.Decoy().string()));
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.setWorkingDirectory(QString::fromStdString(folder.Libs().string()));
    driver.start(QF_PINLIB_DRIVER,
                 { "./libZRB_VUVUV.so", QString::fromStdString(folder.Decoy().string()) });
    EXPECT_TRUE(driver.waitForFinished(-1));
    EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
    return driver.readAllStandardOutput().trimmed().toInt();
}

int RunVerification(Route route, const ScenarioFolder& folder, const Script& script)
{
    return route == Route::Core ? RunOverCore(folder, script) : RunOverLibrary(folder, script);
}

const char* const kFailDialog = "T(STR_ID_VERIFYPIN)|T(STR_ID_VERIFYPIN) T(STR_ID_FAIL)";
const char* const kSuccessDialog = "T(STR_ID_VERIFYPIN)|T(STR_ID_VERIFYPIN) T(STR_ID_SUCCESS)";
const char* const kNoticeDialog = "T(STR_ID_DEAULT_PIN)|T(STR_ID_DEAULT_PIN_IS_INVALID)";
const char* const kChangeFailDialog = "T(STR_ID_CHANGEPIN)|T(STR_ID_CHANGEPIN)T(STR_ID_FAIL)";

struct Scenario {
    const char* name;
    const char* token; // stand-in variant, nullptr for none
    const char* pinpad;
    Script script;
    int result;
    std::vector<std::string> dialogs; // "title|message"
    std::string paramFlags; // the flag of every Pinpad_Param call, in order
    std::vector<std::string> runs; // the token entry of every Pinpad_Indicator run
};

const Scenario kScenarios[] = {
    { "NoLibraries", nullptr, nullptr, {}, 1, {}, "", {} },
    { "NoChangePinEntry", "token_no_changepin", "pinpad_full", {}, 1, {}, "", {} },
    { "SlotListFails", "token_full", "pinpad_full", { "fail" }, 3, {}, "", {} },
    { "NoKeyInserted", "token_full", "pinpad_full", { "none" }, 3, {}, "", {} },
    { "Cancelled", "token_full", "pinpad_full", { "7,9", "-100" }, -100, {}, "111", { "Tokmar_Login" } },
    { "WrongPin", "token_full", "pinpad_full", { "7,9", "5" }, 2, { kFailDialog }, "1111", { "Tokmar_Login" } },
    { "Verified", "token_full", "pinpad_full", { "7,9", "0" }, 0, { kSuccessDialog }, "1111", { "Tokmar_Login" } },
    { "DefaultPinChanged", "token_full", "pinpad_full", { "7,9", "0,0", true }, 0, { kNoticeDialog },
      "1110110", { "Tokmar_Login", "Tokmar_ChangePin" } },
    { "DefaultPinChangeCancelled", "token_full", "pinpad_full", { "7,9", "0,-100", true }, 2,
      { kNoticeDialog }, "1110110", { "Tokmar_Login", "Tokmar_ChangePin" } },
    { "DefaultPinChangeFailed", "token_full", "pinpad_full", { "7,9", "0,9", true }, 2,
      { kNoticeDialog, kChangeFailDialog }, "1110110111", { "Tokmar_Login", "Tokmar_ChangePin" } },
    { "NoPinpadLibrary", "token_full", nullptr, {}, 2, {}, "", {} },
    { "NoGetKeyInfoEntry", "token_full", "pinpad_no_getkeyinfo", {}, 2, { kFailDialog }, "1111", {} },
    { "NoIndicatorEntry", "token_full", "pinpad_no_indicator", {}, 2, { kFailDialog }, "1111", {} },
};

void PrintTo(const Scenario& scenario, std::ostream* os)
{
    *os << scenario.name;
}

void PrintTo(Route route, std::ostream* os)
{
    *os << (route == Route::Core ? "core" : "library");
}

class VerifyUserPinScenario : public ::testing::TestWithParam<std::tuple<Route, Scenario>> { };

TEST_P(VerifyUserPinScenario, ResultDialogsAndVendorCalls)
{
    const auto& [route, scenario] = GetParam();
    ScenarioFolder folder(scenario.token, scenario.pinpad);

    EXPECT_EQ(RunVerification(route, folder, scenario.script), scenario.result);

    std::vector<std::string> dialogs;
    std::vector<std::string> runs;
    std::string flags;
    for (const std::string& line : ReadLines(folder.Log())) {
        EXPECT_EQ(line.find("called"), std::string::npos) << "a token entry was called: " << line;
        if (line.starts_with("ShowDialog(8,") && line.ends_with(",0)"))
            dialogs.push_back(line.substr(13, line.size() - 16));
        else if (line.starts_with("Indicator(0,"))
            runs.push_back(line.substr(12, line.find(',', 12) - 12));
        else if (line.starts_with("Param(")) {
            EXPECT_TRUE(line.starts_with("Param(1033,")) << line;
            flags += line.substr(line.size() - 2, 1);
        }
    }
    EXPECT_EQ(dialogs, scenario.dialogs);
    EXPECT_EQ(flags, scenario.paramFlags);
    EXPECT_EQ(runs, scenario.runs);

    // The language settings are read (and the missing LangId written) once
    // the token library is there, never before.
    if (scenario.result == pinlib::kTokenLibraryMissing) {
        EXPECT_FALSE(fs::exists(folder.UserFile()));
    } else {
        EXPECT_EQ(ReadAll(folder.UserFile()), "LangId=dword:00000409\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Pinlib, VerifyUserPinScenario,
                         ::testing::Combine(::testing::Values(Route::Core, Route::Library),
                                            ::testing::ValuesIn(kScenarios)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Route::Core ? "Core_" : "Library_")
                                 + std::get<1>(info.param).name;
                         });

// The parameter block as the vendor receives it at each run.
std::string BlockHex(const std::array<std::uint8_t, 180>& block)
{
    std::string text;
    char digits[3];
    for (const std::uint8_t byte : block) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

void Put32(std::array<std::uint8_t, 180>& block, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        block[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

class DefaultPinChangeRoute : public ::testing::TestWithParam<Route> { };

// A failed change after a default PIN: every vendor call in order, the block
// byte for byte at both runs, and what the first run left in the block still
// there at the second.
TEST_P(DefaultPinChangeRoute, VendorSeesEveryCallAndBothBlocks)
{
    ScenarioFolder folder("token_full", "pinpad_full");
    EXPECT_EQ(RunVerification(GetParam(), folder, { "7,9", "0,9", true }), 2);

    std::array<std::uint8_t, 180> verifyRun {};
    Put32(verifyRun, 0, 180);
    verifyRun[12] = 32;
    verifyRun[13] = 28;
    verifyRun[14] = 1;
    verifyRun[15] = 7;
    Put32(verifyRun, 16, 2);
    Put32(verifyRun, 20, 500);
    Put32(verifyRun, 24, 0x100001);
    Put32(verifyRun, 28, 2);
    Put32(verifyRun, 32, 7);
    verifyRun[36] = 6;
    verifyRun[37] = 30;

    // The stand-in's first run set byte 12 to 40, cleared byte 13, added the
    // flag 0x100, counted itself at byte 100 and reported the default PIN.
    std::array<std::uint8_t, 180> changeRun = verifyRun;
    changeRun[12] = 40;
    changeRun[13] = 28;
    Put32(changeRun, 16, 0x102);
    Put32(changeRun, 24, 0x100002);
    changeRun[100] = 1;
    changeRun[168] = 1;

    const std::vector<std::string> expected = {
        "GetSlotList(1,10)",
        "Param(1033,1)",
        "GetKeyInfo(2)",
        "Indicator(0,Tokmar_Login,5a5a0002)",
        "Block " + BlockHex(verifyRun),
        "Param(1033,1)",
        "MLGetText(COMMON_INFO,STR_ID_VERIFYPIN,256)",
        "Param(1033,1)",
        "Param(1033,0)",
        "Param(1033,1)",
        "MLGetText(COMMON_INFO,STR_ID_DEAULT_PIN,256)",
        "Param(1033,1)",
        "MLGetText(COMMON_INFO,STR_ID_DEAULT_PIN_IS_INVALID,256)",
        std::string("ShowDialog(8,") + kNoticeDialog + ",0)",
        "Param(1033,0)",
        "GetKeyInfo(2)",
        "Indicator(0,Tokmar_ChangePin,5a5a0002)",
        "Block " + BlockHex(changeRun),
        "Param(1033,1)",
        "MLGetText(COMMON_INFO,STR_ID_CHANGEPIN,256)",
        "Param(1033,1)",
        "Param(1033,1)",
        "MLGetText(COMMON_INFO,STR_ID_FAIL,256)",
        std::string("ShowDialog(8,") + kChangeFailDialog + ",0)",
    };
    EXPECT_EQ(ReadLines(folder.Log()), expected);
}

INSTANTIATE_TEST_SUITE_P(Pinlib, DefaultPinChangeRoute, ::testing::Values(Route::Core, Route::Library),
                         [](const auto& info) { return info.param == Route::Core ? "Core" : "Library"; });

} // namespace
