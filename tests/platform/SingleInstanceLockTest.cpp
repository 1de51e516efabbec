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
// nobody may make a file in, none at all) or of the temporary folder, the
// lock is in one place: the user's runtime folder, else a private folder of
// the user's own in /tmp. So one user runs one program.
TEST(SingleInstanceLockPlace, IsOneWhateverTheSessionSays)
{
    const qf::test::ScopedEnv noTestFolder("QUILLFAST_LOCK_DIR", QByteArray());
    QTemporaryDir runtime, temporary;
    const QByteArray sessions[] = {QFile::encodeName(runtime.path()), "/proc", QByteArray()};
    QStringList folders;
    for (const QByteArray& session : sessions) {
        const qf::test::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", session);
        const qf::test::ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
        folders << qf::SingleInstanceLock::lockFolder();
    }
    const QString uid = QString::number(getuid());
    const QString folder = folders.constFirst();
    EXPECT_TRUE(folder == QStringLiteral("/run/user/") + uid || folder == QStringLiteral("/tmp/quillfast-") + uid)
        << folder.toStdString();
    EXPECT_EQ(folders, QStringList(3, folder));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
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

// Where the runtime folder is missing, the folder in /tmp is used only when
// it is this user's alone; one another user made first (or left open, or a
// link) is passed over for a folder in the user's home, never locked in.
TEST(SingleInstanceLockPlace, AFolderAnotherUserMadeFirstIsPassedOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    QTemporaryDir base;
    const QString runtime = base.filePath(QStringLiteral("run/user/0"));
    const QString tmp = base.filePath(QStringLiteral("tmp"));
    const QString shared = tmp + QStringLiteral("/quillfast-0");
    const QString own = base.filePath(QStringLiteral("home/.local/share/QuillfastTool/lock"));
    const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString chosen;
    };
    const Case cases[] = {
        {"the runtime folder", [&] { ASSERT_TRUE(QDir().mkpath(runtime)); ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0); },
         runtime},
        {"no runtime folder: a new one in /tmp", [] {}, shared},
        {"the /tmp folder made by another user",
         [&] {
             ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 0700), 0);
             ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), kAnotherUser, kAnotherUser), 0);
         },
         own},
        {"the /tmp folder open to others",
         [&] {
             ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 0700), 0);
             ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
         },
         own},
        {"the /tmp folder a link to a folder of ours",
         [&] {
             ASSERT_TRUE(QDir().mkpath(elsewhere));
             ASSERT_TRUE(QFile::link(elsewhere, shared));
         },
         own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& path : {base.filePath(QStringLiteral("run")), tmp, base.filePath(QStringLiteral("home")), elsewhere}) {
            QFile::remove(path + QStringLiteral("/quillfast-0"));
            QDir(path).removeRecursively();
        }
        ASSERT_TRUE(QDir().mkpath(tmp));
        ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
        c.prepare();
        QString reason;
        EXPECT_EQ(qf::SingleInstanceLock::ChooseFolder(runtime, shared, own, &reason), c.chosen);
        EXPECT_EQ(OwnerOf(c.chosen), ::getuid());
        EXPECT_EQ(ModeOf(c.chosen) & 0077, 0u);
        EXPECT_TRUE(S_ISDIR(ModeOf(c.chosen)));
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
