/*
 * Pins the clock to a fixed moment, checks its formatted stamps, then checks that reset follows
 * real time again.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, FixedTimeGivesTheFileNameStamps)
{
    qf::Clock::set(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    EXPECT_EQ(qf::Clock::format("%Y%m%d%H%M%S"), QStringLiteral("20260307090504"));
    EXPECT_EQ(qf::Clock::format("-%Y%m%d"), QStringLiteral("-20260307"));
    qf::Clock::reset();
    // Five seconds of slack covers the time between the two reads.
    EXPECT_LE(qAbs(qf::Clock::now().secsTo(QDateTime::currentDateTime())), 5);
}
