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

// Runs the test with its own runtime folder, so it never meets a real instance.
class SingleInstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_saved); }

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

TEST_F(SingleInstanceLockTest, WithoutASessionFolderTheLockIsInAPrivateFolderOfTheTemporaryFolder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    qf::test::ScopedEnv noSession("XDG_RUNTIME_DIR", QByteArray());
    qf::test::ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
    const QString folder = temporary.path() + QStringLiteral("/quillfast-%1").arg(getuid());
    {
        qf::SingleInstanceLock first(QStringLiteral("DorvexClient.exe"));
        ASSERT_TRUE(first.acquired());
        EXPECT_EQ(first.lockFilePath(), folder + QStringLiteral("/DorvexClient.exe.lock"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0077, 0u);
        EXPECT_FALSE(qf::SingleInstanceLock(QStringLiteral("DorvexClient.exe")).acquired());
    }
    // A folder there that others may write is not trusted with the lock.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    EXPECT_FALSE(qf::SingleInstanceLock(QStringLiteral("DorvexClient.exe")).acquired());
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
