// The XY family as the editor paints it, at GUI scales 1 and 2: an XY pad with its puck, a multi XY
// with a disabled, an enabled and a focused handle (the fourth absent), a meta XY showing its band
// and one showing its grab feedback, and a meta range on a bipolar target.
#include "PictureTestSupport.h"
#include "XYTestProduct.h"
#include "engine/ZQ_ParameterInfo.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
const char* const xyPictureScript =
    "COLOUR name='backdrop' rgba='202428ff'\n"
    "COLOUR name='padBack' rgba='304050ff'\n"
    "COLOUR name='padBorder' rgba='a0b0c0ff'\n"
    "COLOUR name='band' rgba='40c0a0ff'\n"
    "COLOUR name='rangeBack' rgba='283038ff'\n"
    "COLOUR name='pointer' rgba='f0c040ff'\n"
    "COLOUR name='metaLine' rgba='ff6060ff'\n"
    "CONTROL type='Pane' name='Main' bounds='0 0 420 120' parent='root'\n"
    "PROPERTY control='Main' name='colours' id='0' value='backdrop'\n"

    "CONTROL type='XY' name='pad' bounds='10 10 100 100' parent='Main'\n"
    "PROPERTY control='pad' name='colours' id='0' value='padBack'\n"
    "PROPERTY control='pad' name='colours' id='1' value='padBorder'\n"
    "PROPERTY control='pad' name='graphics' id='1' value='puck'\n"
    "PARAMETER control='pad' port='X Value' module='ZOFc1' parameter='Pan'\n"
    "PARAMETER control='pad' port='Y Value' module='ZOFc1' parameter='Res'\n"

    "CONTROL type='MultiXY' name='multi' bounds='120 10 100 100' parent='Main'\n"
    "PROPERTY control='multi' name='Allow Disable' id='0' value='YES'\n"
    "PROPERTY control='multi' name='graphics' id='0' value='multiBack'\n"
    "PROPERTY control='multi' name='graphics' id='2' value='Handle'\n"
    "PROPERTY control='multi' name='graphics' id='3' value='Handle'\n"
    "PROPERTY control='multi' name='graphics' id='4' value='Handle'\n"
    "PARAMETER control='multi' port='FocusedXY' module='MXY' parameter='Focus'\n"
    "PARAMETER control='multi' port='XY 1 State' module='MXY' parameter='S1'\n"
    "PARAMETER control='multi' port='XY 1 X' module='MXY' parameter='X1'\n"
    "PARAMETER control='multi' port='XY 1 Y' module='MXY' parameter='Y1'\n"
    "PARAMETER control='multi' port='XY 2 State' module='MXY' parameter='S2'\n"
    "PARAMETER control='multi' port='XY 2 X' module='MXY' parameter='X2'\n"
    "PARAMETER control='multi' port='XY 2 Y' module='MXY' parameter='Y2'\n"
    "PARAMETER control='multi' port='XY 3 X' module='MXY' parameter='X3'\n"
    "PARAMETER control='multi' port='XY 3 Y' module='MXY' parameter='Y3'\n"

    "CONTROL type='MetaXY' name='band' bounds='230 10 80 40' parent='Main'\n"
    "PROPERTY control='band' name='displayMode' id='0' value='1'\n"
    "PROPERTY control='band' name='displayLineWidth' id='0' value='1.5'\n"
    "PROPERTY control='band' name='displayPaddingHigh' id='0' value='4'\n"
    "PROPERTY control='band' name='displayPaddingSides' id='0' value='4'\n"
    "PROPERTY control='band' name='colours' id='0' value='band'\n"
    "PROPERTY control='band' name='graphics' id='0' value='metaBack'\n"
    "PARAMETER control='band' port='MetaX Value1' module='ZOFc2' parameter='Pan'\n"
    "PARAMETER control='band' port='MetaY Value1' module='ZOFc2' parameter='Res'\n"

    "CONTROL type='MetaXY' name='grab' bounds='230 60 80 50' parent='Main'\n"
    "PROPERTY control='grab' name='displayMode' id='0' value='2'\n"
    "PROPERTY control='grab' name='graphics' id='0' value='metaBack'\n"
    "PROPERTY control='grab' name='graphics' id='2' value='grab'\n"
    "PROPERTY control='grab' name='graphics' id='5' value='indicator'\n"
    "PROPERTY control='grab' name='graphics' id='6' value='indicator'\n"
    "PARAMETER control='grab' port='MetaX Value1' module='ZOFc3' parameter='Pan'\n"
    "PARAMETER control='grab' port='MetaY Value1' module='ZOFc3' parameter='Res'\n"

    "CONTROL type='MetaRange' name='range' bounds='320 10 90 40' parent='Main'\n"
    "PROPERTY control='range' name='colours' id='0' value='rangeBack'\n"
    "PROPERTY control='range' name='colours' id='1' value='padBorder'\n"
    "PROPERTY control='range' name='colours' id='2' value='pointer'\n"
    "PROPERTY control='range' name='colours' id='3' value='metaLine'\n"
    "PROPERTY control='range' name='graphics' id='4' value='biScale'\n"
    "PARAMETER control='range' port='Upper' module='PCore' parameter='ML11'\n"
    "PARAMETER control='range' port='Lower' module='PCore' parameter='MR11'\n"
    "PARAMETER control='range' port='Param' module='PCore' parameter='MT11'\n";

class XYPictureTest : public testing::TestWithParam<int>
{
  protected:
    XYPictureTest() : editor(std::make_unique<XYTestProduct>("ZOF2")) {}

    EditorFixture editor;
};
} // namespace

TEST_P(XYPictureTest, TheFamilyInItsStates)
{
    openPicture(editor,
                {{"Controls/puck.png", 12, 12, 0xFFF08030u},
                 {"Panes/multiBack.png", 100, 100, 0xFF303848u},
                 {"Panes/metaBack.png", 80, 40, 0xFF384030u},
                 {"Animations/Handle/h1.png", 20, 20, 0xFF707070u},
                 {"Animations/Handle/h2.png", 20, 20, 0xFF4080F0u},
                 {"Animations/Handle/h3.png", 20, 20, 0xFFF0E040u},
                 {"Controls/grab.png", 24, 24, 0xC0FFFFFFu},
                 {"Controls/indicator.png", 40, 25, 0x8060A0FFu},
                 {"Controls/biScale.png", 60, 12, 0xFF50A050u}},
                xyPictureScript, 420, 120, float(GetParam()));

    setValues(editor, {{"ZOFc1", "Pan", 50},
                       {"ZOFc1", "Res", 75},
                       // Disabled, enabled and focused handles apart from each other.
                       {"MXY", "S1", 0},
                       {"MXY", "X1", -60},
                       {"MXY", "Y1", 50},
                       {"MXY", "X2", 60},
                       {"MXY", "Y2", 40},
                       {"MXY", "X3", 0},
                       {"MXY", "Y3", -60},
                       {"MXY", "Focus", 2},
                       {"ZOFc2", "Pan", 30},
                       {"ZOFc2", "Res", 40},
                       {"ZOFc3", "Pan", 50},
                       {"ZOFc3", "Res", 20},
                       {"ZOFc4", "Pan", 20}});
    editor.setValue("PCore", "MT11", float(editor.getBridge().find("ZOFc4", "Pan")->ParamID));
    setValues(editor, {{"PCore", "ML11", 60}, {"PCore", "MR11", -80}, {"PCore", "X_1", 50}});
    // The meta range polls its target and source; the resting grab feedback fades in.
    editor.tick(10);
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("xy-family-" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, XYPictureTest, testing::Values(1, 2));
