/*
 * Plays notes, controllers and parameter changes into the MIDI module and compares its key follow,
 * gate, velocity and aftertouch rows with values worked out by hand. Parameters and events go in
 * first, the next render turns them into row values, and then the rows are read; key and pressure
 * tables are read straight from the module state. Key follow is (note - 64) / 64, so note 60 gives
 * -0.0625. Each fixture test gets a new rig, so no held note or parameter carries over.
 */
#include "ModulatorRig.h"

#include <cmath>

namespace
{
struct MidiTest : ::testing::Test
{
    ModulatorRig rig;
    // A row entry covers 4 samples, so 15 is the end of a full 64-sample chunk.
    float output(int32_t which, int32_t index = 15) { return rig.row(rig.midi, which)[index]; }
    float keyFollow(int32_t index = 15) { return output(ZOF_Midi::kKeyFollowOutput, index); }
    float gate(int32_t index = 15) { return output(ZOF_Midi::kGateOutput, index); }
    ZOF_Midi::ModuleState* state() { return rig.midi->getModuleState(); }
};
} // namespace

TEST_F(MidiTest, WithoutMidi)
{
    rig.host.render(8);
    EXPECT_EQ(gate(), 0.0f);
    EXPECT_EQ(output(ZOF_Midi::kVelocityOutput), 0.0f);
    // Before any note the output rests where note 69 would put it: (69 - 64) / 64 = 0.078125.
    EXPECT_EQ(keyFollow(), 0.078125f);
    EXPECT_EQ(output(ZOF_Midi::kAfterTouchOutput), 0.0f);
}

TEST_F(MidiTest, NoteOnFromItsUnit)
{
    rig.renderSeconds(3.0); // the envelope's start-up run is over
    rig.note(60, 100, 20);  // unit 1 of the chunk
    rig.host.render(4);
    EXPECT_EQ(keyFollow(3), 0.078125f);
    EXPECT_EQ(gate(3), 0.0f);
    // Offset 20 lies in the second 16-sample unit, which begins at entry 4, so the note takes
    // effect from sample 16 on.
    for (int i = 4; i < 16; ++i)
    {
        EXPECT_EQ(keyFollow(i), -0.0625f);
        EXPECT_EQ(gate(i), 1.0f);
        EXPECT_FLOAT_EQ(output(ZOF_Midi::kVelocityOutput, i), 100.0f / 127.0f);
    }
    // The envelope child saw the gate at the start of that unit.
    EXPECT_EQ(rig.row(rig.mseg1)[3], 0.0f);
    EXPECT_GT(rig.row(rig.mseg1)[4], 0.0f);
    EXPECT_EQ(rig.midi->getHeldGates(), 1);
}

TEST_F(MidiTest, TuningTableAndTranspose)
{
    rig.set("Midi", "MTunS", 1);
    // Note 60 reads entry 48 and 12 is added afterwards: 49.5 + 12 = 61.5.
    rig.midi->getOwnParameters()->tuningTable[48] = 49.5f;
    rig.note(60, 100);
    rig.host.render(4);
    EXPECT_FLOAT_EQ(keyFollow(), (61.5f - 64.0f) / 64.0f);

    rig.set("Midi", "Trsp", 24); // 60 + 24 = 84 reads entry 84
    rig.note(70, 100);
    rig.host.render(4);
    // Note 70 plus 24 reads entry 94, and the 12 goes on top: (106 - 64) / 64 = 0.65625.
    EXPECT_FLOAT_EQ(keyFollow(), (94.0f + 12.0f - 64.0f) / 64.0f);
}

TEST_F(MidiTest, PlainNotesWithoutTuningMaster)
{
    rig.set("Midi", "FTun", 50); // one semitone up
    rig.note(60, 100);
    rig.host.render(4);
    EXPECT_FLOAT_EQ(keyFollow(), (61.0f - 64.0f) / 64.0f);
}

TEST_F(MidiTest, NoteNumbersAreBoundedBeforeTheyIndexTables)
{
    rig.note(200, 100);
    rig.midi->midiEvent(4, 0, 300, 0.5f, 0);
    rig.midi->midiEvent(0, 0, NAN, 100, 0);
    rig.host.render(4);
    EXPECT_FLOAT_EQ(keyFollow(), (127.0f - 64.0f) / 64.0f);
    // Key n is bit n % 8 of byte n / 8, so 200, limited to 127, sets bit 7 of byte 15.
    EXPECT_EQ(state()->keysDown[15], 0x80);
    EXPECT_EQ(state()->keyPressure[127], 0.5f);
    rig.note(-5, 100);
    // No render is needed here: midiEvent itself marks the key, with -5 limited to key 0.
    EXPECT_EQ(state()->keysDown[0], 0x01);
}

TEST_F(MidiTest, PressureFollowsSlowly)
{
    rig.midi->midiEvent(4, 0, -1, 0.5f, 0); // channel pressure
    rig.note(60, 100);
    rig.host.render(4);
    // The note starts at the channel pressure sent before it, so even entry 0 shows no ramp.
    EXPECT_EQ(output(ZOF_Midi::kAfterTouchOutput, 0), 0.5f);
    rig.midi->midiEvent(4, 0, 60, 1.0f, 0);
    rig.host.render(4);
    EXPECT_NEAR(output(ZOF_Midi::kAfterTouchOutput, 15) - output(ZOF_Midi::kAfterTouchOutput, 14), 0.0003f,
                1e-6f);
}

TEST_F(MidiTest, SustainPedalHoldsTheNote)
{
    rig.set("Midi", "Mode", 0);
    rig.note(60, 100);
    rig.host.render(8);
    // Controller 64 is the sustain pedal. It must be down before velocity 0 releases the key, or
    // nothing would hold the gate.
    rig.midi->midiEvent(8, 0, 64, 127, 0);
    rig.note(60, 0);
    rig.renderSeconds(0.1);
    EXPECT_EQ(gate(), 1.0f);
    rig.midi->midiEvent(8, 0, 64, 0, 0);
    rig.renderSeconds(0.1);
    EXPECT_EQ(gate(), 0.0f);
}

TEST_F(MidiTest, InternalNoteIsPlayedByItsVelocity)
{
    rig.set("Midi", "RNote", 62);
    rig.set("Midi", "RVel", 100);
    rig.host.render(8);
    EXPECT_EQ(gate(), 1.0f);
    EXPECT_FLOAT_EQ(keyFollow(), (62.0f - 64.0f) / 64.0f);
    rig.set("Midi", "RVel", 0);
    rig.renderSeconds(0.1);
    EXPECT_EQ(gate(), 0.0f);
}

TEST_F(MidiTest, PitchBendRaisesKeyFollow)
{
    rig.set("Midi", "PB", 12);
    rig.host.root->midiEvent(2, 0, 0, 1.0f, 0);
    rig.renderSeconds(0.5);
    // A full bend over 12 semitones adds 12 / 64 = 0.1875.
    EXPECT_NEAR(keyFollow(), 0.078125f + 12.0f / 64.0f, 1e-4f);
}

// The glide lasts 0.5 s at portamento 50 however the block is cut into runs.
TEST(MidiPortamento, GlideTimeDoesNotDependOnChunking)
{
    for (int32_t unitsPerChunk : {4, 1, 3})
    {
        ModulatorRig rig;
        rig.set("Midi", "Mode", 1);
        rig.set("Midi", "Porta", 50);
        rig.note(48, 100);
        rig.renderSeconds(1.0);
        rig.note(60, 100);
        int32_t units = 0;
        // Half a second is 1500 units of 16 samples; the cap of 10000 units ends the loop if the
        // glide never finishes.
        do
        {
            rig.host.renderChunk(unitsPerChunk);
            units += unitsPerChunk;
        } while (rig.midi->getModuleState()->glideProgress < 1.0f && units < 10000);
        EXPECT_NEAR(units * 16 / 48000.0, 0.5, 0.002) << unitsPerChunk;
        // A unit fills 4 entries, so a 3-unit chunk ends at entry 11.
        EXPECT_NEAR(rig.row(rig.midi, ZOF_Midi::kKeyFollowOutput)[4 * unitsPerChunk - 1], -0.0625f, 1e-4f);
    }
}

TEST(MidiPortamento, RangeZeroStartsAtTheTarget)
{
    ModulatorRig rig;
    rig.set("Midi", "Mode", 1);
    rig.set("Midi", "Porta", 50);
    rig.set("Midi", "PortRg", 0);
    rig.note(60, 100);
    rig.host.render(4);
    EXPECT_EQ(rig.midi->getModuleState()->glideProgress < 1.0f, true);
    // The glide still runs its time, but it starts from note 60 itself.
    EXPECT_FLOAT_EQ(rig.row(rig.midi, ZOF_Midi::kKeyFollowOutput)[0], -0.0625f);
}

TEST(MidiCircuit, RefusesAChildWithTooManyChannels)
{
    ModuleTestHost host;
    ZOF_Midi midi(&host, "Midi: MidiManager", 2);
    auto* wide = new PassThroughModule(&host, "Wide: Wide", 4);
    testing::internal::CaptureStdout();
    midi.add(wide);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CIRCUIT ERROR: AudioObject Wide: Wide needs more Channels than available!\n");
    EXPECT_EQ(midi.childModule(), nullptr);
    // The refused child was not attached, so the test still has to delete it.
    delete wide;
}
