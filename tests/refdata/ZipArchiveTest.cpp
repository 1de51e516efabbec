/*
 * Tests UnzipToFolder and ZipFolder against archives built on the spot with minizip. They cover
 * unpacking files and folders, and refusing archives whose entries reach outside the destination,
 * break the size or count limits, or would write through links. They also pack a folder so it
 * unpacks to the same names, bytes and times. Each destination is seeded with an older roleid.txt
 * and compared with Snapshot before and after, so a refusal must leave that folder exactly as it
 * was. Both calls return 1 on success and 0 on refusal or failure.
 */
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "refdata/ZipArchive.h"
#include "refdata/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

namespace qf::test {
namespace {

// The encoding the entry names are written in and expected in throughout these tests.
QByteArray Gbk(const QString& text)
{
    return AnsiCodec::encode(text);
}

struct ArchiveEntryInfo {
    QByteArray name;
    uLong method = 0;
    uLong flag = 0;
};

// Walks the entries in archive order and gives each one's raw name bytes, compression method and
// general-purpose flag. An archive that cannot be opened gives an empty list.
QList<ArchiveEntryInfo> ListArchive(const QString& path)
{
    QList<ArchiveEntryInfo> entries;
    unzFile archive = unzOpen64(QFile::encodeName(path).constData());
    if (!archive)
        return entries;
    for (int at = unzGoToFirstFile(archive); at == UNZ_OK; at = unzGoToNextFile(archive)) {
        unz_file_info64 info{};
        // One byte stays zero, so a name longer than 511 bytes is cut and still ends in a NUL.
        char name[512] = {};
        unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        entries.append({QByteArray(name), info.compression_method, info.flag});
    }
    unzClose(archive);
    return entries;
}

// Each test gets a fresh temporary root, and every archive and destination lies below it.
class ZipArchiveTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return m_root.path() + '/' + relative; }

    // A destination that already holds a table, as the system folder does.
    QString destination()
    {
        const QString folder = path(QStringLiteral("system"));
        QDir().mkpath(folder);
        // The old roleid.txt shows whether an unpack replaced it or left it untouched.
        WriteBytes(folder + QStringLiteral("/roleid.txt"), "old table\r\n");
        return folder;
    }

    QTemporaryDir m_root;
};

TEST_F(ZipArchiveTest, UnpacksFilesAndFoldersWithEitherSeparator)
{
    const QString archive = path(QStringLiteral("a.zip"));
    // The entries use both separators, and "empty/" with a trailing slash stands for a folder.
    WriteZip(archive, {{"sub\\file.txt", "one"},
                       {"sub2/file.txt", "two"},
                       {"empty/", ""},
                       {"roleid.txt", "new table\r\n"}});
    const QString dest = destination();

    EXPECT_EQ(UnzipToFolder(archive, dest), 1);
    // The backslash in "sub\\file.txt" becomes a folder separator, and folders implied by file
    // paths are created as well as the explicit one.
    const QMap<QString, QByteArray> expected{{"empty", "<dir>"},
                                             {"roleid.txt", "new table\r\n"},
                                             {"sub", "<dir>"},
                                             {"sub/file.txt", "one"},
                                             {"sub2", "<dir>"},
                                             {"sub2/file.txt", "two"}};
    EXPECT_EQ(Snapshot(dest), expected);
    // Unpacked files take the entry's stored time as their modification time.
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/sub/file.txt")).lastModified(), kEntryTime);
}

TEST_F(ZipArchiveTest, ArchiveWithoutEntriesGivesAnEmptyFolder)
{
    const QString archive = path(QStringLiteral("empty.zip"));
    WriteZip(archive, {});
    // This destination does not exist yet, so unpacking must create it and its parent.
    const QString dest = path(QStringLiteral("new/folder"));

    EXPECT_EQ(UnzipToFolder(archive, dest), 1);
    EXPECT_TRUE(QFileInfo(dest).isDir());
    EXPECT_TRUE(Snapshot(dest).isEmpty());
}

TEST_F(ZipArchiveTest, HostileEntryNamesAreRefusedAndTheDestinationStaysAsItWas)
{
    struct Case {
        const char* name;
        Entry entry;
    };
    const QByteArray outside = QFile::encodeName(path(QStringLiteral("evil.txt")));
    // Each archive puts good.txt before the bad entry, so passing means not even good.txt may be
    // left behind. The link entry's data, "/etc/passwd", is its target, and 0120777 is a Unix mode
    // with the link type bits.
    const QList<Case> cases = {
        {"climbs out", {"../evil.txt", "x"}},
        {"climbs out later", {"sub/../../evil.txt", "x"}},
        {"climbs out with backslashes", {"sub\\..\\..\\evil.txt", "x"}},
        {"absolute", {outside, "x"}},
        {"absolute with a backslash", {"\\evil.txt", "x"}},
        {"drive", {"C:evil.txt", "x"}},
        {"drive and folder", {"c:/evil.txt", "x"}},
        {"control character", {"evil\x01.txt", "x"}},
        {"empty name", {"", "x"}},
        {"not GBK", {"\x81\x20.txt", "x"}},
        {"symbolic link", {"link", "/etc/passwd", 0120777}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = path(QStringLiteral("hostile.zip"));
        WriteZip(archive, {{"good.txt", "fine"}, c.entry});
        const QString dest = destination();
        const auto before = Snapshot(dest);

        EXPECT_EQ(UnzipToFolder(archive, dest), 0);
        EXPECT_EQ(Snapshot(dest), before);
        // Beyond the snapshot, nothing may appear beside the destination, where the climbing names
        // point.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("evil.txt"))));
    }
}

TEST_F(ZipArchiveTest, NameWithNulIsRefused)
{
    const QString archive = path(QStringLiteral("nul.zip"));
    WriteZip(archive, {{"good.txt", "fine"}, {"a#b.txt", "x"}});
    // minizip cannot write a NUL into a name, so it is put there afterwards.
    QByteArray bytes = ReadBytes(archive);
    // The replacement has the same length, seven bytes, so every header offset stays valid.
    // QByteArray::replace changes both the local and the central copy of the name.
    bytes.replace(QByteArray("a#b.txt"), QByteArray("a\0b.txt", 7));
    WriteBytes(archive, bytes);
    const QString dest = destination();
    const auto before = Snapshot(dest);

    EXPECT_EQ(UnzipToFolder(archive, dest), 0);
    EXPECT_EQ(Snapshot(dest), before);
}

TEST_F(ZipArchiveTest, ArchivesOverTheLimitsAreRefused)
{
    struct Case {
        const char* name;
        QList<Entry> entries;
    };
    // The limits are three entries and 1 MiB unpacked in total. Three 400 KiB entries sum to 1200
    // KiB, over 1024 KiB, though each alone is under. Four entries exceed the count of three.
    const UnzipLimits limits{3, 1024 * 1024};
    const QByteArray zeros(2 * 1024 * 1024, '\0');
    const QByteArray third(400 * 1024, '\0');
    // liar.bin declares 100 bytes but inflates to 2 MiB, so the limit must hold against the bytes
    // actually produced, not the size stated.
    const QList<Case> cases = {
        {"one large entry", {{"bomb.bin", zeros}}},
        {"entries that add up", {{"a.bin", third}, {"b.bin", third}, {"c.bin", third}}},
        {"size claimed smaller than the data", {{"liar.bin", zeros, 0, 100}}},
        {"too many entries", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = path(QStringLiteral("bomb.zip"));
        WriteZip(archive, c.entries);
        const QString dest = destination();
        const auto before = Snapshot(dest);

        EXPECT_EQ(UnzipToFolder(archive, dest, limits), 0);
        EXPECT_EQ(Snapshot(dest), before);
    }
}

TEST_F(ZipArchiveTest, GbkNamesWithBackslashAsSecondByteStayWhole)
{
    // The second byte of 運 and of 乗 in GBK is 0x5C, the byte of '\'.
    ASSERT_EQ(Gbk(QStringLiteral("運")).at(1), '\\');
    ASSERT_EQ(Gbk(QStringLiteral("乗")).at(1), '\\');
    const QString archive = path(QStringLiteral("gbk.zip"));
    // If the 0x5C inside a character were taken as a separator, 運費.txt would split into folders.
    // Only the backslash after 目錄 may become one.
    WriteZip(archive, {{Gbk(QStringLiteral("運費.txt")), "fee"},
                       {Gbk(QStringLiteral("目錄\\乗.txt")), "ride"}});
    const QString dest = path(QStringLiteral("out"));

    EXPECT_EQ(UnzipToFolder(archive, dest), 1);
    const QMap<QString, QByteArray> expected{{QStringLiteral("運費.txt"), "fee"},
                                             {QStringLiteral("目錄"), "<dir>"},
                                             {QStringLiteral("目錄/乗.txt"), "ride"}};
    EXPECT_EQ(Snapshot(dest), expected);
}

TEST_F(ZipArchiveTest, SymbolicLinksAtTheDestinationAreNeverFollowed)
{
    const QString outside = path(QStringLiteral("outside"));
    QDir().mkpath(outside);
    WriteBytes(outside + QStringLiteral("/secret.txt"), "secret");
    struct Case {
        const char* name;
        QString link;   // below the destination
        QString target; // outside it
        QByteArray entry;
    };
    const QList<Case> cases = {
        {"folder link", QStringLiteral("sub"), outside, "sub/x.txt"},
        {"file link", QStringLiteral("cardbin.txt"), outside + QStringLiteral("/secret.txt"),
         "cardbin.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dest = destination();
        // The link exists before unpacking, so the unpack meets it at the very path an entry
        // names.
        ASSERT_TRUE(QFile::link(c.target, dest + '/' + c.link));
        const QString archive = path(QStringLiteral("links.zip"));
        WriteZip(archive, {{"good.txt", "fine"}, {c.entry, "overwritten"}});
        const auto before = Snapshot(dest);
        const auto outsideBefore = Snapshot(outside);

        EXPECT_EQ(UnzipToFolder(archive, dest), 0);
        EXPECT_EQ(Snapshot(dest), before);
        EXPECT_EQ(Snapshot(outside), outsideBefore);
        // Removing the link lets the next case start with only roleid.txt in the destination.
        QFile::remove(dest + '/' + c.link);
    }
}

TEST_F(ZipArchiveTest, FolderRoundTripKeepsNamesContentsAndTimes)
{
    const QString source = path(QStringLiteral("数据"));
    QDir().mkpath(source + QStringLiteral("/子目录"));
    QDir().mkpath(source + QStringLiteral("/空"));
    // Both times have even seconds, because a zip entry time keeps seconds in steps of two; an odd
    // second would not round-trip.
    const QMap<QString, QDateTime> files{
        {QStringLiteral("a.txt"), QDateTime(QDate(2020, 2, 3), QTime(4, 5, 6))},
        {QStringLiteral("子目录/文件.txt"), QDateTime(QDate(2019, 12, 31), QTime(23, 59, 58))}};
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile file(source + '/' + it.key());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Gbk(QStringLiteral("内容 ") + it.key()).repeated(1000));
        file.flush();
        ASSERT_TRUE(file.setFileTime(it.value(), QFileDevice::FileModificationTime));
    }
    const QString archive = path(QStringLiteral("out.zip"));

    ASSERT_EQ(ZipFolder(source, archive), 1);

    const QList<ArchiveEntryInfo> entries = ListArchive(archive);
    QList<QByteArray> names;
    for (const ArchiveEntryInfo& e : entries) {
        names.append(e.name);
        EXPECT_EQ(e.method, uLong(Z_DEFLATED)) << e.name.constData();
        // Bits 1 and 2 of the flag hold the deflate option, and the value 2 there marks maximum
        // compression.
        EXPECT_EQ(e.flag & 6u, 2u) << "deflate at its best compression: " << e.name.constData();
    }
    ASSERT_FALSE(names.isEmpty());
    // The packed folder is the first entry, so every name is prefixed with 数据/.
    EXPECT_EQ(names.front(), Gbk(QStringLiteral("数据/")));
    // Only the first entry's place is checked, so the rest are compared without order.
    std::sort(names.begin(), names.end());
    QList<QByteArray> expected{Gbk(QStringLiteral("数据/")), Gbk(QStringLiteral("数据/a.txt")),
                               Gbk(QStringLiteral("数据/子目录/")),
                               Gbk(QStringLiteral("数据/子目录/文件.txt")),
                               Gbk(QStringLiteral("数据/空/"))};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    const QString back = path(QStringLiteral("back"));
    ASSERT_EQ(UnzipToFolder(archive, back), 1);
    // Unpacking back yields a 数据 folder, whose contents must match the source byte for byte.
    EXPECT_EQ(Snapshot(back + QStringLiteral("/数据")), Snapshot(source));
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_EQ(QFileInfo(back + QStringLiteral("/数据/") + it.key()).lastModified(), it.value())
            << it.key().toStdString();
}

TEST_F(ZipArchiveTest, ZipOfOneFileAndFailedZipsThatKeepTheOlderArchive)
{
    const QString source = path(QStringLiteral("src"));
    QDir().mkpath(source);
    WriteBytes(source + QStringLiteral("/a.txt"), "alpha");
    const QString archive = path(QStringLiteral("one.zip"));

    // A single file is stored under its bare name, with no folder entry.
    ASSERT_EQ(ZipFolder(source + QStringLiteral("/a.txt"), archive), 1);
    const QList<ArchiveEntryInfo> entries = ListArchive(archive);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front().name, QByteArray("a.txt"));

    const QByteArray older = ReadBytes(archive);
    // A missing source fails and leaves the older archive's bytes as they were.
    EXPECT_EQ(ZipFolder(path(QStringLiteral("missing")), archive), 0);
    EXPECT_EQ(ReadBytes(archive), older);

    // Never an archive inside the folder it packs.
    EXPECT_EQ(ZipFolder(source, source + QStringLiteral("/self.zip")), 0);
    EXPECT_FALSE(QFileInfo::exists(source + QStringLiteral("/self.zip")));

    // A name GBK cannot hold has no entry name to go under.
    WriteBytes(source + QStringLiteral("/\U0001F600.txt"), "smile");
    EXPECT_EQ(ZipFolder(source, archive), 0);
    EXPECT_EQ(ReadBytes(archive), older);
}

// Neither the archive to unpack nor a file among those packed is waited on
// when a FIFO stands in its place: the road fails and changes nothing.
TEST_F(ZipArchiveTest, AFifoIsNeverWaitedOn)
{
    const QString archive = path(QStringLiteral("pipe.zip"));
    const QString dest = destination();
    {
        // The FIFO lasts only for this block, so below the archive path is free and its absence
        // after the failed zip can be checked.
        const ScopedFifo fifo(archive);
        ASSERT_TRUE(fifo.made());
        EXPECT_EQ(UnzipToFolder(archive, dest), 0);
        EXPECT_FALSE(fifo.waited());
        EXPECT_EQ(Snapshot(dest), (QMap<QString, QByteArray>{{"roleid.txt", "old table\r\n"}}));
    }

    const QString source = path(QStringLiteral("src"));
    QDir().mkpath(source);
    WriteBytes(source + QStringLiteral("/a.txt"), "alpha");
    const ScopedFifo fifo(source + QStringLiteral("/pipe"));
    ASSERT_TRUE(fifo.made());
    // The FIFO sits among the files to pack, beside a readable a.txt.
    EXPECT_EQ(ZipFolder(source, archive), 0);
    EXPECT_FALSE(fifo.waited());
    // No archive existed at this path before, and the failed zip leaves none.
    EXPECT_FALSE(QFileInfo::exists(archive));
}

} // namespace
} // namespace qf::test
