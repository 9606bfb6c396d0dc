// A stack from a GUI script as the graphic control shows it: a PNG under a rounded rect in "multiply",
// both in a folder at half opacity, and a blur on top, at GUI scales 1 and 2.
#include "gui/controls/ZQ_ViewGraphicControl.h"
#include "gui/graphics/ZQ_View_StackElement.h"
#include "gui/graphics/ZQ_View_StackGraphic.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const script =
    "COLOUR name='paneBack' rgba='e8e0d0ff'\n"
    "COLOUR name='boxFill' rgba='3070c0ff'\n"
    "COLOUR name='boxEdge' rgba='f0f0f0ff'\n"
    "CONTROL type='Pane' name='Main' bounds='0.00 0.00 240.00 180.00' parent='root'\n"
    "PROPERTY control='Main' name='colours' id='0' value='paneBack'\n"
    "CONTROL type='GraphicControl' name='GC' bounds='20.00 10.00 200.00 160.00' parent='Main'\n"
    "GRAPHIC name='Box' path='1' type='rounded rect'\n"
    "GR_PROPERTY graphic='Box' name='colour' id='0' value='boxFill'\n"
    "GR_PROPERTY graphic='Box' name='colour' id='1' value='boxEdge'\n"
    "GR_PROPERTY graphic='Box' name='radius' id='0' value='0.2'\n"
    "GRAPHIC name='Soft' path='0' type='blur'\n"
    "GR_PROPERTY graphic='Soft' name='Blur' id='0' value='40'\n"
    "GRAPHIC name='Picture' path='8' type='stack'\n"
    "GR_PROPERTY graphic='Picture' name='Folder' id='1' value='Root'\n"
    "GR_PROPERTY graphic='Picture' name='Image' id='2' value='Soft'\n"
    "GR_PROPERTY graphic='Picture' name='Parent' id='2' value='Root'\n"
    "GR_PROPERTY graphic='Picture' name='Folder' id='3' value='Half'\n"
    "GR_PROPERTY graphic='Picture' name='Parent' id='3' value='Root'\n"
    "GR_PROPERTY graphic='Picture' name='Opacity' id='3' value='50.00'\n"
    "GR_PROPERTY graphic='Picture' name='Image' id='4' value='Box'\n"
    "GR_PROPERTY graphic='Picture' name='Parent' id='4' value='Half'\n"
    "GR_PROPERTY graphic='Picture' name='Bounds' id='4' value='60.00 50.00 90.00 70.00'\n"
    "GR_PROPERTY graphic='Picture' name='Blendmode' id='4' value='multiply'\n"
    "GR_PROPERTY graphic='Picture' name='Image' id='5' value='tile'\n"
    "GR_PROPERTY graphic='Picture' name='Parent' id='5' value='Half'\n"
    "GR_PROPERTY graphic='Picture' name='Bounds' id='5' value='30.00 30.00 80.00 80.00'\n";

class StackPictureTest : public testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        ZQ_Graphic::setGraphicsCounter(0);
        ZQ_View_StackElement::setElementCounter(1);
        editor.writeImage("Other/tile.png", 40, 40, 0xFFE0A020u);
        editor.writeScript(script);
        editor.open(240, 180);
    }

    EditorFixture editor;
};
} // namespace

TEST_P(StackPictureTest, AStackInTheGraphicControl)
{
    editor.getViewMan().setGUIScale(float(GetParam()));
    editor.chooseInNextMenu({"Picture"});
    editor.click(120, 90, 2);
    auto* control = dynamic_cast<ZQ_ViewGraphicControl*>(editor.findControl("GC"));
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->getEditedStack(), nullptr);
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("stack-graphic-control-x" + std::to_string(GetParam()), 2));
}

INSTANTIATE_TEST_SUITE_P(Scales, StackPictureTest, testing::Values(1, 2));
