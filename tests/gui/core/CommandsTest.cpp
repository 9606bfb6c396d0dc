#include "PresetListStandIn.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "gui/core/ZQ_ModalMessageBox.h"
#include "gui/core/ZQ_RootView.h"
#include "support/CapturedLog.h"
#include "support/RecordingAddressOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace
{
int32_t fourCC(const char* code)
{
    return int32_t(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                   uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
}

// A box that records which handler its button called.
class AnsweredBox : public ZQ_View_BaseModalMessageBox
{
  public:
    AnsweredBox(ZQ_ViewMan* viewMan, std::string& answer)
        : ZQ_View_BaseModalMessageBox("h", "m", "OK", &ZQ_ModalMessageBoxLayout::confirmOnly, viewMan),
          answer(answer)
    {
    }
    void onConfirmButtonClicked() override { answer = "confirm"; }
    void onAbortButtonClicked() override { answer = "abort"; }
    void onDisagreeButtonClicked() override { answer = "disagree"; }

  private:
    std::string& answer;
};

class CommandsTest : public testing::Test
{
  protected:
    void SetUp() override { viewMan.addEditorPane(); }
    void perform(const char* code, const char* text = nullptr)
    {
        viewMan.performCommand(fourCC(code), text, 0);
    }

    PresetListBridge bridge;
    MessageViewMan viewMan{&bridge};
    RecordingAddressOpener opener;
};

TEST_F(CommandsTest, BoxButtonsCallTheirHandlerAndCloseTheBox)
{
    struct Case
    {
        const char* code;
        const char* handler;
    };
    // The menu labels of the last two read the other way round; the codes decide.
    for (const Case& button : {Case{"mmCC", "confirm"}, Case{"mmDC", "disagree"}, Case{"mmAC", "abort"}})
    {
        std::string answer;
        viewMan.queueMessageBox(new AnsweredBox(&viewMan, answer));
        viewMan.timer();
        perform(button.code);
        EXPECT_EQ(answer, button.handler) << button.code;
        ASSERT_NE(viewMan.getCurrentMessageBox(), nullptr);
        EXPECT_TRUE(viewMan.getCurrentMessageBox()->isDone()) << button.code;
        viewMan.timer();
    }
    perform("mmCC"); // no box: nothing happens
    EXPECT_EQ(viewMan.getCurrentMessageBox(), nullptr);
}

TEST_F(CommandsTest, LinksOpenOnlyWebAddresses)
{
    startLogCapture();
    for (const char* address : {"https://example.org/a", "http://example.org", "HTTPS://EXAMPLE.ORG"})
    {
        perform("_lnk", address);
        perform("_web", address);
    }
    for (const char* refused :
         {"/bin/sh", "file:///etc", "-h", "javascript:alert(1)", "ftp://example.org", "https:"})
    {
        perform("_lnk", refused);
        perform("_web", refused);
    }
    const std::string log = capturedLog();
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.org/a", "https://example.org/a",
                                                       "http://example.org", "http://example.org",
                                                       "HTTPS://EXAMPLE.ORG", "HTTPS://EXAMPLE.ORG"}));
    EXPECT_NE(log.find("Refused to open '/bin/sh': only http and https addresses are opened"),
              std::string::npos);
    EXPECT_NE(log.find("Refused to open 'file:///etc'"), std::string::npos);
}

TEST_F(CommandsTest, AWebLinkWithoutTextOpensTheMakersSite)
{
    perform("_web");
    perform("_lnk", "");
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://www.q-vo.com", "https://www.q-vo.com"}));
}

TEST_F(CommandsTest, FoldersAreOpenedOnlyWhenTheyExist)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    startLogCapture();
    perform("_dir", folder.c_str());
    perform("_dir", (folder / "no such folder here").c_str());
    perform("_dir", "/etc/passwd");
    perform("_dir", "");
    perform("_dir");
    const std::string log = capturedLog();
    EXPECT_EQ(opener.opened, std::vector<std::string>{std::filesystem::absolute(folder).string()});
    EXPECT_NE(log.find("no such folder here': it is no folder"), std::string::npos);
    EXPECT_NE(log.find("Refused to open '/etc/passwd'"), std::string::npos);
}

TEST_F(CommandsTest, TheSubmitLinkBelongsToAnotherProduct)
{
    startLogCapture();
    perform("_pst");
    EXPECT_NE(capturedLog().find("not Nebulo"), std::string::npos);
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(CommandsTest, PresetStepsGoToTheNamedListOrPresets)
{
    perform("nepr");
    perform("pvpr", "");
    perform("nepr", "Tuning");
    perform("nepr", "Elsewhere");
    EXPECT_EQ(bridge.presets.calls, (std::vector<std::string>{"next", "previous"}));
    EXPECT_EQ(bridge.tuning.calls, std::vector<std::string>{"next"});
}

// A button that runs its command when pressed, as the editor's buttons do.
class CommandButton : public TestControl
{
  public:
    CommandButton(ZQ_ViewMan* viewMan, const char* code, const char* list)
        : TestControl(viewMan, {0, 0, 20, 20}), code(code), list(list)
    {
    }
    bool mouseDown(ZQ_Point, int32_t) override
    {
        getViewMan()->performCommand(fourCC(code), list, 0);
        return true;
    }

  private:
    const char* code;
    const char* list;
};

TEST_F(CommandsTest, APresetStepPressedWithAltStepsOnceNowThenOneHundredTimesATick)
{
    constexpr int32_t alt = 8;
    viewMan.getRootControl()->setVisible(true, ZQ_ViewControl::allLayers, false);
    struct Case
    {
        const char* code;
        int32_t modifiers;
        const char* list;
        const char* now;   // the step at once, on the named list
        const char* later; // the timer's steps, on "Presets"
        int32_t pending;
    } cases[] = {{"nepr", alt, nullptr, "next", "next", 100},
                 {"pvpr", alt, "Tuning", "previous", "previous", -100},
                 {"nepr", alt | 1, nullptr, "next", "next", 100},
                 {"nepr", 0, nullptr, "next", nullptr, 0},
                 {"pvpr", 1, nullptr, "previous", nullptr, 0}};
    for (const Case& c : cases)
    {
        auto* button = new CommandButton(&viewMan, c.code, c.list);
        viewMan.getRootControl()->addChildControl(button);
        button->setEditMode(false);
        PresetListStandIn& stepped = c.list ? bridge.tuning : bridge.presets;
        bridge.presets.calls.clear();
        bridge.tuning.calls.clear();

        viewMan.handleMouseDown({5, 5}, c.modifiers);
        viewMan.handleMouseUp({5, 5}, c.modifiers);
        EXPECT_EQ(stepped.calls, std::vector<std::string>{c.now}) << c.code << " " << c.modifiers;
        EXPECT_EQ(viewMan.getPendingPresetSteps(), c.pending) << c.code << " " << c.modifiers;
        stepped.calls.clear();
        const size_t steps = c.later ? 100 : 0;
        for (size_t tick = 1; tick <= 101; ++tick)
        {
            viewMan.timer();
            ASSERT_EQ(bridge.presets.calls.size(), std::min(tick, steps)) << c.code << " " << c.modifiers;
        }
        if (c.later)
        {
            EXPECT_EQ(bridge.presets.calls.back(), c.later) << c.code;
        }
        EXPECT_EQ(viewMan.getPendingPresetSteps(), 0) << c.code;
        button->unlink();
        delete button;
    }
}

TEST_F(CommandsTest, BrowserSwitchesActOnThePresetsList)
{
    PresetListStandIn& presets = bridge.presets;
    perform("tgsj");
    EXPECT_TRUE(presets.options[ZQ_IPresetBrowserList::showJunk]);
    perform("tgsj");
    EXPECT_FALSE(presets.options[ZQ_IPresetBrowserList::showJunk]);
    presets.options[ZQ_IPresetBrowserList::showEmptyFolders] = true;
    perform("tgef");
    perform("tgef");
    EXPECT_FALSE(presets.options[ZQ_IPresetBrowserList::showEmptyFolders]) << "set off, not toggled";
    perform("tgti");
    EXPECT_EQ(presets.calls, (std::vector<std::string>{"reload", "reload", "reload", "rescan done", "reload",
                                                       "rescan done", "tag inspector"}));
}

// A preset view: what the root's broadcasts bring it.
class PresetView : public TestControl
{
  public:
    using TestControl::TestControl;
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message > 100) heard.push_back(std::to_string(message) + " " + static_cast<const char*>(data));
        TestControl::receiveMessage(sender, message, param, data);
    }
    std::vector<std::string> heard;
};

TEST_F(CommandsTest, PresetViewCommandsAreBroadcastWithPresets)
{
    auto* view = new PresetView(&viewMan);
    viewMan.getRootControl()->addChildControl(view);
    for (const char* code : {"folU", "cleF", "resP", "pbSD", "pbSS", "zzzz", "FOLU"})
        perform(code);
    EXPECT_EQ(view->heard, (std::vector<std::string>{"111 Presets", "112 Presets", "113 Presets",
                                                     "123 Presets", "124 Presets"}));
}
} // namespace

namespace
{
// Three controls in a row at different heights, all selected, the first at (100, 50).
class AlignTest : public CommandsTest
{
  protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        for (ZQ_Rect bounds : {ZQ_Rect{100, 50, 40, 20}, ZQ_Rect{200, 80, 30, 30}, ZQ_Rect{300, 20, 50, 10}})
        {
            auto* control = new TestControl(&viewMan, bounds);
            viewMan.getEditRoot()->addChildControl(control);
            row.push_back(control);
        }
    }
    void select(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            row[i]->setEditFlags(row[i]->getEditFlags() | ZQ_ViewControl::editSelected);
        viewMan.collectSelection(nullptr, false);
    }
    std::vector<ZQ_Rect> bounds() const
    {
        std::vector<ZQ_Rect> all;
        for (const ZQ_ViewControl* control : row)
            all.push_back(control->getBounds());
        return all;
    }
    std::vector<ZQ_ViewControl*> row;
};

TEST_F(AlignTest, TheSelectionTakesTheFirstControlsEdgeAsOneUndoStep)
{
    struct Case
    {
        const char* code;
        std::vector<float> edges; // left or top edges, right or bottom ones for alnr and alnb
        bool horizontal;
    };
    const Case cases[] = {
        {"alnt", {50, 50, 50}, false},
        {"alnb", {70, 70, 70}, false},
        {"alnl", {100, 100, 100}, true},
        {"alnr", {140, 140, 140}, true},
    };
    select(3);
    const std::vector<ZQ_Rect> before = bounds();
    for (const Case& aligned : cases)
    {
        perform(aligned.code);
        std::vector<float> edges;
        for (const ZQ_Rect& rect : bounds())
        {
            const bool far = std::strcmp(aligned.code, "alnr") == 0 || std::strcmp(aligned.code, "alnb") == 0;
            const float start = aligned.horizontal ? rect.x : rect.y;
            const float size = aligned.horizontal ? rect.w : rect.h;
            edges.push_back(far ? start + size : start);
        }
        EXPECT_EQ(edges, aligned.edges) << aligned.code;
        perform("undo");
        EXPECT_EQ(bounds(), before) << aligned.code << " is undone whole";
        perform("redo");
        perform("undo");
    }
}

TEST_F(AlignTest, OneSelectedControlIsNotAlignedAndMakesNoUndoStep)
{
    select(1);
    const std::vector<ZQ_Rect> before = bounds();
    perform("alnl");
    EXPECT_EQ(bounds(), before);
    EXPECT_EQ(viewMan.getUndoHistory(), nullptr);
    EXPECT_EQ(viewMan.getOpenUndoStep(), nullptr);
}

TEST_F(CommandsTest, ClearingMidiAssignsEndsTheLearnSelection)
{
    ASSERT_NE(bridge.findParameter("PCore", "MidiC"), nullptr);
    const int32_t parameter = 7;
    viewMan.setMidiLearnSelection(parameter);
    ASSERT_TRUE(viewMan.isMidiLearnSelected(parameter));
    perform("rmaM");
    EXPECT_FALSE(viewMan.isMidiLearnSelected(parameter));
}
} // namespace

namespace
{
// The root view's tools at their starting values: no move, 100 % by 100 %, rows of 8.
class LayoutToolsTest : public CommandsTest
{
  protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        viewMan.resetRootControl();
        ASSERT_NE(viewMan.getRootView(), nullptr);
    }
    ZQ_ViewControl* add(const ZQ_Rect& bounds)
    {
        ZQ_ViewControl* control = viewMan.createControl("Label", &bounds);
        viewMan.getRootView()->addChildControl(control);
        return control;
    }
    void selectOnly(ZQ_ViewControl* control)
    {
        control->setEditFlags(control->getEditFlags() | ZQ_ViewControl::editSelected);
        viewMan.collectSelection(nullptr, false);
    }
    std::vector<float> rowX() const
    {
        std::vector<float> x;
        for (ZQ_ViewControl* c = viewMan.getRootView()->getFirstChildControl(); c; c = c->getNextControl())
            x.push_back(c->getBounds().x);
        return x;
    }
};

TEST_F(LayoutToolsTest, ATransformThatChangesNothingCommitsAMoveThatIsDiscarded)
{
    ZQ_ViewControl* control = add({10, 10, 40, 20});
    selectOnly(control);
    startLogCapture();
    perform("xfrm");
    EXPECT_NE(capturedLog().find("undoObject move reports invalid!"), std::string::npos);
    EXPECT_EQ(viewMan.getUndoHistory(), nullptr);
    EXPECT_EQ(viewMan.getOpenUndoStep(), nullptr);
    EXPECT_EQ(control->getBounds(), (ZQ_Rect{10, 10, 40, 20}));
}

TEST_F(LayoutToolsTest, AnArrayContinuesTheRowOfTheSelectedClone)
{
    ZQ_ViewControl* prototype = add({10, 10, 40, 20});
    selectOnly(prototype);
    ZQ_ViewControl* clone = prototype->clone(false, nullptr, 25, 0);
    ASSERT_NE(clone, nullptr);
    viewMan.collectSelection(nullptr, false);
    ASSERT_EQ(viewMan.getFirstSelected(), clone);
    startLogCapture();
    perform("xarr");
    EXPECT_NE(capturedLog().find("doing 8 clones now..."), std::string::npos);
    EXPECT_EQ(rowX(), (std::vector<float>{10, 35, 60, 85, 110, 135, 160, 185}));
    EXPECT_EQ(viewMan.getFirstSelected()->getBounds().x, 185.0f) << "the last clone is selected";
    EXPECT_EQ(viewMan.getFirstSelected()->getNextSelected(), nullptr);
    EXPECT_EQ(viewMan.getActiveControl(), viewMan.getFirstSelected());
}

TEST_F(LayoutToolsTest, TheRootViewsCountAndTransformDriveTheTools)
{
    ZQ_RootView* tool = viewMan.getRootView();
    ZQ_ViewControl* prototype = add({10, 10, 40, 20});
    selectOnly(prototype);
    ASSERT_NE(prototype->clone(false, nullptr, 25, 5), nullptr);
    viewMan.collectSelection(nullptr, false);
    tool->setCloneArrayCount(5);
    perform("xarr");
    std::vector<std::pair<float, float>> row;
    for (ZQ_ViewControl* c = tool->getFirstChildControl(); c; c = c->getNextControl())
        row.emplace_back(c->getBounds().x, c->getBounds().y);
    EXPECT_EQ(row, (std::vector<std::pair<float, float>>{{10, 10}, {35, 15}, {60, 20}, {85, 25}, {110, 30}}))
        << "three clones after the prototype and its first clone";

    // Moved, then scaled in percent, as one undoable step.
    ZQ_ViewControl* last = viewMan.getFirstSelected();
    tool->setTransform(10, -5, 200, 50);
    perform("xfrm");
    EXPECT_EQ(last->getBounds(), (ZQ_Rect{120, 25, 80, 10}));
    viewMan.undo();
    EXPECT_EQ(last->getBounds(), (ZQ_Rect{110, 30, 40, 20}));
}

TEST_F(LayoutToolsTest, AnArrayNeedsASelectedCloneOfAPrototype)
{
    ZQ_ViewControl* plain = add({10, 10, 40, 20});
    perform("xarr");
    selectOnly(plain);
    perform("xarr");
    EXPECT_EQ(rowX(), std::vector<float>{10});
}
} // namespace
