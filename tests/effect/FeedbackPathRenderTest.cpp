// The effect slots and compressors inside the running engine: one audible line, its slot's effect on,
// and a property of what comes out.
#include "EffectSignal.h"
#include "ZOFDelayRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr size_t length = 24000; // half a second
constexpr size_t settled = 9600; // past the 100 ms line and the effects' own delays
constexpr double pathRate = 48000.0;
const double centre = std::sqrt(0.5); // Pan 0

class FeedbackPathRenderTest : public ::testing::Test
{
  protected:
    // Line 1 (slot 1) or line 3 (slot 2) audible with a 100 ms delay; the slot's effect chosen.
    void audible(int slot, float effect)
    {
        rig.oneLineAudible();
        if (slot == 1)
        {
            rig.setLine(0, "Out", 0.0f);
            rig.setLine(2, "Out", 100.0f);
            rig.setLine(2, "Inp", 0.0f);
            rig.setLine(2, "FTyp", 0.0f);
            rig.setLine(2, "Pan", 0.0f);
            rig.setLine(2, "Tbse", 2.0f);
            rig.setLine(2, "MS", 100.0f);
        }
        rig.set("ZOF2", slot == 0 ? "Mfx1" : "Mfx2", effect);
    }

    std::vector<float> renderTone(double frequency, double amplitude)
    {
        return rig.render(EffectSignal::sine(frequency, pathRate, int(length), amplitude), {}, length).left;
    }

    DelayRig rig;
};
} // namespace

TEST_F(FeedbackPathRenderTest, SoftClipHalvesASmallToneAndCapsALoudOne)
{
    audible(0, 1.0f);
    rig.set("ZOF2", "SC1", 0.0f);
    EXPECT_NEAR(EffectSignal::rms(renderTone(500.0, 0.02), settled), 0.5 * 0.02 * centre / std::sqrt(2.0),
                2e-4);
    rig.set("ZOF2", "SC1", 100.0f);
    EXPECT_LT(EffectSignal::peak(renderTone(500.0, 4.0), settled), 0.75f * centre);
}

TEST_F(FeedbackPathRenderTest, DecimateSilencesAToneBelowHalfAStep)
{
    audible(0, 2.0f);
    rig.set("ZOF2", "DC1", 100.0f); // about 4 steps per unit: a step of 0.25
    EXPECT_EQ(EffectSignal::peak(renderTone(500.0, 0.1), settled), 0.0f);
    rig.set("ZOF2", "DC1", 0.0f);
    EXPECT_NEAR(EffectSignal::rms(renderTone(500.0, 0.1), settled), 0.1 * centre / std::sqrt(2.0), 1e-3);
}

TEST_F(FeedbackPathRenderTest, PhaserWithoutFeedbackKeepsPitchAndLevel)
{
    audible(0, 3.0f);
    rig.set("ZOF2", "PSF1", 0.0f);
    const std::vector<float> out = renderTone(700.0, 0.5);
    EXPECT_NEAR(EffectSignal::zeroCrossingFrequency(out, settled, pathRate), 700.0, 1.0);
    EXPECT_NEAR(EffectSignal::rms(out, settled), 0.5 * centre / std::sqrt(2.0), 5e-3);
}

TEST_F(FeedbackPathRenderTest, SideBandShiftsEachSlotsToneBy159Hz)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        audible(slot, 4.0f);
        rig.set("ZOF2", slot == 0 ? "FS1" : "FS2", 100.0f);
        const std::vector<float> out = renderTone(1000.0, 0.5);
        EXPECT_NEAR(EffectSignal::zeroCrossingFrequency(out, settled, pathRate), 1159.15, 1.5) << slot;
        rig.set("ZOF2", slot == 0 ? "Mfx1" : "Mfx2", 0.0f);
    }
}

TEST_F(FeedbackPathRenderTest, FilterRemovesALowToneUnderItsHighPass)
{
    audible(0, 5.0f);
    rig.set("ZOF2", "HiD1", 0.0f);
    rig.set("ZOF2", "LoD1", 100.0f);
    const double open = EffectSignal::rms(renderTone(200.0, 0.5), settled);
    EXPECT_NEAR(open, 0.5 * centre / std::sqrt(2.0), 5e-3);
    rig.set("ZOF2", "HiD1", 100.0f);
    EXPECT_LT(EffectSignal::rms(renderTone(200.0, 0.5), settled), 0.12 * open);
}

TEST_F(FeedbackPathRenderTest, GranularTransposesAnOctaveUp)
{
    audible(0, 6.0f);
    rig.set("ZOF2", "GTrsp12", 12.0f);
    rig.set("ZOF2", "GTime12", 1.0f);
    rig.set("ZOF2", "GSize12", 50.0f); // 32 ms grains
    EXPECT_NEAR(EffectSignal::zeroCrossingFrequency(renderTone(400.0, 0.5), settled, pathRate), 800.0, 25.0);
}

TEST_F(FeedbackPathRenderTest, DiffusorSpreadsAnImpulseIntoADenseTail)
{
    audible(0, 7.0f);
    rig.set("ZOF2", "DFStg12", 4.0f);
    rig.set("ZOF2", "DFSiz12", 10.0f);
    const Stereo out = rig.renderImpulse(length);
    int audibleSamples = 0;
    for (size_t i = 4800; i < length; ++i)
        audibleSamples += std::fabs(out.left[i]) > 1e-4f;
    EXPECT_GT(audibleSamples, 500);
    EXPECT_LT(EffectSignal::peak(out.left, 0), 0.5f * float(centre));
    // Allpass stages: a low tone keeps its level (the interpolated reads only damp the top end).
    EXPECT_NEAR(EffectSignal::rms(renderTone(100.0, 0.5), settled), 0.5 * centre / std::sqrt(2.0), 0.02);
}

TEST_F(FeedbackPathRenderTest, CompressorOnLines12ReducesAtItsThresholdAndShowsIt)
{
    audible(0, 0.0f);
    rig.set("ZOF2", "Dry", 0.0f);
    rig.set("ZOF2", "DyMo1", 1.0f);
    rig.set("ZOF2", "DyPS1", 1.0f); // listens to lines 1+2
    rig.set("ZOF2", "DyCT1", 1.0f); // and compresses them
    rig.set("ZOF2", "DyLk1", 1.0f);
    rig.set("ZOF2", "DyTh1", -20.0f);
    rig.set("ZOF2", "DyCp1", 10.0f);
    rig.set("ZOF2", "DyAt1", 0.0f);
    rig.set("ZOF2", "DyRe1", 10.0f); // a second: the level holds the tone's peak
    rig.set("ZOF2", "DyOu1", 0.0f);
    // The line's own samples (before its pan gains) peak at the threshold; a tone, as the line's DC
    // blocker would remove a constant.
    const double threshold = std::pow(10.0, -20.0 / 20.0);
    const std::vector<float> out = renderTone(1000.0, threshold);
    const float slope = 1.0f - std::exp2(-10.0f);
    // Same tap for detector and target: the makeup adds (6 - T) slope dB at half strength.
    const float expectedDb = -6.0f * slope + 0.5f * 26.0f * slope;
    EXPECT_NEAR(20.0 * std::log10(EffectSignal::peak(out, settled) / (threshold * centre)), expectedDb, 0.3);
    EXPECT_NEAR(rig.parameters().compressor[0].gainReduction, 6.0f * slope, 0.3f);
    EXPECT_EQ(rig.parameters().compressor[1].gainReduction, 0.0f);
}

TEST_F(FeedbackPathRenderTest, CompressorOnTheMixRunsAfterTheLinesAndPanicRestartsIt)
{
    audible(0, 0.0f);
    rig.set("ZOF2", "Dry", 100.0f);
    rig.set("ZOF2", "DyMo2", 1.0f);
    rig.set("ZOF2", "DyPS2", 3.0f);
    rig.set("ZOF2", "DyCT2", 3.0f);
    rig.set("ZOF2", "DyLk2", 1.0f);
    rig.set("ZOF2", "DyTh2", -40.0f);
    rig.set("ZOF2", "DyCp2", 10.0f);
    rig.set("ZOF2", "DyOu2", -2.0f * 34.0f * (1.0f - std::exp2(-10.0f))); // no makeup
    const std::vector<float> loud(length, 0.5f);
    const std::vector<float> out = rig.render(loud, loud, length).left;
    EXPECT_LT(out.back(), 0.1f);
    EXPECT_GT(rig.parameters().compressor[1].gainReduction, 10.0f);
    rig.set("ZOF2", "Pnc", 1.0f);
    rig.render({}, {}, 64);
    EXPECT_EQ(rig.state()->compressor[1].level[0], 0.0f); // silence after the restart
}

TEST_F(FeedbackPathRenderTest, TheResetRunFreezesPhaserAndOscillatorUntilTheNextRun)
{
    audible(0, 4.0f);
    rig.set("ZOF2", "Mfx2", 3.0f);
    rig.set("ZOF2", "FS1", 100.0f);
    rig.engine->prepare(); // a reset on the next run
    rig.render({}, {}, 64);
    const ZOFeffectSlotState& sideBandSlot = rig.state()->effectSlot[0];
    const ZOFeffectSlotState& phaserSlot = rig.state()->effectSlot[1];
    EXPECT_EQ(sideBandSlot.sideBand.increment, 0.0f);
    EXPECT_EQ(sideBandSlot.sideBand.phase, 0.0f);
    EXPECT_EQ(phaserSlot.phaser.coefficient, 0.0f);
    EXPECT_EQ(phaserSlot.phaser.coefficientIncrement, 0.0f);
    rig.render({}, {}, 64);
    EXPECT_FLOAT_EQ(sideBandSlot.sideBand.increment, std::numbers::pi_v<float> / 2.0f + 1000.0f / 48000.0f);
    EXPECT_NE(phaserSlot.phaser.coefficient, 0.0f);
}
