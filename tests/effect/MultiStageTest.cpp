/*
 * Drives one envelope of the rig through gates and notes and checks its level, its phase and the
 * editing of its points. Direct gates isolate the envelope, while the last rig-based playing test
 * sends notes through the MIDI module to cover retriggering. Time is counted in quarters by
 * default, 0.5 s each at 120 beats per minute, so the default points at 2, 7 and 12 are reached
 * after 1, 3.5 and 6 s if nothing holds the phase. The default marks hold it at point 2 until the
 * gate closes.
 */
#include "ModulatorRig.h"
#include "script/ZQ_AudioObjectMethod.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
struct MultiStageTest : ::testing::Test
{
    ModulatorRig rig;
    ZQ_MultiStage* env = rig.mseg1;
    // Gives write access to the module's own envelope, past the limits that setSegment and
    // setMarks apply, so tests can plant marks and times those methods would not produce.
    ZQ_MultiStageEnvelope& shape() { return const_cast<ZQ_MultiStageEnvelope&>(env->getEnvelope()); }
    float level() { return rig.last(env); }
};
} // namespace

TEST_F(MultiStageTest, DefaultEnvelopeInQuartersAt120)
{
    rig.gate(env, 1);
    rig.renderSeconds(1.0);
    EXPECT_NEAR(level(), 1.0f, 0.01f);
    rig.renderSeconds(2.5);
    EXPECT_NEAR(level(), 0.75f, 0.001f);
    rig.renderSeconds(3.0);
    EXPECT_NEAR(level(), 0.75f, 1e-6f); // sustain at point 2
    rig.gate(env, 0);
    // The release runs from 7 to 12, which is 5 quarters or 2.5 s; the two renders cover 2.6 s.
    rig.renderSeconds(1.0);
    EXPECT_GT(level(), 0.05f);
    rig.renderSeconds(1.6);
    EXPECT_NEAR(level(), 0.0f, 0.002f);
    EXPECT_NEAR(env->getPhaseMeter(), 12.0f, 0.01f);
}

TEST_F(MultiStageTest, SecondsModeMakesAUnitFourSeconds)
{
    rig.set("MSEG1", "TmUn", ZQ_MultiStage::kSeconds);
    rig.gate(env, 1);
    rig.renderSeconds(4.0);
    // In this mode 4 s advance the phase by 1, and the first segment is 2 long.
    EXPECT_NEAR(env->getPhaseMeter(), 1.0f, 0.01f);
    EXPECT_NEAR(level(), 0.5f, 0.25f); // half-way up the first segment
}

TEST_F(MultiStageTest, VelocityAmount)
{
    // For positive amounts the peak is 1 - amount * (1 - velocity), so 50 % at velocity 0.5 gives
    // 0.75. Negative amounts turn the velocity round: 1 - 0.5 * 1 = 0.5.
    struct Case
    {
        float amount, velocity, expected;
    } cases[] = {{-100, 1, 0}, {100, 0, 0}, {0, 0.3f, 1}, {50, 0.5f, 0.75f}, {-50, 1, 0.5f}};
    for (const Case& c : cases)
    {
        rig.set("MSEG1", "Vel", c.amount);
        // A new gate restarts the envelope without a gate off between, so every case is read 1 s
        // in, at the peak, where the level equals the velocity factor.
        rig.gate(env, 1, c.velocity);
        rig.renderSeconds(1.0);
        EXPECT_NEAR(level(), c.expected, 0.01f) << c.amount << " " << c.velocity;
    }
}

TEST_F(MultiStageTest, SetSegmentMovesLaterPoints)
{
    // Segment n is counted from 1 and edits point n - 1. The length 10 puts point 2 at 2 + 10 = 12
    // instead of 7, and the points after it move by the same 5.
    EXPECT_EQ(env->setSegment(2, 0.5f, 10, 0.2f, 0), 1);
    const ZQ_MultiStagePoint* p = env->getEnvelope().points;
    EXPECT_EQ(p[1].x, 2);
    EXPECT_EQ(p[1].level, 0.5f);
    EXPECT_EQ(p[1].curveY, 0.2f);
    EXPECT_EQ(p[1].curveX, 0);
    EXPECT_EQ(p[2].x, 12);
    EXPECT_EQ(p[3].x, 17);
    EXPECT_EQ(p[31].x, 124 + 5);

    // The last argument picks the curve field: 1 writes curveX and clears curveY, 0 does the
    // opposite.
    EXPECT_EQ(env->setSegment(1, 2, 100, -3, 1), 1); // level, time and curve clamped
    EXPECT_EQ(p[0].level, 1);
    EXPECT_EQ(p[0].curveX, -1);
    EXPECT_EQ(p[0].curveY, 0);
    EXPECT_EQ(p[1].x, 64);

    ZQ_MultiStageEnvelope before = env->getEnvelope();
    // Segment 33 edits the last point of the table. No point follows it, so its length has nothing
    // to move.
    EXPECT_EQ(env->setSegment(33, 0.25f, 5, 0.5f, 0), 1);
    EXPECT_EQ(p[32].level, 0.25f);
    EXPECT_EQ(p[32].x, before.points[32].x);
    for (int32_t bad : {0, 34, -1})
        EXPECT_EQ(env->setSegment(bad, 0.1f, 1, 0, 0), 0);
    EXPECT_EQ(p[32].level, 0.25f);
}

TEST_F(MultiStageTest, SetMarks)
{
    // Start is counted from 1 and becomes loopStart = start - 1, with loopEnd = loopStart +
    // length; {2, 1, 3} gives 1 and 2. A start or last point of 0 keeps the old marks, and a
    // refused call changes nothing.
    struct Case
    {
        int32_t start, length, last, result, numSegments, loopStart, loopEnd;
    } cases[] = {
        {3, 0, 3, 1, 3, 2, 2},  // sustain at point 2, as by default
        {2, 1, 3, 1, 3, 1, 2},  // loop 1..2
        {0, -1, 0, 1, 3, 2, 2}, // everything kept
        {9, 5, 4, 1, 4, 4, 4},  // start limited to the last point
        {1, 10, 3, 1, 3, 0, 3}, // end limited to the last point
        {1, 1, 33, 0, 3, 2, 2}, // last point beyond the table
        {-2, 0, 3, 0, 3, 2, 2}, // start below -1
    };
    for (const Case& c : cases)
    {
        // The kept and refused cases expect the default marks, so each case must begin from them.
        env->setDefaultEnvelope();
        EXPECT_EQ(env->setMarks(c.start, c.length, c.last), c.result) << c.start << " " << c.length;
        EXPECT_EQ(env->getEnvelope().numSegments, c.numSegments);
        EXPECT_EQ(env->getEnvelope().loopStart, c.loopStart);
        EXPECT_EQ(env->getEnvelope().loopEnd, c.loopEnd);
    }
}

TEST_F(MultiStageTest, LoopRepeatsWhileHeld)
{
    env->setMarks(2, 1, 3); // loop between points 1 (x 2, level 1) and 2 (x 7, level 0.75)
    rig.gate(env, 1);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 40; ++i)
    {
        rig.renderSeconds(0.25);
        // The first 2 s are skipped because the phase is still below the loop start at 2 during
        // the first of them. The remaining 8 s cover about three passes of 2.5 s.
        if (i < 8) continue;
        lowest = std::min(lowest, level());
        highest = std::max(highest, level());
        EXPECT_LT(env->getPhaseMeter(), 7.01f);
        EXPECT_GE(env->getPhaseMeter(), 2.0f);
    }
    EXPECT_LT(lowest, 0.8f);
    EXPECT_GT(highest, 0.9f);
}

TEST_F(MultiStageTest, LoopStartLaterThanLoopEndHoldsAtTheLoopEnd)
{
    ZQ_MultiStageEnvelope& e = shape();
    e.loopStart = 1;
    e.loopEnd = 2;
    // The loop length becomes 7 - 9 = -2, so stepping back by it would move the phase forward and
    // never leave the loop end behind.
    e.points[1].x = 9; // later in time than point 2 (x 7)
    int32_t index = ZQ_MultiStage::kEnvelope;
    float value = 0;
    // Writing through shape() announces nothing, so the change is reported by hand.
    env->parameterChanged(&index, &value, &value);
    rig.gate(env, 1);
    rig.renderSeconds(6.0); // must return
    EXPECT_NEAR(level(), 0.75f, 0.01f);

    // Past the end with such marks: also no endless wrap.
    e.numSegments = 2;
    rig.renderSeconds(1.0);
    EXPECT_TRUE(std::isfinite(level()));
}

TEST_F(MultiStageTest, BrokenEnvelopeDataStaysInsideThePointTable)
{
    ZQ_MultiStageEnvelope& e = shape();
    e.numSegments = 1000;
    e.loopStart = -7;
    e.loopEnd = 500;
    e.points[5].x = NAN;
    // Gate on and gate off take the bad marks through both the held and the release path.
    rig.gate(env, 1);
    rig.renderSeconds(2.0);
    rig.gate(env, 0);
    rig.renderSeconds(2.0);
    EXPECT_TRUE(std::isfinite(level()));
}

TEST_F(MultiStageTest, ReleaseIgnoredWhenTheLoopEndsAtTheLastPoint)
{
    // Start 4 gives loop marks 3 and 3, equal to the segment count, so no segment is left for a
    // release to play.
    env->setMarks(4, 0, 3); // sustain on the last point
    rig.gate(env, 1);
    rig.renderSeconds(8.0);
    rig.gate(env, 0);
    rig.renderSeconds(1.0);
    EXPECT_NEAR(level(), 0.0f, 1e-6f);
    EXPECT_NEAR(env->getPhaseMeter(), 12.0f, 1e-3f);
}

TEST_F(MultiStageTest, UnusedSourceIsNotAdvanced)
{
    rig.host.context.modSourceUsage[0] = 0;
    rig.gate(env, 1);
    rig.renderSeconds(1.0);
    EXPECT_EQ(env->getPhaseMeter(), 0.0f);
    EXPECT_EQ(level(), 0.0f);
}

TEST_F(MultiStageTest, NonFiniteSliceValuesAreCleaned)
{
    // An envelope marked as unused does not write its row, so the planted values reach the guard.
    rig.host.context.modSourceUsage[0] = 0; // only the guard runs
    float* slice = rig.row(env);
    slice[0] = NAN;
    slice[1] = INFINITY;
    // This is below the smallest normal float, about 1.2e-38, and counts as a denormal.
    slice[2] = 1e-40f;
    slice[3] = 0.5f;
    rig.host.render(4);
    EXPECT_EQ(slice[0], 0.0f);
    EXPECT_EQ(slice[1], 0.0f);
    EXPECT_EQ(slice[2], 0.0f);
    EXPECT_EQ(slice[3], 0.5f);
    // A lone -0 among normal values, in the last group of the chunk, becomes +0 too.
    std::fill(slice, slice + 16, 0.25f);
    slice[14] = -0.0f;
    rig.host.render(4);
    // -0.0f == 0.0f is true, so only the sign bit can tell them apart.
    EXPECT_FALSE(std::signbit(slice[14]));
    EXPECT_EQ(slice[13], 0.25f);
}

TEST(MultiStageWithMidi, MonoRestartsOnEveryNoteAndReleasesAfterTheLastKey)
{
    // Both trigger modes must act alike when the MIDI module is in mode 1.
    for (int32_t trigger : {ZQ_MultiStage::kSingle, ZQ_MultiStage::kMono})
    {
        ModulatorRig rig;
        rig.set("Midi", "Mode", 1);
        rig.set("MSEG1", "Trig", float(trigger));
        rig.note(60, 100);
        rig.renderSeconds(1.0);
        EXPECT_NEAR(rig.last(rig.mseg1), 1.0f, 0.02f);
        rig.note(64, 100);
        rig.renderSeconds(0.1);
        // After a restart 0.1 s is only 0.2 of the 2 quarters up to the peak, so the level is low
        // again.
        EXPECT_LT(rig.last(rig.mseg1), 0.3f) << "restarted by the second note";
        rig.note(60, 0);
        rig.renderSeconds(4.0);
        EXPECT_NEAR(rig.last(rig.mseg1), 0.75f, 0.01f) << "one key still held";
        rig.note(64, 0);
        rig.renderSeconds(3.0);
        EXPECT_NEAR(rig.last(rig.mseg1), 0.0f, 0.01f);
    }
}

TEST(MultiStageMethod, Signatures)
{
    ModulatorRig rig;
    // The caller owns the returned method object, hence the unique_ptr.
    std::unique_ptr<ZQ_AudioObjectMethod> segment(rig.mseg1->getObjectMethod("setSegment", 1));
    std::unique_ptr<ZQ_AudioObjectMethod> marks(rig.mseg1->getObjectMethod("setMarks", 1));
    ASSERT_TRUE(segment && marks);
    // The first letter is the return type and the rest are the arguments: int from (int, float,
    // float, float, int).
    EXPECT_STREQ(segment->signature, "IIFFFI");
    EXPECT_EQ(segment->signatureLength, 6);
    EXPECT_EQ(segment->intType, 1);
    EXPECT_STREQ(marks->signature, "IIII");
    EXPECT_EQ(rig.mseg1->getObjectMethod("setPoint", 1), nullptr);
    EXPECT_EQ(rig.mseg1->getObjectMethod("setSegment", 2), nullptr);
    EXPECT_EQ(rig.lfo1->getObjectMethod("setSegment", 1), nullptr);
}
