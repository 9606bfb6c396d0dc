/*
 * Renders signals through a whole DelayRig and checks what comes out: echo time and level, pan,
 * feedback, panic, meters, clamping, crossfades and filter routing. Most tests call
 * oneLineAudible() with a time in milliseconds, change single parameters, then render; the
 * settings that follow that call override what it set. A rig keeps its lines, positions and gains
 * between render calls, so consecutive calls continue one signal, and comparisons use a separate
 * rig for each setting. At 48000 Hz one millisecond is 48 samples, from which the expected
 * positions follow.
 */
#include "ZOFDelayRig.h"
#include "effect/ZOFmainParameters.h"
#include "foundation/ZQ_FastMath.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace
{
// The phase starts at 0 and the constant is 2 pi, so two calls with equal arguments give equal
// samples.
std::vector<float> sine(size_t samples, float frequency, float amplitude, float sampleRate = 48000.0f)
{
    std::vector<float> x(samples);
    for (size_t i = 0; i < samples; ++i)
        x[i] = amplitude * std::sin(6.2831853f * frequency * float(i) / sampleRate);
    return x;
}

// A linear congruential generator that starts from the same seed on each call, so every run of the
// tests sees the same noise. The multiplication wraps at 32 bits; dropping 8 bits leaves 24, which
// a float holds exactly, and the result lies from -0.5 to just below 0.5.
std::vector<float> noise(size_t samples)
{
    std::vector<float> x(samples);
    uint32_t seed = 1;
    for (float& v : x)
        v = float((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
    return x;
}

// The strict comparison returns the first of several equal peaks. An empty or silent signal gives
// 0, so a test expecting an echo later on fails.
size_t peakAt(const std::vector<float>& x)
{
    size_t best = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
    return best;
}
} // namespace

class ZOFsignalPathTest : public ::testing::Test
{
  protected:
    void SetUp() override { rig = std::make_unique<DelayRig>(); }

    std::unique_ptr<DelayRig> rig;
};

TEST_F(ZOFsignalPathTest, ALeftImpulseReappearsAfterTheDelayWithThePanLawGain)
{
    // 100 ms are 4800 samples, where the impulse must return.
    rig->oneLineAudible(100.0f);
    const Stereo out = rig->renderImpulse(6400);
    EXPECT_EQ(peakAt(out.left), 4800u);
    // A centred pan gives both sides the square root of 0.5, about 0.7071, so their powers add up
    // to 1.
    EXPECT_NEAR(out.left[4800], std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(out.right[4800], std::sqrt(0.5f), 1e-3f);
    for (size_t i = 0; i < 4799; ++i)
        ASSERT_EQ(out.left[i], 0.0f) << i;
    EXPECT_NEAR(out.left[4799], 0.0f, 1e-3f);
    // The DC blocker's tail: -(1 - R) with R = 1 - 126 / sr.
    EXPECT_NEAR(out.left[4801], -126.0f / 48000.0f * std::sqrt(0.5f), 1e-4f);
}

// Each case gets a new rig, because an echo left over from one case would add to the next. Monosum
// scales the impulse by 0.707 and the centred pan by 0.7071, which gives 0.5 on each side. At the
// pan ends the far side keeps 0.001, whose square is the 1e-6 missing from the near side.
TEST_F(ZOFsignalPathTest, InputWeightingAndPanShapeTheEcho)
{
    struct Case
    {
        float input; // "Inp"
        float pan;
        bool impulseRight;
        float left;
        float right;
    };
    const float half = std::sqrt(0.5f);
    const Case cases[] = {
        {1.0f, 0.0f, true, half, half},                          // Right
        {1.0f, 0.0f, false, 0.0f, 0.0f},                         // Right, fed on the left
        {2.0f, 0.0f, false, 0.707f * half, 0.707f * half},       // Monosum
        {3.0f, 0.0f, false, 0.0f, 0.0f},                         // None
        {0.0f, -100.0f, false, std::sqrt(1.0f - 1e-6f), 0.001f}, // hard left
        {0.0f, 100.0f, false, 0.001f, std::sqrt(1.0f - 1e-6f)},  // hard right
    };
    for (const Case& c : cases)
    {
        DelayRig fresh;
        fresh.oneLineAudible(100.0f);
        fresh.setLine(0, "Inp", c.input);
        fresh.setLine(0, "Pan", c.pan);
        const Stereo out = c.impulseRight ? fresh.render({}, {1.0f}, 4864) : fresh.render({1.0f}, {}, 4864);
        EXPECT_NEAR(out.left[4800], c.left, 2e-4f) << c.input << " " << c.pan;
        EXPECT_NEAR(out.right[4800], c.right, 2e-4f) << c.input << " " << c.pan;
    }
}

TEST_F(ZOFsignalPathTest, ProportionalFeedbackFiftyLosesAnEighthPerSecond)
{
    // With a delay of one second, the ratio of two echoes is the loss per second. Feedback 50
    // gives 0.5 cubed = 0.125, and the third echo has 0.015625 of the first.
    rig->oneLineAudible(1000.0f);
    rig->set("ZOF2", "FBM", 50.0f);
    rig->set("ZOF2", "FBMd", 0.0f);
    const Stereo out = rig->renderImpulse(48000 * 3 + 64);
    const float first = out.left[48000];
    ASSERT_NEAR(first, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(out.left[96000] / first, 0.125f, 2e-3f);
    EXPECT_NEAR(out.left[144000] / first, 0.125f * 0.125f, 1e-3f);
}

TEST_F(ZOFsignalPathTest, LinearFeedbackKeepsItsRatioPerEcho)
{
    // Linear mode applies 0.5 at each pass whatever the delay. With ten passes a second the loss
    // here is far faster than in the proportional test.
    rig->oneLineAudible(100.0f);
    rig->set("ZOF2", "FBM", 50.0f);
    rig->set("ZOF2", "FBMd", 1.0f);
    const Stereo out = rig->renderImpulse(4800 * 3 + 64);
    EXPECT_NEAR(out.left[9600] / out.left[4800], 0.5f, 2e-3f);
    EXPECT_NEAR(out.left[14400] / out.left[9600], 0.5f, 2e-3f);
}

TEST_F(ZOFsignalPathTest, HoldingPanicResetsOnceAndPressingAgainResetsAgain)
{
    rig->oneLineAudible(10.0f); // 480 samples
    const std::vector<float> signal = noise(4096);
    rig->render(signal, signal, 4096);
    // The first run has consumed the request left by prepare, so the resets seen below come from
    // the panic parameter.
    ASSERT_EQ(rig->state()->resetRequest, 0);
    const int32_t mask = rig->line(0)->line.mask;
    // A restart puts the write position at the delay's whole part (479), then the run writes 64.
    const int32_t restarted = 479 + 64;

    rig->set("ZOF2", "Pnc", 1.0f);
    rig->render({}, {}, 64);
    EXPECT_EQ(rig->line(0)->line.writePosition, restarted);
    rig->render(signal, signal, 640); // still held
    // With no second reset the position moves on from 543 to 1183. A reset would have put it back
    // to 479 before the 640 samples were written.
    EXPECT_EQ(rig->line(0)->line.writePosition, (restarted + 640) & mask) << "no second reset";

    rig->set("ZOF2", "Pnc", 0.0f);
    // The released state has to pass through a run, or the engine would not see a new press.
    rig->render({}, {}, 64);
    rig->set("ZOF2", "Pnc", 1.0f);
    rig->render({}, {}, 64);
    EXPECT_EQ(rig->line(0)->line.writePosition, restarted) << "pressed again: reset again";
}

TEST_F(ZOFsignalPathTest, AfterPanicTheLineIsSilentForItsDelayAndAllocatesNothing)
{
    rig->oneLineAudible(10.0f);
    rig->set("ZOF2", "FBM", 80.0f);
    const std::vector<float> signal = noise(4096);
    rig->render(signal, signal, 4096);
    rig->set("ZOF2", "Pnc", 1.0f);
    const int before = ZQ_MemoryRecord::processRecord().allocationsMade();
    // 960 samples are two delays of 480, so leftovers would show on their first pass as well as on
    // a repeat through the feedback.
    const Stereo out = rig->render({}, {}, 960);
    EXPECT_EQ(ZQ_MemoryRecord::processRecord().allocationsMade(), before);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_EQ(out.left[i], 0.0f) << i;
}

TEST_F(ZOFsignalPathTest, SilentLinesReportMinus120AndAnAudibleOneItsLevel)
{
    rig->oneLineAudible(10.0f);
    const std::vector<float> tone = sine(9600, 1000.0f, 0.5f);
    rig->render(tone, {}, 9600);
    // A sine of amplitude 0.5 has an RMS of 0.354, about -9 dB. The tolerance leaves room for the
    // follower's ripple and the gains along the line.
    EXPECT_NEAR(rig->line(0)->rmsMeter, 20.0f * std::log10(0.5f * std::sqrt(0.5f)), 1.5f);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(rig->line(k)->rmsMeter, -120.0f) << k;
    // The release coefficient acts once per unit: 1 per cent after 16 x 30 ms.
    rig->render({}, {}, 3 * 48000);
    // Three seconds hold 6.25 such spans of 480 ms, each a factor of 100, so the level is far
    // below the threshold.
    EXPECT_EQ(rig->line(0)->rmsMeter, -120.0f) << "decayed below 1e-5";
}

TEST_F(ZOFsignalPathTest, EachLineMeterReportsItsOwnLine)
{
    // Four lines fed differently (left, monosum, none, right) at different delays, levels and
    // pans: each meter reads what the same line reads when it is the only audible one.
    const float inputs[4] = {0.0f, 2.0f, 3.0f, 1.0f};
    const float outs[4] = {100.0f, 50.0f, 25.0f, 70.0f};
    const float pans[4] = {0.0f, -60.0f, 40.0f, 100.0f};
    // A negative `only` makes all four lines audible; otherwise the others get an output of 0 and
    // keep the rest of their settings. The delays are 5, 12, 19 and 26 ms. oneLineAudible() comes
    // first, as the loop overrides what it set.
    const auto setUp = [&](DelayRig& r, int only)
    {
        r.oneLineAudible(10.0f);
        for (int k = 0; k < 4; ++k)
        {
            r.setLine(k, "Out", only < 0 || only == k ? outs[k] : 0.0f);
            r.setLine(k, "Inp", inputs[k]);
            r.setLine(k, "FTyp", 0.0f);
            r.setLine(k, "Pan", pans[k]);
            r.setLine(k, "Tbse", 2.0f);
            r.setLine(k, "MS", 5.0f + 7.0f * float(k));
        }
    };
    const std::vector<float> left = sine(9600, 1000.0f, 0.5f);
    const std::vector<float> right = sine(9600, 700.0f, 0.05f);
    setUp(*rig, -1);
    rig->render(left, right, 9600);
    for (int k = 0; k < 4; ++k)
    {
        DelayRig alone;
        setUp(alone, k);
        alone.render(left, right, 9600);
        // Exact equality is wanted: the other lines must not leak into a meter, not even by a
        // rounding error.
        EXPECT_EQ(rig->line(k)->rmsMeter, alone.line(k)->rmsMeter) << k;
        if (k == 2)
            EXPECT_EQ(rig->line(k)->rmsMeter, -120.0f) << "fed nothing";
        else
            EXPECT_GT(rig->line(k)->rmsMeter, -60.0f) << k;
    }
    EXPECT_GT(rig->line(0)->rmsMeter, rig->line(3)->rmsMeter + 10.0f) << "the left tone is 20 dB louder";
}

TEST_F(ZOFsignalPathTest, RunawayFeedbackStaysBoundedAndFinite)
{
    rig->set("ZOF2", "Dry", 0.0f);
    rig->set("ZOF2", "Wet", 100.0f);
    // With full linear feedback the loop itself loses nothing, so the matrix gain of sqrt(2) makes
    // the signal grow with each pass. Even at 4 ms there are 250 passes in this second, a growth
    // of 2 to the power of 125 if nothing held it back.
    rig->set("ZOF2", "FBM", 100.0f);
    rig->set("ZOF2", "FBMd", 1.0f);
    rig->set("ZOF2", "Mtrx", 3.0f); // Quad Permute: loop gain sqrt(2)
    for (int k = 0; k < 4; ++k)
    {
        rig->setLine(k, "Tbse", 2.0f);
        rig->setLine(k, "MS", 1.0f + float(k));
        rig->setLine(k, "FTyp", 0.0f);
    }
    const Stereo out = rig->render(std::vector<float>(256, 1.0f), std::vector<float>(256, 1.0f), 48000);
    float peak = 0.0f;
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
        peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
    }
    EXPECT_LT(peak, 100.0f);
    for (int k = 0; k < 4; ++k)
        EXPECT_LT(rig->line(k)->line.rmsFollower, 20.0f) << k;
}

TEST_F(ZOFsignalPathTest, NonFiniteAndDenormalInputNeverStaysInALine)
{
    rig->oneLineAudible(1.0f);
    rig->set("ZOF2", "FBM", 90.0f);
    std::vector<float> bad(64, 0.0f);
    bad[3] = std::nanf("");
    bad[7] = INFINITY;
    // Below the smallest normal float of about 1.2e-38, so it is a denormal and must be flushed to
    // zero.
    bad[11] = 1e-42f;
    const Stereo out = rig->render(bad, bad, 4800);
    // The first 64 samples hold the bad input itself and are left out. From then on a non-finite
    // value could come only from the line.
    for (size_t i = 64; i < out.left.size(); ++i)
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
    const ZOFchannelState& s = *rig->line(0);
    // Walks the whole ring, mask included. isnormal() rejects NaN, infinity and denormals but also
    // zero, which is why zero is allowed separately.
    for (int32_t i = 0; i <= s.line.mask; ++i)
        ASSERT_TRUE(std::isnormal(s.line.ring[i]) || s.line.ring[i] == 0.0f) << i;
    // These fields feed back into themselves, so one NaN here would last until the next reset.
    for (float v : {s.line.dcPreviousInput, s.line.dcPreviousOutput, s.line.previousInputA,
                    s.line.previousOutputA, s.line.rmsFollower, s.line.writeGainA})
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(ZOFsignalPathTest, DelayTimesAreClampedToWhatTheRingHolds)
{
    DelayRig slow(8000.0);
    slow.oneLineAudible(1.0f); // 8 samples: raised to 17
    EXPECT_EQ(peakAt(slow.renderImpulse(64).left), 17u);

    rig->oneLineAudible(1.0f); // 48 samples stay
    // 48 samples are above the minimum of 17, so the same 1 ms is left as it is at this rate.
    EXPECT_EQ(peakAt(rig->renderImpulse(128).left), 48u);

    // A tempo of 0 makes the Sync time infinite: the longest delay.
    rig->host.context.tempo = 0.0;
    rig->setLine(0, "Tbse", 0.0f);
    // Panic restarts the line, and the restart sets the write position from the delay. That makes
    // the chosen delay visible without rendering for several seconds.
    rig->set("ZOF2", "Pnc", 1.0f);
    rig->render({}, {}, 64);
    const LineDelay& line = rig->line(0)->line;
    // With a longest delay of 262141 the restart lands at 262140. The 64 samples of the run carry
    // it past the end of the ring, and the mask wraps 262204 to 60.
    EXPECT_EQ(line.writePosition, (int32_t(line.maxDelay - 0.3f) + 64) & line.mask);
}

TEST_F(ZOFsignalPathTest, AChangedTimeCrossfadesFromTheOldToTheNewHeadOverOneRun)
{
    const std::vector<float> tone = sine(9600 + 128, 700.0f, 0.5f);
    // Two rigs that hold the old and the new time throughout supply the signals between which the
    // fade must run.
    DelayRig steadyOld, steadyNew;
    steadyOld.oneLineAudible(100.0f);
    steadyNew.oneLineAudible(101.0f);
    rig->oneLineAudible(100.0f);
    const Stereo a = steadyOld.render(tone, {}, tone.size());
    const Stereo b = steadyNew.render(tone, {}, tone.size());
    rig->render(tone, {}, 9600);
    rig->setLine(0, "MS", 101.0f);
    // Continues the tone at the sample where the last call stopped. Starting it anew would put a
    // phase jump into the input.
    const std::vector<float> rest(tone.begin() + 9600, tone.end());
    const Stereo out = rig->render(rest, {}, 128);
    for (size_t i = 0; i < 64; ++i)
    {
        // The weight runs from 0 at the first sample to 63/64 at the last, with an even mix at
        // sample 32. The following run uses the new head alone, hence its tighter tolerance.
        const float w = float(i) / 64.0f;
        ASSERT_NEAR(out.left[i], a.left[9600 + i] + (b.left[9600 + i] - a.left[9600 + i]) * w, 2e-3f) << i;
    }
    for (size_t i = 64; i < 128; ++i)
        ASSERT_NEAR(out.left[i], b.left[9600 + i], 1e-4f) << i;
}

TEST_F(ZOFsignalPathTest, AnUnchangedTimeGivesTheSameSignalWhateverTheRunLength)
{
    DelayRig longRuns;
    for (DelayRig* r : {rig.get(), &longRuns})
        r->oneLineAudible(100.0f);
    const std::vector<float> signal = noise(9600);
    // The last argument is the run length: 600 runs of 16 samples here against 150 runs of 64.
    const Stereo shortOut = rig->render(signal, {}, 9600, 16);
    const Stereo longOut = longRuns.render(signal, {}, 9600, 64);
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_NEAR(shortOut.left[i], longOut.left[i], 1e-5f) << i;
}

TEST_F(ZOFsignalPathTest, RunsOfOneAndFourUnitsEndAtTheSameTargets)
{
    rig->oneLineAudible(100.0f);
    // Lets the gains settle on their first targets, so the next run starts its ramp from a known
    // state.
    rig->render({}, {}, 256);
    rig->setLine(0, "Pan", 50.0f);
    rig->setLine(0, "Out", 40.0f);
    rig->render({}, {}, 16, 16);
    const float left = rig->line(0)->gainLeft, right = rig->line(0)->gainRight;
    // Pan 50 lies at (50 + 100) / 200 = 0.75 of the way to the right. With Out at 40 per cent the
    // left gain is 0.5 * 0.4 = 0.2 and the right one about 0.346. A single unit of 16 samples must
    // reach both.
    EXPECT_NEAR(left, std::sqrt(0.25f) * 0.4f, 1e-5f);
    EXPECT_NEAR(right, std::sqrt(0.75f) * 0.4f, 1e-5f);
    rig->render({}, {}, 64, 64);
    EXPECT_NEAR(rig->line(0)->gainLeft, left, 1e-6f);
    EXPECT_NEAR(rig->line(0)->gainRight, right, 1e-6f);
}

TEST_F(ZOFsignalPathTest, DryAndWetZeroSilenceTheOutputWhileFeedbackGoesOn)
{
    rig->oneLineAudible(10.0f);
    rig->set("ZOF2", "FBM", 90.0f);
    rig->set("ZOF2", "FBMd", 1.0f);
    // Set after oneLineAudible(), so the wet signal is muted at the output while the line goes on
    // feeding itself.
    rig->set("ZOF2", "Wet", 0.0f);
    const Stereo out = rig->render(std::vector<float>(64, 1.0f), {}, 4800);
    for (float x : out.left)
        ASSERT_EQ(x, 0.0f);
    EXPECT_GT(rig->line(0)->headB.rms, 0.01f) << "the line keeps circulating";
}

TEST_F(ZOFsignalPathTest, InputFlowFiltersTheDrySignalAndDryFlowTheWholeOutput)
{
    struct Case
    {
        float flow;
        bool dryFiltered;
        bool wetFiltered;
    };
    // Low-pass at note 24 (about 8 Hz) nearly silences a 5 kHz tone wherever it sits; the dry signal is
    // on the left only, the wet on both sides, and "Dry Left" filters the left output only.
    for (const Case c : {Case{3.0f, true, true}, Case{5.0f, true, false}, Case{2.0f, false, true},
                         Case{0.0f, false, true}, Case{1.0f, false, true}})
    {
        DelayRig r;
        r.oneLineAudible(10.0f);
        r.set("ZOF2", "Dry", 100.0f);
        r.setLine(0, "Flow", c.flow);
        r.setLine(0, "FTyp", 1.0f);
        r.setLine(0, "Cut", 24.0f);
        const Stereo out = r.render(sine(960, 5000.0f, 1.0f), {}, 960);
        float dryPeak = 0.0f, wetPeak = 0.0f;
        // The echo starts at sample 480, so this window of the left output holds the dry signal
        // alone. It starts at 200 to let the filter settle.
        for (size_t i = 200; i < 470; ++i)
            dryPeak = std::max(dryPeak, std::fabs(out.left[i]));
        // The right input is silent, so the right output carries nothing but the echo.
        for (size_t i = 700; i < 960; ++i)
            wetPeak = std::max(wetPeak, std::fabs(out.right[i]));
        // Compares two truth values, so the test fails both when a filter is absent and when it
        // sits where it should not.
        EXPECT_EQ(dryPeak < 0.05f, c.dryFiltered) << c.flow << " dry " << dryPeak;
        EXPECT_EQ(wetPeak < 0.05f, c.wetFiltered) << c.flow << " wet " << wetPeak;
    }
}

TEST(ZOFfastDb, SixDecibelsIsAboutTwo)
{
    // The exact gain is about 1.9953; the tolerance accepts 1.98 to 2.00.
    EXPECT_NEAR(fastDbToGain(6.0f), 1.99f, 0.01f);
}

TEST_F(ZOFsignalPathTest, TheProcessReadsEachParameterFromItsSlot)
{
    ZOFmain* engine = rig->engine;
    // Recovers the start of the block from the address of parameter 0 by subtracting the offset of
    // its field. This holds as long as index 0 is stored in `dry`.
    auto* block = reinterpret_cast<ZOFmainParameters*>(static_cast<char*>(engine->getParameterPointer(0)) -
                                                       offsetof(ZOFmainParameters, dry));
    struct Case
    {
        int32_t index;
        const void* field;
    };
    const Case cases[] = {
        {1, &block->panic},
        {3, &block->matrix},
        {4, &block->wet},
        {5, &block->effectSlot[0].effect},
        {19, &block->effectSlot[0].highPass},
        {20, &block->effectSlot[0].lowPass},
        {21, &block->effectSlot[1].effect},
        {36, &block->effectSlot[1].lowPass},
        {37, &block->feedbackMode},
        {46, &block->compressor[0].gainReduction},
        {57, &block->compressor[1].output},
        {61, &block->effectSlot[0].grainTimeBase},
        {71, &block->effectSlot[1].diffusion},
        {73, &block->inputStage[0].filter},
        {79, &block->inputStage[1].transient},
    };
    // Comparing addresses ties the table to the struct. If highPass and lowPass changed places in
    // one of them, index 19 would point at the wrong field although the types still match.
    for (const Case& c : cases)
        EXPECT_EQ(engine->getParameterPointer(c.index), c.field) << c.index;
    // The block holds a pointer to each line's parameters, which must be the one the engine hands
    // out.
    EXPECT_EQ(static_cast<void*>(block->lineParameters[2]), engine->getLineParameters(2));
}
