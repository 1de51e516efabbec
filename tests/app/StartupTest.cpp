#include "app/CBusinessView.h"
#include "app/CMainFrame.h"
#include "app/CQuillfastToolApp.h"
#include "app/CQuillfastToolView.h"
#include "app/CWelcomeDlg.h"
#include "common/TestSupport.h"
#include "counter/CGMAddAllAccountDlg.h"
#include "framework/CBaseDialog.h"
#include "framework/CMyMessageBox.h"
#include "platform/AppDirectory.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"
#include "platform/SystemError.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CVipCodeChooseDlg.h"
#include "refdata/TopViewChoosers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QCoreApplication>
#include <QSettings>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <memory>
#include <unistd.h>

namespace {

// Starts the program offscreen in its own session folder, answering every
// message box with its first button and printing its text.
class ProgramProcess : public QProcess {
public:
    // The lock goes to lockDir (the tests' own place for it); the session
    // says its runtime folder is sessionRuntimeDir.
    ProgramProcess(const QString& lockDir, const QString& configDir, const QString& sessionRuntimeDir = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUILLFAST_AUTO_ANSWER"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUILLFAST_LOCK_DIR"), lockDir);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), sessionRuntimeDir.isEmpty() ? lockDir : sessionRuntimeDir);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
        env.insert(QStringLiteral("QUILLFAST_HOME"), configDir + QStringLiteral("/data"));
        setProcessEnvironment(env);
        start(QCoreApplication::applicationDirPath() + QStringLiteral("/QuillfastTool"), {});
    }
};

} // namespace

TEST(Startup, OneInstancePerSessionAndAKilledOneFreesTheName)
{
    QTemporaryDir runtime, config;
    ProgramProcess first(runtime.path(), config.path());
    ASSERT_TRUE(first.waitForStarted(10000));
    EXPECT_FALSE(first.waitForFinished(2000)) << first.readAllStandardError().toStdString();

    ProgramProcess second(runtime.path(), config.path());
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // It names the folder the running one works in.
    const QByteArray said = second.readAllStandardError();
    EXPECT_TRUE(said.contains(
        "message: " + QStringLiteral("客户端已经启动（数据文件夹%1/data）").arg(config.path()).toUtf8()))
        << said.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running) << "the first instance is not disturbed";

    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(10000));

    ProgramProcess third(runtime.path(), config.path());
    ASSERT_TRUE(third.waitForStarted(10000));
    EXPECT_FALSE(third.waitForFinished(2000)) << third.readAllStandardError().toStdString();
    EXPECT_FALSE(third.readAllStandardError().contains("客户端已经启动"));
    third.terminate();
    EXPECT_TRUE(third.waitForFinished(10000));
}

// A session whose runtime folder cannot be written (here one where nobody
// may make a file) still gets one program.
TEST(Startup, TwoStartsWithAnUnwritableRuntimeFolderGiveOneProgram)
{
    QTemporaryDir lock, config;
    ProgramProcess first(lock.path(), config.path(), QStringLiteral("/proc"));
    ASSERT_TRUE(first.waitForStarted(10000));
    EXPECT_FALSE(first.waitForFinished(2000)) << first.readAllStandardError().toStdString();

    ProgramProcess second(lock.path(), config.path(), QStringLiteral("/proc"));
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("message: 客户端已经启动"));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(10000));
}

namespace {

QString MissingHomeQuestion(const QString& home, const QString& fallback)
{
    return QStringLiteral("数据文件夹%1不存在（请检查U盘是否已插入、路径是否正确）。\n\n"
                          "是否使用默认数据文件夹%2启动？选择“否”将退出程序。")
        .arg(home, fallback);
}

QString UnwritableFolderWarning(const QString& folder, const QString& reason)
{
    return QStringLiteral("数据文件夹%1无法写入（%2），名册、导入的表格和设置将无法保存。").arg(folder, reason);
}

// Starts the program in this process and ends it again; true when it
// started. What it said is in the prompt; the data folder it ran with, if
// any, in dataFolder.
bool StartAndEnd(QString* dataFolder = nullptr)
{
    CQuillfastToolApp program;
    const bool started = program.InitInstance();
    if (started) {
        if (dataFolder)
            *dataFolder = qf::GetAppDirectory();
        program.MainFrame()->setProperty("exitConfirmed", true);
    }
    program.ExitInstance();
    CQuillfastToolView::SetLoaderStarter({});
    return started;
}

} // namespace

// A stick that is not plugged in (the folder above the named one is missing
// too), or QUILLFAST_HOME a link to one (told with where it points): its
// folder is not made on the local disk, and the question never comes back.
// The clerk starts with the default data folder or quits.
TEST(Startup, AMissingQuillfastHomeOnAMissingStickIsNeverMadeTheClerkTakesTheDefaultFolderOrQuits)
{
    for (const bool linked : {false, true}) {
        for (const qf::Prompt::Answer answer : {qf::Prompt::Answer::Yes, qf::Prompt::Answer::No}) {
            const bool start = answer == qf::Prompt::Answer::Yes;
            SCOPED_TRACE(start ? "start" : "quit");
            SCOPED_TRACE(linked ? "a link to the stick" : "a folder on the stick");
            QTemporaryDir base;
            const QString stick = base.filePath(QStringLiteral("media/stick"));
            const QString home = linked ? base.filePath(QStringLiteral("QuillfastData"))
                                        : stick + QStringLiteral("/QuillfastData");
            const QString fallback = base.filePath(QStringLiteral("share/QuillfastTool"));
            if (linked) {
                ASSERT_TRUE(QFile::link(stick, home));
            }
            qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", QFile::encodeName(home));
            qf::test::ScopedEnv dataEnv("XDG_DATA_HOME", QFile::encodeName(base.filePath(QStringLiteral("share"))));
            qf::ScopedScriptedPrompt prompt;
            prompt->pushAnswer(answer);
            QString dataFolder;

            EXPECT_EQ(StartAndEnd(&dataFolder), start);
            ASSERT_FALSE(prompt->calls().isEmpty());
            const QString question = linked
                ? QStringLiteral("数据文件夹%1不存在：%1是指向%2的链接，而%2不存在（请检查U盘是否已插入）。\n\n"
                                 "是否使用默认数据文件夹%3启动？选择“否”将退出程序。")
                      .arg(home, stick, fallback)
                : MissingHomeQuestion(home, fallback);
            EXPECT_EQ(prompt->calls().at(0).text, question);
            EXPECT_EQ(prompt->calls().at(0).buttons, qf::Prompt::Buttons::YesNo);
            EXPECT_EQ(prompt->messages().count(question), 1);
            EXPECT_FALSE(QFileInfo::exists(base.filePath(QStringLiteral("media"))));
            EXPECT_EQ(QFileInfo::exists(fallback + QStringLiteral("/system/cardbin.txt")), start);
            EXPECT_EQ(dataFolder, start ? fallback + QLatin1Char('/') : QString());
        }
    }
}

// A data folder that is there but is the mount place of a stick the system
// knows, with no stick mounted: told as a stick not plugged in, and nothing
// is made there; with the stick mounted it is used without a word.
TEST(Startup, ADataFolderThatIsAnEmptyMountPlaceIsToldAsAStickNotPluggedIn)
{
    for (const bool mounted : {false, true}) {
        SCOPED_TRACE(mounted ? "the stick mounted" : "no stick");
        QTemporaryDir base;
        const QString root = QFileInfo(base.path()).canonicalFilePath();
        const QString stick = root + QStringLiteral("/usb");
        const QString fallback = root + QStringLiteral("/share/QuillfastTool");
        ASSERT_TRUE(QDir().mkpath(stick));
        qf::test::WriteBytes(root + QStringLiteral("/fstab"), "/dev/sdz1 " + QFile::encodeName(stick) + " vfat noauto,user 0 0\n");
        qf::test::WriteBytes(root + QStringLiteral("/mountinfo"),
                             "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                 + (mounted ? "40 22 8:209 / " + QFile::encodeName(stick) + " rw - vfat /dev/sdz1 rw\n"
                                            : QByteArray()));
        qf::SetMountTablesForTest(root + QStringLiteral("/fstab"), root + QStringLiteral("/mountinfo"));
        qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", QFile::encodeName(stick));
        qf::test::ScopedEnv dataEnv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/share")));
        qf::ScopedScriptedPrompt prompt;
        prompt->pushAnswer(qf::Prompt::Answer::Yes);
        QString dataFolder;

        EXPECT_TRUE(StartAndEnd(&dataFolder));
        qf::SetMountTablesForTest(QString(), QString());
        const QString question = QStringLiteral("数据文件夹%1不存在：%1是U盘等移动磁盘的挂载位置，现在没有磁盘挂载在那里"
                                                "（请检查U盘是否已插入）。\n\n是否使用默认数据文件夹%2启动？选择“否”将退出程序。")
                                     .arg(stick, fallback);
        EXPECT_EQ(prompt->messages().count(question), mounted ? 0 : 1);
        if (!mounted) {
            EXPECT_EQ(prompt->calls().at(0).buttons, qf::Prompt::Buttons::YesNo);
        }
        EXPECT_EQ(dataFolder, (mounted ? stick : fallback) + QLatin1Char('/'));
        EXPECT_EQ(QFileInfo::exists(stick + QStringLiteral("/system")), mounted) << "nothing made on the local disk";
    }
}

// A save killed on a stick without nameless files (FAT, exFAT) leaves its
// hidden temporary beside the file, taking the room later saves need. The
// next start removes it, and what a killed update or download left; the
// clerk's own files that look alike stay, and the roster is saved again.
TEST(Startup, AKilledSavesLeftoverBesideADataFileGoesAtTheNextStart)
{
    QTemporaryDir home;
    qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", QFile::encodeName(home.path()));
    const QString system = home.path() + QStringLiteral("/system/");
    ASSERT_TRUE(QDir().mkpath(system));
    qf::test::WriteBytes(system + QStringLiteral("roleid.txt"), "old table\r\n");
    // The clerk's own files: copies, and a hidden name like the saver's.
    const QStringList clerks = {QStringLiteral("roleid.txt.bak"), QStringLiteral(".qfsave-0123456789abcdef.0"),
                                QStringLiteral(".roleid.txt.swp"), QStringLiteral(".roleid.txt.qf-tmp-backup1")};
    for (const QString& name : clerks)
        qf::test::WriteBytes(system + name, "the clerk's");

    const pid_t child = ::fork();
    if (child == 0) {
        qf::FileSaver::ForceNamedTemporary(true);
        qf::FileSaver::save(system + QStringLiteral("roleid.txt"), [](QIODevice& out, QString&) {
            out.write(QByteArray(300 * 1024, 'x')); // past the buffer: on the disk
            std::_Exit(0); // killed in the middle of the save
            return true;
        });
        std::_Exit(1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto hidden = [&] { return QDir(system).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    QStringList leftovers = hidden();
    leftovers.removeOne(QStringLiteral("roleid.txt"));
    for (const QString& name : clerks)
        leftovers.removeOne(name);
    ASSERT_EQ(leftovers.size(), 1) << "the killed save's temporary is there";
    // A bank-data update and a download killed half way.
    ASSERT_TRUE(QDir().mkpath(system + QStringLiteral(".update-Ab12Cd")));
    qf::test::WriteBytes(system + QStringLiteral(".update-Ab12Cd/cardbin.txt"), "staged table\r\n");
    qf::test::WriteBytes(system + QStringLiteral("etransfer-Ab12Cd.tmp"), "half an archive");

    qf::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(CQuillfastToolApp::PrepareDataFolder());
    EXPECT_FALSE(hidden().contains(leftovers.at(0))) << hidden().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(system + QStringLiteral(".update-Ab12Cd")));
    EXPECT_FALSE(QFileInfo::exists(system + QStringLiteral("etransfer-Ab12Cd.tmp")));
    EXPECT_EQ(qf::test::ReadBytes(system + QStringLiteral("roleid.txt")), QByteArray("old table\r\n"));

    const QString roster = system + QStringLiteral("recacc.txt");
    ASSERT_TRUE(qf::FileSaver::save(roster, QByteArray("|6222|张三|\r\n")).ok);
    for (const QString& name : clerks)
        EXPECT_EQ(qf::test::ReadBytes(system + name), QByteArray("the clerk's")) << name.toStdString();
}

// An update killed between its two tables (the card-BIN table placed, the
// bank table still in the update's folder) on a folder this start cannot
// write: the clerk is told, and the program reads the two tables of that
// update, never a new one beside an old one. A start that can write
// completes it.
TEST(Startup, AnUpdateKilledHalfWayThatCannotBeCompletedIsToldAndBothNewTablesAreRead)
{
    QTemporaryDir home;
    qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", QFile::encodeName(home.path()));
    const QString system = home.path() + QStringLiteral("/system");
    const QString update = system + QStringLiteral("/.install-Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(update));
    qf::test::WriteBytes(system + QStringLiteral("/cardbin.txt"), "new bins\r\n");
    qf::test::WriteBytes(system + QStringLiteral("/roleid.txt"), "old banks\r\n");
    qf::test::WriteBytes(update + QStringLiteral("/roleid.txt"), "new banks\r\n");
    qf::test::WriteBytes(update + QStringLiteral("/cardbin.txt.old"), "old bins\r\n");
    qf::test::WriteBytes(update + QStringLiteral("/roleid.txt.old"), "old banks\r\n");
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(system, readOnly));
    const auto read = [](const char* table) { return qf::test::ReadBytes(qf::AppFilePath(QString::fromLatin1(table))); };
    {
        qf::ScopedScriptedPrompt prompt;
        {
            const qf::test::NoRootFileRights plainUser;
            ASSERT_TRUE(CQuillfastToolApp::PrepareDataFolder());
        }
        EXPECT_EQ(prompt->messages(),
                  QStringList{UnwritableFolderWarning(system, QStringLiteral("没有权限")) + QStringLiteral("\n\n")
                              + QStringLiteral("上次的银行数据更新在替换卡BIN表（cardbin.txt）和行号表（roleid.txt）时中断，"
                                               "本次启动无法完成（没有权限）。本次运行使用该次更新的两个表；"
                                               "请处理后重新启动程序，以完成更新。")});
        EXPECT_EQ(read("system\\cardbin.txt"), QByteArray("new bins\r\n"));
        EXPECT_EQ(read(".\\system\\roleid.txt"), QByteArray("new banks\r\n"));
        EXPECT_EQ(qf::test::ReadBytes(system + QStringLiteral("/roleid.txt")), QByteArray("old banks\r\n"));
    }
    ASSERT_TRUE(QFile::setPermissions(system, readOnly | QFile::WriteOwner));
    qf::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(CQuillfastToolApp::PrepareDataFolder());
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join('\n').toStdString();
    EXPECT_EQ(read("system\\cardbin.txt"), QByteArray("new bins\r\n"));
    EXPECT_EQ(read(".\\system\\roleid.txt"), QByteArray("new banks\r\n"));
    EXPECT_EQ(qf::AppFilePath(QStringLiteral(".\\system\\roleid.txt")), system + QStringLiteral("/roleid.txt"));
    EXPECT_FALSE(QFileInfo::exists(update));
}

// A new stick being prepared: the folder above the named one is there. The
// clerk may have the folder made (是), start with the default folder (否) or
// quit (取消); nothing above it is ever made.
TEST(Startup, AMissingQuillfastHomeIsMadeOnlyWhenTheClerkSaysSo)
{
    const QString seeded = QStringLiteral("/system/cardbin.txt");
    const struct {
        const char* name;
        qf::Prompt::Answer answer;
        bool start;
        bool made;
    } cases[] = {
        {"make it", qf::Prompt::Answer::Yes, true, true},
        {"the default folder", qf::Prompt::Answer::No, true, false},
        {"quit", qf::Prompt::Answer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir base;
        const QString stick = base.filePath(QStringLiteral("stick"));
        const QString home = stick + QStringLiteral("/QuillfastData");
        const QString fallback = base.filePath(QStringLiteral("share/QuillfastTool"));
        ASSERT_TRUE(QDir().mkpath(stick));
        qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", QFile::encodeName(home));
        qf::test::ScopedEnv dataEnv("XDG_DATA_HOME", QFile::encodeName(base.filePath(QStringLiteral("share"))));
        qf::ScopedScriptedPrompt prompt;
        prompt->pushAnswer(c.answer);
        QString dataFolder;

        EXPECT_EQ(StartAndEnd(&dataFolder), c.start);
        ASSERT_FALSE(prompt->calls().isEmpty());
        EXPECT_EQ(prompt->calls().at(0).text,
                  QStringLiteral("数据文件夹%1不存在（请检查U盘是否已插入、路径是否正确）。\n\n"
                                 "是否新建该文件夹？选择“否”将使用默认数据文件夹%2启动，选择“取消”将退出程序。")
                      .arg(home, fallback));
        EXPECT_EQ(prompt->calls().at(0).buttons, qf::Prompt::Buttons::YesNoCancel);
        EXPECT_EQ(QFileInfo::exists(home + seeded), c.made);
        EXPECT_EQ(QFileInfo::exists(fallback + seeded), c.start && !c.made);
        EXPECT_EQ(dataFolder, !c.start ? QString() : (c.made ? home : fallback) + QLatin1Char('/'));
        EXPECT_EQ(QDir(stick).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  c.made ? QStringList{QStringLiteral("QuillfastData")} : QStringList());
    }
}

// Where the user's home cannot hold the per-user lock (here a file stands
// where its folder must be), the data folder's lock still guards: nothing
// is said. Only when neither lock can be had (the default data folder
// cannot be made either) is the clerk told why, once, with both reasons.
TEST(Startup, ALockThatCannotBeHadIsToldOnceOnlyWhenNoneCanBeHad)
{
    QTemporaryDir base;
    const QString notAFolder = base.filePath(QStringLiteral("file"));
    qf::test::WriteBytes(notAFolder, "a file");
    const QString lockDir = notAFolder + QStringLiteral("/lock");
    for (const bool dataFolderToo : {false, true}) {
        SCOPED_TRACE(dataFolderToo ? "no lock at all" : "no per-user lock");
        qf::test::ScopedEnv lockEnv("QUILLFAST_LOCK_DIR", QFile::encodeName(lockDir));
        qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", dataFolderToo ? QByteArray() : QFile::encodeName(base.path()));
        qf::test::ScopedEnv dataEnv("XDG_DATA_HOME", QFile::encodeName(notAFolder));
        qf::ScopedScriptedPrompt prompt;
        EXPECT_TRUE(StartAndEnd());
        const QString dataFolder = QDir::cleanPath(qf::DataDirectory());
        const QString told = QStringLiteral("无法检查客户端是否已经启动（%1：%2；%3：%2），请勿同时运行两个客户端。")
                                 .arg(lockDir, qf::SystemErrorText(ENOTDIR), dataFolder);
        const QStringList said = prompt->messages().filter(QStringLiteral("无法检查客户端"));
        EXPECT_EQ(said, dataFolderToo ? QStringList{told} : QStringList()) << said.join('\n').toStdString();
    }
}

namespace {

constexpr uid_t kAnotherUser = 65534;

// Starts the program offscreen on the data folder with the per-user lock in
// lockDir, HOME home; as kAnotherUser when asAnotherUser is set, with no lock
// folder given (the home the user database names holds its lock).
class ProgramOnFolder : public QProcess {
public:
    ProgramOnFolder(const QString& dataFolder, const QString& lockDir, const QString& home, bool asAnotherUser = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUILLFAST_AUTO_ANSWER"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUILLFAST_HOME"), dataFolder);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dataFolder + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder + QStringLiteral("/share"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (lockDir.isEmpty())
            env.remove(QStringLiteral("QUILLFAST_LOCK_DIR"));
        else
            env.insert(QStringLiteral("QUILLFAST_LOCK_DIR"), lockDir);
        setProcessEnvironment(env);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/QuillfastTool");
        if (asAnotherUser)
            start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(kAnotherUser),
                                              QStringLiteral("--regid=%1").arg(kAnotherUser),
                                              QStringLiteral("--clear-groups"), program});
        else
            start(program, {});
    }
};

} // namespace

// One program per data folder, whoever starts it: a second start on the
// folder is refused, naming it, though its per-user lock is elsewhere (two
// users) or cannot be had at all (a home that cannot hold it: a file, or
// one the user database names that does not exist); the first keeps running.
TEST(Startup, OneProgramPerDataFolderWhoeverStartsIt)
{
    const bool root = ::geteuid() == 0;
    for (const bool twoUsers : {false, true}) {
        SCOPED_TRACE(twoUsers ? "another user first, then this one" : "one user whose home is a file");
        if (twoUsers && !root)
            continue; // starting as another user needs root
        QTemporaryDir base;
        ASSERT_TRUE(QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                           | QFile::ReadOther | QFile::ExeOther));
        const QString data = base.filePath(QStringLiteral("data"));
        const QString homeFile = base.filePath(QStringLiteral("home"));
        const QString ownLocks = base.filePath(QStringLiteral("locks"));
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QDir().mkpath(ownLocks));
        ASSERT_TRUE(QFile::setPermissions(ownLocks, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qf::test::WriteBytes(homeFile, "not a folder");
        if (twoUsers) {
            ASSERT_EQ(::chown(QFile::encodeName(data).constData(), kAnotherUser, kAnotherUser), 0);
        }
        const QString unlockable = homeFile + QStringLiteral("/.local/share/QuillfastTool/lock");

        ProgramOnFolder first(data, twoUsers ? QString() : unlockable, homeFile, twoUsers);
        ASSERT_TRUE(first.waitForStarted(10000));
        EXPECT_FALSE(first.waitForFinished(3000)) << first.readAllStandardError().toStdString();
        ProgramOnFolder second(data, twoUsers ? ownLocks : unlockable, homeFile);
        ASSERT_TRUE(second.waitForStarted(10000)) << second.errorString().toStdString();
        ASSERT_TRUE(second.waitForFinished(20000)) << second.errorString().toStdString();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        const QByteArray said = second.readAllStandardError();
        EXPECT_TRUE(said.contains("message: " + QStringLiteral("客户端已经启动（数据文件夹%1）").arg(data).toUtf8()))
            << said.toStdString();
        EXPECT_EQ(first.state(), QProcess::Running) << "the first program is not disturbed";
        first.terminate();
        EXPECT_TRUE(first.waitForFinished(10000));
        EXPECT_FALSE(first.readAllStandardError().contains("无法检查客户端")) << "the data folder's lock guards it";
    }
}

// A folder the program may not write is told once, with why, before any
// page complains of a table or a roster.
TEST(Startup, ADataFolderThatCannotBeWrittenIsToldOnceFirstWithItsReason)
{
    QTemporaryDir base;
    const QString stick = base.filePath(QStringLiteral("stick"));
    const QString share = base.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(stick));
    ASSERT_TRUE(QDir().mkpath(share));
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(stick, readOnly));
    ASSERT_TRUE(QFile::setPermissions(share, readOnly));
    // A stick used before: its tables and reference database are there.
    const QString used = base.filePath(QStringLiteral("used"));
    {
        qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", QFile::encodeName(used));
        ASSERT_TRUE(QDir().mkpath(used));
        qf::ScopedScriptedPrompt prompt;
        ASSERT_TRUE(StartAndEnd());
    }
    ASSERT_TRUE(QFileInfo::exists(used + QStringLiteral("/system/refdata.db")));
    ASSERT_TRUE(QFile::setPermissions(used + QStringLiteral("/system"), readOnly));
    ASSERT_TRUE(QFile::setPermissions(used, readOnly));
    const struct {
        const char* name;
        QByteArray home;
        QString told;
    } cases[] = {
        {"a read-only QUILLFAST_HOME", QFile::encodeName(stick), stick},
        {"a default folder that cannot be made", QByteArray(), share + QStringLiteral("/QuillfastTool")},
        {"a read-only folder that holds the program's files", QFile::encodeName(used), used},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", c.home);
        qf::test::ScopedEnv dataEnv("XDG_DATA_HOME", QFile::encodeName(share));
        qf::ScopedScriptedPrompt prompt;
        {
            const qf::test::NoRootFileRights plainUser;
            EXPECT_TRUE(StartAndEnd());
        }
        // Said once, and nothing else tells it again (the reference
        // database in it included).
        EXPECT_EQ(prompt->messages(), QStringList{UnwritableFolderWarning(c.told, QStringLiteral("没有权限"))});
    }
    QFile::setPermissions(stick, readOnly | QFile::WriteOwner);
    QFile::setPermissions(share, readOnly | QFile::WriteOwner);
    QFile::setPermissions(used, readOnly | QFile::WriteOwner);
    QFile::setPermissions(used + QStringLiteral("/system"), readOnly | QFile::WriteOwner);
}

TEST(Startup, QtsOwnSettingsStayInTheDataFolder)
{
    QTemporaryDir home;
    qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", QFile::encodeName(home.path()));
    CQuillfastToolApp::PrepareDataFolder();
    {
        QFileDialog dialog; // writes its history as it goes
    }
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/system/QtProject.conf")));
    EXPECT_FALSE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/QtProject.conf")));

    // A FIFO in their place is never waited on, nor replaced.
    ASSERT_TRUE(QFile::remove(home.path() + QStringLiteral("/system/QtProject.conf")));
    const qf::test::ScopedFifo fifo(home.path() + QStringLiteral("/system/QtProject.conf"));
    ASSERT_TRUE(fifo.made());
    CQuillfastToolApp::PrepareDataFolder();
    {
        QFileDialog dialog;
    }
    EXPECT_FALSE(fifo.waited());
    EXPECT_FALSE(QFileInfo(home.path() + QStringLiteral("/system/QtProject.conf")).isFile());
}

TEST(Startup, SeedsTheDataFolderAndShowsTheWindowsWithTheProgramIcon)
{
    QTemporaryDir runtime, config, home;
    qf::test::ScopedEnv lockEnv("QUILLFAST_LOCK_DIR", QFile::encodeName(runtime.path()));
    qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", QFile::encodeName(home.path()));
    qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // A roster the user already has is kept; the missing table is copied.
    const QString system = home.path() + QStringLiteral("/system/");
    QDir().mkpath(system);
    qf::test::WriteBytes(system + QStringLiteral("recacc.txt"), "|6222001|张三|\r\n");
    // The region file the program only reads; without it a page says so.
    qf::test::WriteBytes(system + QStringLiteral("citynum.txt"),
                         qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("counter/citynum.txt"))));
    const QByteArray shipped = qf::test::ReadBytes(qf::ProgramDirectory() + QStringLiteral("system/cardbin.txt"));
    ASSERT_FALSE(shipped.isEmpty()) << "the build puts the defaults beside the program";

    qf::ScopedScriptedPrompt prompt;
    {
        CQuillfastToolApp program;
        ASSERT_TRUE(program.InitInstance());
        EXPECT_EQ(qf::test::ReadBytes(system + QStringLiteral("cardbin.txt")), shipped);
        EXPECT_EQ(qf::test::ReadBytes(system + QStringLiteral("recacc.txt")), QByteArray("|6222001|张三|\r\n"));
        ASSERT_NE(program.MainFrame(), nullptr);
        EXPECT_TRUE(program.MainFrame()->isMaximized());
        EXPECT_FALSE(program.MainFrame()->windowIcon().isNull());
        ASSERT_NE(g_pNoticeBox, nullptr);
        EXPECT_FALSE(g_pNoticeBox->isVisible());
        EXPECT_EQ(g_pNoticeBox->windowTitle(), QStringLiteral("欢迎使用澜屿银行汇笺"));
        EXPECT_FALSE(g_pNoticeBox->windowIcon().isNull());
        program.MainFrame()->setProperty("exitConfirmed", true);
        EXPECT_EQ(program.ExitInstance(), 0);
        EXPECT_EQ(g_pNoticeBox, nullptr);
    }
    CQuillfastToolView::SetLoaderStarter({});
    EXPECT_TRUE(prompt->calls().isEmpty());
    EXPECT_TRUE(QDir(config.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << "a start and an exit leave nothing in the user's configuration folder";
}

namespace {

// The texts a modal file dialog shows: its title, labels and buttons.
QStringList FileDialogTexts(bool save)
{
    QStringList seen;
    QTimer::singleShot(0, qApp, [&seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen << dialog->windowTitle();
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible())
                seen << label->text();
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible())
                seen << button->text();
        dialog->reject();
    });
    if (save)
        qf::Prompt::instance().saveFile(nullptr, QStringLiteral("a.txt"), QStringLiteral("文本文件 (*.txt)|*.txt||"),
                                        QStringLiteral("txt"), true);
    else
        qf::Prompt::instance().openFile(nullptr, QStringLiteral("文本文件 (*.txt)|*.txt||"));
    return seen;
}

bool HasLatinLetter(const QString& text)
{
    QString shown = text;
    shown.remove(QRegularExpression(QStringLiteral("\\(&[A-Za-z]\\)|\t.*$|\\*\\.txt")));
    return shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

} // namespace

TEST(Startup, QtsOwnDialogsAndMenusSpeakChinese)
{
    QTemporaryDir runtime, config, home;
    qf::test::ScopedEnv lockEnv("QUILLFAST_LOCK_DIR", QFile::encodeName(runtime.path()));
    qf::test::ScopedEnv homeEnv("QUILLFAST_HOME", QFile::encodeName(home.path()));
    qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QDir().mkpath(home.path() + QStringLiteral("/system"));
    qf::test::WriteBytes(home.path() + QStringLiteral("/system/citynum.txt"),
                         qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("counter/citynum.txt"))));
    qf::ScopedScriptedPrompt scripted;
    CQuillfastToolApp program;
    ASSERT_TRUE(program.InitInstance());
    qf::Prompt::install(nullptr); // the real dialogs

    const QStringList open = FileDialogTexts(false);
    const QStringList save = FileDialogTexts(true);
    ASSERT_FALSE(open.isEmpty());
    ASSERT_FALSE(save.isEmpty());
    EXPECT_EQ(open.first(), QStringLiteral("打开"));
    EXPECT_EQ(save.first(), QStringLiteral("另存为"));
    for (const QStringList& texts : {open, save}) {
        EXPECT_TRUE(texts.contains(QStringLiteral("查找范围："))) << texts.join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("取消"))) << texts.join(QLatin1Char('/')).toStdString();
        for (const QString& text : texts)
            EXPECT_FALSE(HasLatinLetter(text)) << text.toStdString();
    }

    QLineEdit edit;
    edit.setText(QStringLiteral("6222"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            items << action->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(items, (QStringList{QStringLiteral("撤消(&U)"), QStringLiteral("重做(&R)"), QStringLiteral("剪切(&T)"),
                                  QStringLiteral("复制(&C)"), QStringLiteral("粘贴(&P)"), QStringLiteral("删除"),
                                  QStringLiteral("全选")}));

    program.MainFrame()->setProperty("exitConfirmed", true);
    EXPECT_EQ(program.ExitInstance(), 0);
    CQuillfastToolView::SetLoaderStarter({});
}

namespace {

QStringList MadePages(const CMainFrame& frame)
{
    QStringList names;
    // The pages sit on the view's scrolled canvas.
    const auto* canvas = frame.m_pBusinessView->findChild<QWidget*>(QStringLiteral("pageCanvas"));
    for (const CBaseDialog* page : canvas->findChildren<CBaseDialog*>(Qt::FindDirectChildrenOnly))
        names << page->objectName();
    return names;
}

QStringList KeptPages(const CMainFrame& frame)
{
    QStringList names;
    for (const CBaseDialog* page : frame.m_pBusinessView->Pages())
        names << page->objectName();
    return names;
}

} // namespace

// The window is painted before the business pages are made; they are all
// made right after, unasked, in the view's order.
TEST(Startup, EveryPageIsMadeRightAfterTheFirstPaint)
{
    QTemporaryDir config;
    qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qf::test::TempAppDirectory appDir;
    ASSERT_TRUE(QDir().mkpath(appDir.filePath(QStringLiteral("system"))));
    QFile region(appDir.filePath(QStringLiteral("system/citynum.txt")));
    ASSERT_TRUE(region.open(QIODevice::WriteOnly));
    region.write("title\r\n|P|11|||11|region\r\n");
    region.close();
    qf::ScopedScriptedPrompt prompt;
    CMainFrame frame;
    EXPECT_EQ(MadePages(frame).size(), 1) << "only the welcome page before the window shows";
    frame.resize(1024, 768);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(QTest::qWaitFor([&] { return MadePages(frame).size() == 22; })) << MadePages(frame).join(' ').toStdString();
    EXPECT_EQ(MadePages(frame), KeptPages(frame)) << "made in the order the view keeps them";
    EXPECT_TRUE(prompt->calls().isEmpty());
    EXPECT_TRUE(frame.m_pBusinessView->WelcomePage()->isVisible());
    frame.setProperty("exitConfirmed", true);
}

// Without the region file nothing is said at start: the page that needs it
// says so when it is first shown, with where the file goes, once.
TEST(Startup, WithoutTheRegionFileThePageThatNeedsItSaysSoWhenShown)
{
    QTemporaryDir config;
    qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qf::test::TempAppDirectory appDir; // no system/citynum.txt
    qf::ScopedScriptedPrompt prompt;
    CMainFrame frame;
    EXPECT_EQ(MadePages(frame), KeptPages(frame));
    EXPECT_EQ(MadePages(frame).size(), 22);
    frame.resize(1024, 768);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompt->calls().isEmpty()) << "nothing before the window or as it shows";
    EXPECT_TRUE(frame.m_pBusinessView->WelcomePage()->isVisible());

    auto* page = frame.findChild<CGMAddAllAccountDlg*>();
    ASSERT_NE(page, nullptr);
    const QString notice = QStringLiteral("省市区文件不存在！\n请将省市区文件放到：%1\n“批量开户录入（全要素）”页面选择所在省、市、区需要该文件。")
                               .arg(appDir.filePath(QStringLiteral("system/citynum.txt")));
    for (int shown = 0; shown < 2; ++shown) {
        EXPECT_EQ(frame.m_pBusinessView->OnShowPage(page->PageCode()), 0);
        EXPECT_EQ(prompt->messages(), QStringList{notice}) << "said once";
        frame.m_pBusinessView->OnShowPage(-1);
    }
    frame.setProperty("exitConfirmed", true);
}

// The top view's choosers are made when a page first asks for one, and go
// with the view.
TEST(Startup, TheTopViewsChoosersAreMadeWhenFirstAskedFor)
{
    QTemporaryDir config;
    qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    {
        CMainFrame frame;
        CBankChooseDlg* bank = qf::TopViewBankChooser();
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank, &frame.m_pTopView->BankChooser());
        EXPECT_EQ(qf::TopViewOwnBankChooser(), &frame.m_pTopView->OwnBankChooser());
        EXPECT_EQ(qf::TopViewMemberCodeChooser(), &frame.m_pTopView->MemberCodeChooser());
        EXPECT_EQ(qf::TopViewBankChooser(), bank) << "made once";
        frame.setProperty("exitConfirmed", true);
    }
    EXPECT_EQ(qf::TopViewBankChooser(), nullptr);
    EXPECT_EQ(qf::TopViewOwnBankChooser(), nullptr);
    EXPECT_EQ(qf::TopViewMemberCodeChooser(), nullptr);
}

namespace {

// Asks the business view for a page while a page being made holds its
// message box open.
class PageAskingPrompt final : public qf::Prompt {
public:
    QString openFile(QWidget*, const QString&) override { return QString(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, bool) override { return QString(); }

    QList<int> results;

protected:
    Answer showMessage(QWidget* parent, const QString&, const QString&, Buttons buttons, Icon, DefaultButton) override
    {
        // The page that speaks is being made inside the business view.
        if (auto* view = parent ? qobject_cast<CBusinessView*>(parent->parentWidget()) : nullptr)
            results << view->OnShowPage(117); // a page made after the one that speaks
        return FirstButton(buttons);
    }
};

} // namespace

TEST(Startup, APageAskedForWhileThePagesAreMadeIsRefusedNotShownHalfMade)
{
    QTemporaryDir config;
    qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qf::test::TempAppDirectory appDir; // no region file: a page says so while it is made
    PageAskingPrompt prompt;
    qf::Prompt::install(&prompt);
    {
        CMainFrame frame;
        // No page speaks while it is made now; were one to, the page asked
        // for would be refused.
        EXPECT_TRUE(prompt.results.isEmpty() || prompt.results == QList<int>{-1});
        EXPECT_EQ(frame.m_pBusinessView->CurrentPage(), nullptr);
        EXPECT_EQ(frame.m_pBusinessView->OnShowPage(117), 0) << "once made, it is shown";
        EXPECT_EQ(frame.m_pBusinessView->CurrentPage()->objectName(), QStringLiteral("CBatchDigitalTicketDlg"));
        frame.setProperty("exitConfirmed", true);
    }
    qf::Prompt::install(nullptr);
}
