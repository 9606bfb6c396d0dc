#include "../foundation/TestFolder.h"
#include "HeapCounter.h"
#include "RenderHost.h"
#include "TestProduct.h"
#include "support/CapturedLog.h"

#include "audioman/ZQ_InstanceRecs.h"
#include "params/MidiAssignMap.h"
#include "params/ZQ_PreferencesAudio.h"
#include "platform/ZQ_Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
class MidiLearnTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        makeDataFolder(lib);
        product.start();
        product.module->midiEvents.reserve(64);
        host = std::make_unique<RenderHost>(product);
        map = product.getInstanceRec()->preferences->getMidiAssignMap();
        gain = product.findParameterIndex("Pass", "Gain");
        mode = product.findParameterIndex("Pass", "Mode");
        setLearn(1, 2);
    }

    void setLearn(int32_t learnMode, int32_t type)
    {
        product.setParameterValue(product.findParameterIndex("PCore", "MidiL"), float(learnMode), false);
        product.setParameterValue(product.findParameterIndex("PCore", "MidiT"), float(type), false);
    }

    void learn(int32_t parameter, int32_t channel, int32_t controller)
    {
        product.startMidiLearn(parameter);
        product.handleMidiController(channel, controller, 0, 0);
    }

    void addPage(uint8_t id, uint8_t left, uint8_t right)
    {
        MidiAssignPage& page = map->pages[map->pageCount++];
        std::memset(&page, 0, sizeof page);
        std::snprintf(page.name, sizeof page.name, "Page%d", int(id));
        page.id = id;
        page.left = left;
        page.right = right;
    }

    void addItem(MidiAssignItem item) { map->items[map->count++] = item; }

    float value(int32_t parameter) { return product.getParameterValue(parameter, false); }

    TestProduct product;
    std::unique_ptr<RenderHost> host;
    MidiAssignMap* map = nullptr;
    int32_t gain = -1;
    int32_t mode = -1;
};
} // namespace

TEST_F(MidiLearnTest, LearnedControllerMovesItsParameter)
{
    learn(gain, 3, 74);
    ASSERT_EQ(map->count, 1);
    const MidiAssignItem& item = map->items[0];
    EXPECT_EQ(item.channel, 4);
    EXPECT_EQ(item.controller, 74);
    EXPECT_EQ(item.parameter, gain);
    EXPECT_EQ(item.mode, 1);
    EXPECT_EQ(item.controllerType, 2);
    EXPECT_EQ(item.fromText, 0);
    EXPECT_EQ(item.onPageOnly, 0);

    product.callbacks.clear();
    product.handleMidiController(3, 74, 127, 0);
    EXPECT_FLOAT_EQ(value(gain), 1.0f);
    EXPECT_EQ(product.callbacks, (std::vector<std::pair<int32_t, int32_t>>{{1, gain}}));
    product.handleMidiController(3, 74, 64, 0);
    EXPECT_NEAR(value(gain), 64.0f * 128.0f / 16128.0f, 1e-5f);
    product.handleMidiController(2, 74, 0, 0);
    EXPECT_NEAR(value(gain), 64.0f * 128.0f / 16128.0f, 1e-5f) << "another channel leaves it alone";
    EXPECT_EQ(product.getLastTouchedParameter(), gain);
}

TEST_F(MidiLearnTest, LearnIsDisarmedByTheNextControllerAndNotRepeated)
{
    learn(gain, 0, 20);
    product.handleMidiController(0, 21, 0, 0);
    EXPECT_EQ(map->count, 1) << "the second controller finds no learn target";

    startLogCapture();
    learn(gain, 0, 20);
    EXPECT_NE(capturedLog().find("MIDI assign not added because controller is already used"),
              std::string::npos);
    EXPECT_EQ(map->count, 1);

    product.startMidiLearn(gain);
    product.addMidiLearnParameter(mode);
    product.addMidiLearnParameter(-1);
    product.handleMidiController(0, 22, 0, 0);
    ASSERT_EQ(map->count, 3);
    EXPECT_EQ(map->items[1].parameter, gain);
    EXPECT_EQ(map->items[2].parameter, mode);

    setLearn(0, 2);
    learn(gain, 0, 23);
    EXPECT_EQ(map->count, 3) << "learn mode none adds nothing";
}

TEST_F(MidiLearnTest, PairedControllerWithinTheWindowMakesA14BitItem)
{
    struct Case
    {
        int64_t unitsLater; // 16-sample units at 48 kHz
        int32_t type;
    };
    for (const Case c : {Case{10, 3}, Case{40, 2}})
    {
        map->count = 0;
        host->context->unitsRendered = 1000;
        learn(gain, 0, 74);
        host->context->unitsRendered = 1000 + c.unitsLater;
        product.handleMidiController(0, 106, 0, 0);
        ASSERT_EQ(map->count, 1);
        EXPECT_EQ(map->items[0].controllerType, c.type) << c.unitsLater;
    }

    map->items[0].controllerType = 3;
    product.setParameterValue(gain, 0.0f, false);
    product.handleMidiController(0, 74, 64, 0);
    EXPECT_NEAR(value(gain), 8192.0f / 16128.0f, 1e-5f);
    product.handleMidiController(0, 106, 64, 0);
    EXPECT_NEAR(value(gain), 8256.0f / 16128.0f, 1e-5f) << "the fine part adds below the coarse one";
}

TEST_F(MidiLearnTest, RelativeEncoderOnACoarseRangeStepsOncePerTenMessages)
{
    addItem({1, 30, mode, 1, 0, 1, 1, 0, 0});
    for (int i = 0; i < 9; ++i)
        product.handleMidiController(0, 30, 65, 0);
    EXPECT_EQ(value(mode), 0.0f);
    product.handleMidiController(0, 30, 65, 0);
    EXPECT_EQ(value(mode), 1.0f);
    for (int i = 0; i < 10; ++i)
        product.handleMidiController(0, 30, 63, 0);
    EXPECT_EQ(value(mode), 0.0f) << "values below 64 step down";
}

TEST_F(MidiLearnTest, ControlAAndBReachTheModulesAndSpecialControllersStopEarly)
{
    addItem({0, 2, gain, 1, 0, 2, 1, 0, 0});
    addItem({0, 64, gain, 1, 0, 2, 1, 0, 0});
    addItem({0, 123, gain, 1, 0, 2, 1, 0, 0});
    product.setParameterValue(gain, 0.5f, false);
    product.handleMidiController(5, 2, 127, 7);  // Control A, 2 by default
    product.handleMidiController(5, 11, 0, 7);   // Control B, 11 by default
    product.handleMidiController(5, 0, 9, 7);    // bank select
    product.handleMidiController(5, 64, 100, 7); // sustain
    product.handleMidiController(5, 123, 0, 7);  // all notes off
    product.handleMidiController(5, 1, 127, 7);  // modulation wheel
    EXPECT_EQ(product.getMidiBank(), 9);
    host->block(16, [](int, int) { return 0.0f; });

    struct Expected
    {
        int32_t type;
        float number, value;
    };
    const Expected expected[] = {{16, 2, 1},   {1, 2, 1},   {17, 11, 0}, {1, 11, 0},
                                 {8, 64, 100}, {6, 123, 0}, {3, 1, 1},   {1, 1, 1}};
    const auto& got = product.module->midiEvents;
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].type, expected[i].type) << i;
        EXPECT_EQ(got[i].channel, 5) << i;
        EXPECT_EQ(got[i].number, expected[i].number) << i;
        EXPECT_FLOAT_EQ(got[i].value, expected[i].value) << i;
        EXPECT_EQ(got[i].time, 7) << i;
    }
    EXPECT_FLOAT_EQ(value(gain), 1.0f) << "only controller 2 reaches its assignment";
}

TEST_F(MidiLearnTest, PagesGateItemsAndPageModesTurnThem)
{
    addPage(1, 3, 2);
    addPage(2, 1, 0);
    addItem({0, 20, gain, 1, 2, 2, 1, 1, 0}); // only while page 2 is current
    addItem({0, 21, -1, 12, 0, 2, 1, 0, 0});  // page right
    addItem({0, 22, -1, 11, 0, 2, 1, 0, 0});  // page left
    product.setParameterValue(gain, 0.0f, false);
    product.setMidiPage(1);
    product.handleMidiController(0, 20, 127, 0);
    EXPECT_EQ(value(gain), 0.0f);

    product.callbacks.clear();
    product.handleMidiController(0, 21, 127, 0);
    EXPECT_EQ(product.getMidiPage(), 2);
    const int32_t pageParameter = product.findParameterIndex("PCore", "PAGE");
    EXPECT_EQ(product.callbacks, (std::vector<std::pair<int32_t, int32_t>>{{1, pageParameter}, {0, 2}}));
    EXPECT_EQ(value(pageParameter), 2.0f);
    product.handleMidiController(0, 20, 127, 0);
    EXPECT_EQ(value(gain), 1.0f);

    product.handleMidiController(0, 21, 0, 0);
    EXPECT_EQ(product.getMidiPage(), 2) << "a released button turns nothing";
    product.handleMidiController(0, 21, 127, 0);
    EXPECT_EQ(product.getMidiPage(), 1) << "no page to the right goes to page 1";
    product.handleMidiController(0, 22, 127, 0);
    EXPECT_EQ(product.getMidiPage(), 3);
    product.handleMidiController(0, 22, 127, 0);
    EXPECT_EQ(product.getMidiPage(), 1) << "page 3 has no record, so it turns to page 1";
}

TEST_F(MidiLearnTest, LearnOnAPageIsBoundToIt)
{
    addPage(1, 0, 0);
    addPage(2, 0, 0);
    product.setMidiPage(2);
    learn(gain, 0, 40);
    ASSERT_EQ(map->count, 1);
    EXPECT_EQ(map->items[0].page, 2);
    EXPECT_EQ(map->items[0].onPageOnly, 1);

    product.removeMidiAssign(gain);
    EXPECT_EQ(map->count, 0);
    learn(mode, 0, 41);
    product.clearMidiAssigns();
    EXPECT_EQ(map->count, 0);
}

TEST_F(MidiLearnTest, LearnAndApplyAllocateNothing)
{
    addPage(1, 0, 2);
    addItem({0, 21, -1, 12, 0, 2, 1, 0, 0});
    product.callbacks.reserve(16);
    const long before = heapAllocations();
    learn(gain, 0, 74);
    product.handleMidiController(0, 106, 10, 0);
    product.handleMidiController(0, 74, 100, 0);
    product.handleMidiController(0, 21, 127, 0);
    EXPECT_EQ(heapAllocations(), before);
    EXPECT_EQ(map->items[1].controllerType, 3);
}

// Offline, the first block once ran an idle tick on the audio thread: the host call and the file
// write it may do belong to the main thread's timer.
TEST_F(MidiLearnTest, AnOfflineFirstBlockLeavesTheHostAndTheFileToTheTimer)
{
    const boost::filesystem::path file = userLibrary() / "Support" / "com.q-vo.ZOF2.midiassign.txt";
    learn(gain, 0, 20);
    product.setLatency(100);
    product.setRenderMode(1);
    product.callbacks.clear();
    host->block(64, [](int, int) { return 0.0f; });
    EXPECT_TRUE(product.callbacks.empty());
    EXPECT_FALSE(boost::filesystem::exists(file));
    ZQ_Timer::tick(product.getTimerID());
    EXPECT_NE(std::find(product.callbacks.begin(), product.callbacks.end(), std::make_pair(3, 116)),
              product.callbacks.end());
    EXPECT_TRUE(boost::filesystem::exists(file));
}

TEST_F(MidiLearnTest, EditorCommandsLearnRemoveAndClearAndTheIdleTimerSaves)
{
    const int32_t midiC = product.findParameterIndex("PCore", "MidiC");
    ASSERT_GE(midiC, 0);
    const auto command = [&](int32_t argument, int32_t code)
    {
        const int32_t words[2] = {argument, code};
        product.setParameterValueComplex(midiC, words, int32_t(sizeof words));
    };
    const boost::filesystem::path file = userLibrary() / "Support" / "com.q-vo.ZOF2.midiassign.txt";

    command(gain, 1);
    product.handleMidiController(0, 20, 0, 0);
    ASSERT_EQ(map->count, 1);
    EXPECT_EQ(map->items[0].parameter, gain);
    EXPECT_FALSE(boost::filesystem::exists(file)) << "the audio thread writes no file";
    ZQ_Timer::tick(product.getTimerID());
    EXPECT_TRUE(boost::filesystem::exists(file));

    command(gain, 1);
    command(-1, 1);
    product.handleMidiController(0, 21, 0, 0);
    EXPECT_EQ(map->count, 1) << "learn with -1 stops it";

    command(gain, 1);
    command(mode, 3);
    product.handleMidiController(0, 22, 0, 0);
    ASSERT_EQ(map->count, 3);
    command(gain, 0);
    ASSERT_EQ(map->count, 1);
    EXPECT_EQ(map->items[0].parameter, mode);
    command(0, 4);
    EXPECT_EQ(map->count, 0);
}
