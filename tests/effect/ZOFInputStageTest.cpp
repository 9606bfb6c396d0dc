#include "effect/ZOFInputStage.h"
#include "effect/TransientShaper.h"
#include "effect/ZOFLineFilter.h"
#include "effect/ZOFmainParameters.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_FastMath.h"
#include "platform/ZQ_FloatControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{
TransientShaper shaperAt(double sampleRate)
{
    TransientShaper shaper{};
    shaper.init();
    shaper.mode = 1;
    shaper.applyStoredTimes(sampleRate);
    return shaper;
}

float db(float gain)
{
    return 20.0f * std::log10(gain);
}

// One unit of the stage as the engine runs it: the filter, then the shapers, balance and gain.
void runStage(int32_t filter, std::vector<float>& a, std::vector<float>& b, ZOFinputStageState& stage)
{
    inputFilterRoutine(filter)(a.data(), b.data(), stage);
    ZOFinputStageState* stages[] = {&stage};
    float* lines[] = {a.data(), b.data()};
    shapeInputStages(stages, lines, 1);
}
} // namespace

TEST(ZOFTransientShaper, BalanceZeroIsTransparent)
{
    TransientShaper shaper = shaperAt(48000.0);
    for (int i = 0; i < 2000; ++i)
    {
        const float x = i % 700 == 0 ? 1.0f : 0.01f * std::sin(float(i));
        ASSERT_EQ(shaper.process(x, x, 0.0f), x) << i;
    }
}

TEST(ZOFTransientShaper, PositiveBalanceLowersTheSustainAndLetsTheAttackThrough)
{
    TransientShaper shaper = shaperAt(48000.0);
    // A steady tone: once the slow follower has settled, 24 dB lower.
    float out = 0.0f;
    for (int i = 0; i < 48000; ++i)
        out = shaper.process(0.1f, 0.1f, 1.0f);
    EXPECT_NEAR(db(out / 0.1f), -24.0f, 0.2f);
    // A sharp step far above the slow level comes through within a few dB of unity (at best
    // tanh(2): -0.9 dB) while the smoothing and slow followers catch up.
    float peak = 0.0f;
    for (int i = 0; i < 480; ++i)
        peak = std::max(peak, shaper.process(10.0f, 10.0f, 1.0f) / 10.0f);
    EXPECT_GT(db(peak), -3.0f);
    EXPECT_LT(db(peak), -0.8f);
}

TEST(ZOFTransientShaper, NegativeBalanceLowersTheAttack)
{
    TransientShaper shaper = shaperAt(48000.0);
    // The onset of the tone is itself an attack; its sustain passes unchanged.
    float out = 0.0f;
    for (int i = 0; i < 48000; ++i)
        out = shaper.process(0.1f, 0.1f, -1.0f);
    EXPECT_NEAR(out, 0.1f, 1e-4f);
    float lowest = 10.0f;
    for (int i = 0; i < 480; ++i)
        lowest = std::min(lowest, shaper.process(10.0f, 10.0f, -1.0f) / 10.0f);
    EXPECT_LT(db(lowest), -20.0f);
}

// The gain's tanh is the shaper's own vector form: within a millionth of the gain with the library's,
// exactly 0 dB of it at a measure of 0, and no gain for a measure that is not a number.
TEST(ZOFTransientShaper, ShapeTakesTheGainOfTheLibraryTanh)
{
    for (const uint8_t mode : {uint8_t(0), uint8_t(1)})
    {
        TransientShaper shaper = shaperAt(48000.0);
        shaper.mode = mode;
        for (const float balance : {-1.0f, -0.37f, 0.0f, 0.5f, 1.0f})
            for (float measure = 0.0f; measure <= 1.2f; measure += 0.0007f)
            {
                float gainDb = 24.0f * std::tanh(2.0f * measure * measure) * balance;
                if (mode == 1 && balance > 0.0f) gainDb -= 24.0f * balance;
                const float want = balance == 0.0f ? 1.0f : fastDbToGain(gainDb);
                const float got = shaper.shape(1.0f, measure, balance);
                ASSERT_NEAR(got / want, 1.0f, 1e-6f)
                    << "mode " << int(mode) << " balance " << balance << " measure " << measure;
                if (measure == 0.0f)
                {
                    ASSERT_EQ(got, want) << "mode " << int(mode) << " balance " << balance;
                }
            }
        EXPECT_EQ(shaper.shape(0.5f, NAN, 0.5f), 0.0f);
        EXPECT_EQ(shaper.shape(0.5f, INFINITY, -1.0f), 0.5f * fastDbToGain(-24.0f));
    }
}

// A unit takes the gains of its samples one by one, also where all of them are those of a measure of
// +0: measures too small to count, at a balance that stays put.
TEST(ZOFTransientShaper, ShapeUnitTakesTheGainOfEachSample)
{
    struct Case
    {
        const char* name;
        float measure, balance, balanceStep;
        int32_t odd = -1; // a sample with a measure of 0.3
    };
    const Case cases[] = {
        {"zero", 0.0f, 0.5f, 0.0f},
        {"minus zero", -0.0f, -0.7f, 0.0f},
        {"denormal", 3e-42f, 0.5f, 0.0f},
        {"just below 2^-76", 0x1.fffffep-77f, 1.0f, 0.0f},
        {"2^-76", 0x1p-76f, 1.0f, 0.0f},
        {"small", 1e-12f, -1.0f, 0.0f},
        {"just audible", 2e-3f, 1.0f, 0.0f},
        {"one sample measures", 0.0f, 0.5f, 0.0f, 9},
        {"gliding balance", 0.0f, 0.5f, 0.01f},
        {"balance from 0", 0.0f, 0.0f, 0.01f},
        {"not a number", NAN, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
        for (const uint8_t mode : {uint8_t(0), uint8_t(1)})
        {
            TransientShaper shaper = shaperAt(48000.0);
            shaper.mode = mode;
            float x[16], measure[16], balance[16], gain[16], want[16];
            for (int32_t i = 0; i < 16; ++i)
            {
                x[i] = 0.8f * std::sin(0.7f * float(i)) + (i == 3 ? 1e-39f : 0.0f);
                measure[i] = i == c.odd ? 0.3f : c.measure;
                balance[i] = c.balance + c.balanceStep * float(i);
                gain[i] = 0.5f + 0.03f * float(i);
                want[i] = shaper.shape(x[i], measure[i], balance[i]) * gain[i];
            }
            shaper.shapeUnit(x, measure, balance, gain);
            for (int32_t i = 0; i < 16; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(x[i]), std::bit_cast<uint32_t>(want[i]))
                    << c.name << " mode " << int(mode) << " sample " << i;
        }
}

TEST(ZOFInputStage, WarpedTangentFollowsTheNoteUpToItsPole)
{
    for (float note = 0.0f; note <= 120.0f; note += 10.0f)
    {
        const double expected =
            std::tan(3.141592653589793 * 440.0 * std::pow(2.0, (note - 69.0) / 12.0) / 88200.0);
        EXPECT_NEAR(noteToWarpedTan(note) / expected, 1.0, 0.01) << note;
    }
    EXPECT_GT(noteToWarpedTan(152.0f), 20.0f) << "next to the pole";
}

TEST(ZOFInputStage, FiltersGainAndTheirGlides)
{
    ZQ_RenderContext context{};
    context.setSampleRate(44100.0);
    ZOFinputStageParameters parameters{100.0f, 1, 60.0f, 0.0f};
    ZOFinputStageState stage{};
    setUpInputStage(stage, parameters, context, 16, true);
    EXPECT_NEAR(stage.semitoneRateOffset, 12.0f, 1e-3f);
    EXPECT_EQ(stage.shaper[0].mode, 1);

    // Low-pass at note 60 (about 523 Hz at 44.1 kHz): DC passes, a 10 kHz tone is cut.
    std::vector<float> a(16), b(16);
    float dcOut = 0.0f, highPeak = 0.0f;
    for (int u = 0; u < 400; ++u)
    {
        for (int i = 0; i < 16; ++i)
        {
            a[size_t(i)] = 1.0f;
            b[size_t(i)] = std::sin(6.2831853f * 10000.0f * float(16 * u + i) / 44100.0f);
        }
        setUpInputStage(stage, parameters, context, 16, false);
        runStage(parameters.filter, a, b, stage);
        dcOut = a[15];
        if (u > 100)
            for (float x : b)
                highPeak = std::max(highPeak, std::fabs(x));
    }
    EXPECT_NEAR(dcOut, 1.0f, 1e-3f);
    EXPECT_LT(highPeak, 0.08f);

    // High-pass: DC goes, the input gain glides to 50 per cent over the run.
    parameters.filter = 2;
    parameters.gain = 50.0f;
    setUpInputStage(stage, parameters, context, 16, false);
    for (float& x : a)
        x = 1.0f;
    for (float& x : b)
        x = 0.0f;
    runStage(2, a, b, stage);
    EXPECT_FLOAT_EQ(stage.gain.current, 0.5f);
    EXPECT_LT(std::fabs(a[15]), 0.05f);

    // Bypass leaves the samples, scaled by the gain.
    parameters.filter = 0;
    setUpInputStage(stage, parameters, context, 16, false);
    for (float& x : a)
        x = 0.25f;
    runStage(0, a, b, stage);
    EXPECT_FLOAT_EQ(a[15], 0.125f);
}

// A stage that keeps its filter coefficients from run to run filters as one that works them out every
// run: through run lengths and cutoffs that change, come back and stay, and a reset.
TEST(ZOFInputStage, KeptFilterCoefficientsFilterAsWorkedOutOnes)
{
    ZQ_RenderContext context{};
    context.setSampleRate(48000.0);
    struct Run
    {
        int32_t units;
        float cutoff;
        bool reset = false;
    };
    const Run runs[] = {{4, 60.0f, true}, {4, 60.0f}, {4, 60.0f}, {4, 60.0f}, {1, 60.0f},
                        {1, 60.0f},       {4, 60.0f}, {4, 72.0f}, {4, 72.0f}, {4, 72.0f},
                        {2, 72.0f},       {2, 60.0f}, {2, 60.0f}, {2, 60.0f}, {3, 60.0f, true},
                        {3, 60.0f},       {3, 60.0f}, {3, 61.0f}, {3, 60.0f}, {3, 60.0f}};
    for (const int32_t filter : {1, 2})
    {
        ZOFinputStageParameters parameters{80.0f, filter, 60.0f, 0.0f};
        ZOFinputStageState kept{}, workedOut{};
        int32_t sample = 0;
        for (const Run& run : runs)
        {
            parameters.cutoff = run.cutoff;
            setUpInputStage(kept, parameters, context, 16 * run.units, run.reset);
            workedOut.filtersSettled = false;
            setUpInputStage(workedOut, parameters, context, 16 * run.units, run.reset);
            for (int32_t u = 0; u < run.units; ++u)
            {
                std::vector<float> a(16), b(16), a2, b2;
                for (int32_t i = 0; i < 16; ++i, ++sample)
                {
                    a[size_t(i)] = std::sin(0.05f * float(sample));
                    b[size_t(i)] = (sample / 37) % 2 ? 0.5f : -0.25f;
                }
                a2 = a;
                b2 = b;
                runStage(filter, a, b, kept);
                runStage(filter, a2, b2, workedOut);
                for (size_t i = 0; i < 16; ++i)
                {
                    ASSERT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(a2[i]))
                        << "filter " << filter << " sample " << sample;
                    ASSERT_EQ(std::bit_cast<uint32_t>(b[i]), std::bit_cast<uint32_t>(b2[i]))
                        << "filter " << filter << " sample " << sample;
                }
            }
        }
    }
}

namespace
{
void expectSameFollowers(const TransientShaper& got, const TransientShaper& want, const std::string& what)
{
    for (tptFollower TransientShaper::*f :
         {&TransientShaper::fast, &TransientShaper::slow, &TransientShaper::smoothing})
    {
        ASSERT_EQ(std::bit_cast<uint32_t>((got.*f).level), std::bit_cast<uint32_t>((want.*f).level)) << what;
        ASSERT_EQ(std::bit_cast<uint32_t>((got.*f).state), std::bit_cast<uint32_t>((want.*f).state)) << what;
    }
}
} // namespace

// The shapers side by side, with and without AVX2, follow exactly as one shaper does alone: on noise,
// steps, silence after sound, denormal and non-finite detectors, with fewer than four shapers and
// with runs shorter than a unit; and so do their followers where nobody reads the measure.
TEST(ZOFTransientShaper, SideBySideMeasuresAreThoseOfEachShaperAlone)
{
    struct Case
    {
        const char* name;
        int32_t count, n;
        float (*detector)(int32_t shaper, int32_t i);
        int32_t runs = 60;
        bool flushDenormals = false; // as the render runs
    };
    const Case cases[] = {
        {"noise", 4, 16,
         [](int32_t k, int32_t i)
         {
             uint32_t v = uint32_t(i * 4 + k) * 2654435761u;
             v ^= v >> 15;
             return float(v >> 8) * (2.0f / 16777216.0f) - 1.0f;
         }},
        {"steps", 3, 16, [](int32_t k, int32_t i) { return (i / (40 + 7 * k)) % 2 ? 0.8f : 0.001f; }},
        {"silence after sound", 2, 16, [](int32_t k, int32_t i) { return i < 300 + 50 * k ? 0.5f : 0.0f; }},
        {"denormals", 4, 16, [](int32_t k, int32_t i) { return float(i % 5) * 1e-39f * float(k + 1); }},
        {"non-finite", 4, 12,
         [](int32_t k, int32_t i)
         { return i == 200 + k ? (k % 2 ? INFINITY : NAN) : 0.3f * std::cos(float(i)); }},
        {"one shaper, short runs", 1, 5,
         [](int32_t, int32_t i) { return 0.2f * std::sin(0.05f * float(i)); }},
        // Slow enough that the slow follower keeps within a few dB: no attack, the smoothing at rest.
        {"slow swell", 4, 16,
         [](int32_t k, int32_t i) { return std::min(1e-7f * std::pow(1.001f, float(i + k)), 0.5f); }, 1000},
        // Falling towards 0 with denormals flushed, the smoothing level ends at +-0 with a state
        // flipping sign every sample.
        {"tone, then a long silence, denormals flushed", 4, 16,
         [](int32_t k, int32_t i) { return i < 400 + 30 * k ? 0.4f * std::sin(0.03f * float(i)) : 0.0f; },
         700, true},
    };
    for (const Case& c : cases)
    {
        std::optional<ZQ_DenormalGuard> flushing;
        if (c.flushDenormals) flushing.emplace();
        TransientShaper alone[4], paired[4], narrow[4], unread[4], unreadNarrow[4];
        for (int32_t k = 0; k < 4; ++k)
        {
            alone[k] = shaperAt(44100.0 + 4000.0 * k);
            paired[k] = narrow[k] = unread[k] = unreadNarrow[k] = alone[k];
        }
        TransientShaper* pairedLanes[4] = {&paired[0], &paired[1], &paired[2], &paired[3]};
        TransientShaper* narrowLanes[4] = {&narrow[0], &narrow[1], &narrow[2], &narrow[3]};
        TransientShaper* unreadLanes[4] = {&unread[0], &unread[1], &unread[2], &unread[3]};
        TransientShaper* unreadNarrowLanes[4] = {&unreadNarrow[0], &unreadNarrow[1], &unreadNarrow[2],
                                                 &unreadNarrow[3]};
        for (int32_t run = 0; run < c.runs; ++run)
        {
            float input[4][16] = {};
            const float* detectors[4];
            for (int32_t k = 0; k < 4; ++k)
            {
                for (int32_t i = 0; i < c.n; ++i)
                    input[k][i] = c.detector(k, run * c.n + i);
                detectors[k] = input[k];
            }
            float measures[4][16], narrowMeasures[4][16];
            TransientShaper::measureAttacks(pairedLanes, detectors, c.count, c.n, measures);
            TransientShaper::measureAttacksFourLanes(narrowLanes, detectors, c.count, c.n, narrowMeasures);
            TransientShaper::advanceFollowers(unreadLanes, detectors, c.count, c.n);
            TransientShaper::advanceFollowersFourLanes(unreadNarrowLanes, detectors, c.count, c.n);
            for (int32_t k = 0; k < c.count; ++k)
                for (int32_t i = 0; i < c.n; ++i)
                {
                    const float want = alone[k].attackMeasure(input[k][i]);
                    ASSERT_EQ(std::bit_cast<uint32_t>(measures[k][i]), std::bit_cast<uint32_t>(want))
                        << c.name << " shaper " << k << " run " << run << " sample " << i;
                    ASSERT_EQ(std::bit_cast<uint32_t>(narrowMeasures[k][i]), std::bit_cast<uint32_t>(want))
                        << c.name << " (four lanes) shaper " << k << " run " << run << " sample " << i;
                }
            for (int32_t k = 0; k < c.count; ++k)
            {
                const std::string at =
                    std::string(c.name) + " shaper " + std::to_string(k) + " run " + std::to_string(run);
                expectSameFollowers(unread[k], alone[k], at + ", measure unread");
                expectSameFollowers(unreadNarrow[k], alone[k], at + ", measure unread (four lanes)");
            }
        }
        for (int32_t k = 0; k < c.count; ++k)
            for (const TransientShaper* s : {&paired[k], &narrow[k]})
            {
                EXPECT_EQ(std::bit_cast<uint32_t>(s->fast.state), std::bit_cast<uint32_t>(alone[k].fast.state)) << c.name;
                EXPECT_EQ(std::bit_cast<uint32_t>(s->slow.state), std::bit_cast<uint32_t>(alone[k].slow.state)) << c.name;
                EXPECT_EQ(std::bit_cast<uint32_t>(s->smoothing.state),
                          std::bit_cast<uint32_t>(alone[k].smoothing.state))
                    << c.name;
            }
    }
}
