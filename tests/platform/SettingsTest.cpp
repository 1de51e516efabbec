#include "platform/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Settings, IniFileInTheUsersConfigurationFolder)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    {
        auto settings = qf::AppSettings();
        settings->setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/tmp/批量.txt"));
        settings->sync();
        EXPECT_EQ(settings->fileName(),
                  config.path() + QStringLiteral("/应用程序向导生成的本地应用程序/QuillfastTool.ini"));
    }
    EXPECT_EQ(qf::AppSettings()->value(QStringLiteral("Recent File List/File1")).toString(),
              QStringLiteral("/tmp/批量.txt"));
}
