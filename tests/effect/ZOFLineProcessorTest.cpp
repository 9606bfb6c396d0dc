// The line reads and writes on a unit of exact silence: where the memories rest at +0 they may leave
// the arithmetic out, but only where it would give the same bits. Signed zeros and 0 times infinity
// are where a shortcut would go wrong.
#include "effect/ZOFLineProcessor.h"
#include "effect/ZOFchannelState.h"
#include "engine/ZQ_RenderContext.h"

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

// A filter gliding through a unit of silence: its record and glide as the glide's own 16 steps leave
// them, whether the filter keeps silence (the write may leave its arithmetic out) or not; integrators
// that keep it stay at +0.
TEST(ZOFLineProcessorTest, SilentWritesGlideAsTheRampsOwnSteps)
{
    struct GlideCase
    {
        std::string name;
        float start[SvfCoefficientRamp::valueCount], increment[SvfCoefficientRamp::valueCount];
        bool keepsSilence;
    };
    const GlideCase cases[] = {
        {"a low-pass opening", {0.2f, 1.4f, 0.0f, 0.0f, 1.0f}, {0.001f, -0.002f, 0.0f, 0.0f, -0.01f}, true},
        {"every output weight gliding below 0",
         {0.2f, 1.4f, -1.0f, -0.5f, 0.005f},
         {0.001f, 0.0f, 0.0f, 0.0f, -0.001f},
         false},
        {"a cutoff gliding below 0",
         {0.005f, 1.4f, 0.0f, 0.0f, 1.0f},
         {-0.001f, 0.0f, 0.0f, 0.0f, 0.0f},
         false},
    };
    for (const GlideCase& c : cases)
        for (int gliding = 0; gliding < 4; ++gliding)
        {
            SilentLines rig;
            SvfCoefficientRamp& ramp = rig.state[gliding].filterRamp;
            std::copy(std::begin(c.start), std::end(c.start), ramp.value);
            std::copy(std::begin(c.increment), std::end(c.increment), ramp.increment);
            ramp.active = 1;
            ZQ_SvfCoefficients want = rig.state[gliding].filter;
            SvfCoefficientRamp wantRamp = ramp;
            wantRamp.record = &want;
            for (int32_t i = 0; i < unit; ++i)
                wantRamp.step();
            const int32_t flows[4] = {1, 1, 1, 1};
            const float silence[4][unit] = {};
            writeLinesUnit(rig.lines, flows, silence, silence, 0.997f);

            const std::string where = c.name + ", line " + std::to_string(gliding + 1);
            const ZQ_SvfCoefficients& got = rig.state[gliding].filter;
            const float gotValues[] = {got.g, got.a1, got.a2, got.a3, got.k, got.m0, got.m1, got.m2};
            const float wantValues[] = {want.g, want.a1, want.a2, want.a3, want.k, want.m0, want.m1, want.m2};
            for (size_t j = 0; j < std::size(gotValues); ++j)
                EXPECT_EQ(bits(gotValues[j]), bits(wantValues[j])) << where << ": coefficient " << j;
            for (int j = 0; j < SvfCoefficientRamp::valueCount; ++j)
                EXPECT_EQ(bits(ramp.value[j]), bits(wantRamp.value[j])) << where << ": glide value " << j;
            if (c.keepsSilence)
            {
                EXPECT_EQ(bits(got.s1), positiveZero) << where;
                EXPECT_EQ(bits(got.s2), positiveZero) << where;
            }
            // The lines that do not glide keep their records.
            for (int k = 0; k < 4; ++k)
                if (k != gliding)
                {
                    EXPECT_EQ(rig.state[k].filter.a1, 0.75f) << where << ", line " << k + 1;
                    EXPECT_EQ(rig.state[k].filter.g, 0.2f) << where << ", line " << k + 1;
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

namespace
{
// Two rigs given the same units: the first knows what of its rings is +0, the second is made to
// forget it after every step, so it reads and writes every sample.
struct KnowingAndReading
{
    SilentLines knowing, reading;
    ZQ_RenderContext context{};

    KnowingAndReading()
    {
        context.sampleRate = 1000.0f;
        for (SilentLines* rig : {&knowing, &reading})
            for (int k = 0; k < 4; ++k)
            {
                ZOFchannelState& s = rig->state[k];
                std::fill(std::begin(rig->rings[k]), std::end(rig->rings[k]), 0.0f);
                s.line.readPositionA = (-(20 + 3 * k)) & (ringLength - 1);
                s.headB.readPosition = (-(37 + 4 * k)) & (ringLength - 1);
                s.line.minDelay = 2.0f;
                s.line.maxDelay = float(ringLength - 3);
            }
        forget();
    }

    void forget()
    {
        for (ZOFchannelState& s : reading.state)
            s.line.knownZeros = 0;
    }

    // Every head of the knowing rig within what it knows to be +0.
    bool knowsEveryHeadSilent() const
    {
        for (const ZOFchannelState& s : knowing.state)
            for (const int32_t position : {s.line.readPositionA, s.headB.readPosition})
            {
                const int32_t distance = (s.line.writePosition - position) & s.line.mask;
                if (distance < unit || !s.line.knownSilentAt(distance)) return false;
            }
        return true;
    }
};

// As a flush of the memories would leave them.
void bringToRest(SilentLines& rig)
{
    for (ZOFchannelState& s : rig.state)
    {
        s.filter.s1 = s.filter.s2 = 0.0f;
        s.line.dcPreviousInput = s.line.dcPreviousOutput = 0.0f;
        s.line.previousInputA = s.line.previousOutputA = 0.0f;
        s.headB.previousInput = s.headB.previousOutput = 0.0f;
    }
}

void expectSameLine(const ZOFchannelState& got, const ZOFchannelState& want, const std::string& where)
{
    const float gotValues[] = {
        got.line.previousInputA, got.line.previousOutputA, got.headB.previousInput,  got.headB.previousOutput,
        got.headB.crossfade,     got.headB.coefficient,    got.headB.sumOfSquares,   got.filter.s1,
        got.filter.s2,           got.line.dcPreviousInput, got.line.dcPreviousOutput};
    const float wantValues[] = {want.line.previousInputA,
                                want.line.previousOutputA,
                                want.headB.previousInput,
                                want.headB.previousOutput,
                                want.headB.crossfade,
                                want.headB.coefficient,
                                want.headB.sumOfSquares,
                                want.filter.s1,
                                want.filter.s2,
                                want.line.dcPreviousInput,
                                want.line.dcPreviousOutput};
    for (size_t j = 0; j < std::size(gotValues); ++j)
        EXPECT_EQ(bits(gotValues[j]), bits(wantValues[j])) << where << ", value " << j;
    EXPECT_EQ(got.line.writePosition, want.line.writePosition) << where;
    EXPECT_EQ(got.line.readPositionA, want.line.readPositionA) << where;
    EXPECT_EQ(got.headB.readPosition, want.headB.readPosition) << where;
    for (int32_t i = 0; i < ringLength; ++i)
        EXPECT_EQ(bits(got.line.ring[i]), bits(want.line.ring[i])) << where << ", ring " << i;
}
} // namespace

// Silence written into rings that hold nothing else, a burst on every line, then silence again once
// the memories rest, with heads moved meanwhile: where the rings are known to be +0, the reads leave
// them unread and the writes leave the +0 there as it is, to the same bits as reading and writing
// every sample. The rests and moves come where the burst's tail lies just beyond what is known to be
// +0, under a head's oldest sample or the oldest a moved head settles on, and where the rings are
// known to be +0 but a head's memories are not.
TEST(ZOFLineProcessorTest, RingsKnownToBeSilentGiveWhatReadingThemWould)
{
    KnowingAndReading twins;
    const int32_t flows[4] = {1, 0, 1, 3}; // the filter on the sum, on the input, and not at all
    int32_t unitsKnownSilent = 0;
    for (int32_t u = 0; u < 48; ++u)
    {
        const std::string where = "unit " + std::to_string(u);
        if (u == 24 || u == 27 || u == 30)
            for (SilentLines* rig : {&twins.knowing, &twins.reading})
                bringToRest(*rig);
        // At 1 kHz: heads 28, 23 and 28 samples back and half a sample through the allpass, settled on
        // the ten samples before.
        const struct
        {
            int32_t unit, line;
            float seconds;
        } moves[] = {{13, 1, 0.0285f}, {26, 1, 0.0235f}, {34, 2, 0.0285f}};
        for (const auto& move : moves)
            if (u == move.unit)
                for (SilentLines* rig : {&twins.knowing, &twins.reading})
                    rig->state[move.line].line.retarget(rig->state[move.line].headB, move.seconds,
                                                        twins.context, false);
        // On the burst, the moved head does not rest.
        if (u == 13)
        {
            EXPECT_NE(bits(twins.knowing.state[1].headB.previousOutput), positiveZero);
        }
        unitsKnownSilent += twins.knowsEveryHeadSilent();

        float outKnowing[4][unit], outReading[4][unit];
        const bool silentKnowing = readLinesUnit(twins.knowing.lines, outKnowing, 1.0f / 64.0f);
        const bool silentReading = readLinesUnit(twins.reading.lines, outReading, 1.0f / 64.0f);
        EXPECT_EQ(silentKnowing, silentReading) << where;
        for (int k = 0; k < 4; ++k)
            for (int32_t i = 0; i < unit; ++i)
                EXPECT_EQ(bits(outKnowing[k][i]), bits(outReading[k][i])) << where << ", line " << k + 1;

        float input[4][unit] = {};
        if (u == 10 || u == 11)
            for (int k = 0; k < 4; ++k)
                for (int32_t i = 0; i < unit; ++i)
                    input[k][i] = (0.5f - 0.03f * float(i)) * float(k + 1);
        const float silence[4][unit] = {};
        writeLinesUnit(twins.knowing.lines, flows, input, silence, 0.997f);
        writeLinesUnit(twins.reading.lines, flows, input, silence, 0.997f);
        twins.forget();
        for (int k = 0; k < 4; ++k)
            expectSameLine(twins.knowing.state[k], twins.reading.state[k],
                           where + ", line " + std::to_string(k + 1));
    }
    // Before the burst, and from the last rest on.
    EXPECT_GE(unitsKnownSilent, 24);
}

// A restart moves the write position without clearing the whole ring: what was known to be +0 is
// known no more, and a head moved after it settles on what the ring holds.
TEST(ZOFLineProcessorTest, ARestartForgetsWhatTheRingWasKnownToHold)
{
    SilentLines rig; // every sample 1
    ZQ_RenderContext context{};
    context.sampleRate = 1000.0f;
    LineDelay& line = rig.state[0].line;
    ReadHead& head = rig.state[0].headB;
    line.minDelay = 2.0f;
    line.maxDelay = float(ringLength - 3);
    // The last 56 samples written +0, the 8 before them not.
    line.writePosition = 32;
    std::fill(line.ring + 40, line.ring + ringLength, 0.0f);
    std::fill(line.ring, line.ring + 32, 0.0f);
    line.knownZeros = 56;
    // 20 samples back: the write position at 20, the ring cleared below 30.
    line.retarget(head, 0.0205f, context, true);
    ASSERT_EQ(line.writePosition, 20);
    // 40 samples back, settled on the samples 41 to 50 back, among them the 8 that are not +0.
    line.retarget(head, 0.0405f, context, false);
    EXPECT_NE(bits(head.previousOutput), positiveZero);
}

namespace
{
struct MixCase
{
    std::string name;
    float gain, step, bus;
    float sample;
    int32_t flow;
};
} // namespace

// Lines read as silence into the bus: what the whole mix gives where the samples, the bus and the
// gains allow it, and the whole mix otherwise.
TEST(ZOFLineProcessorTest, SilentLinesLeaveTheBusAsTheWholeMixWould)
{
    const MixCase cases[] = {
        {"gliding gains of either sign", -0.5f, 0.01f, 0.0f, 0.0f, 3},
        {"negative gains", -0.5f, -0.01f, 0.0f, 0.0f, 3},
        {"-0 on the bus", 0.5f, 0.0f, -0.0f, 0.0f, 3},
        {"-0 from the lines", -0.5f, 0.0f, -0.0f, -0.0f, 3},
        {"a sounding bus", 0.5f, 0.0f, 0.25f, 0.0f, 3},
        {"a sounding line", 0.5f, 0.0f, 0.0f, 0.125f, 3},
        {"an infinite gain", infinity, 0.0f, 0.0f, 0.0f, 3},
        {"a gain gliding to infinity", 3e38f, 3e38f, 0.0f, 0.0f, 3},
        {"a NaN gain", notANumber, 0.0f, 0.0f, 0.0f, 3},
        {"the filter on the output", 0.5f, 0.0f, 0.0f, 0.0f, 2},
    };
    for (const MixCase& c : cases)
    {
        SilentLines knowing, whole;
        float busKnowing[2][unit], busWhole[2][unit], samples[4][unit];
        for (int32_t i = 0; i < unit; ++i)
        {
            busKnowing[0][i] = busWhole[0][i] = c.bus;
            busKnowing[1][i] = busWhole[1][i] = c.bus;
        }
        int32_t flows[4];
        for (int k = 0; k < 4; ++k)
        {
            std::fill(std::begin(samples[k]), std::end(samples[k]), k == 1 ? c.sample : 0.0f);
            flows[k] = k == 2 ? c.flow : 3;
            for (SilentLines* rig : {&knowing, &whole})
            {
                ZOFchannelState& s = rig->state[k];
                s.gainLeft = k == 3 ? c.gain : 0.25f * float(k);
                s.gainRight = -s.gainLeft;
                s.gainLeftIncrement = c.step;
                s.gainRightIncrement = -c.step;
                s.filter.s1 = 0.125f; // heard only where the filter is on the output
            }
        }
        mixLineOutputs(knowing.lines, flows, samples, busKnowing[0], busKnowing[1], true);
        mixLineOutputs(whole.lines, flows, samples, busWhole[0], busWhole[1], false);
        for (int side = 0; side < 2; ++side)
            for (int32_t i = 0; i < unit; ++i)
                EXPECT_TRUE(bits(busKnowing[side][i]) == bits(busWhole[side][i]) ||
                            (std::isnan(busKnowing[side][i]) && std::isnan(busWhole[side][i])))
                    << c.name << ": side " << side << ", sample " << i << ": " << busKnowing[side][i] << " "
                    << busWhole[side][i];
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_TRUE(sameBits(knowing.state[k].gainLeft, bits(whole.state[k].gainLeft))) << c.name;
            EXPECT_TRUE(sameBits(knowing.state[k].gainRight, bits(whole.state[k].gainRight))) << c.name;
            EXPECT_EQ(bits(knowing.state[k].filter.s1), bits(whole.state[k].filter.s1)) << c.name;
        }
    }
}
