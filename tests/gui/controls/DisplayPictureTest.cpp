// Value displays (a selector, a reference and a beam being dragged onto a target) and the scale
// editor's key curve, drawn as the editor shows them at GUI scales 1 and 2.
#include "DisplayTestProduct.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/controls/PictureTestSupport.h"
#include "gui/controls/ZQ_View_Display.h"
#include "gui/controls/ZQ_View_Scale4.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
const std::string palette = "COLOUR name='panel' rgba='1c2028ff'\n"
                            "COLOUR name='well' rgba='101418ff'\n"
                            "COLOUR name='frame' rgba='506070ff'\n"
                            "COLOUR name='ink' rgba='e0e0d0ff'\n"
                            "COLOUR name='lit' rgba='40c060ff'\n"
                            "COLOUR name='warm' rgba='e0a030ff'\n";

std::string display(const char* name, const char* bounds, const char* module, const char* key)
{
    return std::string("CONTROL type='Display' name='") + name + "' bounds='" + bounds + "' parent='Main'\n" +
           slots(name, "colours", {"well", "frame", "ink"}) + "PROPERTY control='" + name +
           "' name='FontSize' id='0' value='11.00'\n"
           "PARAMETER control='" +
           name + "' port='integer' module='" + module + "' parameter='" + key + "'\n";
}

// The parameter's position in the provider's table, which a reference holds.
int32_t tableIndexOf(EditorFixture& editor, const char* module, const char* key)
{
    ZQ_View_Interface* bridge = editor.getViewMan().getViewInterface();
    for (int32_t i = 0; i < bridge->getNumAllParameters(); ++i)
        if (const ZQ_ParameterInfo* p = bridge->getParamInfo(i, false); p && std::strcmp(p->key, key) == 0)
            if (const ZQ_ModuleInfo* m = bridge->getModuleInfo(p->moduleID); m && std::strcmp(m->shortID, module) == 0)
                return i;
    return -1;
}

class DisplayPictureTest : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P(DisplayPictureTest, ASelectorAReferenceAndABeamOntoATarget)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    ZQ_View_Display::resetBeam();
    editor.writeScript(
        palette +
        "CONTROL type='Pane' name='Main' bounds='0 0 240 140' parent='root' layerMask='ffffffff'\n" +
        slots("Main", "colours", {"panel", "none", "none", "none"}) +
        display("sel", "10 10 90 16", "ZOFc1", "FTyp") + display("ref", "10 34 160 16", "MX1", "Slot") +
        display("slot", "10 80 90 16", "MX1", "Slot2") +
        "CONTROL type='ValueDisplay' name='res' bounds='150 110 70 16' parent='Main'\n" +
        slots("res", "colours", {"well", "frame", "ink"}) +
        "PARAMETER control='res' port='meter / parameter' module='ZOFc1' parameter='Res'\n");
    editor.open(240, 140);
    editor.getViewMan().setGUIScale(float(GetParam()));
    editor.setValue("ZOFc1", "FTyp", 3);
    editor.setValue("MX1", "Slot", float(tableIndexOf(editor, "DT", "Tgt")));
    editor.setValue("MX1", "Slot2", -1);

    editor.press(40, 88);
    editor.drag(120, 100);
    editor.drag(180, 118);
    editor.tick();
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("displays-x" + std::to_string(GetParam()), 1));
    editor.release(180, 118);
}

TEST_P(DisplayPictureTest, TheKeyCurveOfTheScaleEditor)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    editor.writeScript(
        palette +
        "CONTROL type='Pane' name='Main' bounds='0 0 160 100' parent='root' layerMask='ffffffff'\n" +
        slots("Main", "colours", {"panel", "none", "none", "none"}) +
        "CONTROL type='Scale4' name='s' bounds='10 10 140 80' parent='Main'\n" +
        slots("s", "colours", {"well", "frame", "warm", "ink", "none", "none", "none", "lit"}) +
        "PROPERTY control='s' name='line width' id='0' value='2.00'\n"
        "PARAMETER control='s' port='Scale' module='Kinds' parameter='Curve'\n");
    editor.open(160, 100);
    editor.getViewMan().setGUIScale(float(GetParam()));
    auto* scale = dynamic_cast<ZQ_View_Scale4*>(editor.findControl("s"));
    ASSERT_NE(scale, nullptr);
    ScaleCurveData data;
    data.words = {0x24405A6Au, 0x20607F50u, 0x30405060u, 0x7F7F7F7Fu};
    scale->setParameterValue(0, &data);
    editor.tick();
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("scale4-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, DisplayPictureTest, testing::Values(1, 2));
