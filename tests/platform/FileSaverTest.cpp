#include "platform/FileSaver.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// A payload small enough to sit in the write buffer until the commit, and
// one that reaches the disk while it is written.
class FileSaverDiskFullTest : public FileSaverTest, public ::testing::WithParamInterface<int> {
};

TEST_P(FileSaverDiskFullTest, ReportsFailureAndKeepsTheOldFile)
{
    const QString target = path(QStringLiteral("batch.txt"));
    WriteBytes(target, "old");
    const QByteArray payload(GetParam(), 'x');
    qf::SaveResult result, streamed;
    {
        qf::test::DiskFull full(1024);
        result = FileSaver::save(target, payload);
        streamed = FileSaver::save(target, [&payload](QIODevice& out, QString&) {
            return out.write(payload) == payload.size();
        });
    }
    for (const qf::SaveResult& r : {result, streamed}) {
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("batch.txt")});
}

INSTANTIATE_TEST_SUITE_P(Payloads, FileSaverDiskFullTest, ::testing::Values(2000, 64 * 1024),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 16 * 1024 ? std::string("Small") : std::string("Large");
                         });

TEST_F(FileSaverTest, NextSaveRemovesWhatAKilledSaveLeftAndNothingElse)
{
    const QString target = path(QStringLiteral("batch.txt"));
    const QString killed = path(QStringLiteral(".batch.txt.qfsave-AbCdEf"));
    const QString running = path(QStringLiteral(".batch.txt.qfsave-XyZwVu"));
    const QString other = path(QStringLiteral(".other.txt.qfsave-AbCdEf"));
    const QString users = path(QStringLiteral("batch.txt.backup"));
    for (const QString& file : {killed, running, other, users})
        WriteBytes(file, "left");
    // A save still in progress holds a lock on its temporary file.
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const bool saved = FileSaver::save(target, QByteArray("new")).ok;
    ::close(held);
    EXPECT_TRUE(saved);
    EXPECT_FALSE(QFile::exists(killed));
    for (const QString& file : {running, other, users})
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

TEST_F(FileSaverTest, ReplacedFileKeepsItsPermissions)
{
    const QString target = path(QStringLiteral("roster.txt"));
    WriteBytes(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(FileSaver::save(target, QByteArray("new")).ok);
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
}
