#include "platform/AppDirectory.h"
#include "platform/FileSaver.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qf::test::ScopedEnv;

TEST(AppDirectory, IsTheUsersDataFolderNeverTheProgramFolder)
{
    ScopedEnv noHome("QUILLFAST_HOME", QByteArray());
    const QString dir = qf::GetAppDirectory();
    EXPECT_EQ(dir, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/'));
    EXPECT_TRUE(dir.endsWith(QStringLiteral("/QuillfastTool/"))) << dir.toStdString();
    EXPECT_NE(QDir(dir).absolutePath(), QDir(qf::ProgramDirectory()).absolutePath());
    EXPECT_FALSE(dir.startsWith(qf::ProgramDirectory()));
}

TEST(AppDirectory, QuillfastHomeOverridesTheDataFolder)
{
    QTemporaryDir home;
    ScopedEnv env("QUILLFAST_HOME", QFile::encodeName(home.path()));
    EXPECT_EQ(qf::GetAppDirectory(), home.path() + QLatin1Char('/'));
    EXPECT_EQ(qf::AppFilePath(QStringLiteral(".\\system\\recacc.txt")), home.path() + QStringLiteral("/system/recacc.txt"));
    // The private key stays at home: a stick may know no owners or modes.
    EXPECT_EQ(qf::PrivateKeyDirectory(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/'));
}

TEST(AppDirectory, TestsCanPointItElsewhere)
{
    const QString real = qf::GetAppDirectory();
    {
        qf::test::TempAppDirectory temp;
        EXPECT_EQ(qf::GetAppDirectory(), temp.path());
        EXPECT_EQ(qf::AppFilePath(QStringLiteral("system\\cardbin.txt")), temp.path() + QStringLiteral("system/cardbin.txt"));
        EXPECT_EQ(qf::AppFilePath(QStringLiteral(".\\system\\recacc.txt")), temp.path() + QStringLiteral("system/recacc.txt"));
    }
    EXPECT_EQ(qf::GetAppDirectory(), real);
}

TEST(AppDirectory, ProgramDirectoryIsTheExecutablesFolder)
{
    const QString dir = qf::ProgramDirectory();
    ASSERT_TRUE(dir.endsWith(QLatin1Char('/')));
    EXPECT_EQ(QDir(dir).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
}

TEST(AppDirectory, TurnsWindowsPathsIntoLocalOnes)
{
    EXPECT_EQ(qf::ToLocalPath(QStringLiteral(".\\system\\config.ini")), QStringLiteral("system/config.ini"));
    EXPECT_EQ(qf::ToLocalPath(QStringLiteral(".\\cardbin.txt")), QStringLiteral("cardbin.txt"));
    EXPECT_EQ(qf::ToLocalPath(QStringLiteral("PKB.dat")), QStringLiteral("PKB.dat"));
}

TEST(SeedDataFolder, CopiesOnlyTheMissingFilesAndKeepsTheUsersOnes)
{
    QTemporaryDir defaults, data;
    const QString target = data.filePath(QStringLiteral("home/system"));
    qf::test::WriteBytes(defaults.filePath(QStringLiteral("cardbin.txt")), "622188,0001\r\n");
    qf::test::WriteBytes(defaults.filePath(QStringLiteral("recacc.txt")), "default roster\r\n");
    QDir(defaults.path()).mkpath(QStringLiteral("keys"));
    qf::test::WriteBytes(defaults.filePath(QStringLiteral("keys/readme.txt")), "k");
    // Defaults shipped read-only still give the user a copy to write.
    QFile::setPermissions(defaults.filePath(QStringLiteral("cardbin.txt")), QFileDevice::ReadOwner);

    ASSERT_TRUE(QDir().mkpath(target));
    qf::test::WriteBytes(target + QStringLiteral("/recacc.txt"), "the user's roster\r\n");

    EXPECT_EQ(qf::SeedDataFolder(defaults.path(), target), QStringList());
    EXPECT_EQ(qf::test::ReadBytes(target + QStringLiteral("/cardbin.txt")), QByteArray("622188,0001\r\n"));
    EXPECT_EQ(qf::test::ReadBytes(target + QStringLiteral("/recacc.txt")), QByteArray("the user's roster\r\n"));
    EXPECT_EQ(qf::test::ReadBytes(target + QStringLiteral("/keys/readme.txt")), QByteArray("k"));
    EXPECT_TRUE(QFile(target + QStringLiteral("/cardbin.txt")).permissions() & QFileDevice::WriteOwner);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/cardbin.txt.seeding")));

    // A second start copies nothing over what the user changed since.
    qf::test::WriteBytes(target + QStringLiteral("/cardbin.txt"), "changed\r\n");
    EXPECT_EQ(qf::SeedDataFolder(defaults.path(), target), QStringList());
    EXPECT_EQ(qf::test::ReadBytes(target + QStringLiteral("/cardbin.txt")), QByteArray("changed\r\n"));
}

// Seeded files go through the saver: each on the disk with its folder, and
// what a seeding killed on a stick left (a named temporary of a file it did
// not make) goes when that file is seeded at the next start; nothing else
// stays beside the copies.
TEST(SeedDataFolder, WritesThroughTheSaverAndLeavesNoTemporary)
{
    QTemporaryDir defaults, data;
    const QString target = data.filePath(QStringLiteral("system"));
    qf::test::WriteBytes(defaults.filePath(QStringLiteral("roleid.txt")), "1|bank\r\n");
    ASSERT_TRUE(QDir().mkpath(target));
    qf::test::WriteBytes(target + QStringLiteral("/.roleid.txt.qf-tmp-AbCdEf"), "1|ba");
    QStringList synced;
    qf::FileSaver::SetDiskStepRecorder([&synced](qf::FileSaver::DiskStep step, const QString& what) {
        if (step == qf::FileSaver::DiskStep::FolderSynced)
            synced << what;
    });
    qf::FileSaver::ForceNamedTemporary(true);
    EXPECT_EQ(qf::SeedDataFolder(defaults.path(), target), QStringList());
    qf::FileSaver::ForceNamedTemporary(false);
    qf::FileSaver::SetDiskStepRecorder({});
    EXPECT_EQ(qf::test::ReadBytes(target + QStringLiteral("/roleid.txt")), QByteArray("1|bank\r\n"));
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("roleid.txt")});
    EXPECT_EQ(synced, QStringList{QFileInfo(target).absoluteFilePath()});
}

TEST(SeedDataFolder, MakesTheFolderEvenWithoutDefaults)
{
    QTemporaryDir data;
    const QString target = data.filePath(QStringLiteral("a/b/system"));
    EXPECT_EQ(qf::SeedDataFolder(data.filePath(QStringLiteral("missing")), target), QStringList());
    EXPECT_TRUE(QDir(target).exists());
}

// Where a stick is mounted while it is plugged in: a missing data folder
// under such a place with no disk on it is a stick not plugged in; under a
// disk mounted there (another device than the folder above), or outside
// the mount roots, it is an ordinary missing folder.
TEST(AppDirectory, EmptyMountPlaceOfAMissingFolder)
{
    QTemporaryDir base;
    const QString media = base.filePath(QStringLiteral("media"));
    ASSERT_TRUE(QDir().mkpath(media + QStringLiteral("/clerk/STICK")));
    // A disk mounted at media/DISK: here /proc, another device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), media + QStringLiteral("/DISK")));
    const struct {
        const char* what;
        QString folder;
        QString place;
    } cases[] = {
        {"under an empty mount place", media + QStringLiteral("/clerk/STICK/QuillfastData"),
         media + QStringLiteral("/clerk/STICK")},
        {"deeper under it", media + QStringLiteral("/clerk/STICK/a/b"), media + QStringLiteral("/clerk/STICK")},
        {"its folder above missing too", media + QStringLiteral("/other/QuillfastData"), QString()},
        {"under a mounted disk", media + QStringLiteral("/DISK/QuillfastData"), QString()},
        {"outside the mount roots", base.filePath(QStringLiteral("home/QuillfastData")), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qf::EmptyMountPlaceOn(c.folder, {media}), c.place);
    }
}

// A mount point the system knows (an /etc/fstab entry) with nothing
// mounted on it (no /proc/self/mountinfo entry): a folder there or below it
// lies on the local disk in place of a stick. Below a disk mounted deeper
// on the way, or with the disk there, it does not. Blanks in the tables'
// paths are written as \040.
TEST(AppDirectory, UnmountedMountPointOnTheWay)
{
    QTemporaryDir base;
    const QString b = QFileInfo(base.path()).canonicalFilePath();
    const QByteArray at = QFile::encodeName(b);
    ASSERT_TRUE(QDir().mkpath(b + QStringLiteral("/usb")));
    ASSERT_TRUE(QDir().mkpath(b + QStringLiteral("/my stick")));
    ASSERT_TRUE(QFile::link(b + QStringLiteral("/usb"), b + QStringLiteral("/link")));
    const QByteArray fstab = "# <file system> <mount point> <type> <options> <dump> <pass>\n"
                             "UUID=1 / ext4 errors=remount-ro 0 1\n"
                             "/swapfile none swap sw 0 0\n"
                             "/dev/sdb1 " + at + "/usb vfat noauto,user 0 0\n"
                             "LABEL=S\t" + at + "/my\\040stick  vfat noauto 0 0\n"
                             "/dev/sdd1 " + at + "/disks ext4 noauto 0 0\n"
                             "/dev/sdc1 " + at + "/disks/backup ext4 defaults 0 2\n";
    const QByteArray mountInfo = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                 "31 22 8:33 / " + at + "/disks/backup rw,relatime shared:9 - ext4 /dev/sdc1 rw\n";
    const struct {
        const char* what;
        QString folder;
        QString place;
    } cases[] = {
        {"the mount point itself", b + QStringLiteral("/usb"), b + QStringLiteral("/usb")},
        {"a folder below it, missing", b + QStringLiteral("/usb/QuillfastData/x"), b + QStringLiteral("/usb")},
        {"through a link to it", b + QStringLiteral("/link/QuillfastData"), b + QStringLiteral("/usb")},
        {"a blank in its name", b + QStringLiteral("/my stick/data"), b + QStringLiteral("/my stick")},
        {"a name the mount point's begins with", b + QStringLiteral("/usb2"), QString()},
        {"below a disk mounted deeper", b + QStringLiteral("/disks/backup/data"), QString()},
        {"beside it, under the empty one above", b + QStringLiteral("/disks/other"), b + QStringLiteral("/disks")},
        {"elsewhere", b + QStringLiteral("/home/clerk"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qf::UnmountedMountPointOn(c.folder, fstab, mountInfo), c.place);
    }
    const QByteArray mounted = mountInfo + "40 22 8:17 / " + at + "/usb rw - vfat /dev/sdb1 rw\n"
        + "41 22 8:49 / " + at + "/my\\040stick rw - vfat /dev/sdd1 rw\n";
    EXPECT_EQ(qf::UnmountedMountPointOn(b + QStringLiteral("/usb/QuillfastData"), fstab, mounted), QString())
        << "the stick is in";
    EXPECT_EQ(qf::UnmountedMountPointOn(b + QStringLiteral("/my stick/data"), fstab, mounted), QString())
        << "the stick with a blank in its name is in";
}

TEST(AppDirectory, DanglingLinkOnTheWayToAFolder)
{
    QTemporaryDir base;
    const QString stick = base.filePath(QStringLiteral("STICK"));
    const QString link = base.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QFile::link(stick, link));
    for (const QString& folder : {link, link + QStringLiteral("/system")}) {
        const qf::DanglingLink found = qf::DanglingLinkOn(folder);
        EXPECT_EQ(found.link, link);
        EXPECT_EQ(found.target, stick);
    }
    ASSERT_TRUE(QDir().mkpath(stick));
    EXPECT_TRUE(qf::DanglingLinkOn(link + QStringLiteral("/system")).link.isEmpty()) << "it points to a folder now";
    EXPECT_TRUE(qf::DanglingLinkOn(base.filePath(QStringLiteral("missing/x"))).link.isEmpty());
}
