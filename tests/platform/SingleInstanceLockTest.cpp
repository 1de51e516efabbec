#include "platform/SingleInstanceLock.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the test with its own lock folder, so it never meets a real instance.
class SingleInstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_saved = qgetenv("QUILLFAST_LOCK_DIR");
        qputenv("QUILLFAST_LOCK_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override { qputenv("QUILLFAST_LOCK_DIR", m_saved); }

    QTemporaryDir m_runtime;
    QByteArray m_saved;
};

} // namespace

TEST_F(SingleInstanceLockTest, SecondHolderInTheSameSessionIsRefused)
{
    auto first = std::make_unique<qf::SingleInstanceLock>(QStringLiteral("DorvexClient.exe"));
    ASSERT_TRUE(first->acquired());
    EXPECT_EQ(first->lockFilePath(), m_runtime.path() + QStringLiteral("/DorvexClient.exe.lock"));
    qf::SingleInstanceLock second(QStringLiteral("DorvexClient.exe"));
    EXPECT_FALSE(second.acquired());
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_TRUE(qf::SingleInstanceLock(QStringLiteral("another")).acquired());
    first.reset();
    EXPECT_TRUE(qf::SingleInstanceLock(QStringLiteral("DorvexClient.exe")).acquired());
}

TEST_F(SingleInstanceLockTest, ALockFileThatCannotBeMadeIsNotAnotherInstance)
{
    // A folder in the way of the lock file.
    ASSERT_TRUE(QDir(m_runtime.path()).mkdir(QStringLiteral("blocked.lock")));
    qf::SingleInstanceLock lock(QStringLiteral("blocked"));
    EXPECT_FALSE(lock.acquired());
    EXPECT_FALSE(lock.heldElsewhere());
}

// Whatever the session says of its runtime folder (one to write in, one
// nobody may make a file in, none at all) or of the temporary folder, and
// whether the user's runtime folder exists at this start or not, the lock is
// in one place: a private folder in the user's home. So one user runs one
// program, a console start and a later desktop start alike.
TEST(SingleInstanceLockPlace, IsOneWhateverTheSessionSays)
{
    const qf::test::ScopedEnv noTestFolder("QUILLFAST_LOCK_DIR", QByteArray());
    QTemporaryDir runtime, temporary;
    const QByteArray sessions[] = {QFile::encodeName(runtime.path()), "/proc", QByteArray()};
    QStringList folders;
    for (const QByteArray& session : sessions) {
        const qf::test::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", session);
        const qf::test::ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
        const qf::test::ScopedEnv home("HOME", QFile::encodeName(temporary.path()));
        folders << qf::SingleInstanceLock::lockFolder();
    }
    // The user's runtime folder appearing between two starts (a desktop
    // login after a console start) moves nothing. Made here only where the
    // test may make and remove it without touching a real session's.
    const QByteArray userRuntime = "/run/user/" + QByteArray::number(getuid());
    if (::geteuid() == 0 && ::access(userRuntime.constData(), F_OK) != 0 && QDir().mkpath(QStringLiteral("/run/user"))
        && ::mkdir(userRuntime.constData(), 0700) == 0) {
        folders << qf::SingleInstanceLock::lockFolder();
        ::rmdir(userRuntime.constData());
    }
    const QString folder = folders.constFirst();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/.local/share/QuillfastTool/lock"))) << folder.toStdString();
    EXPECT_FALSE(folder.startsWith(temporary.path()));
    EXPECT_EQ(folders, QStringList(folders.size(), folder));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0022, 0u);
}

TEST_F(SingleInstanceLockTest, AFolderOthersMayWriteIsNotTrustedWithTheLock)
{
    ASSERT_EQ(::chmod(QFile::encodeName(m_runtime.path()).constData(), 0777), 0);
    qf::SingleInstanceLock lock(QStringLiteral("DorvexClient.exe"));
    EXPECT_FALSE(lock.acquired());
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_EQ(lock.failure(), m_runtime.path() + QStringLiteral("：其他用户可以写入该文件夹"));
}

namespace {

constexpr uid_t kAnotherUser = 65534;

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

uid_t OwnerOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

} // namespace

// The lock folder is made with its parents for this user alone; a folder
// that is not the user's alone (another user's, open to others, a link) is
// never locked in, and where none can be had the reason says why: what is
// wrong with it, or where making it stopped.
TEST(SingleInstanceLockPlace, AFolderNotTheUsersAloneIsRefusedWithItsReason)
{
    QTemporaryDir base;
    const QString own = base.filePath(QStringLiteral("home/.local/share/QuillfastTool/lock"));
    const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void()> prepare;
        QString reason; // empty: the folder is had
    };
    const Case cases[] = {
        {"made with its parents", false, [] {}, QString()},
        {"there already, the user's", false, [&] { ASSERT_TRUE(QDir().mkpath(own)); }, QString()},
        {"made by another user", true,
         [&] {
             ASSERT_TRUE(QDir().mkpath(own));
             ASSERT_EQ(::chown(QFile::encodeName(own).constData(), kAnotherUser, kAnotherUser), 0);
         },
         own + QStringLiteral("：该文件夹属于其他用户")},
        {"open to others", false,
         [&] {
             ASSERT_TRUE(QDir().mkpath(own));
             ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
         },
         own + QStringLiteral("：其他用户可以写入该文件夹")},
        {"a link to a folder of ours", false,
         [&] {
             ASSERT_TRUE(QDir().mkpath(elsewhere));
             ASSERT_TRUE(QDir().mkpath(QFileInfo(own).path()));
             ASSERT_TRUE(QFile::link(elsewhere, own));
         },
         own + QStringLiteral("：该文件夹是符号链接")},
        {"a file where a folder above it must stand", false,
         [&] { qf::test::WriteBytes(base.filePath(QStringLiteral("home")), "not a folder"); },
         QStringLiteral("无法在%1中新建文件夹：").arg(base.filePath(QStringLiteral("home")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue;
        QFile::remove(base.filePath(QStringLiteral("home")));
        QDir(base.filePath(QStringLiteral("home"))).removeRecursively();
        QDir(elsewhere).removeRecursively();
        c.prepare();
        QString reason;
        const QString chosen = qf::SingleInstanceLock::PrepareFolder(own, &reason);
        if (c.reason.isEmpty()) {
            EXPECT_EQ(chosen, own);
            EXPECT_EQ(OwnerOf(own), ::getuid());
            EXPECT_EQ(ModeOf(own) & 0022, 0u);
            EXPECT_TRUE(S_ISDIR(ModeOf(own)));
        } else {
            EXPECT_EQ(chosen, QString());
            EXPECT_TRUE(reason.startsWith(c.reason)) << reason.toStdString();
        }
    }
}

// No folder to lock in: the lock is not had and the reason says why (the
// start tells it), never taken for another instance.
TEST_F(SingleInstanceLockTest, NoSafeFolderGivesTheReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    ASSERT_EQ(::chown(QFile::encodeName(m_runtime.path()).constData(), kAnotherUser, kAnotherUser), 0);
    qf::SingleInstanceLock lock(QStringLiteral("DorvexClient.exe"));
    EXPECT_FALSE(lock.acquired());
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_EQ(lock.failure(), m_runtime.path() + QStringLiteral("：该文件夹属于其他用户"));
    ASSERT_EQ(::chown(QFile::encodeName(m_runtime.path()).constData(), ::getuid(), ::getgid()), 0);
}

TEST_F(SingleInstanceLockTest, LockOfAKilledProcessIsFree)
{
    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qf_lock_holder"),
                 {QStringLiteral("DorvexClient.exe")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("locked"));

    EXPECT_FALSE(qf::SingleInstanceLock(QStringLiteral("DorvexClient.exe")).acquired());

    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(qf::SingleInstanceLock(QStringLiteral("DorvexClient.exe")).acquired());
}

// The data folder's lock is the folder's own: another holder meets it by
// every path to the folder (here a link), nothing is written in the folder,
// and a folder that cannot be opened gives the reason, never "held".
TEST(DataFolderLock, IsTheFoldersOwnByEveryPath)
{
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(folder, base.filePath(QStringLiteral("link"))));
    {
        qf::DataFolderLock first(folder + QLatin1Char('/'));
        ASSERT_TRUE(first.acquired());
        EXPECT_EQ(first.folder(), folder);
        qf::DataFolderLock second(base.filePath(QStringLiteral("link")));
        EXPECT_FALSE(second.acquired());
        EXPECT_TRUE(second.heldElsewhere());
        EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
    EXPECT_TRUE(qf::DataFolderLock(folder).acquired()) << "free once its holder has gone";
    const qf::DataFolderLock missing(base.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(missing.acquired());
    EXPECT_FALSE(missing.heldElsewhere());
    EXPECT_TRUE(missing.failure().startsWith(base.filePath(QStringLiteral("missing：")))) << missing.failure().toStdString();
}
