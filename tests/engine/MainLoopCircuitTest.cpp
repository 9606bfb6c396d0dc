#include "ModuleTestHost.h"
#include "engine/ZQ_MidiEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct MainLoop : testing::Test
{
    MainLoop()
    {
        host.addModule(new PassThroughModule(&host, "P: p"));
        host.engage();
    }

    float* levelRow(int j) { return host.context.modulationRow(host.root->getFirstModRow() + j); }
    float currentLevel(int j) { return host.context.modulationValues[host.root->getFirstModRow() + j]; }

    ModuleTestHost host;
};
} // namespace

TEST_F(MainLoop, PitchBendInSmoothModeGlidesAndLandsExactlyOnTarget)
{
    // A jump to the maximum lands within the first block; a small one glides over many.
    for (float target : {8191.0f / 8192.0f, 0.9f})
    {
        host.midiHead.midiEvent(ZQ_MIDI_PITCH_BEND, 0, 0, target, 0);
        float previous = currentLevel(1);
        float sign = target > previous ? 1.0f : -1.0f;
        int chunks = 0;
        while (currentLevel(1) != target && chunks < 1000)
        {
            host.renderChunk(4);
            for (int i = 0; i < 16; ++i)
            {
                ASSERT_LE(sign * levelRow(1)[i], sign * target);
                ASSERT_GE(sign * levelRow(1)[i], sign * previous);
                previous = levelRow(1)[i];
            }
            ++chunks;
        }
        if (target > 0.99f)
            EXPECT_EQ(chunks, 1);
        else
            EXPECT_GT(chunks, 10);
        EXPECT_LT(chunks, 1000);
        host.renderChunk(4);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(levelRow(1)[i], target);
        EXPECT_EQ(host.root->getLevels()->increment[1], 0.0f);
        EXPECT_EQ(host.root->getLevels()->current[1], target);
    }
}

TEST_F(MainLoop, SmoothingModesOffAndLight)
{
    host.context.midiControlSmoothing = 0;
    host.midiHead.midiEvent(ZQ_MIDI_CONTROL_A, 0, 20, 0.5f, 0);
    host.renderChunk(4);
    EXPECT_EQ(currentLevel(2), 0.5f); // mode 0 arrives at the end of the block
    EXPECT_NEAR(levelRow(2)[7], 0.25f, 1e-6f);

    host.context.midiControlSmoothing = 1;
    host.midiHead.midiEvent(ZQ_MIDI_CONTROL_B, 0, 21, 1.0f, 0);
    host.renderChunk(4);
    EXPECT_NEAR(currentLevel(3), 0.3f, 1e-6f); // 30 percent of the way per block
}

TEST_F(MainLoop, SteadyControllerFillsItsRowWithItsValue)
{
    // A row that glided holds the glide; runs of one unit, then longer ones, must each find the value
    // over all their values, and a new move after the rest must glide again.
    host.context.midiControlSmoothing = 0;
    host.midiHead.midiEvent(ZQ_MIDI_MOD_WHEEL, 0, 1, 0.75f, 0);
    host.renderChunk(4);
    ASSERT_NE(levelRow(0)[0], 0.75f);
    for (int count : {1, 4, 2, 4, 1})
    {
        host.renderChunk(count);
        for (int i = 0; i < 4 * count; ++i)
            EXPECT_EQ(levelRow(0)[i], 0.75f) << count << " units, value " << i;
        EXPECT_EQ(currentLevel(0), 0.75f);
    }
    host.midiHead.midiEvent(ZQ_MIDI_MOD_WHEEL, 0, 1, 0.25f, 0);
    host.renderChunk(4);
    EXPECT_NEAR(levelRow(0)[7], 0.5f, 1e-6f);
    EXPECT_EQ(levelRow(0)[15], 0.25f);
    host.renderChunk(4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(levelRow(0)[i], 0.25f);
}

TEST_F(MainLoop, PlainControllerMovesNoLevel)
{
    host.midiHead.midiEvent(ZQ_MIDI_CONTROLLER, 0, 7, 1.0f, 0);
    host.render(8);
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ(host.root->getLevels()->target[j], 0.0f);
        EXPECT_EQ(currentLevel(j), 0.0f);
    }
}

TEST_F(MainLoop, SourcesDescribeTheControllers)
{
    ZQ_ModSourceInfo infos[8] = {};
    host.root->receiveMessage(nullptr, ZQ_Message_SourceInfo, 0, infos);
    int32_t first = host.root->getFirstModSource();
    EXPECT_STREQ(infos[first].name, "ModWhl");
    EXPECT_EQ(infos[first].kind, 0x60002u);
    EXPECT_STREQ(infos[first + 1].name, "PitchW");
    EXPECT_EQ(infos[first + 1].kind, 0x50003u);
    EXPECT_STREQ(infos[first + 2].name, "CtrlA");
    EXPECT_STREQ(infos[first + 3].name, "CtrlB");
    EXPECT_EQ(infos[first + 3].kind, 0x70002u);
    ZQ_ModSourceInfo other{};
    host.root->getModSourceInfo(4, &other);
    EXPECT_STREQ(other.name, "main: Main Output 4");
    EXPECT_EQ(other.kind, 0xa0000u);
}

TEST_F(MainLoop, OutputLevelAndItsFixedMode)
{
    int32_t output = host.findParameterIndex("main", "CcOp");
    ASSERT_EQ(output, 0);
    EXPECT_FLOAT_EQ(host.root->getOutputLevel(), 100.0f);
    host.setParameterValue(output, 0.0f, false);
    EXPECT_FLOAT_EQ(host.root->getOutputLevel(), 0.0f);
    host.root->setOutputLevelFixed(true);
    EXPECT_FLOAT_EQ(host.root->getOutputLevel(), 100.0f);
    EXPECT_EQ(host.root->getNumCircuitParameters(), 3);
}

TEST_F(MainLoop, RandomizeWithRandomAtZeroKeepsFloatValues)
{
    int32_t random = host.findParameterIndex("main", "RnDm");
    int32_t button = host.findParameterIndex("main", "RnDmB");
    int32_t output = host.findParameterIndex("main", "CcOp");
    host.setParameterValue(random, 0.0f, false);
    host.setParameterValue(output, 42.0f, false);
    testing::internal::CaptureStdout();
    host.setParameterValue(button, 1.0f, false);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("randomizing..."), std::string::npos);
    EXPECT_FLOAT_EQ(host.values[size_t(output)], 42.0f);
    EXPECT_FLOAT_EQ(host.values[size_t(button)], 1.0f); // volatile: not randomized itself
}

TEST_F(MainLoop, PlainProcessModeRunsEveryModule)
{
    auto* module = static_cast<PassThroughModule*>(host.root->getRunEntry(0)->module);
    host.root->setProcessMode(0);
    host.rootEntry.callback = host.root->getProcessFunction(&host.context);
    host.midiHead.midiEvent(ZQ_MIDI_MOD_WHEEL, 0, 1, 0.5f, 0);
    host.render(40);
    EXPECT_EQ(module->calls, 10);
    float halfway = host.root->getLevels()->current[0];
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 0.5f);
    host.render(400);
    EXPECT_EQ(host.root->getLevels()->current[0], 0.5f);
}
