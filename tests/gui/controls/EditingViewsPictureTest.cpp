// The shape editor showing a tick ring half way, its live preview at half size, beside a colour view
// on a gradient with a translucent stop over its checker, at GUI scale 1 and 2.
#include "gui/controls/ZQ_View_ColourView.h"
#include "gui/controls/ZQ_View_ShapeView.h"
#include "gui/graphics/ZQ_Colour.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

namespace
{
const char* const editingScript =
    "COLOUR name='ink' rgba='ff8000ff'\n"
    "COLOUR name='backdrop' rgba='202830ff'\n"
    "COLOUR name='panel' rgba='303c48ff'\n"
    "COLOUR name='sky' rgba='4080ffff'\n"
    "COL_ELEMENT name='haze' parent='sky' rgba='80ff8060' location='0.400000'\n"
    "COL_ELEMENT name='dusk' parent='sky' rgba='c040c0ff' location='0.700000'\n"
    "COL_ELEMENT name='ember' parent='sky' rgba='ff4040ff' location='1.000000'\n"
    "GRAPHIC name='ring' path='1' type='tick ring'\n"
    "GR_PROPERTY graphic='ring' name='colour' id='0' value='ink'\n"
    "CONTROL type='Pane' name='Main' bounds='0.00 0.00 440.00 120.00' parent='root' layerMask='ffffffff'\n"
    "PROPERTY control='Main' name='colours' id='0' value='backdrop'\n"
    "CONTROL type='ShapeEditView' name='Shapes' bounds='10.00 10.00 300.00 100.00' parent='Main' "
    "layerMask='ffffffff'\n"
    "PROPERTY control='Shapes' name='colours' id='0' value='panel'\n"
    "CONTROL type='ColourView' name='Swatch' bounds='330.00 10.00 100.00 100.00' parent='Main' "
    "layerMask='ffffffff'\n"
    "PROPERTY control='Swatch' name='colours' id='0' value='none'\n"
    "PROPERTY control='Swatch' name='editColour' id='0' value='sky'\n";
} // namespace

TEST(EditingViewsPictureTest, ATickRingInTheShapeEditorBesideAGradientSwatch)
{
    EditorFixture editor;
    editor.writeScript(editingScript);
    editor.open(440, 120);
    auto* shapes = dynamic_cast<ZQ_View_ShapeView*>(editor.findControl("Shapes"));
    ASSERT_NE(shapes, nullptr);
    auto* swatch = dynamic_cast<ZQ_View_ColourView*>(editor.findControl("Swatch"));
    ASSERT_NE(swatch, nullptr);
    ASSERT_NE(swatch->getEditedColour(), nullptr);
    ASSERT_EQ(swatch->getEditedColour()->getNumElements(), 4);
    editor.chooseInNextMenu({"select shape", "ring"});
    editor.click(60, 40);
    ASSERT_NE(shapes->getShape(), nullptr);
    const float half = 0.5f;
    for (int32_t port = 0; port < 3; ++port) shapes->listenerValueChanged(port, &half);
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("editing-views", 1));
    editor.getViewMan().setGUIScale(2.0f);
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("editing-views-x2", 1));
}
