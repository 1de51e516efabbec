#include "platform/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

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
