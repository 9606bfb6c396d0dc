/*
 * Drives one LFO through a rig that renders in place of a host, and checks its speed, waveforms,
 * user steps, restarts, fade-in and frequency modulation. Most tests set parameters by key, render
 * a stretch of time, then read either the output row or the voice's running state. Tests that loop
 * over settings build a new rig per pass, because phase accumulates and would leak from one case
 * into the next.
 */
#include "ModulatorRig.h"

#include <cmath>

namespace
{
struct PendraLFOTest : ::testing::Test
{
    // Must stay declared before lfo, whose initialiser reads it: members are initialised in
    // declaration order.
    ModulatorRig rig;
    ZQ_PendraLFO* lfo = rig.lfo1;
    ZQ_PendraLFO::Voice* voice() { return static_cast<ZQ_PendraLFO::Voice*>(lfo->getChannelData(0)); }
    void set(const char* key, float value) { rig.set("LFO1", key, value); }
    void setSteps(std::initializer_list<float> values)
    {
        auto* steps = static_cast<float*>(lfo->getParameterPointer(ZQ_PendraLFO::kSteps));
        int i = 0;
        for (float v : values)
            steps[i++] = v;
        // The values were written straight through the parameter pointer, so the LFO has to be
        // told; this notification is also what clamps them.
        int32_t index = ZQ_PendraLFO::kSteps;
        float unused = 0;
        lfo->parameterChanged(&index, &unused, &unused);
    }
};
} // namespace

TEST_F(PendraLFOTest, CyclesPerTimeForSyncAndRate)
{
    struct Case
    {
        int32_t sync;
        float rate;
        double tempo, cycles;
    } cases[] = {
        {4, 100, 120, 1.0},   // "1/4": one cycle per 0.5 s
        {4, 200, 120, 8.0},   // rate multiplier 8
        {4, 0, 120, 0.0},     // stopped
        {-1, 100, 120, 0.05}, // "10s"
        {-1, 100, 60, 0.05},  // independent of the tempo
        {17, 100, 120, 0.125} // "2/1": one cycle per 8 quarters
    };
    for (const Case& c : cases)
    {
        ModulatorRig fresh;
        fresh.set("LFO1", "Sync", float(c.sync));
        fresh.set("LFO1", "Rate", c.rate);
        fresh.host.context.tempo = c.tempo;
        auto* v = static_cast<ZQ_PendraLFO::Voice*>(fresh.lfo1->getChannelData(0));
        fresh.renderSeconds(0.5);
        // The phase counts whole cycles instead of wrapping at 1, so 8 cycles read as 8.0. At that
        // size the tolerance is 9e-6.
        EXPECT_NEAR(v->phase, c.cycles, 1e-6 + c.cycles * 1e-6) << c.sync << " " << c.rate;
    }
    // 120 quarters per minute are 2 per second.
    EXPECT_DOUBLE_EQ(ZQ_PendraLFO::syncFrequency(4, 120), 2.0);
}

TEST_F(PendraLFOTest, SquareFollowsThePhase)
{
    set("Wave", ZQ_PendraLFO::kSquareHighLow);
    set("Amp", 50);
    set("Slew", 0);
    for (int i = 0; i < 50; ++i)
    {
        rig.host.render(4);
        float h = lfo->getRunningMeter();
        // Amp 50 scales the square to 0.5: high for the first half of the cycle up to and
        // including 0.5, low after it.
        EXPECT_EQ(rig.last(lfo), h > 0.5f ? -0.5f : 0.5f) << h;
    }
}

TEST_F(PendraLFOTest, SawUpWithHalfPhaseStartsNearZeroAndRises)
{
    set("Wave", ZQ_PendraLFO::kSawUp);
    set("Phse", 50);
    set("Slew", 0);
    lfo->prepare();
    rig.host.render(1);
    const float* out = rig.row(lfo);
    // Half a cycle into a rise from -1 to 1 lies the zero crossing.
    EXPECT_NEAR(out[0], 0.0f, 0.01f);
    EXPECT_GT(out[3], out[0]);
}

TEST_F(PendraLFOTest, WaveformsStayWithinTheAmplitude)
{
    for (int32_t wave = ZQ_PendraLFO::kSine; wave <= ZQ_PendraLFO::kRandomGlide; ++wave)
    {
        ModulatorRig fresh;
        fresh.set("LFO1", "Wave", float(wave));
        fresh.set("LFO1", "Slew", 0);
        fresh.set("LFO1", "Amp", 80);
        fresh.set("LFO1", "Sync", 0); // fast: several crossings per call
        fresh.set("LFO1", "Rate", 200);
        // Both start beyond the 0.8 amplitude, on the wrong side, so the first samples replace
        // them.
        float lowest = 1, highest = -1;
        for (int i = 0; i < 200; ++i)
        {
            fresh.host.render(4);
            for (int k = 0; k < 16; ++k)
            {
                lowest = std::min(lowest, fresh.row(fresh.lfo1)[k]);
                highest = std::max(highest, fresh.row(fresh.lfo1)[k]);
            }
        }
        EXPECT_GE(lowest, -0.8f - 1e-5f) << wave;
        EXPECT_LE(highest, 0.8f + 1e-5f) << wave;
        EXPECT_LT(lowest, 0.0f) << wave;
        EXPECT_GT(highest, 0.0f) << wave;
    }
}

TEST_F(PendraLFOTest, UserStepsRestartOnGate)
{
    set("Wave", ZQ_PendraLFO::kUser);
    set("Nstp", 4);
    set("Trig", ZQ_PendraLFO::triggerGate);
    set("Slew", 0);
    setSteps({1, -1, 0.5f, 0});
    // Moves the LFO away from its start, so that the gate has something to restart.
    rig.renderSeconds(0.3);
    rig.gate(lfo, 1);
    for (float expected : {1.0f, -1.0f, 0.5f, 0.0f, 1.0f})
    {
        // Steps last 0.5 s here, so reading after 0.25 s hits the middle of each, clear of the
        // edges. The fifth reading, at 2.25 s, is past the four steps and finds the first again.
        rig.renderSeconds(0.25);
        EXPECT_EQ(rig.last(lfo), expected);
        rig.renderSeconds(0.25);
    }
    EXPECT_EQ(voice()->stepIndex, 0);
}

TEST_F(PendraLFOTest, StepsAreClampedOnChange)
{
    setSteps({2, -2, NAN, 0.3f});
    auto* steps = static_cast<const float*>(lfo->getParameterPointer(ZQ_PendraLFO::kSteps));
    EXPECT_EQ(steps[0], 1);
    EXPECT_EQ(steps[1], -1);
    // NaN has to end up at a bound too, here the lower one.
    EXPECT_EQ(steps[2], -1);
    EXPECT_EQ(steps[3], 0.3f);
    EXPECT_TRUE(lfo->resetComplexParameter(ZQ_PendraLFO::kSteps));
    EXPECT_EQ(steps[0], 0);
}

TEST_F(PendraLFOTest, BarRestartCountsBarStarts)
{
    for (int32_t bars : {1, 2})
    {
        ModulatorRig fresh;
        fresh.set("LFO1", "Trig", float(bars));
        auto* v = static_cast<ZQ_PendraLFO::Voice*>(fresh.lfo1->getChannelData(0));
        int restarts = 0;
        for (int bar = 0; bar < 4; ++bar)
        {
            // Gets the phase above its restart value, so that a restart shows as a drop.
            fresh.host.render(40);
            double before = v->phase;
            fresh.host.context.barPassed = true;
            fresh.host.renderChunk(4);
            // Cleared after a single chunk, so each bar start is seen once.
            fresh.host.context.barPassed = false;
            if (v->phase < before) ++restarts;
        }
        // Over four bar starts, Trig 1 restarts at each and Trig 2 at every second one.
        EXPECT_EQ(restarts, bars == 1 ? 4 : 2) << bars;
    }
}

TEST_F(PendraLFOTest, FadeInAfterGate)
{
    set("Dly", 100);
    rig.gate(lfo, 1);
    rig.renderSeconds(4.0);
    EXPECT_NEAR(voice()->fadeIn, 0.25f, 0.01f);
}

TEST_F(PendraLFOTest, FrequencyModulationCanRunThePhaseBackwards)
{
    rig.openSourceRange("LFO1", "FMS1");
    set("FMS1", float(rig.midi->getFirstModSource() + ZOF_Midi::kGateOutput));
    set("FMD1", -100);
    set("Rate", 50);
    rig.note(60, 100);
    rig.renderSeconds(0.5);
    // The phase starts at 0 and is not wrapped, so running backwards leaves it negative.
    EXPECT_LT(voice()->phase, 0.0);
}

TEST_F(PendraLFOTest, UnusedSourceWritesNothing)
{
    rig.host.context.modSourceUsage[0] = 0;
    // A marker value: it survives only if rendering leaves the row untouched.
    rig.row(lfo)[5] = 0.25f;
    rig.renderSeconds(0.1);
    EXPECT_EQ(rig.row(lfo)[5], 0.25f);
    EXPECT_EQ(voice()->phase, 0.0);
}
