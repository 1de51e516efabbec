#include "platform/Settings.h"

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

// A settings file edited by hand keeps its notes and the lines the program
// does not understand when the program writes it again, each where it stood.
TEST(Settings, ARewriteKeepsWhatItDoesNotUnderstand)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const qf::test::ScopedEnv configEnv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QList<SettingsFile> cases = SettingsFilesIn(config.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.path).path()));
        qf::test::WriteBytes(c.path, "; written by hand\r\n"
                                     "[Recent%20File%20List]\r\n"
                                     "File1=/data/a.txt\r\n"
                                     "# the stick's files\r\n"
                                     "no equals sign here\r\n");
        c.open()->setValue(QStringLiteral("Recent File List/File2"), QStringLiteral("/data/b.txt"));
        EXPECT_EQ(qf::test::ReadBytes(c.path), QByteArray("; written by hand\n"
                                                          "[Recent%20File%20List]\n"
                                                          "File1=/data/a.txt\n"
                                                          "# the stick's files\n"
                                                          "no equals sign here\n"
                                                          "File2=/data/b.txt\n"));
        // Without the setting they followed, they stay in their section.
        c.open()->remove(QStringLiteral("Recent File List/File1"));
        EXPECT_EQ(qf::test::ReadBytes(c.path), QByteArray("; written by hand\n"
                                                          "[Recent%20File%20List]\n"
                                                          "# the stick's files\n"
                                                          "no equals sign here\n"
                                                          "File2=/data/b.txt\n"));
        EXPECT_EQ(c.open()->value(QStringLiteral("Recent File List/File2")).toString(), QStringLiteral("/data/b.txt"));
    }
}
