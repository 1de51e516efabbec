#include "pinlib/PinLibrary.h"
#include "pinlib/Utf16.h"

#include "common/TestSupport.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using pinlib::test::ReadAll;
using pinlib::test::ReadLines;
using pinlib::test::WriteText;

// The user's and the machine's settings and a vendor install folder in a
// temporary folder; no PIN-pad library, so only the settings are at work.
class LanguageFixture {
public:
    fs::path Root() const { return m_dir.path().toStdString(); }
    fs::path UserFile() const { return Root() / "user/58Q7_ZRB.ini"; }
    fs::path MachineFile() const { return Root() / "machine/58Q7_ZRB.ini"; }
    fs::path Vendor() const { return Root() / "vendor"; }

    void WriteUser(const std::string& text) const { WriteText(UserFile(), text); }
    void WriteMachine(const std::string& text) const { WriteText(MachineFile(), text); }
    // The machine names `folder` as the install folder, which holds `languages`.
    void Install(const fs::path& folder, const std::string& languages,
                 const std::string& machineExtra = {}) const
    {
        WriteMachine(machineExtra + "InstallPath=\"" + folder.string() + "\"\n");
        WriteText(folder / "langs/JQXLang_ZRB.ini", languages);
    }

    pinlib::PinLibrary& Library()
    {
        if (!m_library)
            m_library.emplace(m_loader, m_registry);
        return *m_library;
    }

private:
    QTemporaryDir m_dir;
    pinlib::FolderLibraryLoader m_loader { "" };
    pinlib::IniRegistry m_registry { UserFile().string(), MachineFile().string() };
    std::optional<pinlib::PinLibrary> m_library;
};

const char* const kThreeLanguages = "[LangName]\nLangName00=中文\nLangName01=English\nLangName02=日本語\n"
                                    "[LangID]\nLangID00=2052\nLangID01=1033\nLangID02=1041\n";

// Every case table below names its rows; tests and their output use the name.
template <class Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

struct LangIdCase {
    const char* name;
    std::optional<std::string> user; // the user's file before; nothing: no file
    std::string machine; // lines of the machine's file besides InstallPath
    int index;
    std::optional<std::string> userAfter;
};

class LangIdChoice : public ::testing::TestWithParam<LangIdCase> { };

TEST_P(LangIdChoice, UserThenMachineThenDefaultWrittenBackAsDword)
{
    const LangIdCase& c = GetParam();
    LanguageFixture fixture;
    if (c.user)
        fixture.WriteUser(*c.user);
    fixture.Install(fixture.Vendor(), kThreeLanguages, c.machine);

    fixture.Library().LoadLanguageSettings();

    EXPECT_EQ(fixture.Library().CurrentLangIndex, c.index);
    EXPECT_EQ(ReadAll(fixture.UserFile()), c.userAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Pinlib, LangIdChoice,
    ::testing::Values(
        LangIdCase { "UserDword", "LangId=dword:00000411\n", "LangId=dword:00000804\n", 2,
                     "LangId=dword:00000411\n" },
        LangIdCase { "UserZeroTakesMachine", "Other=\"x\"\nlangid=dword:00000000\n", "LangId=dword:00000804\n", 0,
                     "Other=\"x\"\nLangId=dword:00000804\n" },
        LangIdCase { "UserNotDwordTakesDefault", "LangId=\"1041\"\n", "", 1, "LangId=dword:00000409\n" },
        LangIdCase { "MachineZeroTakesDefault", std::nullopt, "LangId=dword:0\n", 1, "LangId=dword:00000409\n" },
        LangIdCase { "MachineNotDwordTakesDefault", "Other=dword:00000001\n", "LangId=expand:\"804\"\n", 1,
                     "Other=dword:00000001\nLangId=dword:00000409\n" }),
    kCaseName);

struct TableCase {
    const char* name;
    std::string languages;
    std::uint32_t configured;
    std::vector<pinlib::LanguageEntry> table; // the filled positions
    int index;
    std::uint32_t langId;
};

class LanguageList : public ::testing::TestWithParam<TableCase> { };

TEST_P(LanguageList, FillsTableWithoutGapsAndPicksTheConfiguredId)
{
    const TableCase& c = GetParam();
    LanguageFixture fixture;
    char user[64];
    std::snprintf(user, sizeof user, "LangId=dword:%08x\n", c.configured);
    fixture.WriteUser(user);
    fixture.Install(fixture.Vendor(), c.languages);

    pinlib::PinLibrary& library = fixture.Library();
    library.LoadLanguageSettings();

    for (std::size_t i = 0; i < library.LanguageTable.size(); ++i) {
        const pinlib::LanguageEntry expected = i < c.table.size() ? c.table[i] : pinlib::LanguageEntry {};
        EXPECT_EQ(library.LanguageTable[i].name, expected.name) << "position " << i;
        EXPECT_EQ(library.LanguageTable[i].id, expected.id) << "position " << i;
    }
    EXPECT_EQ(library.CurrentLangIndex, c.index);
    EXPECT_EQ(library.CurrentLangId, c.langId);
}

INSTANTIATE_TEST_SUITE_P(
    Pinlib, LanguageList,
    ::testing::Values(
        TableCase { "GapsClosed",
                    "[LangName]\nLangName00=A\nLangName02=B\n[LangID]\nLangID00=2052\nLangID02=1033\n", 1033,
                    { { u"A", 2052 }, { u"B", 1033 } }, 1, 1033 },
        TableCase { "IdZeroOrNoNameSkipped",
                    "[LangName]\nLangName00=A\nLangName02=C\n[LangID]\nLangID00=0\nLangID01=1041\nLangID02=1042\n",
                    1042, { { u"C", 1042 } }, 0, 1042 },
        TableCase { "UnlistedIdTakesFirstEntry", kThreeLanguages, 1049,
                    { { u"中文", 2052 }, { u"English", 1033 }, { u"日本語", 1041 } }, 0, 2052 },
        TableCase { "EmptyListGivesZero", "[LangName]\n[LangID]\nLangID00=1033\n", 1033, {}, 0, 0 },
        TableCase { "NamesWithoutRegardToCase", "[langname]\nlangname00 = A \n[LANGID]\nLANGID00=1041\n", 1041,
                    { { u"A", 1041 } }, 0, 1041 },
        TableCase { "NameCutAt99", "[LangName]\nLangName00=" + std::string(120, 'n') + "\n[LangID]\nLangID00=7\n", 7,
                    { { std::u16string(99, u'n'), 7 } }, 0, 7 }),
    kCaseName);

// A folder whose path is exactly `length` characters long, below `root`.
fs::path FolderOfLength(const fs::path& root, std::size_t length)
{
    std::string path = root.string();
    while (path.size() < length) {
        const std::size_t left = length - path.size() - 1;
        // Segments of at most 200 characters, none empty.
        const std::size_t segment = left > 200 ? (left - 200 < 2 ? 150 : 200) : left;
        path += '/';
        path.append(segment, 'd');
    }
    return path;
}

struct InstallCase {
    const char* name;
    std::size_t pathLength; // 0: the plain vendor folder
    const char* type; // "" for REG_SZ, or a type prefix
    bool read;
};

class InstallFolder : public ::testing::TestWithParam<InstallCase> { };

TEST_P(InstallFolder, LanguageFileReadOnlyFromAStringOfAtMost259Characters)
{
    const InstallCase& c = GetParam();
    LanguageFixture fixture;
    const fs::path folder = c.pathLength ? FolderOfLength(fixture.Root(), c.pathLength) : fixture.Vendor();
    ASSERT_EQ(pinlib::Utf8ToUtf16(folder.string()).size(), c.pathLength ? c.pathLength : folder.string().size());
    fixture.Install(folder, kThreeLanguages);
    fixture.WriteMachine(std::string("InstallPath=") + c.type + "\"" + folder.string() + "\"\n");

    fixture.Library().LoadLanguageSettings();

    EXPECT_EQ(fixture.Library().LanguageTable[0].id, c.read ? 2052u : 0u);
    EXPECT_EQ(fixture.Library().CurrentLangId, c.read ? 1033u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Pinlib, InstallFolder,
                         ::testing::Values(InstallCase { "String", 0, "", true },
                                           InstallCase { "ExpandStringIsMissing", 0, "expand:", false },
                                           InstallCase { "Length259", 259, "", true },
                                           InstallCase { "Length260IsMissing", 260, "", false }),
                         kCaseName);

TEST(LanguageSettings, NoMachineSettingsGiveDefaultIdAndNoLanguages)
{
    LanguageFixture fixture;
    fixture.Library().LoadLanguageSettings();
    EXPECT_EQ(fixture.Library().CurrentLangId, 0u);
    EXPECT_EQ(ReadAll(fixture.UserFile()), "LangId=dword:00000409\n");
    EXPECT_FALSE(fs::exists(fixture.MachineFile())) << "the machine's settings are only read";
}

// When a later call finds no match, the position found earlier stays, and
// the table is refilled from its start without being cleared.
TEST(LanguageSettings, LaterCallWithoutMatchKeepsEarlierPosition)
{
    LanguageFixture fixture;
    fixture.WriteUser("LangId=dword:00000411\n");
    fixture.Install(fixture.Vendor(), kThreeLanguages);
    pinlib::PinLibrary& library = fixture.Library();
    library.LoadLanguageSettings();
    ASSERT_EQ(library.CurrentLangIndex, 2);

    fixture.WriteUser("LangId=dword:0000041f\n");
    WriteText(fixture.Vendor() / "langs/JQXLang_ZRB.ini", "[LangName]\nLangName00=X\n[LangID]\nLangID00=1049\n");
    library.LoadLanguageSettings();

    EXPECT_EQ(library.LanguageTable[0].id, 1049u);
    EXPECT_EQ(library.CurrentLangIndex, 2);
    EXPECT_EQ(library.CurrentLangId, 1041u);
}

struct UserFileCase {
    const char* name;
    std::string before;
    std::string after;
};

class UserFileKept : public ::testing::TestWithParam<UserFileCase> { };

// LangId is added by changing its own line or appending one; the rest of
// the file, its line ends, its byte-order mark, its mode and its owner stay.
TEST_P(UserFileKept, OnlyTheLangIdLineChanges)
{
    const UserFileCase& c = GetParam();
    LanguageFixture fixture;
    fixture.WriteUser(c.before);
    fs::permissions(fixture.UserFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(fixture.UserFile().c_str(), 4242, 4343), 0);
    }

    fixture.Library().LoadLanguageSettings();

    EXPECT_EQ(ReadAll(fixture.UserFile()), c.after);
    struct stat info {};
    ASSERT_EQ(::stat(fixture.UserFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 4242u);
        EXPECT_EQ(info.st_gid, 4343u);
    }
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fixture.UserFile().parent_path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pinlib, UserFileKept,
    ::testing::Values(
        UserFileCase { "BomAndCrLf", "\xEF\xBB\xBF[vendor]\r\nOther=\"v\"\r\n",
                       "\xEF\xBB\xBF[vendor]\r\nOther=\"v\"\r\nLangId=dword:00000409\r\n" },
        UserFileCase { "NoFinalLineEnd", "Other=\"v\"", "Other=\"v\"\nLangId=dword:00000409\n" },
        UserFileCase { "ZeroReplacedInPlace", "A=\"1\"\r\n  langid = dword:00000000\r\nB=\"2\"\r\n",
                       "A=\"1\"\r\nLangId=dword:00000409\r\nB=\"2\"\r\n" }),
    kCaseName);

// A user file the library cannot read (mode 0200; or root's own 0600, left by
// a vendor installer run with sudo) is never replaced. Root reads every file,
// so as root the library runs as another user in a child of its own.
TEST(LanguageSettings, AUserFileThatCannotBeReadIsNeverReplaced)
{
    LanguageFixture fixture;
    fixture.WriteUser("Vendor=\"kept\"\n");
    if (::geteuid() != 0) {
        fs::permissions(fixture.UserFile(), fs::perms::owner_write);
        fixture.Library().LoadLanguageSettings();
        fs::permissions(fixture.UserFile(), fs::perms::owner_read | fs::perms::owner_write);
    } else {
        // Its folder lets the other user write, so only the unread file
        // stands between the library and a rewrite.
        fs::permissions(fixture.Root(), fs::perms::others_exec, fs::perm_options::add);
        fs::permissions(fixture.UserFile().parent_path(), fs::perms::all);
        fs::permissions(fixture.UserFile(), fs::perms::owner_read | fs::perms::owner_write);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(10);
            // The way in is taken as root: the folders above are root's alone.
            constexpr uid_t kNobody = 65534;
            if (::chdir(fixture.Root().c_str()) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0
                || ::setuid(kNobody) != 0)
                std::_Exit(2);
            pinlib::FolderLibraryLoader loader { "" };
            pinlib::IniRegistry registry { "user/58Q7_ZRB.ini", "machine/58Q7_ZRB.ini" };
            pinlib::PinLibrary(loader, registry).LoadLanguageSettings();
            std::_Exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
    EXPECT_EQ(ReadAll(fixture.UserFile()), "Vendor=\"kept\"\n");
}

// A FIFO in place of a settings file is refused, never waited on, and never
// replaced.
TEST(LanguageSettings, FifosAreRefusedWithoutWaiting)
{
    LanguageFixture fixture;
    fixture.Install(fixture.Vendor(), kThreeLanguages);
    fs::create_directories(fixture.UserFile().parent_path());
    ASSERT_EQ(::mkfifo(fixture.UserFile().c_str(), 0600), 0);
    const fs::path languages = fixture.Vendor() / "langs/JQXLang_ZRB.ini";
    fs::remove(languages);
    ASSERT_EQ(::mkfifo(languages.c_str(), 0600), 0);

    // In a child of its own, which an alarm ends should a read wait.
    EXPECT_EXIT(
        {
            ::alarm(10);
            fixture.Library().LoadLanguageSettings();
            std::_Exit(fixture.Library().CurrentLangId == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::is_fifo(fixture.UserFile()));
}

// The temporary file is created exclusively: a link planted at a name the
// library could choose is never written through.
TEST(LanguageSettings, TheTemporaryFileIsNeverAPlantedLink)
{
    LanguageFixture fixture;
    fixture.WriteUser("Other=\"v\"\n");
    const fs::path victim = fixture.Root() / "victim.txt";
    WriteText(victim, "victim\n");
    fs::create_symlink(victim, fixture.UserFile().string() + ".tmp" + std::to_string(::getpid()));

    fixture.Library().LoadLanguageSettings();

    EXPECT_EQ(ReadAll(victim), "victim\n");
    EXPECT_EQ(ReadAll(fixture.UserFile()), "Other=\"v\"\nLangId=dword:00000409\n");
}

// A user file that is a symbolic link (settings kept in another folder)
// stays one: the file it names gets LangId, made if it is not there yet.
TEST(LanguageSettings, ASymlinkedUserFileKeepsItsLinkAndItsTargetGetsTheValue)
{
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "target there" : "target missing");
        LanguageFixture fixture;
        const fs::path target = fixture.Root() / "kept/settings.ini";
        fs::create_directories(target.parent_path());
        if (targetExists)
            WriteText(target, "Other=\"v\"\n");
        fs::create_directories(fixture.UserFile().parent_path());
        fs::create_symlink("../kept/settings.ini", fixture.UserFile());

        fixture.Library().LoadLanguageSettings();

        EXPECT_TRUE(fs::is_symlink(fixture.UserFile()));
        EXPECT_EQ(ReadAll(target), std::string(targetExists ? "Other=\"v\"\n" : "") + "LangId=dword:00000409\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
    }
}

struct EnvironmentCase {
    const char* name;
    const char* configHome;
    const char* configDirs;
    const char* userFile;
    const char* machineFile;
};

class SettingsLocation : public ::testing::TestWithParam<EnvironmentCase> { };

TEST_P(SettingsLocation, FollowsXdgFolders)
{
    const EnvironmentCase& c = GetParam();
    const qf::test::ScopedEnv home("HOME", "/home/clerk");
    const qf::test::ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
    const qf::test::ScopedEnv configDirs("XDG_CONFIG_DIRS", c.configDirs);

    const pinlib::IniRegistry registry = pinlib::IniRegistry::FromEnvironment();

    EXPECT_EQ(registry.UserFile(), c.userFile);
    EXPECT_EQ(registry.MachineFile(), c.machineFile);
}

INSTANTIATE_TEST_SUITE_P(
    Pinlib, SettingsLocation,
    ::testing::Values(EnvironmentCase { "Set", "/cfg", "/etc/a:/etc/b", "/cfg/Vantorq/58Q7_ZRB.ini",
                                        "/etc/a/Vantorq/58Q7_ZRB.ini" },
                      EnvironmentCase { "Unset", nullptr, nullptr, "/home/clerk/.config/Vantorq/58Q7_ZRB.ini",
                                        "/etc/xdg/Vantorq/58Q7_ZRB.ini" },
                      EnvironmentCase { "RelativeIgnored", "cfg", "etc:/etc/b",
                                        "/home/clerk/.config/Vantorq/58Q7_ZRB.ini",
                                        "/etc/xdg/Vantorq/58Q7_ZRB.ini" }),
    kCaseName);

} // namespace
