#include "framework/AnsiToCString.h"

#include <gtest/gtest.h>

TEST(AnsiToCString, CountsTheTerminatingNulAndFailsWithoutThrowing)
{
    int count = -1;
    EXPECT_EQ(AnsiToCString("", &count), QString());
    EXPECT_EQ(count, 1);
    // "张三" in GBK.
    EXPECT_EQ(AnsiToCString("\xd5\xc5\xc8\xfd" "1", &count), QStringLiteral("张三1"));
    EXPECT_EQ(count, 4);
    // A lead byte with no second byte is no GBK text.
    EXPECT_EQ(AnsiToCString("ab\xd5", &count), QString());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(AnsiToCString(nullptr, &count), QString());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(AnsiToCString("x", nullptr), QStringLiteral("x"));
}
