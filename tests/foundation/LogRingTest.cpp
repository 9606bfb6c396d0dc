#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_LogRing.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string dropReport(int count)
{
    return std::to_string(count) + " log messages of the audio thread dropped: its log ring was full";
}

// The messages a scope holds back, as the log writes them once the ring is drained.
std::string drained(ZQ_STD::LogRing& ring)
{
    startLogCapture();
    ring.drain();
    return capturedLog();
}
} // namespace

TEST(LogRingTest, MessagesOfAScopeWaitForTheDrainAndKeepTheirText)
{
    startLogCapture();
    ZQ_STD::logPrintf("totalNoteOns %d - totalNoteOffs %d", 17, 2);
    ZQ_STD::logPrintf("%f|%v|%s", double(NAN), nullptr, "abc\r\n");
    const std::string direct = capturedLog();

    auto ring = std::make_unique<ZQ_STD::LogRing>();
    startLogCapture();
    {
        ZQ_STD::LogRing::Scope scope(*ring);
        EXPECT_EQ(ZQ_STD::LogRing::current(), ring.get());
        ZQ_STD::logPrintf("totalNoteOns %d - totalNoteOffs %d", 17, 2);
        ZQ_STD::logPrintf("%f|%v|%s", double(NAN), nullptr, "abc\r\n");
    }
    EXPECT_EQ(ZQ_STD::LogRing::current(), nullptr);
    EXPECT_EQ(capturedLog(), "") << "nothing written from inside the scope";
    EXPECT_FALSE(ring->isEmpty());
    EXPECT_EQ(drained(*ring), direct) << "same lines, same order, the nested test_Float line first";
    EXPECT_TRUE(ring->isEmpty());
    EXPECT_EQ(drained(*ring), "");
}

TEST(LogRingTest, AFullRingCountsWhatItDropsAndSaysSo)
{
    auto ring = std::make_unique<ZQ_STD::LogRing>();
    const int total = int(ZQ_STD::LogRing::slotCount) + 3;
    {
        ZQ_STD::LogRing::Scope scope(*ring);
        for (int i = 0; i < total; ++i)
            ZQ_STD::logPrintf("message %d", i);
    }
    std::vector<std::string> lines = linesOf(drained(*ring));
    ASSERT_EQ(lines.size(), size_t(ZQ_STD::LogRing::slotCount) + 1);
    EXPECT_EQ(lines.front(), "message 0");
    EXPECT_EQ(lines[ZQ_STD::LogRing::slotCount - 1],
              "message " + std::to_string(ZQ_STD::LogRing::slotCount - 1));
    EXPECT_EQ(lines.back(), dropReport(3));

    // Reported once; the ring takes messages again.
    {
        ZQ_STD::LogRing::Scope scope(*ring);
        ZQ_STD::logPrintf("after");
    }
    EXPECT_EQ(linesOf(drained(*ring)), std::vector<std::string>{"after"});
}

TEST(LogRingTest, NestedScopesRestoreTheOuterRing)
{
    auto outer = std::make_unique<ZQ_STD::LogRing>();
    auto inner = std::make_unique<ZQ_STD::LogRing>();
    {
        ZQ_STD::LogRing::Scope a(*outer);
        {
            ZQ_STD::LogRing::Scope b(*inner);
            ZQ_STD::logPrintf("inner");
        }
        ZQ_STD::logPrintf("outer");
    }
    EXPECT_EQ(linesOf(drained(*inner)), std::vector<std::string>{"inner"});
    EXPECT_EQ(linesOf(drained(*outer)), std::vector<std::string>{"outer"});
}

// A producer thread logs while this thread drains: every message comes out once, in order, or is
// counted in a drop report.
TEST(LogRingTest, AProducerAndADrainingThreadLoseNothingUncounted)
{
    auto ring = std::make_unique<ZQ_STD::LogRing>();
    constexpr int messages = 5000;
    std::atomic<bool> done{false};
    std::thread producer(
        [&]
        {
            ZQ_STD::LogRing::Scope scope(*ring);
            for (int i = 0; i < messages; ++i)
                ZQ_STD::logPrintf("n %d", i);
            done = true;
        });
    std::string log;
    startLogCapture();
    while (!done)
        ring->drain();
    producer.join();
    ring->drain();
    log = capturedLog();

    int delivered = 0, droppedCount = 0, last = -1;
    for (const std::string& line : linesOf(log))
    {
        if (line.rfind("n ", 0) == 0)
        {
            const int n = std::stoi(line.substr(2));
            EXPECT_GT(n, last);
            last = n;
            ++delivered;
        }
        else if (line.find("log messages of the audio thread dropped") != std::string::npos)
            droppedCount += std::stoi(line);
        else
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(delivered + droppedCount, messages);
}
