#include "platform/SingleInstanceLock.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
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
