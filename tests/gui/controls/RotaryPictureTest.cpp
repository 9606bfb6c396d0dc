// The rotary controls as the editor paints them, at GUI scales 1 and 2: three knobs with a "circ" shape
// that follows the value and a frame strip, their depth rings linked, a rotary switch on the same strip,
// a multi-knob with both arcs and its selector names, a radius dial with its value and meter balls, and
// a snapshot dial of eight slots.
#include "PictureTestSupport.h"
#include "RotaryTestSupport.h"
#include "gui/controls/ZQ_View_ModClient.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string knob(int32_t n, int32_t x)
{
    const std::string name = "k" + std::to_string(n);
    const std::string module = "ZOFc" + std::to_string(n);
    return "CONTROL type='Knob' name='" + name + "' bounds='" + std::to_string(x) + " 10 48 48' parent='Main'\n" +
           "PROPERTY control='" + name + "' name='graphics' id='0' value='arc'\n" + "PROPERTY control='" + name +
           "' name='graphics' id='1' value='Strip'\n" + "PROPERTY control='" + name +
           "' name='backgroundNeedsValue' id='0' value='YES'\n" + "PARAMETER control='" + name +
           "' port='Knob Value' module='" + module + "' parameter='Res'\n";
}

const std::string rotaryPictureScript =
    std::string("COLOUR name='backdrop' rgba='1c2024ff'\n"
                "COLOUR name='arcLow' rgba='3080c0ff'\n"
                "COLOUR name='arcMid' rgba='40c080ff'\n"
                "COLOUR name='arcHigh' rgba='e0c040ff'\n"
                "COLOUR name='dialBack' rgba='283038ff'\n"
                "COLOUR name='dialBorder' rgba='a0b0c0ff'\n"
                "COLOUR name='labels' rgba='e0e0e0ff'\n"
                "GRAPHIC name='arc' path='1' type='circ'\n"
                "GR_PROPERTY graphic='arc' name='colour' id='0' value='arcLow'\n"
                "GR_PROPERTY graphic='arc' name='colour' id='1' value='arcMid'\n"
                "GR_PROPERTY graphic='arc' name='colour' id='2' value='arcHigh'\n"
                "GR_PROPERTY graphic='arc' name='radius' id='0' value='0.25'\n"
                "GR_PROPERTY graphic='arc' name='radius' id='2' value='0.30'\n"
                "CONTROL type='Pane' name='Main' bounds='0 0 480 150' parent='root'\n"
                "PROPERTY control='Main' name='colours' id='0' value='backdrop'\n") +
    knob(1, 10) + knob(2, 70) + knob(3, 130) +
    "CONTROL type='Rotary Switch' name='s' bounds='200 20 28 28' parent='Main'\n"
    "PROPERTY control='s' name='graphics' id='1' value='Strip'\n"
    "PARAMETER control='s' port='Knob Value' module='ZOFc1' parameter='FTyp'\n"

    "CONTROL type='MultiKnob' name='m' bounds='10 60 96 86' parent='Main'\n"
    "PROPERTY control='m' name='graphics' id='0' value='multiBack'\n"
    "PROPERTY control='m' name='graphics' id='1' value='Strip'\n"
    "PROPERTY control='m' name='colours' id='0' value='green'\n"
    "PROPERTY control='m' name='colours' id='1' value='red'\n"
    "PROPERTY control='m' name='colours' id='2' value='labels'\n"
    "PARAMETER control='m' port='Value' module='ZOFc4' parameter='Res'\n"
    "PARAMETER control='m' port='Aux1' module='RT1' parameter='Sym'\n"
    "PARAMETER control='m' port='Menu1' module='RT1' parameter='Src'\n"
    "PARAMETER control='m' port='Aux2' module='ZOFc1' parameter='Pan'\n"
    "PARAMETER control='m' port='Menu2' module='RT1' parameter='Src2'\n"

    "CONTROL type='RadiusDial' name='r' bounds='120 70 64 64' parent='Main'\n"
    "PROPERTY control='r' name='graphics' id='0' value='radiusBack'\n"
    "PROPERTY control='r' name='graphics' id='1' value='ball'\n"
    "PROPERTY control='r' name='graphics' id='2' value='meterBall'\n"
    "PARAMETER control='r' port='RadiusDial Angle' module='ZOFc1' parameter='Out'\n"
    "PARAMETER control='r' port='RadiusDial Radius' module='ZOFc2' parameter='Out'\n"
    "PARAMETER control='r' port='RadiusDial AngleMeter' module='RT1' parameter='Ang'\n"
    "PARAMETER control='r' port='RadiusDial RadiusMeter' module='RT1' parameter='Rad'\n"

    "CONTROL type='SnapshotDial' name='d' bounds='250 10 129 129' parent='Main'\n"
    "PROPERTY control='d' name='colours' id='0' value='dialBack'\n"
    "PROPERTY control='d' name='colours' id='1' value='dialBorder'\n"
    "PROPERTY control='d' name='graphics' id='2' value='Slots'\n"
    "PROPERTY control='d' name='graphics' id='3' value='Slots'\n"
    "PARAMETER control='d' port='SnapshotDial Value' module='RT1' parameter='Dial'\n";

class RotaryPictureTest : public RotaryTest, public testing::WithParamInterface<int>
{
};
} // namespace

TEST_P(RotaryPictureTest, TheControlsInTheirStates)
{
    // See-through frames, so the shape and the colours beneath them show.
    openPicture(editor,
                {{"Animations/Strip/f1.png", 16, 16, 0x604060A0u},
                 {"Animations/Strip/f2.png", 16, 16, 0x6060A060u},
                 {"Animations/Strip/f3.png", 16, 16, 0x60C06040u},
                 {"Animations/Slots/s1.png", 10, 10, 0x18FFFFFFu},
                 {"Animations/Slots/s2.png", 10, 10, 0x1840FFFFu},
                 {"Panes/multiBack.png", 96, 86, 0xFF30343Cu},
                 {"Panes/radiusBack.png", 64, 64, 0xFF303830u},
                 {"Controls/ball.png", 12, 12, 0xFFF0F0F0u},
                 {"Controls/meterBall.png", 8, 8, 0xFFF08030u}},
                rotaryPictureScript, 480, 150, float(GetParam()));

    const struct
    {
        int32_t n;
        float value, depth;
    } knobs[] = {{1, 10, 40}, {2, 50, -30}, {3, 90, 60}};
    for (const auto& k : knobs)
    {
        const std::string module = "ZOFc" + std::to_string(k.n);
        const std::string depthKey = "Depth" + std::to_string(k.n);
        editor.setValue(module.c_str(), "Res", k.value);
        editor.setValue("MM1", depthKey.c_str(), k.depth);
        // Each ring shows the depth of a routing onto its knob.
        const ZQ_ParameterInfo* target = editor.getBridge().find(module.c_str(), "Res");
        const ZQ_ParameterInfo* depth = editor.getBridge().find("MM1", depthKey.c_str());
        ZQ_ViewControl* knobControl = editor.findControl(("k" + std::to_string(k.n)).c_str());
        knobControl->receiveMessage(editor.findControl("Main"), ZQ_Message_ModulationLink, target->ParamID,
                                    const_cast<ZQ_ParameterInfo*>(depth));
    }
    setValues(editor, {{"ZOFc1", "FTyp", 5},
                       {"ZOFc4", "Res", 70},
                       {"RT1", "Sym", -60},
                       {"ZOFc1", "Pan", 35},
                       {"RT1", "Src", 2},
                       {"RT1", "Src2", 1},
                       {"ZOFc1", "Out", 30},
                       {"ZOFc2", "Out", 70}});
    writeEngineMeter(editor, "RT1", "Ang", 80);
    writeEngineMeter(editor, "RT1", "Rad", 40);
    editor.setValue("RT1", "Dial", 3.4f);
    editor.tick();
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("rotary-controls-" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, RotaryPictureTest, testing::Values(1, 2));
