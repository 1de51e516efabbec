#include "platform/AppDirectory.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

TEST(AppDirectory, IsTheExecutablesFolderWithTrailingSlash)
{
    const QString dir = qf::GetAppDirectory();
    ASSERT_TRUE(dir.endsWith(QLatin1Char('/')));
    EXPECT_EQ(QDir(dir).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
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

TEST(AppDirectory, TurnsWindowsPathsIntoLocalOnes)
{
    EXPECT_EQ(qf::ToLocalPath(QStringLiteral(".\\system\\config.ini")), QStringLiteral("system/config.ini"));
    EXPECT_EQ(qf::ToLocalPath(QStringLiteral(".\\cardbin.txt")), QStringLiteral("cardbin.txt"));
    EXPECT_EQ(qf::ToLocalPath(QStringLiteral("PKB.dat")), QStringLiteral("PKB.dat"));
}
