// The line reads and writes on a unit of exact silence: where the memories rest at +0 they may leave
// the arithmetic out, but only where it would give the same bits. Signed zeros and 0 times infinity
// are where a shortcut would go wrong.
#include "effect/ZOFLineProcessor.h"
#include "effect/ZOFchannelState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
constexpr int32_t unit = 16;
constexpr int32_t ringLength = 64;
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

struct SilentLines
{
    ZOFchannelState state[4] = {};
    ZOFchannelState* lines[4] = {};
    float rings[4][ringLength];

    SilentLines()
    {
        for (int k = 0; k < 4; ++k)
        {
            ZOFchannelState& s = state[k];
            std::fill(std::begin(rings[k]), std::end(rings[k]), 1.0f);
            s.line.ring = rings[k];
            s.line.mask = ringLength - 1;
            s.line.writeGainA = 1.0f;
            s.line.coefficientA = 0.25f;
            s.headB.writeGain = 1.0f;
            s.headB.coefficient = 0.25f;
            s.filterRef = &s.filter;
            s.filterRamp.record = &s.filter;
            // A low-pass as the line filters set it: every factor positive.
            s.filter.g = 0.2f;
            s.filter.k = 1.4f;
            s.filter.a1 = 0.75f;
            s.filter.a2 = 0.15f;
            s.filter.a3 = 0.03f;
            s.filter.m2 = 1.0f;
            lines[k] = &s;
        }
    }
};

uint32_t bits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

constexpr uint32_t positiveZero = 0u, negativeZero = 0x80000000u;

struct FilterCase
{
    std::string name;
    float a1, a2, a3, m0, m1, m2;
    // What the whole write leaves in line 1 after 16 samples of silence; NaN as any NaN.
    uint32_t s1, s2, dcPreviousInput, dcPreviousOutput;
};

bool sameBits(float got, uint32_t want)
{
    return std::isnan(std::bit_cast<float>(want)) ? std::isnan(got) : bits(got) == want;
}
} // namespace

TEST(ZOFLineProcessorTest, SilentWritesLeaveWhatTheWholeFilterWould)
{
    const uint32_t nan = bits(notANumber);
    const FilterCase cases[] = {
        {"positive factors", 0.75f, 0.15f, 0.03f, 0.0f, 0.0f, 1.0f, positiveZero, positiveZero, positiveZero,
         positiveZero},
        // Three -0 products sum to -0, which the DC blocker keeps as its previous input.
        {"every output weight negative", 0.75f, 0.15f, 0.03f, -1.0f, -2.0f, -1.0f, positiveZero, positiveZero,
         negativeZero, positiveZero},
        // The NaN reaches s2 at once and s1 through it a sample later.
        {"a NaN factor", 0.75f, 0.15f, notANumber, 1.0f, 0.0f, 0.0f, nan, nan, nan, nan},
        {"an infinite output weight", 0.75f, 0.15f, 0.03f, infinity, 0.0f, 0.0f, positiveZero, positiveZero, nan,
         nan},
    };
    for (const FilterCase& c : cases)
    {
        SilentLines rig;
        ZQ_SvfCoefficients& filter = rig.state[0].filter;
        filter.a1 = c.a1;
        filter.a2 = c.a2;
        filter.a3 = c.a3;
        filter.m0 = c.m0;
        filter.m1 = c.m1;
        filter.m2 = c.m2;
        const int32_t flows[4] = {1, 1, 1, 1}; // the filter takes input and feedback
        const float silence[4][unit] = {};
        writeLinesUnit(rig.lines, flows, silence, silence, 0.997f);

        const ZOFchannelState& line = rig.state[0];
        EXPECT_TRUE(sameBits(line.filter.s1, c.s1)) << c.name << ": s1 " << line.filter.s1;
        EXPECT_TRUE(sameBits(line.filter.s2, c.s2)) << c.name << ": s2 " << line.filter.s2;
        EXPECT_TRUE(sameBits(line.line.dcPreviousInput, c.dcPreviousInput))
            << c.name << ": DC input " << line.line.dcPreviousInput;
        EXPECT_TRUE(sameBits(line.line.dcPreviousOutput, c.dcPreviousOutput))
            << c.name << ": DC output " << line.line.dcPreviousOutput;
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(rig.state[k].line.writePosition, unit) << c.name;
            // What reaches the ring is flushed: +0, whatever the memories hold.
            for (int32_t i = 0; i < unit; ++i)
                EXPECT_EQ(bits(rig.rings[k][i]), positiveZero) << c.name << " line " << k + 1 << " " << i;
            EXPECT_EQ(rig.rings[k][unit], 1.0f) << c.name;
        }
    }
}

TEST(ZOFLineProcessorTest, SilentReadsGiveNaNThroughAnInfiniteAllpassAndStillCrossfade)
{
    for (const float coefficient : {0.25f, -0.5f, infinity})
    {
        SilentLines rig;
        for (ZOFchannelState& s : rig.state)
            std::fill(s.line.ring, s.line.ring + ringLength, 0.0f);
        rig.state[0].line.coefficientA = coefficient;
        float out[4][unit];
        readLinesUnit(rig.lines, out, 1.0f / 64.0f);

        for (int32_t i = 0; i < unit; ++i)
            if (std::isinf(coefficient))
                EXPECT_TRUE(std::isnan(out[0][i])) << i;
            else
                EXPECT_EQ(bits(out[0][i]), positiveZero) << coefficient << " " << i;
        for (const ZOFchannelState& s : rig.state)
        {
            EXPECT_EQ(s.headB.crossfade, 0.25f) << coefficient;
            EXPECT_EQ(s.line.readPositionA, unit);
        }
    }
}
