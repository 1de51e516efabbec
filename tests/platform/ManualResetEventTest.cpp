/*
 * Checks the event's manual-reset behaviour: once set, it releases three blocked waiters and every
 * later wait until reset() clears it, and a timed wait on an unset event returns false. named()
 * returns the same object for the same name and a different one for another name.
 */
#include "platform/ManualResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(ManualResetEvent, StaysSetAndWakesEveryWaiterUntilReset)
{
    qf::ManualResetEvent event;
    EXPECT_FALSE(event.waitFor(10));

    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { event.wait(); ++woken; });
    // Some threads may not be blocked yet when set() runs; they must pass anyway, because the
    // event stays set until reset.
    event.set();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 3);

    EXPECT_TRUE(event.isSet());
    EXPECT_TRUE(event.waitFor(0)) << "a set event lets every later waiter through";
    event.reset();
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.waitFor(10));
}

TEST(ManualResetEvent, NamedEventsAreProcessWide)
{
    qf::ManualResetEvent& stop = qf::ManualResetEvent::named(QStringLiteral("EventStop"));
    EXPECT_EQ(&stop, &qf::ManualResetEvent::named(QStringLiteral("EventStop")));
    EXPECT_NE(&stop, &qf::ManualResetEvent::named(QStringLiteral("Other")));
    EXPECT_FALSE(stop.isSet());
}
