#include "platform/FileSaver.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using qf::FileSaver;
using qf::test::ReadBytes;
using qf::test::WriteBytes;

namespace {

class FileSaverTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileSaverTest, WritesAndReplacesWholeFiles)
{
    const QString target = path(QStringLiteral("batch.txt"));
    ASSERT_TRUE(FileSaver::save(target, QByteArray("old\r\n")).ok);
    ASSERT_TRUE(FileSaver::save(target, QByteArray("new\r\n")).ok);
    EXPECT_EQ(ReadBytes(target), QByteArray("new\r\n"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("batch.txt")}) << "no temporary file is left";
}

TEST_F(FileSaverTest, WriterThatFailsLeavesTheOldFile)
{
    const QString target = path(QStringLiteral("batch.txt"));
    WriteBytes(target, "old");
    const qf::SaveResult result = FileSaver::save(target, [](QIODevice& out, QString& error) {
        out.write("partial");
        error = QStringLiteral("cipher failed");
        return false;
    });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("cipher failed"));
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("batch.txt")});
}

TEST_F(FileSaverTest, ReadOnlyFolderReportsFailureAndKeepsTheOldFile)
{
    const QString target = path(QStringLiteral("batch.txt"));
    WriteBytes(target, "old");
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool folderWritable = ::access(QFile::encodeName(m_dir.path()).constData(), W_OK) == 0;
    const qf::SaveResult result = FileSaver::save(target, QByteArray("new"));
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (folderWritable)
        GTEST_SKIP() << "this user writes in read-only folders (root); the full-disk case covers it";
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
}

TEST_F(FileSaverTest, DiskFullReportsFailureAndKeepsTheOldFile)
{
    // A file-size limit fails the write the way a full disk does, for any user.
    const QString target = path(QStringLiteral("batch.txt"));
    WriteBytes(target, "old");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const qf::SaveResult result = FileSaver::save(target, QByteArray(64 * 1024, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("batch.txt")});
}
