// The MIDI learn pane over knobs, sliders, control links and layer selectors, the audio side learning the
// controller it is sent and answering by InterCom.
#include "MidiAssignTestSupport.h"

#include "foundation/ZQ_Random.h"
#include "gui/controls/ZQ_View_Knob.h"
#include "gui/controls/ZQ_View_LayerSelector.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/core/ZQ_View_Rack.h"
#include "gui/modulation/ZQ_View_MidiLearnPane.h"
#include "support/CapturedLog.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// k1 on ZOFc1's Res; the link couples s1 with a link of s2 and s3 (ZOFc2..4's Res); an XY pad on ZOFc1's
// Cut and Res; two tab panes, one switched by a plain selector, one by a "throughMidiLearn" one; the
// learn pane over everything.
std::string learnScript(const std::string& paneProperties = "")
{
    return "COLOUR name='dim' rgba='000000c0'\n"
           "COLOUR name='CC set' rgba='20c040ff'\n"
           "COLOUR name='CC unset' rgba='808080ff'\n"
           "COLOUR name='CC select' rgba='ffd000ff'\n"
           "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
           "CONTROL type='Knob' name='k1' bounds='20 20 48 48' parent='Main'\n"
           "PARAMETER control='k1' port='Knob Value' module='ZOFc1' parameter='Res'\n"
           "CONTROL type='Slider' name='s1' bounds='200 20 20 80' parent='Main'\n"
           "PARAMETER control='s1' port='Slider Value' module='ZOFc2' parameter='Res'\n"
           "CONTROL type='Slider' name='s2' bounds='230 20 20 80' parent='Main'\n"
           "PARAMETER control='s2' port='Slider Value' module='ZOFc3' parameter='Res'\n"
           "CONTROL type='Slider' name='s3' bounds='260 20 20 80' parent='Main'\n"
           "PARAMETER control='s3' port='Slider Value' module='ZOFc4' parameter='Res'\n"
           "CONTROL type='ControlLink' name='inner' bounds='230 20 50 80' parent='Main'\n"
           "PROPERTY control='inner' name='linkedControl1' id='1' value='s2'\n"
           "PROPERTY control='inner' name='linkedControl2' id='1' value='s3'\n"
           "CONTROL type='ControlLink' name='link' bounds='200 20 80 80' parent='Main'\n"
           "PROPERTY control='link' name='linkedControl1' id='1' value='s1'\n"
           "PROPERTY control='link' name='linkedControl2' id='1' value='inner'\n"
           "CONTROL type='MultiXY' name='pad' bounds='20 300 100 100' parent='Main'\n"
           "PARAMETER control='pad' port='XY 1 X' module='ZOFc1' parameter='Cut'\n"
           "PARAMETER control='pad' port='XY 1 Y' module='ZOFc1' parameter='Res'\n"
           "CONTROL type='Pane' name='plainTabs' bounds='400 220 200 100' parent='Main'\n"
           "PROPERTY control='plainTabs' name='layer' id='1' value='Second'\n"
           "CONTROL type='LayerSelector' name='plain' bounds='400 200 200 16' parent='Main'\n"
           "PROPERTY control='plain' name='clientpane' id='0' value='plainTabs'\n"
           "CONTROL type='Pane' name='throughTabs' bounds='400 420 200 100' parent='Main'\n"
           "PROPERTY control='throughTabs' name='layer' id='1' value='Second'\n"
           "CONTROL type='RecordingSelector' name='through' bounds='400 400 200 16' parent='Main'\n"
           "PROPERTY control='through' name='clientpane' id='0' value='throughTabs'\n"
           "PROPERTY control='through' name='throughMidiLearn' id='0' value='yes'\n"
           "CONTROL type='MidiLearnPane' name='MidiLearnPane' bounds='0 0 800 600' parent='Main'\n"
           "PROPERTY control='MidiLearnPane' name='Z Layer' id='0' value='1'\n"
           "PROPERTY control='MidiLearnPane' name='colours' id='0' value='dim'\n" +
           paneProperties;
}

// A layer selector that keeps its presses, as one that is dragged across would, and counts its releases;
// scripted as "RecordingSelector".
class RecordingSelector : public ZQ_View_LayerSelector
{
  public:
    using ZQ_View_LayerSelector::ZQ_View_LayerSelector;
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new RecordingSelector(viewMan, bounds);
    }
    static void registerType()
    {
        ZQ_ControlTypeRecord record{};
        std::snprintf(record.name, sizeof record.name, "%s", "RecordingSelector");
        record.factory = &make;
        ZQ_View_ControlsRegistrar::getInstance()->registerControlType(record, 0);
    }
    bool mouseDown(ZQ_Point point, int32_t modifiers) override
    {
        ZQ_View_LayerSelector::mouseDown(point, modifiers);
        return true;
    }
    void mouseUp(ZQ_Point point) override
    {
        ++releases;
        ZQ_View_LayerSelector::mouseUp(point);
    }
    int32_t releases = 0;
};

// A rack higher than its room at the learn pane's centre, a knob on ZOFc1's Res in its first unit (a
// child's bounds count from its parent's corner).
const std::string rackScript = "COLOUR name='dim' rgba='000000c0'\n"
                               "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
                               "CONTROL type='Rack' name='rack' bounds='300 200 200 200' parent='Main'\n"
                               "CONTROL type='Pane' name='unitA' bounds='300 200 180 150' parent='rack'\n"
                               "CONTROL type='Knob' name='kA' bounds='76 76 48 48' parent='unitA'\n"
                               "PARAMETER control='kA' port='Knob Value' module='ZOFc1' parameter='Res'\n"
                               "CONTROL type='Pane' name='unitB' bounds='300 200 180 150' parent='rack'\n"
                               "CONTROL type='MidiLearnPane' name='MidiLearnPane' bounds='0 0 800 600' "
                               "parent='Main'\n"
                               "PROPERTY control='MidiLearnPane' name='Z Layer' id='0' value='1'\n"
                               "PROPERTY control='MidiLearnPane' name='colours' id='0' value='dim'\n";

struct LearnPane : MidiAssignEditor
{
    explicit LearnPane(const std::string& script = learnScript())
        : MidiAssignEditor((RecordingSelector::registerType(), script))
    {
        pane = dynamic_cast<ZQ_View_MidiLearnPane*>(editor.findControl("MidiLearnPane"));
        if (pane) pane->setVisible(true, ZQ_ViewControl::allLayers, false);
        editor.tick();
    }
    bool learning(const char* module, const char* key = "Res") const
    {
        return viewMan().isMidiLearnSelected(const_cast<LearnPane*>(this)->parameter(module, key));
    }
    ZQ_AGG_ViewMan& viewMan() const { return const_cast<LearnPane*>(this)->editor.getViewMan(); }
    void click(float x, float y)
    {
        editor.advanceClock(1000);
        editor.click(x, y);
    }
    // A controller on channel 1, learned on the audio thread and saved by the audio side's idle timer.
    void sendController(int32_t controller)
    {
        editor.getAudioMan().handleMidiController(0, controller, 64, 0);
        editor.getAudioMan().idleTick();
    }
    int32_t layerOf(const char* tabs) { return editor.findControl(tabs)->getCurrentLayer(); }
    bool assigned(const char* module, const char* key = "Res")
    {
        const int32_t index = parameter(module, key);
        for (int32_t i = 0; i < map().count; ++i)
            if (map().items[i].parameter == index) return true;
        return false;
    }

    ZQ_View_MidiLearnPane* pane = nullptr;
};

// Records which colours marks were filled in, and the clip of every mark.
class MarkContext : public TestContext
{
  public:
    void fillArc(ZQ_Point, float, float, float, float) override { record(true); }
    void fillRect(const ZQ_Rect&) override { record(true); }
    void strokeCircle(ZQ_Point, float, float) override { record(false); }
    void strokeRect(const ZQ_Rect&, float) override { record(false); }
    std::vector<std::string> fills;
    std::vector<ZQ_Rect> clips;

  private:
    void record(bool filled)
    {
        const ZQ_Colour* colour = getPaintColour();
        if (filled) fills.push_back(colour ? colour->getName() : "");
        clips.push_back(getClipRect());
    }
};

// The cover's opacity (0..255) at a point of what the pane drew over nothing.
uint32_t coverAt(const TestContext& context, int32_t x, int32_t y)
{
    return context.getPixels()[size_t(y) * size_t(context.getStride()) + size_t(x)] >> 24;
}
} // namespace

TEST(MidiLearnPaneTest, AClickOnAKnobLearnsTheControllerTheEngineGetsNext)
{
    LearnPane t;
    ASSERT_NE(t.pane, nullptr);
    t.click(44, 44);
    EXPECT_TRUE(t.learning("ZOFc1"));

    t.sendController(21);
    EXPECT_FALSE(t.assigned("ZOFc1")) << "the editor's copy waits for the answer";
    t.editor.tick();
    EXPECT_FALSE(t.learning("ZOFc1")) << "the answer ends the learn";
    EXPECT_TRUE(t.assigned("ZOFc1"));
    EXPECT_NE(t.file().find("1:21=ZOFc1:Res"), std::string::npos) << t.file();

    MarkContext context;
    t.pane->draw(&context);
    EXPECT_NE(std::find(context.fills.begin(), context.fills.end(), "CC set"), context.fills.end());

    // A background click stops a new learn.
    t.click(44, 44);
    ASSERT_TRUE(t.learning("ZOFc1"));
    t.click(700, 100);
    EXPECT_FALSE(t.learning("ZOFc1"));
}

TEST(MidiLearnPaneTest, AControlLinkLearnsAllItsParametersAndADoubleClickUnlearns)
{
    LearnPane t;
    ASSERT_NE(t.pane, nullptr);
    t.click(240, 60);
    EXPECT_TRUE(t.learning("ZOFc2"));
    EXPECT_TRUE(t.learning("ZOFc3"));
    EXPECT_TRUE(t.learning("ZOFc4"));
    EXPECT_FALSE(t.learning("ZOFc1"));

    t.click(44, 44);
    t.sendController(22);
    t.editor.tick();
    ASSERT_TRUE(t.assigned("ZOFc1"));
    t.editor.advanceClock(1000);
    t.editor.doubleClick(44, 44);
    t.editor.tick();
    EXPECT_FALSE(t.assigned("ZOFc1"));
    EXPECT_EQ(t.file().find("ZOFc1:Res"), std::string::npos) << t.file();
}

TEST(MidiLearnPaneTest, OnlyThroughMidiLearnSelectorsSwitchAndGetTheirRelease)
{
    LearnPane t;
    ASSERT_NE(t.pane, nullptr);
    t.click(44, 44);
    ASSERT_TRUE(t.learning("ZOFc1"));
    t.click(580, 208);
    EXPECT_EQ(t.layerOf("plainTabs"), 0);
    EXPECT_FALSE(t.learning("ZOFc1")) << "a plain selector stops the learn";

    auto* through = dynamic_cast<RecordingSelector*>(t.editor.findControl("through"));
    ASSERT_NE(through, nullptr);
    t.click(580, 408);
    EXPECT_EQ(t.layerOf("throughTabs"), 1);
    EXPECT_EQ(through->releases, 1) << "the forwarded press gets its release";
    EXPECT_GT(t.pane->getRefreshCountdown(), ZQ_View_MidiLearnPane::refreshAfterForward - 3);
    // The selector ended its gesture: a press elsewhere is the pane's, not the selector's.
    t.click(420, 408);
    EXPECT_EQ(t.layerOf("throughTabs"), 0);
}

TEST(MidiLearnPaneTest, RevisionsReloadOnlyWhenNewAndTheMaskFollowsClickThroughAlpha)
{
    LearnPane t;
    ASSERT_NE(t.pane, nullptr);
    startLogCapture();
    t.pane->receiveCom("MIDI_ASSIGN_MAP_CHANGED", "x");
    std::string log = capturedLog();
    EXPECT_NE(log.find("format error.. will not do anything"), std::string::npos) << log;
    t.pane->receiveMessage(nullptr, ZQ_Message_MidiAssignChanged, 0, nullptr);
    EXPECT_EQ(t.pane->getRefreshCountdown(), ZQ_View_MidiLearnPane::refreshAfterChange);

    TestContext context;
    context.setSize(800, 600);
    t.pane->draw(&context);
    EXPECT_NE(t.pane->getMaskContext(), nullptr) << "0.5 keeps a mask over the through selector";

    LearnPane opaque(
        learnScript("PROPERTY control='MidiLearnPane' name='clickThroughAlpha' id='0' value='1'\n"));
    ASSERT_NE(opaque.pane, nullptr);
    TestContext second;
    second.setSize(800, 600);
    opaque.pane->draw(&second);
    EXPECT_EQ(opaque.pane->getMaskContext(), nullptr);
}

TEST(MidiLearnPaneTest, TheFirstPollTickComesFromTheSharedGenerator)
{
    const ZQ_Random::State saved = ZQ_Random::getState();
    ZQ_Random::setState({12345u, 67890u});
    const int32_t expected = int32_t(ZQ_Random::drawUnit() * 50.0f);
    ZQ_Random::setState({12345u, 67890u});
    ZQ_View_MidiLearnPane pane(nullptr, {0, 0, 10, 10});
    EXPECT_EQ(pane.getTickCounter(), expected);
    EXPECT_GE(expected, 0);
    EXPECT_LT(expected, 50);
    ZQ_Random::setState(saved);
}

TEST(MidiLearnPaneTest, AControlWithSeveralParametersLetsTheUserPickOneFromAMenu)
{
    LearnPane t;
    ASSERT_NE(t.pane, nullptr);
    const ZQ_ParameterInfo* resonance = t.editor.getBridge().find("ZOFc1", "Res");
    ASSERT_NE(resonance, nullptr);
    startLogCapture();
    t.editor.chooseInNextMenu({"MidiLearn", resonance->name});
    t.click(70, 350);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("weird control has many learnable params..."), std::string::npos) << log;
    EXPECT_TRUE(t.learning("ZOFc1", "Res"));
    EXPECT_FALSE(t.learning("ZOFc1", "Cut")) << "only the parameter picked";

    t.sendController(23);
    t.editor.tick();
    EXPECT_TRUE(t.assigned("ZOFc1", "Res"));
    EXPECT_FALSE(t.assigned("ZOFc1", "Cut"));

    // A double click cannot tell which to unlearn: it leaves both.
    startLogCapture();
    t.editor.advanceClock(1000);
    t.editor.chooseInNextMenu({}); // the first click's menu is left at once
    t.editor.doubleClick(70, 350);
    t.editor.tick();
    EXPECT_NE(capturedLog().find("weird control has many learnable params...don't know what to do.."),
              std::string::npos);
    EXPECT_TRUE(t.assigned("ZOFc1", "Res"));
}

TEST(MidiLearnPaneTest, TheWheelScrollsTheRackUnderThePanesCentre)
{
    LearnPane t(rackScript);
    ASSERT_NE(t.pane, nullptr);
    auto* rack = dynamic_cast<ZQ_View_Rack*>(t.editor.findControl("rack"));
    ASSERT_NE(rack, nullptr);
    t.editor.tick(30);
    ASSERT_GT(rack->getContentHeight(), 200.0f);
    ASSERT_EQ(t.pane->getRefreshCountdown(), 0);

    // The knob in the rack learns through the pane.
    t.click(400, 300);
    ASSERT_TRUE(t.learning("ZOFc1"));

    t.editor.wheel(700, 500, -1);
    EXPECT_EQ(rack->getScrollOffset(), -30.0f) << "the rack under the centre, wherever the pointer is";
    EXPECT_EQ(t.editor.getViewMan().getHoverControl(), t.pane);
    EXPECT_EQ(t.pane->getRefreshCountdown(), ZQ_View_MidiLearnPane::refreshAfterForward);

    // The knob's mark is clipped to the rack it scrolls in.
    MarkContext context;
    context.setSize(800, 600);
    t.pane->draw(&context);
    ASSERT_FALSE(context.clips.empty());
    for (const ZQ_Rect& clip : context.clips)
    {
        EXPECT_GE(clip.y, 200.0f);
        EXPECT_LE(clip.y + clip.h, 400.0f);
    }
}

TEST(MidiLearnPaneTest, TheCoverKeepsClickThroughAlphaOfItsOpacityOverThroughSelectors)
{
    const struct
    {
        const char* alpha;
        uint32_t overThrough;
    } cases[] = {{"0.5", 0xC0 / 2}, {"0.2", 0xC0 / 5}, {"1", 0xC0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        LearnPane t(
            learnScript(std::string("PROPERTY control='MidiLearnPane' name='clickThroughAlpha' id='0' "
                                    "value='") +
                        c.alpha + "'\n"));
        ASSERT_NE(t.pane, nullptr);
        TestContext context;
        context.setSize(800, 600);
        t.pane->draw(&context);
        // The "dim" colour's 0xC0 everywhere but over the through selector (400, 400, 200 x 16); the
        // plain selector is covered like the rest.
        EXPECT_NEAR(coverAt(context, 700, 100), 0xC0, 1);
        EXPECT_NEAR(coverAt(context, 500, 208), 0xC0, 1);
        EXPECT_NEAR(coverAt(context, 500, 300), 0xC0, 1);
        EXPECT_NEAR(coverAt(context, 500, 408), c.overThrough, 3);
        // The smear softens the edge a few pixels out, not more.
        const uint32_t edge = coverAt(context, 500, 417);
        EXPECT_GE(edge, c.overThrough);
        EXPECT_LE(edge, 0xC0u);
        EXPECT_NEAR(coverAt(context, 500, 440), 0xC0, 1);
    }
}
