#include "platform/FileSaver.h"
#include "platform/SystemError.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <csignal>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

using qf::FileSaver;
using qf::test::ReadBytes;
using qf::test::WriteBytes;

namespace {

// The folder the saves go to: a fresh one in the temporary folder, or under
// QF_TEST_SAVE_FOLDER, so the tests can be run on another file system (a
// FAT or exFAT stick mounted there) by hand.
QString SaveFolderTemplate()
{
    const QString base = qEnvironmentVariable("QF_TEST_SAVE_FOLDER");
    return (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/qf-save-XXXXXX");
}

class FileSaverTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir{SaveFolderTemplate()};
};

// A save of a file in a child process that stops in its writer, its
// temporary file made and partly written, until it is let go or killed.
class HeldSave {
public:
    HeldSave(const QString& target, const QByteArray& bytes)
    {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::alarm(60);
            ::close(ready[0]);
            ::close(go[1]);
            const qf::SaveResult result = FileSaver::save(target, [&](QIODevice& out, QString&) {
                out.write(bytes.left(bytes.size() / 2));
                const char c = 1;
                (void)!::write(ready[1], &c, 1);
                char got = 0;
                (void)!::read(go[0], &got, 1);
                return out.write(bytes.mid(bytes.size() / 2)) == bytes.size() - bytes.size() / 2;
            });
            if (!result.ok)
                std::fprintf(stderr, "held save: %s\n", result.error.toUtf8().constData());
            std::_Exit(result.ok ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char c = 0;
        // A save that fails before its writer ends the child: no byte comes.
        m_started = m_child > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~HeldSave()
    {
        if (m_child > 0 && !m_waited)
            kill();
        if (m_go >= 0)
            ::close(m_go);
    }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    bool started() const { return m_started; }
    // Kills the save in its writer, as a crash or a power cut would.
    void kill()
    {
        ::kill(m_child, SIGKILL);
        wait();
    }
    // Lets the save go on; true when it succeeded.
    bool finish()
    {
        const char c = 1;
        (void)!::write(m_go, &c, 1);
        const int status = wait();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int wait()
    {
        int status = 0;
        if (::waitpid(m_child, &status, 0) != m_child)
            status = -1;
        m_waited = true;
        return status;
    }

    pid_t m_child = -1;
    int m_go = -1;
    bool m_started = false;
    bool m_waited = false;
};

// Named temporary files, as on the file systems without nameless ones (FAT,
// exFAT, network shares).
class FileSaverNamedTest : public FileSaverTest {
protected:
    void SetUp() override
    {
        FileSaverTest::SetUp();
        FileSaver::ForceNamedTemporary(true);
    }
    void TearDown() override { FileSaver::ForceNamedTemporary(false); }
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
        // The file size limit stands in for the full disk: its reason, told
        // in the user's language.
        EXPECT_EQ(r.error, qf::SystemErrorText(EFBIG));
    }
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("batch.txt")});
}

INSTANTIATE_TEST_SUITE_P(Payloads, FileSaverDiskFullTest, ::testing::Values(2000, 64 * 1024),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 16 * 1024 ? std::string("Small") : std::string("Large");
                         });

// The saver finds its own temporary files by their names and their locks,
// never by a mode bit: a save removes only what a killed save of the same
// file left under exactly its pattern, so the user's files that look like
// temporaries stay, whatever their names and modes, in both kinds of save,
// and so does another file's temporary, whose lock another machine may hold
// unseen (a network share).
class FileSaverModeTest : public FileSaverTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        FileSaverTest::SetUp();
        FileSaver::ForceNamedTemporary(GetParam());
    }
    void TearDown() override { FileSaver::ForceNamedTemporary(false); }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, FileSaverModeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Named") : std::string("Nameless");
                         });

TEST_P(FileSaverModeTest, FilesThatLookLikeTemporariesAreKept)
{
    const QStringList users = {QStringLiteral(".batch.txt.qf-tmp-AbCdEfG"), QStringLiteral(".batch.txt.qf-tmp-AbCdE"),
                               QStringLiteral(".batch.txt.qf-tmp-AbC-Ef"), QStringLiteral("batch.txt.qf-tmp-AbCdEf"),
                               QStringLiteral(".batch.qf-tmp-AbCdEf"), QStringLiteral(".xbatch.txt.qf-tmp-AbCdEf"),
                               QStringLiteral(".transfer.txt.qf-tmp-AbCdEf"), QStringLiteral(".qfsave-0.tmp")};
    for (const QString& name : users) {
        WriteBytes(path(name), "mine");
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), 0600 | S_ISVTX), 0);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(FileSaver::save(path(QStringLiteral("batch.txt")), QByteArray("new")).ok);
        EXPECT_TRUE(FileSaver::save(path(QStringLiteral("other.txt")), QByteArray("new")).ok);
    }
    FileSaver::RemoveLeftoversOf(path(QStringLiteral("batch.txt")));
    for (const QString& name : users)
        EXPECT_EQ(ReadBytes(path(name)), QByteArray("mine")) << name.toStdString();
    EXPECT_EQ(entries().size(), users.size() + 2);
}

// A save killed while it writes: the nameless temporary vanishes with the
// process; a named one carries its file's name and is removed by the next
// save of that file, or at start-up, never by a save of another file. The
// earlier file is untouched either way.
TEST_P(FileSaverModeTest, KilledSaveLeavesNothingVisible)
{
    const QString target = path(QStringLiteral("batch.txt"));
    WriteBytes(target, "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        FileSaver::save(target, [&](QIODevice& out, QString&) {
            out.write(QByteArray(1 << 20, 'x'));
            const char c = 1;
            (void)!::write(ready[1], &c, 1);
            for (;;)
                ::pause();
            return true;
        });
        std::_Exit(1);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    const QStringList left = entries();
    if (GetParam()) {
        ASSERT_EQ(left.size(), 2) << "the named temporary stays until the next save of its file";
        EXPECT_TRUE(left.at(0).startsWith(QStringLiteral(".batch.txt.qf-tmp-"))) << left.at(0).toStdString();
    } else {
        EXPECT_EQ(left, QStringList{QStringLiteral("batch.txt")});
    }
    ASSERT_TRUE(FileSaver::save(path(QStringLiteral("other.txt")), QByteArray("other")).ok);
    EXPECT_EQ(entries(), left + QStringList{QStringLiteral("other.txt")});
    if (GetParam()) {
        FileSaver::RemoveLeftoversOf(target);
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("batch.txt"), QStringLiteral("other.txt")}));
    }
    ASSERT_TRUE(FileSaver::save(target, QByteArray("new")).ok);
    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("batch.txt"), QStringLiteral("other.txt")}));
}

// Three processes save 200 times each into one folder, each its own file
// and one file all share: every save succeeds, and the shared file holds
// one whole save.
TEST_P(FileSaverModeTest, ConcurrentSavesIntoOneFolderAllSucceed)
{
    constexpr int kProcesses = 3;
    constexpr int kSaves = 200;
    const QString shared = path(QStringLiteral("shared.txt"));
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(60);
            const QByteArray payload(3000, char('a' + p));
            const QString own = path(QStringLiteral("own%1.txt").arg(p));
            int failures = 0;
            for (int i = 0; i < kSaves; ++i)
                if (const qf::SaveResult r = FileSaver::save(i % 2 ? own : shared, payload); !r.ok && ++failures == 1)
                    std::fprintf(stderr, "%s\n", r.error.toUtf8().constData());
            std::_Exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
    const QByteArray result = ReadBytes(shared);
    ASSERT_EQ(result.size(), 3000);
    EXPECT_EQ(result.count(result.at(0)), 3000);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("own0.txt"), QStringLiteral("own1.txt"),
                                      QStringLiteral("own2.txt"), QStringLiteral("shared.txt")}));
}

// Saves of one file killed while several ran at once leave temporary files
// in several of its slots. A file system such as FAT or exFAT keeps no mode
// bits on them. The next save of the file removes every one of them, and the
// saves that ran on beside them succeeded.
TEST_F(FileSaverNamedTest, NextSaveRemovesEveryKilledSavesTemporaryWhateverItsSlot)
{
    const QString target = path(QStringLiteral("batch.txt"));
    WriteBytes(target, "old");
    std::vector<std::unique_ptr<HeldSave>> saves;
    for (int i = 0; i < 8; ++i) {
        saves.push_back(std::make_unique<HeldSave>(target, QByteArray(4000, char('a' + i))));
        ASSERT_TRUE(saves.back()->started()) << "save " << i;
    }
    for (int i = 0; i < 8; ++i) {
        if (i == 0 || i == 3 || i == 7)
            saves[size_t(i)]->kill();
        else
            EXPECT_TRUE(saves[size_t(i)]->finish()) << "save " << i;
    }
    QStringList leftovers = entries();
    leftovers.removeAll(QStringLiteral("batch.txt"));
    ASSERT_EQ(leftovers.size(), 3) << leftovers.join(QLatin1Char(' ')).toStdString();
    // As FAT keeps them: no mode bit (where the file system keeps modes).
    for (const QString& name : leftovers)
        ::chmod(QFile::encodeName(path(name)).constData(), 0644);

    ASSERT_TRUE(FileSaver::save(target, QByteArray("new")).ok);
    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("batch.txt")}) << entries().join(QLatin1Char(' ')).toStdString();
}

// Dozens of saves of one file at once, each with its temporary file open at
// the same moment, all succeed and leave one whole save.
TEST_F(FileSaverNamedTest, DozensOfSavesOfOneFileAtOnceAllSucceed)
{
    const QString target = path(QStringLiteral("batch.txt"));
    constexpr int kSaves = 40;
    std::vector<std::unique_ptr<HeldSave>> saves;
    for (int i = 0; i < kSaves; ++i) {
        saves.push_back(std::make_unique<HeldSave>(target, QByteArray(3000, char('A' + i))));
        EXPECT_TRUE(saves.back()->started()) << "save " << i;
    }
    for (int i = 0; i < kSaves; ++i)
        EXPECT_TRUE(saves[size_t(i)]->finish()) << "save " << i;
    const QByteArray result = ReadBytes(target);
    ASSERT_EQ(result.size(), 3000);
    EXPECT_EQ(result.count(result.at(0)), 3000);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("batch.txt")});
}

// A killed save of one file left its temporary, and other saves of it hold
// theirs while they run: the next save removes only the killed one's, and
// every save that ran beside it succeeds. Saves of another file into the
// folder meanwhile touch none of them.
TEST_F(FileSaverNamedTest, ASaveRemovesOnlyItsOwnFilesKilledTemporaries)
{
    const QString target = path(QStringLiteral("batch.txt"));
    WriteBytes(target, "old");
    std::vector<std::unique_ptr<HeldSave>> running;
    for (int i = 0; i < 3; ++i) {
        running.push_back(std::make_unique<HeldSave>(target, QByteArray(100, char('a' + i))));
        ASSERT_TRUE(running.back()->started()) << "save " << i;
    }
    HeldSave killed(target, QByteArray(100, 'k'));
    ASSERT_TRUE(killed.started());
    killed.kill();
    HeldSave other(path(QStringLiteral("payroll.txt")), QByteArray(100, 'p'));
    ASSERT_TRUE(other.started());
    EXPECT_EQ(entries().size(), 6) << entries().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(FileSaver::save(target, QByteArray("new")).ok);
    EXPECT_EQ(entries().size(), 5) << "the killed save's temporary only";
    for (auto& save : running)
        EXPECT_TRUE(save->finish());
    EXPECT_TRUE(other.finish());
    EXPECT_EQ(ReadBytes(path(QStringLiteral("payroll.txt"))), QByteArray(100, 'p'));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("batch.txt"), QStringLiteral("payroll.txt")}));
}

// A named temporary has the mode of the file it replaces before any byte
// goes in: a private roster is never readable by others while it is written.
TEST_F(FileSaverNamedTest, TemporaryHasTheReplacedFilesModeFromItsFirstByte)
{
    const QString target = path(QStringLiteral("roster.txt"));
    WriteBytes(target, "old");
    const mode_t before = ::umask(022);
    for (const mode_t mode : {mode_t(0600), mode_t(0640)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        std::vector<unsigned> seen;
        ASSERT_TRUE(FileSaver::save(target, [&](QIODevice& out, QString&) {
            for (const QString& name : entries()) {
                struct stat info{};
                if (name != QStringLiteral("roster.txt")
                    && ::stat(QFile::encodeName(path(name)).constData(), &info) == 0)
                    seen.push_back(info.st_mode & 0777);
            }
            return out.write("new") == 3;
        }).ok);
        EXPECT_EQ(seen, std::vector<unsigned>{unsigned(mode)});
    }
    ::umask(before);
}

// Once the new file has its name the save is done, whatever the disk says of
// the folder's sync after: the file holds the new bytes, and the clerk is
// told it was written with the disk's error, once, never that it failed.
TEST_P(FileSaverModeTest, AFolderSyncThatFailsAfterTheRenameIsToldAsWritten)
{
    const QString target = path(QStringLiteral("recacc.txt"));
    WriteBytes(target, "old");
    FileSaver::SetFolderSyncHook([](const QString&) { return EIO; });
    const qf::SaveResult result = FileSaver::save(target, QByteArray("new"));
    FileSaver::SetFolderSyncHook({});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.diskError, qf::SystemErrorText(EIO));
    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("recacc.txt")});
    EXPECT_EQ(qf::SaveFailedText(QStringLiteral("保存失败")), QStringLiteral("保存失败"));
    const QString written = QStringLiteral("文件%1已写入，但磁盘报告错误（%2），请检查磁盘或U盘后重新保存")
                                .arg(target, qf::SystemErrorText(EIO));
    EXPECT_EQ(qf::SavedText(QStringLiteral("导出成功")), written);
    EXPECT_EQ(qf::SavedText(QStringLiteral("导出成功")), QString()) << "told once, and no success after it";
    ASSERT_TRUE(FileSaver::save(target, QByteArray("again")).ok);
    EXPECT_EQ(qf::SavedText(QStringLiteral("导出成功")), QStringLiteral("导出成功"));
}

// A file made only where none stands: one there stays as it was, and a new
// one has the mode asked for from its first byte.
TEST_P(FileSaverModeTest, ANewFileIsMadeOnlyWhereNoneStands)
{
    const QString target = path(QStringLiteral("key.pem"));
    const qf::SaveResult made = FileSaver::saveNew(target, QByteArray("first"), 0600);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const qf::SaveResult again = FileSaver::saveNew(target, QByteArray("second"), 0600);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.exists);
    EXPECT_EQ(ReadBytes(target), QByteArray("first"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("key.pem")});
}

// No mode bit of the file saved changes, not even for the moment between
// the new file taking its place and the end of the save: another process
// looking at it all the while sees its own mode only.
TEST_P(FileSaverModeTest, FileKeepsItsModeAllTheWhileItIsReplaced)
{
    const QString target = path(QStringLiteral("batch.txt"));
    WriteBytes(target, "old");
    const QByteArray name = QFile::encodeName(target);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    std::atomic<bool> saving{true};
    std::atomic<int> looks{0};
    std::atomic<unsigned> otherMode{0};
    std::thread watcher([&] {
        while (saving.load()) {
            struct stat info{};
            if (::stat(name.constData(), &info) == 0 && (info.st_mode & 07777) != 0640)
                otherMode.store(info.st_mode & 07777);
            looks.fetch_add(1);
        }
    });
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(FileSaver::save(target, QByteArray("new")).ok);
    saving.store(false);
    watcher.join();
    EXPECT_GT(looks.load(), 500);
    EXPECT_EQ(otherMode.load(), 0u) << std::oct << otherMode.load();
}

// A save says done only once a stick pulled right after holds the new file:
// the file synced, renamed into place, then its folder synced (the rename
// sits in the cache until then), whichever road the bytes took.
TEST_F(FileSaverTest, ASaveIsOnTheDiskBeforeItSaysDone)
{
    using Step = FileSaver::DiskStep;
    std::vector<std::string> steps;
    FileSaver::SetDiskStepRecorder([&steps](Step step, const QString& what) {
        const char* names[] = {"file synced ", "renamed ", "folder synced "};
        steps.push_back(names[int(step)] + what.toStdString());
    });
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    WriteBytes(path(QStringLiteral("sub/roster.txt")), "old");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("sub/roster.txt")), path(QStringLiteral("link.txt"))));
    const struct {
        const char* what;
        bool named;
        QString saved;
        QString file;   // what takes the new bytes
        QString folder; // whose entries must reach the disk
    } cases[] = {
        {"a new file", false, path(QStringLiteral("batch.txt")), path(QStringLiteral("batch.txt")), m_dir.path()},
        {"a named temporary", true, path(QStringLiteral("new.txt")), path(QStringLiteral("new.txt")), m_dir.path()},
        {"through a link", false, path(QStringLiteral("link.txt")), path(QStringLiteral("sub/roster.txt")),
         path(QStringLiteral("sub"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileSaver::ForceNamedTemporary(c.named);
        // The first save of a new file, then one that replaces it, streamed.
        for (const bool streamed : {false, true}) {
            steps.clear();
            const qf::SaveResult result = streamed ? FileSaver::save(c.saved, [](QIODevice& out, QString&) {
                return out.write("streamed") == 8;
            })
                                                   : FileSaver::save(c.saved, QByteArray("bytes"));
            ASSERT_TRUE(result.ok);
            const std::vector<std::string> expected = {"file synced " + c.file.toStdString(),
                                                       "renamed " + c.file.toStdString(),
                                                       "folder synced " + c.folder.toStdString()};
            EXPECT_EQ(steps, expected);
        }
    }
    FileSaver::ForceNamedTemporary(false);
    FileSaver::SetDiskStepRecorder({});
}

// What stands in a file's place and is no regular file is refused with the
// reason, and stays as it was.
TEST_F(FileSaverTest, SpecialFilesAreRefusedAndKept)
{
    const QByteArray fifo = QFile::encodeName(path(QStringLiteral("fifo")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray socketPath = QFile::encodeName(path(QStringLiteral("socket")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(std::size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const QByteArray device = QFile::encodeName(path(QStringLiteral("device")));
    const bool made = ::mknod(device.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    const QByteArray loop = QFile::encodeName(path(QStringLiteral("loop")));
    ASSERT_EQ(::symlink("loop2", loop.constData()), 0);
    ASSERT_EQ(::symlink("loop", QFile::encodeName(path(QStringLiteral("loop2"))).constData()), 0);
    ASSERT_EQ(::symlink("fifo", QFile::encodeName(path(QStringLiteral("to-fifo"))).constData()), 0);

    struct Case {
        const char* name;
        mode_t type; // as lstat sees it afterwards
        QString reason;
    };
    std::vector<Case> cases = {{"fifo", S_IFIFO, QStringLiteral("不是普通文件")},
                               {"socket", S_IFSOCK, QStringLiteral("不是普通文件")},
                               {"loop", S_IFLNK, QStringLiteral("符号链接循环")},
                               {"to-fifo", S_IFLNK, QStringLiteral("不是普通文件")}};
    if (made)
        cases.push_back({"device", S_IFCHR, QStringLiteral("不是普通文件")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qf::SaveResult result = FileSaver::save(path(QString::fromLatin1(c.name)), QByteArray("new"));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.reason);
        struct stat info{};
        ASSERT_EQ(::lstat(QFile::encodeName(path(QString::fromLatin1(c.name))).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.type);
    }
    struct stat info{};
    EXPECT_EQ(::lstat(fifo.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ::close(listener);
    if (!made)
        GTEST_SKIP() << "mknod is not permitted here; the device node was not tried";
}

// A save replaces the name it is given: another hard link of the file
// keeps the earlier content. Extended attributes go with the name.
TEST_F(FileSaverTest, SaveReplacesTheNameAndKeepsItsAttributes)
{
    const QString target = path(QStringLiteral("roster.txt"));
    const QString other = path(QStringLiteral("roster-link.txt"));
    WriteBytes(target, "old");
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
    const QByteArray name = QFile::encodeName(target);
    const bool attributes = ::setxattr(name.constData(), "user.note", "kept", 4, 0) == 0;
    ASSERT_TRUE(FileSaver::save(target, QByteArray("new")).ok);
    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
    EXPECT_EQ(ReadBytes(other), QByteArray("old"));
    if (!attributes)
        GTEST_SKIP() << "this file system keeps no user attributes";
    char value[16] = {};
    EXPECT_EQ(::getxattr(name.constData(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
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

// The temporary name does not grow past what a folder takes: any name it
// takes (up to 255 bytes) is saved and replaced, and a killed save's
// temporary of it is found again.
TEST_P(FileSaverModeTest, NamesOfUpTo255BytesAreSaved)
{
    for (const QString& name : {QString(80, QChar(0x5DE5)) + QStringLiteral(".txt"),
                                QStringLiteral("a") + QString(80, QChar(0x5DE5)) + QStringLiteral(".txt"),
                                QString(250, QLatin1Char('n')), QString(251, QLatin1Char('n')) + QStringLiteral(".txt")}) {
        SCOPED_TRACE(QFile::encodeName(name).size());
        const QString target = path(name);
        EXPECT_TRUE(FileSaver::save(target, QByteArray("old")).ok);
        HeldSave killed(target, QByteArray(64, 'k'));
        ASSERT_TRUE(killed.started());
        killed.kill();
        EXPECT_TRUE(FileSaver::save(target, QByteArray("new")).ok);
        EXPECT_EQ(ReadBytes(target), QByteArray("new"));
        EXPECT_EQ(entries(), QStringList{name});
        QFile::remove(target);
    }
}

// The message that tells a failed save gets the file and the system's reason
// after its own words, once; a save that succeeded, a new save and a reason
// already told add nothing.
TEST_F(FileSaverTest, AFailedSaveIsToldWithItsFileAndReasonOnce)
{
    const QString readOnly = path(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    WriteBytes(path(QStringLiteral("plain")), "a file, no folder");
    const struct {
        const char* what;
        QString target;
        std::function<bool()> save;
        QString told; // empty: nothing added
    } cases[] = {
        {"a read-only folder", readOnly + QStringLiteral("/a.txt"),
         [&] {
             QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
             const qf::test::NoRootFileRights plainUser;
             const bool ok = FileSaver::save(readOnly + QStringLiteral("/a.txt"), QByteArray("x")).ok;
             QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             return ok;
         },
         QStringLiteral("无法保存文件%1：没有权限").arg(readOnly + QStringLiteral("/a.txt"))},
        {"a missing folder", path(QStringLiteral("missing/a.txt")),
         [&] { return FileSaver::save(path(QStringLiteral("missing/a.txt")), QByteArray("x")).ok; },
         QStringLiteral("无法保存文件%1：文件或文件夹不存在").arg(path(QStringLiteral("missing/a.txt")))},
        {"a file where a folder should be", path(QStringLiteral("plain/a.txt")),
         [&] { return FileSaver::save(path(QStringLiteral("plain/a.txt")), QByteArray("x")).ok; },
         QStringLiteral("无法保存文件%1：路径中有一项不是文件夹").arg(path(QStringLiteral("plain/a.txt")))},
        {"a write the disk takes no more of", path(QStringLiteral("big.txt")),
         [&] {
             const qf::test::DiskFull full(16);
             return FileSaver::save(path(QStringLiteral("big.txt")), QByteArray(1024, 'x')).ok;
         },
         QStringLiteral("无法保存文件%1：%2").arg(path(QStringLiteral("big.txt")), qf::SystemErrorText(EFBIG))},
        {"a save that succeeded", path(QStringLiteral("ok.txt")),
         [&] { return FileSaver::save(path(QStringLiteral("ok.txt")), QByteArray("x")).ok; }, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier failure is replaced by the outcome of each save.
        FileSaver::save(path(QStringLiteral("missing/earlier.txt")), QByteArray("x"));
        EXPECT_EQ(c.save(), c.told.isEmpty());
        EXPECT_EQ(qf::SaveFailedText(QStringLiteral("导出文本文件失败")),
                  c.told.isEmpty() ? QStringLiteral("导出文本文件失败") : QStringLiteral("导出文本文件失败\n\n") + c.told);
        EXPECT_EQ(qf::SaveFailedText(QStringLiteral("导出文本文件失败")), QStringLiteral("导出文本文件失败"))
            << "told once";
    }
    FileSaver::save(path(QStringLiteral("missing/earlier.txt")), QByteArray("x"));
    FileSaver::ForgetFailure();
    EXPECT_EQ(qf::SaveFailedText(QStringLiteral("保存文件失败！")), QStringLiteral("保存文件失败！"));
}
