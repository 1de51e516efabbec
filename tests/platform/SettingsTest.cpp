#include "platform/Settings.h"
#include "platform/FileSaver.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

QString SettingsPathIn(const QString& config)
{
    return config + QStringLiteral("/应用程序向导生成的本地应用程序/QuillfastTool.ini");
}

bool IsFifo(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

QStringList EverythingIn(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The program's own settings and an INI file beside it, with their path
// under the configuration folder config; both are read and written alike.
struct SettingsFile {
    const char* name;
    QString path;
    std::function<std::unique_ptr<QSettings>()> open;
};

QList<SettingsFile> SettingsFilesIn(const QString& config)
{
    const QString beside = config + QStringLiteral("/beside.ini");
    return {
        {"AppSettings", SettingsPathIn(config), [] { return qf::AppSettings(); }},
        {"IniFile", beside, [beside] { return qf::IniFile(beside); }},
    };
}

} // namespace

TEST(Settings, IniFileInTheUsersConfigurationFolder)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    {
        auto settings = qf::AppSettings();
        settings->setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/tmp/批量.txt"));
        settings->sync();
        EXPECT_EQ(settings->status(), QSettings::NoError);
        EXPECT_EQ(settings->fileName(), SettingsPathIn(config.path()));
    }
    EXPECT_EQ(qf::AppSettings()->value(QStringLiteral("Recent File List/File1")).toString(),
              QStringLiteral("/tmp/批量.txt"));
    EXPECT_TRUE(QFileInfo(SettingsPathIn(config.path())).isFile());
}

// A FIFO where the settings belong would hang the program as soon as it
// looks at them: it reads as no settings, and what is written goes nowhere.
TEST(Settings, AFifoInPlaceOfASettingsFileReadsAsNoSettingsWithoutWaiting)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsPathIn(config.path())).path()));
    const QList<SettingsFile> cases = SettingsFilesIn(config.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qf::test::ScopedFifo fifo(c.path);
        ASSERT_TRUE(fifo.made());
        {
            auto settings = c.open();
            EXPECT_EQ(settings->value(QStringLiteral("OwnBankNo"), QStringLiteral("none")).toString(),
                      QStringLiteral("none"));
            settings->setValue(QStringLiteral("OwnBankNo"), QStringLiteral("307640519001"));
            settings->sync();
            EXPECT_NE(settings->status(), QSettings::NoError);
        }
        EXPECT_FALSE(fifo.waited());
        EXPECT_TRUE(IsFifo(c.path));
        EXPECT_EQ(EverythingIn(config.path()).size(), 2) << "the settings folder and the FIFO, nothing else";
    }
}

// A settings file edited by hand: a rewrite changes only the lines of the
// settings that changed and keeps every other line byte for byte (notes
// after ';' or '#', with '=' or without, lines Qt does not understand, a
// value in GBK, the file's line ends), each where it stood; a file with a
// GBK line takes its changed lines in GBK.
TEST(Settings, ARewriteKeepsEveryLineItDoesNotChange)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QByteArray byHand = "; written by hand\r\n"
                              "# a=b is a note, not a setting\r\n"
                              "=value without a key\r\n"
                              "Name=\xd6\xd0\xce\xc4\r\n"
                              "[Recent%20File%20List]\r\n"
                              "File1=/data/a.txt\r\n"
                              "# the stick's files\r\n"
                              "no equals sign here\r\n"
                              "\r\n"
                              "[Folders]\r\n"
                              "txt = /data\r\n";
    using Change = std::function<void(QSettings&)>;
    const struct {
        const char* name;
        QByteArray before;
        Change change;
        QByteArray after;
    } cases[] = {
        {"a setting added to its section", byHand,
         [](QSettings& s) { s.setValue(QStringLiteral("Recent File List/File2"), QStringLiteral("/data/b.txt")); },
         "; written by hand\r\n"
         "# a=b is a note, not a setting\r\n"
         "=value without a key\r\n"
         "Name=\xd6\xd0\xce\xc4\r\n"
         "[Recent%20File%20List]\r\n"
         "File1=/data/a.txt\r\n"
         "# the stick's files\r\n"
         "no equals sign here\r\n"
         "File2=/data/b.txt\r\n"
         "\r\n"
         "[Folders]\r\n"
         "txt = /data\r\n"},
        {"a setting changed in its line", byHand,
         [](QSettings& s) { s.setValue(QStringLiteral("Folders/txt"), QStringLiteral("/home/出纳")); },
         "; written by hand\r\n"
         "# a=b is a note, not a setting\r\n"
         "=value without a key\r\n"
         "Name=\xd6\xd0\xce\xc4\r\n"
         "[Recent%20File%20List]\r\n"
         "File1=/data/a.txt\r\n"
         "# the stick's files\r\n"
         "no equals sign here\r\n"
         "\r\n"
         "[Folders]\r\n"
         "txt=/home/\xb3\xf6\xc4\xc9\r\n"},
        {"a setting removed, its notes stay", byHand,
         [](QSettings& s) { s.remove(QStringLiteral("Recent File List/File1")); },
         "; written by hand\r\n"
         "# a=b is a note, not a setting\r\n"
         "=value without a key\r\n"
         "Name=\xd6\xd0\xce\xc4\r\n"
         "[Recent%20File%20List]\r\n"
         "# the stick's files\r\n"
         "no equals sign here\r\n"
         "\r\n"
         "[Folders]\r\n"
         "txt = /data\r\n"},
        {"a new section at the end, a file without a last line end", "; note\nOwnBankNo=1",
         [](QSettings& s) { s.setValue(QStringLiteral("Folders/xlsx"), QStringLiteral("/data")); },
         "; note\nOwnBankNo=1\n\n[Folders]\nxlsx=/data\n"},
        {"a section's last setting removed and another added there", "[Folders]\ntxt=/a\n\n[Other]\nk=v\n",
         [](QSettings& s) {
             s.remove(QStringLiteral("Folders/txt"));
             s.setValue(QStringLiteral("Folders/xlsx"), QStringLiteral("/b"));
         },
         "[Folders]\nxlsx=/b\n\n[Other]\nk=v\n"},
        {"a section spelled by hand with blanks", "[Recent File List]\r\nFile1=/data/a.txt\r\n",
         [](QSettings& s) {
             s.setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/data/c.txt"));
             s.setValue(QStringLiteral("Recent File List/File2"), QStringLiteral("/data/a.txt"));
         },
         "[Recent File List]\r\nFile1=/data/c.txt\r\nFile2=/data/a.txt\r\n"},
        {"a note after a section's header", "[Folders] ; where files were chosen\ntxt = /a\n",
         [](QSettings& s) { s.setValue(QStringLiteral("Folders/txt"), QStringLiteral("/b")); },
         "[Folders] ; where files were chosen\ntxt=/b\n"},
        {"a byte-order mark before the first section", "\xEF\xBB\xBF[Folders]\ntxt=/a\n",
         [](QSettings& s) { s.setValue(QStringLiteral("Folders/txt"), QStringLiteral("/b")); },
         "\xEF\xBB\xBF[Folders]\ntxt=/b\n"},
        {"a byte-order mark before a general setting", "\xEF\xBB\xBFOwnBankNo=1\n",
         [](QSettings& s) { s.setValue(QStringLiteral("OwnBankNo"), QStringLiteral("2")); },
         "\xEF\xBB\xBFOwnBankNo=2\n"},
        {"no file yet", QByteArray(),
         [](QSettings& s) { s.setValue(QStringLiteral("OwnBankNo"), QStringLiteral("307640519866")); },
         "[General]\nOwnBankNo=307640519866\n"},
    };
    const QList<SettingsFile> files = SettingsFilesIn(config.path());
    for (const auto& f : files) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + " / " + c.name);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(f.path).path()));
            QFile::remove(f.path);
            if (!c.before.isNull())
                qf::test::WriteBytes(f.path, c.before);
            c.change(*f.open());
            EXPECT_EQ(qf::test::ReadBytes(f.path), c.after);
            // The next start reads what this one wrote.
            qf::test::WriteBytes(f.path + QStringLiteral(".expected"), c.after);
            const QSettings expected(f.path + QStringLiteral(".expected"), QSettings::IniFormat);
            const auto reread = f.open();
            QStringList keys = expected.allKeys();
            keys.removeAll(QString()); // "=value": no setting to read back
            for (const QString& key : keys) {
                if (!expected.value(key).toString().contains(QChar::ReplacementCharacter)) { // GBK: Qt reads UTF-8
                    EXPECT_EQ(reread->value(key), expected.value(key)) << key.toStdString();
                }
            }
            EXPECT_EQ(reread->allKeys().size(), keys.size());
            QFile::remove(f.path + QStringLiteral(".expected"));
        }
        // What the hand wrote still reads as before.
        qf::test::WriteBytes(f.path, byHand);
        EXPECT_EQ(f.open()->value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("/data/a.txt"));
        EXPECT_EQ(f.open()->value(QStringLiteral("Folders/txt")).toString(), QStringLiteral("/data"));
        EXPECT_EQ(f.open()->value(QStringLiteral("Name")).toString(), QStringLiteral("中文")) << "read as GBK";
    }
}

// Two settings objects open at once, each changing its own setting: the
// second write reads the file again, so both settings are there and every
// note is there once.
TEST(Settings, OverlappingSettingsKeepBothChangesAndEachNoteOnce)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    for (const auto& f : SettingsFilesIn(config.path())) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f.path).path()));
        qf::test::WriteBytes(f.path, "; note\n[Folders]\n# kept\ntxt=/a\n");
        auto first = f.open();
        auto second = f.open();
        EXPECT_EQ(first->value(QStringLiteral("Folders/txt")).toString(), QStringLiteral("/a"));
        first->setValue(QStringLiteral("Folders/xlsx"), QStringLiteral("/b"));
        second->setValue(QStringLiteral("Folders/txt"), QStringLiteral("/c"));
        first.reset();
        second.reset();
        EXPECT_EQ(qf::test::ReadBytes(f.path), QByteArray("; note\n[Folders]\n# kept\ntxt=/c\nxlsx=/b\n"));
    }
}

// A TMPDIR that cannot be written (here one that is not there) loses
// neither what the settings hold nor what is written, and leaves nothing
// behind.
TEST(Settings, ATemporaryFolderThatCannotBeWrittenLosesNothing)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const qf::test::ScopedEnv tmpEnv("TMPDIR", QFile::encodeName(config.filePath(QStringLiteral("no-such-folder"))));
    for (const auto& f : SettingsFilesIn(config.path())) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f.path).path()));
        qf::test::WriteBytes(f.path, "; note\n[Folders]\ntxt=/a\n");
        auto settings = f.open();
        EXPECT_EQ(settings->value(QStringLiteral("Folders/txt")).toString(), QStringLiteral("/a"));
        settings->setValue(QStringLiteral("Folders/txt"), QStringLiteral("/b"));
        settings.reset();
        EXPECT_EQ(qf::test::ReadBytes(f.path), QByteArray("; note\n[Folders]\ntxt=/b\n"));
        const QStringList left = QDir(QFileInfo(f.path).path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, QStringList{QFileInfo(f.path).fileName()});
    }
}

// A write after a reading that failed (a disk too full for the copy Qt
// parses) would hold only the new setting and drop every other: it writes
// nothing, and the settings report the failure. So does a write that cannot
// read the file first.
TEST(Settings, AWriteThatCouldNotReadTheFileWritesNothing)
{
    const QByteArray held = "; note\n[Folders]\ntxt=/a\nxlsx=/b\n";
    for (const bool failAtOpen : {true, false}) {
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        const qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        for (const auto& f : SettingsFilesIn(config.path())) {
            SCOPED_TRACE(std::string(f.name) + (failAtOpen ? " / reading at open failed" : " / reading at write failed"));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(f.path).path()));
            qf::test::WriteBytes(f.path, held);
            qf::SetSettingsReadsFailForTest(failAtOpen);
            auto settings = f.open();
            EXPECT_EQ(settings->contains(QStringLiteral("Folders/xlsx")), !failAtOpen);
            qf::SetSettingsReadsFailForTest(true);
            settings->setValue(QStringLiteral("Folders/txt"), QStringLiteral("/c"));
            settings->sync();
            qf::SetSettingsReadsFailForTest(false);
            EXPECT_NE(settings->status(), QSettings::NoError);
            EXPECT_EQ(qf::test::ReadBytes(f.path), held);
        }
    }
    qf::SetSettingsReadsFailForTest(false);
}

// Settings written are on the disk as a save's file is: Qt's rename of the
// new file is followed by a sync of its folder.
TEST(Settings, SettingsWrittenReachTheDiskWithTheirFolder)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QStringList synced;
    qf::FileSaver::SetDiskStepRecorder([&synced](qf::FileSaver::DiskStep step, const QString& what) {
        if (step == qf::FileSaver::DiskStep::FolderSynced)
            synced << what;
    });
    for (const SettingsFile& file : SettingsFilesIn(config.path())) {
        SCOPED_TRACE(file.name);
        synced.clear();
        file.open()->setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/tmp/批量.txt"));
        EXPECT_EQ(synced.join(QLatin1Char(' ')).toStdString(), QFileInfo(file.path).absolutePath().toStdString());
        synced.clear();
        EXPECT_EQ(file.open()->value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("/tmp/批量.txt"));
        EXPECT_TRUE(synced.isEmpty()) << "a reading writes nothing";
    }
    qf::FileSaver::SetDiskStepRecorder({});
}

// A settings file edited by hand in GBK: its recent files read as the clerk
// wrote them (GBK names that pass for UTF-8 too), and a write keeps the
// file GBK, its new lines included. A name GBK cannot hold is not written
// at all: the file stays as it was, never one file in two encodings.
TEST(Settings, AGbkFileIsReadAsGbkAndWrittenInGbk)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QByteArray gbk = "; \xd6\xd0\xce\xc4\r\n"
                           "[Recent File List]\r\n"
                           "File1=/data/\xc5\xfa\xc1\xbf.txt\r\n"
                           "File2=/data/\xd6\xa3\xf0\xa5\xb7\xbc.txt\r\n";
    const QString group = QStringLiteral("Recent File List/");
    const struct {
        const char* name;
        QByteArray before;
        QStringList read;       // File1, File2 as read
        QStringList written;    // File1.. as the program sets them
        QByteArray after;       // null: the file stays as it was
    } cases[] = {
        {"the list moved down one", gbk, {QStringLiteral("/data/批量.txt"), QStringLiteral("/data/郑馥芳.txt")},
         {QStringLiteral("/data/新.txt"), QStringLiteral("/data/批量.txt"), QStringLiteral("/data/郑馥芳.txt")},
         "; \xd6\xd0\xce\xc4\r\n"
         "[Recent File List]\r\n"
         "File1=/data/\xd0\xc2.txt\r\n"
         "File2=/data/\xc5\xfa\xc1\xbf.txt\r\n"
         "File3=/data/\xd6\xa3\xf0\xa5\xb7\xbc.txt\r\n"},
        {"a GBK name that passes for UTF-8", "[Recent File List]\nFile1=/data/\xd0\xbb.txt\n",
         {QStringLiteral("/data/谢.txt"), QString()},
         {QStringLiteral("/data/出纳.txt"), QStringLiteral("/data/谢.txt")},
         "[Recent File List]\nFile1=/data/\xb3\xf6\xc4\xc9.txt\nFile2=/data/\xd0\xbb.txt\n"},
        {"a name GBK cannot hold", gbk, {QStringLiteral("/data/批量.txt"), QStringLiteral("/data/郑馥芳.txt")},
         {QStringLiteral("/data/😀.txt"), QStringLiteral("/data/批量.txt")}, QByteArray()},
    };
    for (const auto& f : SettingsFilesIn(config.path())) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + " / " + c.name);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(f.path).path()));
            qf::test::WriteBytes(f.path, c.before);
            auto settings = f.open();
            EXPECT_EQ(settings->value(group + QStringLiteral("File1")).toString(), c.read.at(0));
            EXPECT_EQ(settings->value(group + QStringLiteral("File2")).toString(), c.read.at(1));
            settings->remove(QStringLiteral("Recent File List"));
            for (int i = 0; i < c.written.size(); ++i)
                settings->setValue(group + QStringLiteral("File%1").arg(i + 1), c.written.at(i));
            settings->sync();
            EXPECT_EQ(settings->status() == QSettings::NoError, !c.after.isNull());
            settings.reset();
            EXPECT_EQ(qf::test::ReadBytes(f.path), c.after.isNull() ? c.before : c.after);
        }
    }
}

// A write the program cannot make is told, once, to whoever the program
// names (the main window's status bar), whatever stopped it; a failure
// before anyone is named is told when someone is.
TEST(Settings, AWriteThatCannotBeMadeIsToldOnce)
{
    using Prepare = std::function<void(const QString& folder, const QString& file)>;
    const struct {
        const char* name;
        Prepare prepare;
        QString why;
    } cases[] = {
        {"its folder cannot be made", [](const QString& folder, const QString&) {
             qf::test::WriteBytes(folder, "a file in the way");
         },
         QStringLiteral("无法写入该文件")},
        {"an earlier reading failed",
         [](const QString& folder, const QString& file) {
             QDir().mkpath(folder);
             qf::test::WriteBytes(file, "[Folders]\ntxt=/a\n");
             qf::SetSettingsReadsFailForTest(true);
         },
         QStringLiteral("此前未能读取该文件")},
        {"a GBK file and a name GBK cannot hold",
         [](const QString& folder, const QString& file) {
             QDir().mkpath(folder);
             qf::test::WriteBytes(file, "[Folders]\ntxt=/\xc5\xfa\xc1\xbf\n");
         },
         QStringLiteral("该文件为GBK编码，无法保存GBK不能表示的字符")},
    };
    for (const bool namedFirst : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (namedFirst ? "" : " / told when named"));
            QTemporaryDir config;
            ASSERT_TRUE(config.isValid());
            const qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
            const QString file = SettingsPathIn(config.path());
            QStringList told;
            const auto notice = [&told](const QString& text) { told << text; };
            qf::SetSettingsWriteNotice(nullptr);
            if (namedFirst)
                qf::SetSettingsWriteNotice(notice);
            c.prepare(QFileInfo(file).path(), file);
            for (const QString& value : {QStringLiteral("/😀"), QStringLiteral("/b")})
                qf::AppSettings()->setValue(QStringLiteral("Folders/txt"), value);
            qf::SetSettingsReadsFailForTest(false);
            if (!namedFirst)
                qf::SetSettingsWriteNotice(notice);
            EXPECT_EQ(told, QStringList{QStringLiteral("设置未保存（%1）：%2").arg(file, c.why)});
            qf::SetSettingsWriteNotice(nullptr);
        }
    }
}
