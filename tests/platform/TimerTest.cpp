#include "platform/ZQ_Timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uintptr_t> fired;
uintptr_t stopOnFire = 0;

void record(uintptr_t id)
{
    fired.push_back(id);
    if (id == stopOnFire) ZQ_Timer::stop(id);
}
} // namespace

TEST(TimerTest, FiresOncePerCompletedInterval)
{
    fired.clear();
    uintptr_t id = ZQ_Timer::start(50, record);
    ASSERT_NE(id, 0u);
    ZQ_Timer::advance(30);
    EXPECT_TRUE(fired.empty());
    ZQ_Timer::advance(30);
    EXPECT_EQ(fired, (std::vector<uintptr_t>{id}));
    ZQ_Timer::advance(100);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_TRUE(ZQ_Timer::stop(id));
    EXPECT_FALSE(ZQ_Timer::stop(id));
    ZQ_Timer::advance(500);
    EXPECT_EQ(fired.size(), 3u);
}

TEST(TimerTest, TimerStoppedInsideItsProcedureFiresNoMore)
{
    fired.clear();
    uintptr_t id = ZQ_Timer::start(10, record);
    stopOnFire = id;
    ZQ_Timer::advance(100);
    stopOnFire = 0;
    EXPECT_EQ(fired, (std::vector<uintptr_t>{id}));
    EXPECT_FALSE(ZQ_Timer::isRunning(id));
    EXPECT_FALSE(ZQ_Timer::tick(id));
}
