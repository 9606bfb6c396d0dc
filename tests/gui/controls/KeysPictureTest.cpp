// A keyboard with held keys and the engine's last note, a graphic keyboard with its pitch-class dots,
// range sliders along both axes and a layer selector over its pane, drawn at GUI scales 1 and 2.
#include "gui/controls/KeysTestProduct.h"
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/PictureTestSupport.h"
#include "gui/controls/ZQ_View_Keyboard.h"
#include "gui/controls/ZQ_View_RangeSlider.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Key graphics a pitch class, from C: the white or the black one.
std::vector<std::string> keys(const char* white, const char* black)
{
    // Ordered by pitch class so the list can be assigned from slot 4 on: entry 0 is C and white,
    // entry 1 is C sharp and black.
    std::vector<std::string> names;
    for (int32_t i = 0; i < 12; ++i)
        names.emplace_back(ZQ_View_Keyboard::isBlackKey(i) ? black : white);
    return names;
}

std::string keysPictureScript()
{
    // Both keyboards take the top C's graphic in slot 3 and the twelve pitch classes from slot 4.
    // The plain one has no ports for playing, so it just shows the engine's state. The graphic one
    // runs with controlMode 0, which leaves its clicked note sounding. A control is declared after
    // its parent pane, and the layer selector after the pane it switches.
    return std::string(
               "COLOUR name='panel' rgba='1c2028ff'\n"
               "COLOUR name='ivory' rgba='f0ece0ff'\n"
               "COLOUR name='ink' rgba='202428ff'\n"
               "COLOUR name='lit' rgba='e0a030ff'\n"
               "COLOUR name='well' rgba='101418ff'\n"
               "COLOUR name='frame' rgba='506070ff'\n"
               "COLOUR name='bar' rgba='3070b0ff'\n"
               // Shapes honour the opacity that dims the graphic keyboard's held keys; images do not.
               "GRAPHIC name='whiteKey' path='1' type='rounded rect'\n"
               "GR_PROPERTY graphic='whiteKey' name='width' id='0' value='20.00'\n"
               "GR_PROPERTY graphic='whiteKey' name='height' id='0' value='100.00'\n"
               "GR_PROPERTY graphic='whiteKey' name='radius' id='0' value='0.2'\n"
               "GR_PROPERTY graphic='whiteKey' name='colour' id='0' value='ivory'\n"
               "GRAPHIC name='blackKey' path='1' type='rounded rect'\n"
               "GR_PROPERTY graphic='blackKey' name='width' id='0' value='12.00'\n"
               "GR_PROPERTY graphic='blackKey' name='height' id='0' value='60.00'\n"
               "GR_PROPERTY graphic='blackKey' name='radius' id='0' value='0.2'\n"
               "GR_PROPERTY graphic='blackKey' name='colour' id='0' value='lit'\n"
               "CONTROL type='Pane' name='Main' bounds='0 0 400 230' parent='root' layerMask='ffffffff'\n") +
           slots("Main", "colours", {"panel", "none", "none", "none"}) +
           "CONTROL type='Keyboard' name='kb' bounds='10 10 360 60' parent='Main'\n" +
           slots("kb", "colours", {"ivory", "ink", "none"}) + slots("kb", "graphics", {"heldWhite"}, 3) +
           slots("kb", "graphics", keys("heldWhite", "heldBlack"), 4) +
           "PARAMETER control='kb' port='KeyMeter' module='Kinds' parameter='KeyMtr'\n"
           "PARAMETER control='kb' port='KeyPressed' module='Kinds' parameter='KeyPrs'\n"
           "CONTROL type='KeyboardV2' name='kb2' bounds='10 80 360 50' parent='Main'\n" +
           slots("kb2", "colours", {"none", "none", "none", "lit"}) + slots("kb2", "graphics", {"kbBack"}) +
           slots("kb2", "graphics", {"whiteKey"}, 3) +
           slots("kb2", "graphics", keys("whiteKey", "blackKey"), 4) +
           "PROPERTY control='kb2' name='velocityEffectOnAlpha' id='0' value='0.5'\n"
           "PROPERTY control='kb2' name='controlMode' id='0' value='0'\n"
           "PARAMETER control='kb2' port='KeyPressed' module='Kinds' parameter='KeyPrs'\n"
           "PARAMETER control='kb2' port='InternalKey' module='Kinds' parameter='IntKey'\n"
           "PARAMETER control='kb2' port='InternalVel' module='Kinds' parameter='IntVel'\n"
           "PARAMETER control='kb2' port='QuantizeBits' module='Keys' parameter='Quant'\n"
           "CONTROL type='RangeSlider' name='across' bounds='10 140 200 20' parent='Main'\n"
           "PROPERTY control='across' name='Vertical' id='0' value='NO'\n" +
           slots("across", "colours", {"well", "frame", "ivory", "bar"}) +
           "CONTROL type='RangeSlider' name='upright' bounds='376 10 18 150' parent='Main'\n"
           "PROPERTY control='upright' name='Flip Triangles' id='0' value='YES'\n" +
           slots("upright", "colours", {"well", "frame", "lit", "bar"}) +
           "CONTROL type='Pane' name='pages' bounds='220 162 150 60' parent='Main'\n" +
           slots("pages", "colours", {"frame", "none", "none", "none"}) +
           "PROPERTY control='pages' name='layer' id='0' value='Main'\n"
           "PROPERTY control='pages' name='layer' id='1' value='FX'\n"
           "PROPERTY control='pages' name='layer' id='2' value='Mod'\n"
           "CONTROL type='LayerSelector' name='tabs' bounds='220 140 150 18' parent='Main'\n" +
           slots("tabs", "colours", {"well", "frame", "ivory", "bar", "lit"}) +
           "PROPERTY control='tabs' name='clientpane' id='0' value='pages'\n";
}

// The parameter is the GUI scale, which also picks the reference picture.
class KeysPictureTest : public testing::TestWithParam<int>
{
  protected:
    // Inside the fixture this name hides the keys() function above; the script builder is outside
    // the class and still calls the function.
    KeysEditor keys;
    EditorFixture& editor = keys.editor;
};
} // namespace

TEST_P(KeysPictureTest, KeyboardsRangeSlidersAndALayerSelector)
{
    // The images are written before open() needs them. The first two are about the size of the
    // plain keyboard's keys, 10 x 60 for white and 39 high for black, and the background's 720
    // pixels set the graphic keyboard's scale of 0.5.
    editor.writeImage("Controls/heldWhite.png", 10, 60, 0xA0E0A030u);
    editor.writeImage("Controls/heldBlack.png", 7, 39, 0xE0E07020u);
    editor.writeImage("Controls/kbBack.png", 720, 100, 0xFF606870u);
    editor.writeScript(keysPictureScript());
    editor.open(400, 230);
    // Set once the editor is open. The mouse points below stay the same at both scales.
    editor.getViewMan().setGUIScale(float(GetParam()));

    // 64 is the E of the third octave and is not among the held notes, so its bottom edge shows on
    // a key without a held graphic.
    writeEngineMeter(editor, "Kinds", "KeyMtr", 64);
    // The graphic keyboard plays its E loud; the other held keys show at half their opacity.
    editor.click(10 + 95, 80 + 49);
    // The click is at 95, 49 inside the graphic keyboard. That is note 52, to the right of the
    // squares, with velocity 124. It has to be in this list to show its near full opacity. 61 and
    // 70 add black keys, and 96 adds the top C.
    holdInEngine(editor, {48, 52, 55, 61, 70, 96});
    // The sliders have no parameter bound in the script, so their ranges are set directly on the
    // controls.
    dynamic_cast<ZQ_View_RangeSlider*>(editor.findControl("across"))->setRange(20, 60, nullptr);
    dynamic_cast<ZQ_View_RangeSlider*>(editor.findControl("upright"))->setRange(30, 80, nullptr);
    // Half way along the 150-pixel selector, which carries the three layers Main, FX and Mod, so a
    // layer other than the first is chosen.
    editor.click(220 + 75, 148);
    // The timer tick hands the engine's values to the controls. It has to come before the repaint,
    // or the picture could miss the last note's mark.
    editor.tick();
    editor.getViewMan().repaintAll();
    // The scale is part of the name, so the two runs compare with keys-ranges-x1 and
    // keys-ranges-x2.
    EXPECT_TRUE(editor.matchesPicture("keys-ranges-x" + std::to_string(GetParam()), 1));
}

// A further scale added here needs a reference picture of its own under the matching name.
INSTANTIATE_TEST_SUITE_P(Scales, KeysPictureTest, testing::Values(1, 2));
