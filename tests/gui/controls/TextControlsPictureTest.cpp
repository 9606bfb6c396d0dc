// Labels, an empty text input and two section headers as the editor paints them, at GUI scale 1 and 2.
#include "support/EditorFixture.h"

#include "gui/core/ZQ_ViewControl.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const textControlsScript =
    "COLOUR name='panel' rgba='1c2430ff'\n"
    "COLOUR name='ink' rgba='e8ecf0ff'\n"
    "COLOUR name='strip' rgba='34404eff'\n"
    "COLOUR name='hint' rgba='8090a0ff'\n"
    "COLOUR name='rule' rgba='f0a030ff'\n"
    "COLOUR name='content' rgba='283848ff'\n"
    "CONTROL type='Pane' name='Main' bounds='0 0 240 180' parent='root' layerMask='ffffffff'\n"
    "PROPERTY control='Main' name='colours' id='0' value='panel'\n"
    // A caption, a left-aligned one and a cut one, white on the panel.
    "CONTROL type='Label' name='caption' bounds='10 8 100 14' parent='Main'\n"
    "PROPERTY control='caption' name='labeltext' id='0' value='Feedback'\n"
    "PROPERTY control='caption' name='colours' id='1' value='ink'\n"
    "CONTROL type='Label' name='left' bounds='120 8 110 14' parent='Main'\n"
    "PROPERTY control='left' name='labeltext' id='0' value='Delay Time'\n"
    "PROPERTY control='left' name='FontAlignment' id='0' value='left'\n"
    "PROPERTY control='left' name='colours' id='0' value='strip'\n"
    "PROPERTY control='left' name='colours' id='1' value='ink'\n"
    "CONTROL type='Label' name='cut' bounds='10 28 70 14' parent='Main'\n"
    "PROPERTY control='cut' name='labeltext' id='0' value='Modulation Depth'\n"
    "PROPERTY control='cut' name='text truncation' id='0' value='left'\n"
    "PROPERTY control='cut' name='colours' id='1' value='ink'\n"
    // An empty text input showing its replacement.
    "CONTROL type='TextInput' name='search' bounds='100 28 130 16' parent='Main'\n"
    "PROPERTY control='search' name='empty string replace' id='0' value='Search presets'\n"
    "PROPERTY control='search' name='colours' id='0' value='strip'\n"
    "PROPERTY control='search' name='colours' id='4' value='hint'\n"
    // Two headers: an open one with its content and a collapsed one.
    "CONTROL type='Layout-Stack' name='sections' bounds='10 54 220 120' parent='Main'\n"
    "PROPERTY control='sections' name='colours' id='0' value='none'\n"
    "PROPERTY control='sections' name='colours' id='1' value='none'\n"
    "CONTROL type='Header' name='opened' bounds='0 0 220 16' parent='sections'\n"
    "PROPERTY control='opened' name='labeltext' id='0' value='Filters'\n"
    "PROPERTY control='opened' name='triangle position' id='0' value='left'\n"
    "PROPERTY control='opened' name='colours' id='2' value='ink'\n"
    "PROPERTY control='opened' name='colours' id='5' value='rule'\n"
    "PROPERTY control='opened' name='graphics' id='2' value='open'\n"
    "PROPERTY control='opened' name='graphics' id='3' value='closed'\n"
    "CONTROL type='Label' name='body' bounds='0 0 220 30' parent='opened'\n"
    "PROPERTY control='body' name='labeltext' id='0' value='High and low pass'\n"
    "PROPERTY control='body' name='colours' id='0' value='content'\n"
    "PROPERTY control='body' name='colours' id='1' value='hint'\n"
    "CONTROL type='Header' name='closedHeader' bounds='0 0 220 16' parent='sections'\n"
    "PROPERTY control='closedHeader' name='labeltext' id='0' value='Modulation'\n"
    "PROPERTY control='closedHeader' name='triangle position' id='0' value='right'\n"
    "PROPERTY control='closedHeader' name='colours' id='2' value='ink'\n"
    "PROPERTY control='closedHeader' name='colours' id='5' value='rule'\n"
    "PROPERTY control='closedHeader' name='graphics' id='2' value='open'\n"
    "PROPERTY control='closedHeader' name='graphics' id='3' value='closed'\n"
    "CONTROL type='Label' name='hidden' bounds='0 0 220 40' parent='closedHeader'\n"
    "PROPERTY control='hidden' name='labeltext' id='0' value='Not shown'\n";

class TextControlsPictureTest : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P(TextControlsPictureTest, LabelsAnEmptyTextInputAndTwoHeaders)
{
    EditorFixture editor;
    editor.writeImage("Controls/open.png", 16, 16, 0xFFF0A030u);
    editor.writeImage("Controls/closed.png", 16, 16, 0xFF6080A0u);
    editor.writeScript(textControlsScript);
    editor.open(240, 180);
    ZQ_ViewControl* closed = editor.findControl("closedHeader");
    ASSERT_NE(closed, nullptr);
    // Presses on the square close the section.
    editor.tick();
    const ZQ_Rect square = closed->getBounds();
    editor.click(square.x + square.w - 8, square.y + 8);
    editor.getViewMan().setGUIScale(float(GetParam()));
    editor.getViewMan().repaintAll();
    editor.tick();
    EXPECT_TRUE(editor.matchesPicture("text-controls-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, TextControlsPictureTest, testing::Values(1, 2));
