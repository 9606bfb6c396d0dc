#include "PaintTestControls.h"

#include "gui/graphics/ZQ_Colour.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// A product whose MIDI-learn command parameter can be taken away; the commands written are kept.
class LearnBridge : public SizeBridge
{
  public:
    LearnBridge()
    {
        command.ParamID = 99;
        std::strcpy(command.key, "MidiC");
        command.type = 4;
        command.maxValue = 8;
    }
    const ZQ_ParameterInfo* findParameter(const char* section, const char* key) override
    {
        return withCommand && std::strcmp(section, "PCore") == 0 && std::strcmp(key, "MidiC") == 0 ? &command
                                                                                                    : nullptr;
    }
    void view_setParameter(int32_t index, const void* value) override
    {
        const auto* pair = static_cast<const int32_t*>(value);
        if (index == command.ParamID) written.push_back({pair[0], pair[1]});
    }

    ZQ_ParameterInfo command{};
    bool withCommand = true;
    std::vector<std::pair<int32_t, int32_t>> written;
};

using Written = std::vector<std::pair<int32_t, int32_t>>;

class EditorMidiLearnTest : public testing::Test
{
  protected:
    std::vector<int32_t> selected(int32_t upTo = 20)
    {
        std::vector<int32_t> found;
        for (int32_t p = 0; p < upTo; ++p)
            if (viewMan.isMidiLearnSelected(p)) found.push_back(p);
        return found;
    }

    LearnBridge bridge;
    PaintRecordingViewMan viewMan{&bridge};
};
} // namespace

TEST_F(EditorMidiLearnTest, EachOperationWritesItsCommandAndSetsTheSelection)
{
    viewMan.startMidiLearn(12);
    EXPECT_EQ(selected(), (std::vector<int32_t>{12}));
    viewMan.addMidiLearnParameter(3);
    EXPECT_EQ(selected(), (std::vector<int32_t>{3, 12}));
    viewMan.stopMidiLearn();
    EXPECT_TRUE(selected().empty());
    viewMan.setMidiLearnSelection(7);
    EXPECT_EQ(selected(), (std::vector<int32_t>{7}));
    viewMan.removeMidiAssign(7);
    EXPECT_TRUE(selected().empty());
    viewMan.setMidiLearnSelection(8);
    viewMan.clearMidiAssigns();
    EXPECT_TRUE(selected().empty());
    viewMan.setMidiLearnSelection(9);
    viewMan.clearMidiLearnSelection();
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(viewMan.isMidiLearnSelected(-1));
    EXPECT_EQ(bridge.written, (Written{{12, 1}, {3, 3}, {-1, 1}, {7, 0}, {0, 4}}));

    // A new learn replaces the whole selection.
    for (int32_t p : {1, 2, 3})
        viewMan.addMidiLearnParameter(p);
    viewMan.startMidiLearn(5);
    EXPECT_EQ(selected(), (std::vector<int32_t>{5}));
}

TEST_F(EditorMidiLearnTest, NineParametersAreAllSentButEightAreSelected)
{
    for (int32_t p = 1; p <= 9; ++p)
        viewMan.addMidiLearnParameter(p);
    EXPECT_EQ(bridge.written.size(), 9u);
    EXPECT_EQ(bridge.written.back(), std::make_pair(9, 3));
    EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(EditorMidiLearnTest, WithoutTheCommandParameterNothingHappensAtAll)
{
    viewMan.setMidiLearnSelection(4);
    bridge.withCommand = false;
    viewMan.stopMidiLearn();
    viewMan.startMidiLearn(6);
    viewMan.addMidiLearnParameter(7);
    viewMan.removeMidiAssign(4);
    viewMan.clearMidiAssigns();
    EXPECT_EQ(selected(), (std::vector<int32_t>{4}));
    EXPECT_TRUE(bridge.written.empty());
}

TEST_F(EditorMidiLearnTest, TheControlOfTheLearnedParameterDrawsInTheSelectColour)
{
    auto* unset = new ZQ_Colour(&viewMan, "CC unset", 0x808080FFu);
    auto* select = new ZQ_Colour(&viewMan, "CC select", 0xFFFF00FFu);
    viewMan.addColour(unset);
    viewMan.addColour(select);
    auto* root = new FillControl(&viewMan, {0, 0, 400, 300});
    viewMan.addControl(root, 0);
    const ZQ_ParameterInfo twelve = parameterRecord(12, 0);
    const ZQ_ParameterInfo thirteen = parameterRecord(13, 0);
    auto* learning = new FillControl(&viewMan, {10, 10, 30, 20});
    auto* other = new FillControl(&viewMan, {50, 10, 30, 20});
    root->addChildControl(learning);
    root->addChildControl(other);
    learning->holdParameter(&twelve);
    other->holdParameter(&thirteen);

    viewMan.startMidiLearn(12);
    EXPECT_TRUE(viewMan.isMidiLearnSelected(12));
    EXPECT_FALSE(viewMan.isMidiLearnSelected(13));
    learning->drawMidiLearnState(&viewMan.recorder);
    EXPECT_EQ(viewMan.recorder.getPaintColour(), select);
    other->drawMidiLearnState(&viewMan.recorder);
    EXPECT_EQ(viewMan.recorder.getPaintColour(), unset);
}

TEST_F(EditorMidiLearnTest, AMissingAssignFilePathIsLogged)
{
    ProcessDescription names{};
    std::strcpy(names.makerWord, "q-vo");
    std::strcpy(names.folderName, "ZOF2");
    std::strcpy(names.productName, "\xff\xfe"); // no file name can be made of it
    viewMan.setProcessDescription(names);
    startLogCapture();
    viewMan.loadMidiAssignFile();
    EXPECT_NE(capturedLog().find("ERROR: Can't load MIDI assign file."), std::string::npos);
}
