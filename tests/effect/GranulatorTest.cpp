#include "effect/ZQ_Granulator.h"

#include "foundation/ZQ_MemoryRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A ramp makes every output sample tell which ring position was read.
std::vector<float> feedRamp(ZQ_Granulator& granulator, int samples, float start = 1.0f)
{
    std::vector<float> out;
    for (int i = 0; i < samples; ++i)
        out.push_back(granulator.process(start + static_cast<float>(i)));
    return out;
}
} // namespace

TEST(GranulatorTest, GrainSizeIsClampedToOneSampleAndTheRing)
{
    ZQ_Granulator granulator(1000);
    const struct
    {
        double milliseconds, sampleRate, expected;
    } cases[] = {
        {0.0, 48000, 1.0},        {1.0, 48000, 48.0}, {0.99, 44100, 43.0},
        {10000.0, 48000, 1000.0}, {-5.0, 48000, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 48000, 1.0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(granulator.setGrainSize(c.milliseconds, c.sampleRate), 1000u);
        EXPECT_EQ(granulator.getTargetGrainLength(), c.expected) << c.milliseconds;
    }
}

TEST(GranulatorTest, AfterAClearTheFirstSampleTakesTheTargetsAtOnce)
{
    ZQ_Granulator granulator(1000);
    granulator.setGrainSize(10.0, 48000); // 480 samples
    granulator.setRatio(2.0);
    EXPECT_EQ(granulator.getRatio(), 1.0); // an upward ratio waits for the restart
    granulator.process(0.0f);
    EXPECT_EQ(granulator.getGrainLength(), 480.0);
    EXPECT_EQ(granulator.getRatio(), 2.0);

    // Without a restart the grain glides by half a sample per sample; a ratio applies at once.
    granulator.setGrainSize(1.0, 48000);
    granulator.setRatio(0.5);
    EXPECT_EQ(granulator.getRatio(), 0.5);
    granulator.process(0.0f);
    EXPECT_EQ(granulator.getGrainLength(), 479.5);

    granulator.clear();
    granulator.process(0.0f);
    EXPECT_EQ(granulator.getGrainLength(), 48.0);
}

TEST(GranulatorTest, RatioOneDelaysTheInputByOneSampleAcrossGrains)
{
    ZQ_Granulator granulator(1000);
    granulator.setGrainSize(32.0, 1000); // 32 samples: many half grains in the run
    const auto out = feedRamp(granulator, 300);
    EXPECT_EQ(out[0], 0.0f);
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_EQ(out[i], static_cast<float>(i)) << i; // input i (1-based ramp) is i + 1
}

TEST(GranulatorTest, NewHeadStartsWhereItReachesTheWriterAtTheGrainEnd)
{
    const struct
    {
        double ratio, expectedNewHead;
    } cases[] = {
        // 64-sample grain: the half grain ends at sample 32, when the newest sample is at 31 (w = 30).
        {2.0, 1000 + 30 - 64},     // a grain length behind w, wrapped into the ring
        {3.0, 1000 + 30 - 2 * 64}, // grainLength * (ratio - 1) behind
        {1.0, 30.0},               // on w
        {0.5, 30.0},               // on w
        {-1.0, 30.0},              // reverse: on w
    };
    for (const auto& c : cases)
    {
        ZQ_Granulator granulator(1000);
        granulator.setGrainSize(64.0, 1000);
        granulator.setRatio(c.ratio);
        feedRamp(granulator, 31);
        const double oldNewHead = granulator.getReadA();
        feedRamp(granulator, 1);
        EXPECT_NEAR(granulator.getPhase(), 0.0, 1e-12) << c.ratio;
        EXPECT_EQ(granulator.getReadA(), c.expectedNewHead) << c.ratio;
        // The old head continues from the new one's position after its move; during this first grain the
        // heads of ratio 1 or more have been held on the writer.
        EXPECT_EQ(granulator.getReadB(), c.ratio >= 1.0 ? 30.0 : oldNewHead + c.ratio) << c.ratio;
    }
}

TEST(GranulatorTest, HeadsAtRatioTwoNeverPassTheNewestSample)
{
    ZQ_Granulator granulator(4096);
    granulator.setGrainSize(100.0, 1000);
    granulator.setRatio(2.0);
    const auto out = feedRamp(granulator, 3000);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_LE(out[i], static_cast<float>(i)) << i; // never the newest input (i + 1) or later
}

// A 1-sample grain would carry the phase past the half grain and the window beyond its table.
TEST(GranulatorTest, OneSampleGrainKeepsThePhaseInsideTheHalfGrain)
{
    ZQ_Granulator granulator(512);
    granulator.setGrainSize(0.0, 48000);
    for (int i = 0; i < 2000; ++i)
    {
        const float y = granulator.process(std::sin(0.01f * i));
        ASSERT_TRUE(std::isfinite(y)) << i;
        ASSERT_LE(granulator.getPhase(), 0.5) << i;
    }
}

TEST(GranulatorTest, ReversePlaybackStaysInsideTheRing)
{
    ZQ_Granulator granulator(300);
    granulator.setGrainSize(50.0, 1000);
    granulator.setRatio(-1.5);
    const auto out = feedRamp(granulator, 2000);
    for (size_t i = 0; i < out.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(out[i])) << i;
        ASSERT_GE(granulator.getReadA(), 0.0);
        ASSERT_LE(granulator.getReadA(), 300.0);
    }
}

TEST(GranulatorTest, IndependentStepsLetTheFadingHeadKeepItsSpeed)
{
    ZQ_Granulator granulator(1000);
    granulator.setGrainSize(64.0, 1000);
    for (int i = 0; i < 40; ++i)
        granulator.processIndependent(static_cast<float>(i));
    granulator.setRatio(0.5); // the next new head takes 0.5, the fading one keeps 1.0
    for (int i = 0; i < 24; ++i)
        granulator.processIndependent(0.0f);
    const double a = granulator.getReadA(), b = granulator.getReadB();
    granulator.processIndependent(0.0f);
    EXPECT_DOUBLE_EQ(granulator.getReadA() - a, 0.5);
    EXPECT_DOUBLE_EQ(granulator.getReadB() - b, 1.0);
}

TEST(GranulatorTest, RingIsTrackedAndProcessingAllocatesNothing)
{
    ZQ_MemoryRecord& record = ZQ_MemoryRecord::processRecord();
    const int alive = record.blocksAlive();
    {
        ZQ_Granulator granulator(4800);
        EXPECT_EQ(record.blocksAlive(), alive + 1);
        EXPECT_EQ(granulator.getLength(), 4800u);
        const int allocations = record.allocationsMade();
        granulator.setGrainSize(20.0, 48000);
        granulator.setRatio(1.5);
        feedRamp(granulator, 10000);
        granulator.processIndependent(1.0f);
        granulator.resetPhase();
        granulator.clear();
        EXPECT_EQ(record.allocationsMade(), allocations);

        granulator.resize(0);
        EXPECT_EQ(granulator.getLength(), 0u);
        EXPECT_EQ(granulator.getBuffer(), nullptr);
        EXPECT_EQ(record.blocksAlive(), alive);
        granulator.resize(64);
        EXPECT_EQ(granulator.getBuffer()[63], 0.0f);
        EXPECT_EQ(record.blocksAlive(), alive + 1);
    }
    EXPECT_EQ(record.blocksAlive(), alive);
}
