// A value display, bar meters, a multi-meter, a running-light chain and a module grid with its wires,
// drawn as the editor shows them at GUI scales 1 and 2.
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/PictureTestSupport.h"
#include "gui/controls/ZQ_GridStructure.h"
#include "gui/controls/ZQ_View_Meter.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
std::string runningLight(int32_t index)
{
    const std::string name = "run" + std::to_string(index);
    char bounds[64];
    std::snprintf(bounds, sizeof bounds, "%d 82 16 10", int(10 + 20 * index));
    return "CONTROL type='Meter' name='" + name + "' bounds='" + bounds + "' parent='Main'\n" +
           slots(name.c_str(), "colours", {"well", "frame", "lit"}) + "PARAMETER control='" + name +
           "' port='Meter Value' module='Kinds' parameter='KeyMtr'\n"
           "PROPERTY control='" +
           name +
           "' name='RunningLight' id='0' value='Yes'\n"
           "PROPERTY control='" +
           name +
           "' name='Dimming' id='0' value='Yes'\n"
           "PROPERTY control='" +
           name + "' name='runningStep' id='0' value='" + std::to_string(32 * index) +
           "'\nPROPERTY control='" + name + "' name='runningRange' id='0' value='32'\n";
}

std::string levelsPictureScript()
{
    std::string script =
        "COLOUR name='panel' rgba='1c2028ff'\n"
        "COLOUR name='well' rgba='101418ff'\n"
        "COLOUR name='frame' rgba='506070ff'\n"
        "COLOUR name='ink' rgba='e0e0d0ff'\n"
        "COLOUR name='lit' rgba='40c060ff'\n"
        "COLOUR name='warm' rgba='e0a030ff'\n"
        "COLOUR name='cold' rgba='3070b0ff'\n"
        "COLOUR name='shade' rgba='808890ff'\n"
        "COLOUR name='red' rgba='e04040ff'\n"
        "CONTROL type='Pane' name='Main' bounds='0 0 260 220' parent='root' layerMask='ffffffff'\n" +
        slots("Main", "colours", {"panel", "none", "none", "none"}) +
        "CONTROL type='ValueDisplay' name='vd' bounds='10 10 80 16' parent='Main'\n" +
        slots("vd", "colours", {"well", "frame", "ink"}) +
        "PROPERTY control='vd' name='FontSize' id='0' value='11.00'\n"
        "PROPERTY control='vd' name='Decimal Places' id='0' value='2'\n"
        "PROPERTY control='vd' name='Text Format' id='0' value='Seconds'\n"
        "PARAMETER control='vd' port='meter / parameter' module='ZOF2' parameter='DyAt1'\n"
        "CONTROL type='Meter' name='level' bounds='10 34 150 12' parent='Main'\n" +
        slots("level", "colours", {"well", "frame", "lit"}) +
        "PARAMETER control='level' port='Meter Value' module='PCore' parameter='outVU'\n"
        "CONTROL type='Meter' name='vu' bounds='170 10 14 66' parent='Main'\n" +
        slots("vu", "colours", {"well", "frame", "warm"}) +
        "PROPERTY control='vu' name='direction' id='0' value='vertical'\n"
        "PARAMETER control='vu' port='Meter Value' module='Kinds' parameter='VelMtr'\n"
        "CONTROL type='Meter' name='multi' bounds='10 54 150 18' parent='Main'\n" +
        slots("multi", "colours",
              {"well", "frame", "lit", "warm", "cold", "red", "ink", "shade", "lit", "warm"}) +
        "PARAMETER control='multi' port='MultiMeter' module='Kinds' parameter='KeyPrs'\n";
    for (int32_t i = 0; i < 4; ++i)
        script += runningLight(i);
    script += "CONTROL type='Grid' name='grid' bounds='10 100 240 112' parent='Main'\n" +
              slots("grid", "colours",
                    {"well", "frame", "none", "warm", "ink", "cold", "frame", "none", "none", "none", "shade",
                     "none"}) +
              "PARAMETER control='grid' port='Grid Structure' module='Kinds' parameter='Grid'\n";
    return script;
}

ZQ_GridStructure chain()
{
    constexpr uint32_t on = ZQ_GridCell::active;
    constexpr auto from = [](int32_t column) { return ZQ_GridCell::inputFromColumn << column; };
    return makeStructure(
        3, 4,
        {
            {0, 0, "LFO1", on},
            {1, 0, "LFO2", on},
            {0, 1, "MSEG1", on | from(0)},
            {1, 1, "LFO3", on | from(0)},
            {2, 1, "ZOF2", on | from(1) | ZQ_GridCell::hasSideChain | ZQ_GridCell::sideChainFromColumn},
            {0, 2, "LFO4", 0},
            {1, 3, "MSEG2", on | ZQ_GridCell::sameColumn | from(1)},
            {2, 3, "CLIP", ZQ_GridCell::parked},
        });
}

class LevelsPictureTest : public testing::TestWithParam<int>
{
  protected:
    LevelsPictureTest() : editor(EditorFixture::Product::Kinds) {}

    EditorFixture editor;
};
} // namespace

TEST_P(LevelsPictureTest, DisplaysMetersARunningLightChainAndAGridWithWires)
{
    editor.writeScript(levelsPictureScript());
    testing::internal::CaptureStdout(); // the grid's empty structure is refused
    editor.open(260, 220);
    testing::internal::GetCapturedStdout();
    editor.getViewMan().setGUIScale(float(GetParam()));

    writeEngineMeter(editor, "PCore", "outVU", -30.0f);
    writeEngineMeter(editor, "Kinds", "VelMtr", 96.0f);
    writeEngineMeter(editor, "Kinds", "KeyMtr", 70.0f);
    const ZQ_MultiMeterRecord levels{{40, 120, 200, ZQ_MultiMeterRecord::absent, 254, 0, 255, 255}, 254};
    writeEngineData(editor, "Kinds", "KeyPrs", &levels, sizeof levels);
    const ZQ_GridStructure structure = chain();
    const int32_t grid = editor.getBridge().find("Kinds", "Grid")->ParamID;
    editor.getAudioMan().setParameterValueComplex(grid, &structure, int32_t(sizeof structure));
    editor.getBridge().extern_setParameter(grid, editor.data("Kinds", "Grid"), false);
    editor.tick();
    editor.getViewMan().repaintAll();
    EXPECT_TRUE(editor.matchesPicture("levels-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, LevelsPictureTest, testing::Values(1, 2));
