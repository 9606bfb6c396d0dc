/*
 * Checks how much memory the engine and its lines take at each sample rate, when they keep or
 * replace it, when they clear it and that they free it. engage() prepares the tree at a first rate
 * and changeSampleRate() prepares it again. Preparing at a lower rate keeps the longer buffers, so
 * the order of rates matters and expectSizes() must be given the sizes of the highest rate so far.
 * The last test uses a DelayRig to follow the `written` flag of each slot through rendering and
 * reset.
 */
#include "ZOFDelayRig.h"
#include "ZOFEngineTree.h"
#include "effect/ZQ_Granulator.h"
#include "engine/ZQ_SampleDelay.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <cmath>
#include <memory>

namespace
{
// Lengths in samples. At 48000 Hz a ring has 262144, a granulator 8 * 48000 = 384000 and one stage
// 16384.
struct Sizes
{
    int ring;
    uint64_t granulator;
    int stage;
};
} // namespace

class ZOFmemoryTest : public ZOFEngineTree
{
  protected:
    // Every line copy's ring; every engine copy's granulators and the stages over the first 4 * E samples of
    // their granulator.
    void expectSizes(const Sizes& sizes)
    {
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < engine->getLine(i)->getStateChannels(); ++c)
            {
                ZOFchannelState* s = line(i, c);
                ASSERT_NE(s->line.ring, nullptr);
                EXPECT_EQ(s->line.ring, s->ringOwner);
                // The mask wraps positions by a bitwise and, which works only while the ring
                // length is a power of two.
                EXPECT_EQ(s->line.mask, sizes.ring - 1);
                EXPECT_EQ(s->line.maxDelay, float(sizes.ring - 3));
                EXPECT_EQ(s->line.minDelay, 17.0f);
                EXPECT_EQ(s->prepared, 1);
            }
        for (int c = 0; c < copies(); ++c)
        {
            for (const ZOFslotMemory& slot : state(c)->slot)
                for (int g = 0; g < 2; ++g)
                {
                    ZQ_Granulator* granulator = slot.granulator[g];
                    ASSERT_NE(granulator, nullptr);
                    EXPECT_EQ(granulator->getLength(), sizes.granulator);
                    for (int j = 0; j < 4; ++j)
                    {
                        ZQ_SampleDelay* stage = slot.stageDelay[j][g];
                        ASSERT_NE(stage, nullptr);
                        // Stage j starts j stage lengths into the granulator's ring. At 48000 Hz
                        // stage 3 covers samples 49152 to 65535, well inside the 384000.
                        EXPECT_EQ(stage->getBuffer(),
                                  granulator->getBuffer() + size_t(j) * size_t(sizes.stage));
                        EXPECT_EQ(stage->getLength(), sizes.stage);
                        EXPECT_EQ(stage->getMask(), sizes.stage - 1);
                        EXPECT_EQ(stage->getDelay(), sizes.stage - 1);
                        // The memory belongs to the granulator. A stage that owned it too would
                        // free it a second time.
                        EXPECT_FALSE(stage->ownsRing());
                    }
                }
        }
    }
};

// Granulators grow in step with the rate, always eight seconds here, while rings and stages grow
// in doublings: 65000 Hz still gets the 262144 ring and 88200 Hz gets twice that.
TEST_F(ZOFmemoryTest, SizesFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        Sizes sizes;
    } cases[] = {
        {44100.0, {262144, 352800, 16384}}, {48000.0, {262144, 384000, 16384}},
        {65000.0, {262144, 520000, 16384}}, {88200.0, {524288, 705600, 32768}},
        {96000.0, {524288, 768000, 32768}}, {192000.0, {1048576, 1536000, 65536}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        // Each rate needs a fresh host, since a tree that has seen a higher rate would keep its
        // longer buffers.
        ModuleTestHost local;
        local.context.setSampleRate(c.rate);
        engine = new ZOFmain(&local, "ZOF2: ZOF2");
        engine->createLines();
        local.addModule(engine);
        local.engage();
        expectSizes(c.sizes);
        // The module lives in the tree of `local`, which ends with this pass. The fixture's
        // pointer was borrowed for expectSizes() and must not outlive it.
        engine = nullptr;
    }
}

TEST_F(ZOFmemoryTest, LowerRatesKeepRingsAndGranulatorsHigherRatesRegrowThem)
{
    engage(96000.0);
    expectSizes({524288, 768000, 32768});
    float* ring = line(0)->ringOwner;
    ZQ_Granulator* granulator = state()->slot[1].granulator[1];
    ZQ_SampleDelay* stage = state()->slot[1].stageDelay[3][1];

    changeSampleRate(48000.0);
    EXPECT_EQ(line(0)->ringOwner, ring);
    EXPECT_EQ(line(0)->line.mask, 524287) << "the longer ring stays";
    EXPECT_EQ(state()->slot[1].granulator[1], granulator);
    EXPECT_EQ(state()->slot[1].stageDelay[3][1], stage);
    // Still 8 * 96000 samples, although 48000 Hz needs just 384000.
    EXPECT_EQ(state()->slot[1].granulator[1]->getLength(), 768000u);

    changeSampleRate(96000.0);
    EXPECT_EQ(line(0)->ringOwner, ring) << "a ring of the needed length is kept";

    changeSampleRate(48000.0);
    changeSampleRate(192000.0);
    // Growth after a drop replaces the kept buffers as well, because 192000 Hz needs more than
    // they hold.
    expectSizes({1048576, 1536000, 65536});
}

TEST_F(ZOFmemoryTest, FromFortyEightToNinetySixKilohertzBothRegrow)
{
    engage(48000.0);
    expectSizes({262144, 384000, 16384});
    changeSampleRate(96000.0);
    expectSizes({524288, 768000, 32768});
}

TEST_F(ZOFmemoryTest, AKeptRingKeepsItsAudioOnlyUntilTheLineHasRun)
{
    engage(96000.0);
    ZOFchannelState* s = line(2);
    s->line.ring[100] = 0.5f;
    changeSampleRate(48000.0);
    EXPECT_EQ(s->line.ring[100], 0.5f) << "prepared and not yet run: audio kept";

    s->prepared = 0; // the engine clears the flag once the line has restarted
    s->line.ring[100] = 0.5f;
    // Lies beyond the 262144 samples needed at 44100 Hz but inside the 524288 kept from 96000 Hz.
    // Clearing covers the needed length, so this marker survives while the one at 100 goes.
    s->line.ring[300000] = 0.25f;
    changeSampleRate(44100.0);
    EXPECT_EQ(s->line.ring[100], 0.0f);
    EXPECT_EQ(s->line.ring[300000], 0.25f) << "only the first L samples are cleared";
    EXPECT_EQ(s->prepared, 1);
}

TEST_F(ZOFmemoryTest, ANewRingStartsWithClearedReaderFields)
{
    engage(48000.0);
    ZOFchannelState* s = line(1);
    // Marks the reader fields with values that no fresh state has. Positions and filter memory
    // describe the old ring and would be wrong for a new one.
    s->line.writePosition = 77;
    s->line.coefficientA = 0.3f;
    s->headB.readPosition = 12;
    s->line.ring[5] = 1.0f;
    changeSampleRate(96000.0);
    EXPECT_EQ(s->line.writePosition, 0);
    EXPECT_EQ(s->line.coefficientA, 0.0f);
    EXPECT_EQ(s->headB.readPosition, 0);
    EXPECT_EQ(s->line.ring[5], 0.0f);
}

TEST_F(ZOFmemoryTest, MeterCoefficientsCoverAStepInATenthOfAMillisecondAndThirtyMilliseconds)
{
    engage(44100.0);
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        changeSampleRate(rate);
        const ZOFlineOutputMeter& meter = state()->lineOutputMeter;
        // A one-pole follower with this coefficient leaves 1 per cent of a step after rate *
        // 0.0001 samples. At 48000 Hz that is 4.8 samples and a coefficient of about 0.617; the
        // release takes 1440 samples and gives about 0.0032.
        double attack = 1.0 - std::exp(std::log(0.01) / (rate * 0.0001));
        double release = 1.0 - std::exp(std::log(0.01) / (rate * 0.03));
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_NEAR(meter.attack[lane], attack, attack * 0.01);
            EXPECT_NEAR(meter.release[lane], release, release * 0.01);
        }
    }
}

TEST_F(ZOFmemoryTest, AZeroGrainSizeBecomesOneSample)
{
    engage(44100.0);
    ZQ_Granulator* granulator = state()->slot[0].granulator[0];
    // Zero is raised to one sample, so a grain has a length to run through.
    granulator->setGrainSize(0.0, 44100.0);
    EXPECT_EQ(granulator->getTargetGrainLength(), 1.0);
    granulator->setGrainSize(1e9, 44100.0);
    EXPECT_EQ(granulator->getTargetGrainLength(), 352800.0) << "at most the ring";
}

TEST_F(ZOFmemoryTest, AtVeryLowRatesTheGranulatorRingStillHoldsItsStages)
{
    engage(2000.0);
    // Eight seconds would be 16000 samples, but the four stages of 8192 samples borrow 32768.
    expectSizes({262144, 32768, 8192});
}

TEST_F(ZOFmemoryTest, TheTreeFreesEverythingItAllocated)
{
    int before = ZQ_MemoryRecord::processRecord().blocksAlive();
    {
        auto local = std::make_unique<ModuleTestHost>();
        auto* tree = new ZOFmain(local.get(), "ZOF2: ZOF2");
        tree->createLines();
        local->addModule(tree);
        local->engage();
        // Preparing a second time at a higher rate makes the tree replace its buffers, so the
        // count below also covers the blocks given up on the way.
        local->context.setSampleRate(96000.0);
        local->root->prepareTree();
        EXPECT_GT(ZQ_MemoryRecord::processRecord().blocksAlive(), before);
    }
    EXPECT_EQ(ZQ_MemoryRecord::processRecord().blocksAlive(), before);
}

TEST_F(ZOFmemoryTest, EveryEngineCopyHasItsOwnSlotMemory)
{
    // The root with two copies must be in place before engage(), which prepares the state of each
    // copy.
    host.root = new ZQ_MainLoopCircuit(&host, 2);
    host.root->setHost(&host.host);
    host.root->setReplicateModules(true);
    engage(48000.0);
    ASSERT_EQ(copies(), 2);
    expectSizes({262144, 384000, 16384});
    // Copies that shared a granulator would write over each other's sound.
    EXPECT_NE(state(0)->slot[0].granulator[0], state(1)->slot[0].granulator[0]);
    EXPECT_EQ(state(1)->resetRequest, 1);
    changeSampleRate(96000.0);
    expectSizes({524288, 768000, 32768});
}

// Eight seconds of rings per granulator: a reset leaves the ones no sound has written as they are (here a
// marker stands for the memory a fresh ring never touched) and zeroes the others.
TEST(ZOFslotMemoryTest, AResetZeroesOnlyTheRingsASoundHasWritten)
{
    DelayRig rig; // prepared: the first run resets
    ZOFmainState* s = rig.state();
    float* written = s->slot[0].granulator[1]->getBuffer();
    float* untouched = s->slot[1].granulator[1]->getBuffer();
    // At 48000 Hz the stages cover the first 65536 samples, so index 300000 lies in the part of
    // the ring beyond them. Both slots get the same marker and differ only in the `written` flag.
    written[300000] = 0.5f;
    s->slot[0].written = 1;
    untouched[300000] = 0.5f;
    rig.render({}, {}, 64);
    EXPECT_EQ(written[300000], 0.0f);
    EXPECT_EQ(untouched[300000], 0.5f);
    EXPECT_EQ(s->slot[0].written, 0);
    EXPECT_EQ(s->slot[1].written, 0) << "effects off write nothing";

    for (float effect : {6.0f, 7.0f}) // granular, diffusor
    {
        SCOPED_TRACE(effect);
        rig.set("ZOF2", "Mfx2", effect);
        // Panic acts when it goes from 0 to 1. A run must see the 0 first, or the second pass of
        // this loop would not reset.
        rig.set("ZOF2", "Pnc", 0.0f);
        rig.render({0.5f}, {0.5f}, 64);
        EXPECT_EQ(s->slot[1].written, 1);
        untouched[300000] = 0.5f;
        rig.set("ZOF2", "Pnc", 1.0f);
        rig.render({}, {}, 16);
        EXPECT_EQ(untouched[300000], 0.0f) << "a written ring is zeroed by the reset";
    }
}
