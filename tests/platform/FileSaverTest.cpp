#include "platform/FileSaver.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A killed save leaves its temporary file unlocked; the next save into the
// folder, of any file, removes it, and only it: a save still running holds
// its lock, and files of other names stay.
TEST_F(FileSaverTest, NextSaveIntoTheFolderRemovesWhatAKilledSaveLeftAndNothingElse)
{
    const QString target = path(QStringLiteral("batch.txt"));
    const QString killed = path(QStringLiteral(".qfsave-AbCdEfGh"));
    const QString killedByAnOlderBuild = path(QStringLiteral(".other.txt.qfsave-AbCdEf"));
    const QString running = path(QStringLiteral(".qfsave-XyZwVuTs"));
    const QStringList users = {path(QStringLiteral("batch.txt.backup")), path(QStringLiteral(".qfsave-AbCd")),
                               path(QStringLiteral("qfsave-AbCdEfGh")), path(QStringLiteral(".qfsave-AbCdEf1h"))};
    for (const QString& file : QStringList{killed, killedByAnOlderBuild, running} + users)
        WriteBytes(file, "left");
    // A save still in progress holds a lock on its temporary file.
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const bool saved = FileSaver::save(target, QByteArray("new")).ok;
    ::close(held);
    EXPECT_TRUE(saved);
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_FALSE(QFile::exists(killedByAnOlderBuild));
    for (const QString& file : QStringList{running} + users)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

// Through a symbolic link the file it names is replaced and the link stays;
// a replaced file keeps its mode.
TEST_F(FileSaverTest, ReplacedFileKeepsItsPermissionsAndItsLink)
{
    const QString target = path(QStringLiteral("roster.txt"));
    const QString link = path(QStringLiteral("link.txt"));
    WriteBytes(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(FileSaver::save(link, QByteArray("new")).ok);
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Saved by root (a clerk's sudo), a user's file stays the user's.
TEST_F(FileSaverTest, ReplacedFileKeepsItsOwnerWhenRootSaves)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const QString target = path(QStringLiteral("roster.txt"));
    WriteBytes(target, "old");
    const QByteArray name = QFile::encodeName(target);
    ASSERT_EQ(::chown(name.constData(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    ASSERT_TRUE(FileSaver::save(target, QByteArray("new")).ok);
    struct stat info{};
    ASSERT_EQ(::stat(name.constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 4242u);
    EXPECT_EQ(info.st_gid, 4343u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
}

// A file the user may not write (mode 0444 in a folder the user may write)
// is refused as a folder the user may not write is, and kept. Root writes
// every file, so as root the save runs as another user in a child.
TEST_F(FileSaverTest, FileTheUserMayNotWriteIsRefusedAndKept)
{
    const QString target = path(QStringLiteral("batch.txt"));
    WriteBytes(target, "old");
    const QByteArray name = QFile::encodeName(target);
    const auto refused = [&target] {
        const qf::SaveResult result = FileSaver::save(target, QByteArray("new"));
        return !result.ok && result.accessDenied && !result.error.isEmpty();
    };
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(name.constData(), 0444), 0);
        EXPECT_TRUE(refused());
    } else {
        constexpr uid_t kNobody = 65534;
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
        ASSERT_EQ(::chown(name.constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(name.constData(), 0444), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(10);
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                std::_Exit(2);
            std::_Exit(refused() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("batch.txt")});
}

// The temporary name does not grow with the target's: any name a folder
// takes (up to 255 bytes) is saved and replaced.
TEST_F(FileSaverTest, NamesOfUpTo255BytesAreSaved)
{
    for (const QString& name : {QString(80, QChar(0x5DE5)) + QStringLiteral(".txt"), QString(250, QLatin1Char('n')),
                                QString(251, QLatin1Char('n')) + QStringLiteral(".txt")}) {
        SCOPED_TRACE(QFile::encodeName(name).size());
        const QString target = path(name);
        EXPECT_TRUE(FileSaver::save(target, QByteArray("old")).ok);
        EXPECT_TRUE(FileSaver::save(target, QByteArray("new")).ok);
        EXPECT_EQ(ReadBytes(target), QByteArray("new"));
        EXPECT_EQ(entries(), QStringList{name});
        QFile::remove(target);
    }
}
