// Sliders (a handle with a feedback bar, a bipolar bar), a fader box, buttons on and off, a button
// group, a state button, a GUI switch and an active control link, as the editor shows them at GUI
// scales 1 and 2.
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/PictureTestSupport.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_StateButton.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Returns a newline-ended CONTROL line, so calls can be chained with +. The parent is fixed to
// Main, which is why the script declares that pane before the first of these lines.
std::string control(const char* type, const char* name, const char* bounds)
{
    return std::string("CONTROL type='") + type + "' name='" + name + "' bounds='" + bounds + "' parent='Main'\n";
}

// Ties one port of a control to one parameter of a module. The control argument has to be the name
// that control() was given, as the two lines are linked by that name alone.
std::string parameter(const char* control, const char* port, const char* module, const char* key)
{
    return std::string("PARAMETER control='") + control + "' port='" + port + "' module='" + module +
           "' parameter='" + key + "'\n";
}

// Joins the script in reading order: colours, the Main pane, then the controls, each followed by
// its own colours, graphics, parameters and properties. Entries in slots() go by position, so
// "none" holds a place: {"none", "none", "grip"} puts the grip image in the third graphics slot.
std::string slidersButtonsPictureScript()
{
    // The explicit std::string gives the first + a string operand; two bare literals can't be
    // added.
    return std::string("COLOUR name='panel' rgba='1c2028ff'\n"
                       "COLOUR name='well' rgba='101418ff'\n"
                       "COLOUR name='frame' rgba='506070ff'\n"
                       "COLOUR name='ink' rgba='e0e0d0ff'\n"
                       "COLOUR name='lit' rgba='40c060ff'\n"
                       "COLOUR name='warm' rgba='e0a030ff'\n"
                       "COLOUR name='cold' rgba='3070b0ff'\n"
                       "CONTROL type='Pane' name='Main' bounds='0 0 240 160' parent='root' layerMask='ffffffff'\n") +
           slots("Main", "colours", {"panel", "none", "none", "none"}) +
           // A vertical slider with a handle (a background colour would cover it), its bar showing the
           // feedback meter.
           control("Slider", "handle", "10 10 20 100") + slots("handle", "colours", {"none", "frame", "lit"}) +
           slots("handle", "graphics", {"none", "none", "grip"}) + parameter("handle", "Slider Value", "Kinds", "Amt") +
           parameter("handle", "Feedback", "Kinds", "KeyMtr") +
           // A horizontal bipolar slider: its bar grows from the middle.
           control("Slider", "pan", "40 10 100 14") + slots("pan", "colours", {"well", "frame", "warm"}) +
           "PROPERTY control='pan' name='direction' id='0' value='horizontal'\n" +
           parameter("pan", "Slider Value", "ZOFc1", "Pan") +
           control("FaderBox16", "steps", "40 30 98 40") + slots("steps", "colours", {"well", "frame", "cold", "warm"}) +
           parameter("steps", "Hilite Step", "Kinds", "KeyMtr") + parameter("steps", "Value 1", "Kinds", "Amt") +
           parameter("steps", "Value 2", "Kinds", "Btn") +
           control("Button On-Off", "on", "150 10 36 14") +
           slots("on", "colours", {"well", "frame", "ink", "cold", "warm"}) +
           parameter("on", "Button Value", "ZOF2", "FBMd") +
           control("Button On-Off", "off", "190 10 36 14") +
           slots("off", "colours", {"well", "frame", "ink", "cold", "warm"}) +
           control("Radio/Buttongroup", "group", "150 30 36 60") +
           slots("group", "colours", {"well", "frame", "ink", "cold", "warm"}) +
           parameter("group", "Radio 1", "ZOFc1", "FTyp") + control("StateButton", "tag", "40 80 98 16") +
           control("GSwitch", "skin", "190 30 16 16") + slots("skin", "colours", {"cold", "ink"}) +
           // Two small sliders under an active link.
           control("Slider", "left", "10 120 14 30") + slots("left", "colours", {"well", "frame", "lit"}) +
           parameter("left", "Slider Value", "ZOFc1", "Res") + control("Slider", "right", "30 120 14 30") +
           slots("right", "colours", {"well", "frame", "lit"}) + parameter("right", "Slider Value", "ZOFc2", "Res") +
           control("ControlLink", "link", "8 118 38 34") + slots("link", "graphics", {"linkframe", "linkactive"}) +
           "PROPERTY control='link' name='linkedControl1' id='1' value='left'\n"
           "PROPERTY control='link' name='linkedControl2' id='1' value='right'\n";
}

// Reports a constant half, so the state button's progress looks the same on each run and the
// picture can be compared.
struct HalfDone : ZQ_StateButton::StateButtonProgressSource
{
    float getProgress() const override { return 0.5f; }
};

// The test parameter is the GUI scale; it also goes into the picture's name.
class SlidersButtonsPictureTest : public testing::TestWithParam<int>
{
  protected:
    // Picks the product but does not open the editor: the test first writes the images, values and
    // script that open() is to find.
    SlidersButtonsPictureTest() : editor(EditorFixture::Product::Kinds) {}

    // Before the editor, so it outlives the state button that points at it.
    HalfDone half;
    EditorFixture editor;
};
} // namespace

TEST_P(SlidersButtonsPictureTest, SlidersFadersButtonsAGroupAStateButtonASwitchAndAnActiveLink)
{
    // The script refers to these three images by name, so they are written before open(). The
    // link's images have alpha 0x30 and 0x40, about 19 and 25 percent, which leaves the two
    // sliders under the link visible.
    editor.writeImage("Controls/grip.png", 20, 8, 0xFFC0C8D0u);
    editor.writeImage("Controls/linkframe.png", 4, 4, 0x30FFFFFFu);
    editor.writeImage("Controls/linkactive.png", 4, 4, 0x40E0A030u);
    // Amt drives both the handle slider and the first fader of the fader box; Btn drives the
    // second fader.
    editor.setValue("Kinds", "Amt", 0.7f);
    editor.setValue("Kinds", "Btn", 0.3f);
    editor.setValue("ZOFc1", "Pan", 40);
    editor.setValue("ZOF2", "FBMd", 1);
    editor.setValue("ZOFc1", "FTyp", 5);
    editor.setValue("ZOFc1", "Res", 30);
    editor.setValue("ZOFc2", "Res", 80);
    editor.writeScript(slidersButtonsPictureScript());
    editor.open(240, 160);
    editor.getViewMan().setGUIScale(float(GetParam()));
    writeEngineMeter(editor, "Kinds", "KeyMtr", 33.0f); // the bar below the handle; the second fader highlighted

    // The script gives the tag no colours, so they are set here. This has to follow open(), as
    // both the control and the named colours come from the script.
    auto* tag = ViewsTest::find<ZQ_StateButton::Control>(editor, "tag");
    ZQ_ViewMan& viewMan = editor.getViewMan();
    tag->states[0].colours = {viewMan.findColour("well"), viewMan.findColour("frame"), viewMan.findColour("ink"),
                              viewMan.findColour("cold")};
    tag->progressSource = &half;
    tag->caption = "Tag";

    editor.tick();
    // The point lies in the gap between the sliders, which span x 10 to 24 and 30 to 44, and
    // inside the link, which spans x 8 to 46. The press thus reaches the link and moves neither
    // slider.
    editor.press(27, 140); // the link stays active while pressed
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("sliders-buttons-x" + std::to_string(GetParam()), 1));
    // EXPECT_TRUE lets the test go on after a mismatch, so the button is released either way.
    editor.release(27, 140);
}

// Another scale added here needs its own picture, since the name ends in the scale, as in
// "sliders-buttons-x2".
INSTANTIATE_TEST_SUITE_P(Scales, SlidersButtonsPictureTest, testing::Values(1, 2));
