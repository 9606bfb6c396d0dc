/*
 * Checks how the four line outputs are routed back as feedback and how the gains behind that
 * routing are set. The routing tests push one 16-sample unit of constant line values through a
 * matrix routine and compare the settled output with sums worked out by hand. The gain tests call
 * setFeedbackGainTargets directly and compare its targets and per-sample increments with the
 * expected law. One of them then runs a routine, because the increments take effect only there.
 */
#include "effect/ZOFFeedbackMatrix.h"
#include "effect/ZOFchannelParameters.h"
#include "effect/ZOFmainParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using Four = std::array<float, 4>;

// Runs one unit with steady line values and steady gains; returns the last sample of each feedback.
Four route(ZOFmatrixRoutine routine, const Four& line, const Four& gain,
           const ZOFmainParameters& parameters = ZOFmainParameters{})
{
    // The rows lie back to back, so the pointer to the first row gives the routine all four lines,
    // 16 floats apart.
    alignas(16) float lines[4][16];
    alignas(16) float feedback[4][16];
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 16; ++i)
            lines[k][i] = line[size_t(k)];
    // Value-initialised, so the increments stay 0 and the gains hold still; only then must all 16
    // samples of a feedback agree.
    ZOFfeedbackGains gains{};
    for (int k = 0; k < 4; ++k)
        gains.gain[k] = gain[size_t(k)];
    routine(lines[0], feedback[0], gains, parameters);
    Four out{};
    for (int k = 0; k < 4; ++k)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(feedback[k][i], feedback[k][15]) << k << ":" << i;
        out[size_t(k)] = feedback[k][15];
    }
    return out;
}
} // namespace

TEST(ZOFFeedbackMatrix, NamedRoutings)
{
    const Four l{1.0f, 2.0f, 3.0f, 4.0f};
    const Four g{0.5f, 0.25f, 2.0f, -1.0f};
    struct Case
    {
        int32_t matrix;
        Four expected;
    };
    // Half the sum of the lines, here 5, which Quad Network subtracts from each line: F1 = 0.5 *
    // (1 - 5) = -2.
    const float s = 0.5f * (1.0f + 2.0f + 3.0f + 4.0f);
    const Case cases[] = {
        {0, {0.5f * 1, 0.25f * 2, 2.0f * 3, -1.0f * 4}},                          // Four Mono
        {1, {0.25f * 2, 0.5f * 1, -1.0f * 4, 2.0f * 3}},                          // Dual Pingpong
        {2, {2.0f * 3, 0.5f * 1, -1.0f * 4, 0.25f * 2}},                          // Quad Pingpong
        {3, {0.5f * (2 + 3), -0.25f * (1 + 4), 2.0f * (1 - 4), -1.0f * (2 - 3)}}, // Quad Permute
        {4, {0.5f * (1 - s), 0.25f * (2 - s), 2.0f * (3 - s), -1.0f * (4 - s)}},  // Quad Network
        {5, {0.0f, 0.0f, 2.0f * 3 + 1, -1.0f * 4 + 2}},                           // 12 into 34
        {7, {0.5f * 1, 0.25f * 2, 2.0f * 3, -1.0f * 4}},                          // out of range: Four Mono
    };
    for (const Case& c : cases)
    {
        const Four f = route(matrixRoutine(c.matrix), l, g);
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(f[size_t(k)], c.expected[size_t(k)]) << "Mtrx " << c.matrix << " F" << k + 1;
    }
}

TEST(ZOFFeedbackMatrix, QuadNetworkOfEqualLinesInvertsThem)
{
    // Half the sum of four equal lines is twice one line, so 0.3 - 0.6 = -0.3 remains before the
    // gain.
    const Four f = route(matrixQuadNetwork, {0.3f, 0.3f, 0.3f, 0.3f}, {0.8f, 0.8f, 0.8f, 0.8f});
    for (float x : f)
        EXPECT_FLOAT_EQ(x, -0.8f * 0.3f);
}

TEST(ZOFFeedbackMatrix, UserMatrixRowsAreTheLinesFeedbackParameters)
{
    ZOFchannelParameters lineParameters[4]{};
    ZOFmainParameters parameters{};
    // Percentages from -20 to 13, no two alike, so a matrix read with rows and columns swapped
    // fails.
    for (int j = 0; j < 4; ++j)
    {
        parameters.lineParameters[j] = &lineParameters[j];
        for (int k = 0; k < 4; ++k)
            lineParameters[j].feedback[k] = float(10 * j + k) - 20.0f;
    }
    const Four l{1.0f, -2.0f, 0.5f, 3.0f};
    const Four g{0.5f, 1.0f, 2.0f, 0.25f};
    const Four f = route(matrixUser, l, g, parameters);
    for (int j = 0; j < 4; ++j)
    {
        float expected = 0.0f;
        // The gain is that of the source line k, not of the line fed.
        for (int k = 0; k < 4; ++k)
            expected += lineParameters[j].feedback[k] * 0.01f * g[size_t(k)] * l[size_t(k)];
        EXPECT_NEAR(f[size_t(j)], expected, 1e-6f) << j;
    }
}

TEST(ZOFFeedbackMatrix, GainTargetsAndTheirGlide)
{
    struct Case
    {
        float masterFeedback;
        int32_t mode;
        float seconds;
        float target;
    };
    // Mode 0 raises the cubed feedback to the delay in seconds: 50 per cent gives 0.125 at 1 s and
    // about 0.595 at 0.25 s. Mode 1 takes the feedback as it is, whatever the delay.
    const Case cases[] = {
        {50.0f, 0, 1.0f, 0.125f},
        {50.0f, 0, 0.25f, std::pow(0.125f, 0.25f)},
        {100.0f, 0, 3.7f, 1.0f},
        {0.0f, 0, 0.5f, 0.0f},
        {0.0f, 1, 0.5f, 0.0f},
        {5.0f, 0, 0.5f, std::pow(0.001f, 0.5f) * 0.5f}, // below 10 per cent
        {10.0f, 0, 0.5f, std::pow(0.001f, 0.5f)},       // both laws meet
        {50.0f, 1, 2.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        ZOFfeedbackGains gains{};
        gains.gain[0] = 0.3f;
        const float seconds[4] = {c.seconds, c.seconds, c.seconds, c.seconds};
        float targets[4];
        setFeedbackGainTargets(gains, c.masterFeedback, c.mode, seconds, 64, targets);
        EXPECT_NEAR(gains.gain[0] + 64 * gains.increment[0], c.target, 1e-5f)
            << c.masterFeedback << " " << c.seconds;
        EXPECT_NEAR(targets[3], c.target, 1e-6f) << c.masterFeedback << " " << c.seconds;
        EXPECT_NEAR(64 * gains.increment[1], c.target, 1e-5f);
    }
    // The gains glide sample by sample inside the routine and arrive at the end of the run.
    ZOFfeedbackGains gains{};
    const float seconds[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float targets[4];
    setFeedbackGainTargets(gains, 100.0f, 1, seconds, 16, targets);
    alignas(16) float lines[4][16];
    alignas(16) float feedback[4][16];
    for (auto& l : lines)
        for (float& x : l)
            x = 1.0f;
    matrixFourMono(lines[0], feedback[0], gains, ZOFmainParameters{});
    // The increment is added before the sample is multiplied: the first sample already has 1/16,
    // and the sixteenth reaches the target exactly.
    EXPECT_FLOAT_EQ(feedback[0][0], 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(feedback[0][15], 1.0f);
    EXPECT_FLOAT_EQ(gains.gain[2], 1.0f);
}

// The proportional law against the library's power over the feedback and delay times a sound can set:
// a few float steps apart at most where the gain is heard at all.
TEST(ZOFFeedbackMatrix, ProportionalTargetsFollowThePowerLaw)
{
    float worst = 0.0f;
    for (float masterFeedback = 0.0f; masterFeedback <= 100.0f; masterFeedback += 0.25f)
        for (float seconds = 1e-4f; seconds <= 40.0f; seconds *= 1.05f)
        {
            ZOFfeedbackGains gains{};
            const float fourSeconds[4] = {seconds, seconds, seconds, seconds};
            float targets[4];
            setFeedbackGainTargets(gains, masterFeedback, 0, fourSeconds, 16, targets);
            const float m = masterFeedback * 0.01f;
            const float expected = m >= 0.1f ? std::pow(m * m * m, seconds)
                                             : std::pow(0.001f, seconds) * (masterFeedback * 0.1f);
            // The error is relative down to an expected gain of 1e-6; below that the fixed divisor
            // keeps vanishing gains from dominating and avoids 0 / 0 at zero feedback.
            worst = std::max(worst, std::fabs(targets[0] - expected) / std::max(expected, 1e-6f));
        }
    EXPECT_LT(worst, 2e-6f);
}
