// The data graph in the editor on the views test product's "Graph" module: the graph type from the
// ports, the blocks it reads (curves, scope, spectrum, points, hostile ones), the scales' texts, the
// scope sources, the wheel, the refresh rates and standby, and the shared Graph Mode preference.
#include "EQRecordingContext.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/displays/ZQ_View_DataGraph.h"
#include "params/ZQ_PreferenceDescription.h"
#include "support/CapturedLog.h"
#include "support/ShownMenu.h"
#include "support/ViewsTestProduct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using testing::HasSubstr;
using DG = ZQ_View_DataGraph;

std::string graphControl(const char* name, const std::string& bounds,
                         const std::vector<std::pair<std::string, std::string>>& connections,
                         const std::string& extra = "")
{
    std::string text = std::string("CONTROL type='DataGraph' name='") + name + "' bounds='" + bounds +
                       "' parent='Main'\n" + "PROPERTY control='" + name +
                       "' name='colours' id='2' value='white'\n" + extra;
    for (const auto& [port, key] : connections)
        text += std::string("PARAMETER control='") + name + "' port='" + port +
                "' module='Graph' parameter='" + key + "'\n";
    return text;
}

std::string graphScript(const std::string& controls)
{
    return "CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n" + controls;
}

DG* openGraph(EditorFixture& editor, const std::string& controls, const char* name = "g")
{
    editor.writeScript(graphScript(controls));
    editor.open();
    auto* graph = dynamic_cast<DG*>(editor.findControl(name));
    EXPECT_NE(graph, nullptr);
    return graph;
}

template <class T> T* writable(EditorFixture& editor, const char* key)
{
    return static_cast<T*>(const_cast<void*>(editor.data("Graph", key)));
}

// What the engine's meter shows (the host cannot set meters).
void setMeter(ViewsEditor& views, const char* key, float value)
{
    ZQ_AudioObject* module = views.product->findModule("Graph");
    ASSERT_NE(module, nullptr);
    for (int32_t i = 0; const ZQ_ParameterInfo* info = module->getParameterInfo(i); ++i)
        if (std::strcmp(info->key, key) == 0) *static_cast<float*>(module->getParameterPointer(i)) = value;
}

// A curve block: count, values per curve, names, reference levels, then the values.
void writeCurves(EditorFixture& editor, int32_t count, int32_t perCurve,
                 const std::vector<std::vector<float>>& curves)
{
    auto* block = writable<uint8_t>(editor, "Crv");
    std::memcpy(block, &count, 4);
    std::memcpy(block + 4, &perCurve, 4);
    for (int32_t j = 0; j < 4; ++j)
    {
        std::snprintf(reinterpret_cast<char*>(block + 16 + 32 * j), 32, "curve %d", j);
        const float noReference = -1.0f;
        std::memcpy(block + 144 + 4 * j, &noReference, 4);
    }
    for (size_t j = 0; j < curves.size(); ++j)
        std::memcpy(block + 160 + 4 * perCurve * j, curves[j].data(), 4 * curves[j].size());
}

class DataGraphTest : public testing::Test
{
  protected:
    void SetUp() override { DG::setGraphMode(GraphAfterGlow::fast); }
    void TearDown() override { DG::setGraphMode(GraphAfterGlow::glow); }
    ViewsEditor views;
    EditorFixture& editor = views.editor;
};

TEST_F(DataGraphTest, TheLastConnectedGraphPortDecidesTheTypeAndDisconnectingTheOnlyOneEndsIt)
{
    DG* graph = openGraph(editor, graphControl("g", "10 10 230 100", {{"Oscilloscope", "Scp"}}));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getGraphType(), DG::GraphType_ScopeMinMax);
    graph->connectParameterPort(DG::portOscilloscope, nullptr);
    EXPECT_EQ(graph->getGraphType(), DG::GraphType_NoGraph);
}

TEST_F(DataGraphTest, ASpectrumOfAnotherSizeIsRefused)
{
    startLogCapture();
    DG* graph = openGraph(editor, graphControl("g", "10 10 230 100", {{"Plain Spectrum", "Spec2"}}));
    const std::string log = capturedLog();
    ASSERT_NE(graph, nullptr);
    EXPECT_THAT(log, HasSubstr("ZQ_View_DataGraph::connectParameterPort g Param 3 / Spec2 is wrong type"));
    EXPECT_EQ(graph->getGraphType(), DG::GraphType_NoGraph);
    EXPECT_EQ(graph->getParamInfo(DG::portSpectrum), nullptr);
}

TEST_F(DataGraphTest, SpectrumMarksAndScaleTexts)
{
    DG* graph = openGraph(editor, graphControl("g", "10 10 230 100", {{"Plain Spectrum", "Spec"}}));
    ASSERT_NE(graph, nullptr);
    auto* spectrum = writable<uint8_t>(editor, "Spec");
    const int32_t n = 2048;
    const float rate = 44100.0f;
    std::memcpy(spectrum, &n, 4);
    std::memcpy(spectrum + 4, &rate, 4);
    graph->renderOffscreen(true);
    ASSERT_EQ(graph->getMarkCount(), 10);
    for (int32_t mark = 1; mark < 10; ++mark)
        EXPECT_EQ(graph->getMarkPosition(mark) - graph->getMarkPosition(mark - 1), 23) << mark;
    EXPECT_GT(graph->getMarkFrequency(0), 50.0f);
    EXPECT_LT(graph->getMarkFrequency(9), 21000.0f);
    EXPECT_EQ(graph->getCurvePointCount(0), 231);

    struct Case
    {
        float hz;
        const char* text;
    };
    for (const Case& c : {Case{1500.0f, "1.5k"}, Case{999.0f, "999"}, Case{20000.0f, ""}, Case{0.0f, ""}})
    {
        char text[16];
        DG::formatFrequency(c.hz, text);
        EXPECT_STREQ(text, c.text) << c.hz;
    }
    std::vector<std::string> rows;
    for (int32_t row = 0; row < 8; ++row)
    {
        char text[16];
        DG::formatLevel(48.0f, row, text);
        rows.push_back(text);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"+24", "+18", "+12", "+6", "0", "-6", "-12", "-18"}));
}

TEST_F(DataGraphTest, WideGraphsKeepToTheMarkTables)
{
    DG* graph = openGraph(editor, graphControl("g", "0 0 800 100", {{"Plain Spectrum", "Spec"}}));
    ASSERT_NE(graph, nullptr);
    graph->renderOffscreen(true);
    EXPECT_EQ(graph->getMarkCount(), DG::maxMarks);
}

TEST_F(DataGraphTest, AnEmptyCurveGivesNoPointsButASeparator)
{
    DG* graph = openGraph(editor, graphControl("g", "10 10 230 100", {{"DataGraph Value", "Crv"}}));
    ASSERT_NE(graph, nullptr);
    std::vector<float> empty(256, 0.5f);
    empty[0] = -10000.0f;
    writeCurves(editor, 2, 256, {empty, std::vector<float>(256, 0.25f)});
    graph->renderOffscreen(true);
    EXPECT_EQ(graph->getCurveCount(), 2);
    EXPECT_EQ(graph->getCurvePointCount(0), 0);
    EXPECT_EQ(graph->getPoint(0).x, -10000.0f);
    EXPECT_EQ(graph->getCurveStart(1), 1);
    EXPECT_EQ(graph->getCurvePointCount(1), 256);
    EXPECT_FLOAT_EQ(graph->getPoint(1).y, 0.75f * 99.0f + 0.5f);
}

TEST_F(DataGraphTest, PairsOnTheEdgeOfTheCloudAreDropped)
{
    DG* graph = openGraph(editor, graphControl("g", "10 10 200 100", {{"Points", "Pts"}}));
    ASSERT_NE(graph, nullptr);
    auto* pairs = writable<float>(editor, "Pts");
    const float written[] = {100.0f, 0.0f, 0.0f, -100.0f, 99.0f, -99.0f, 50.0f, 50.0f};
    std::memcpy(pairs, written, sizeof written);
    for (int32_t k = 8; k < 2048; k += 2)
        pairs[k] = 200.0f;
    graph->renderOffscreen(true);
    ASSERT_EQ(graph->getCurvePointCount(0), 2);
    EXPECT_FLOAT_EQ(graph->getPoint(0).x, 200.0f * 99.0f * 0.005f + 100.0f);
    EXPECT_FLOAT_EQ(graph->getPoint(1).y, 100.0f * 50.0f * 0.005f + 50.0f);
}

TEST_F(DataGraphTest, HostileBlocksDrawTheirValidParts)
{
    DG* curves = openGraph(editor, graphControl("g", "0 0 800 100", {{"DataGraph Value", "Crv"}}) +
                                       graphControl("s", "0 100 800 100", {{"Plain Spectrum", "Spec"}}) +
                                       graphControl("p", "0 200 200 100", {{"Points", "Pts"}}));
    ASSERT_NE(curves, nullptr);
    // Five curves of 256 values: four are read.
    writeCurves(editor, 5, 256, {std::vector<float>(256, 0.5f)});
    curves->renderOffscreen(true);
    EXPECT_EQ(curves->getCurveCount(), 4);
    // Values reaching past the block: no curve reads them.
    writeCurves(editor, 2, 100000, {});
    curves->renderOffscreen(true);
    EXPECT_EQ(curves->getCurvePointCount(0) + curves->getCurvePointCount(1), 0);

    auto* spectrum = writable<uint8_t>(editor, "Spec");
    const float rate = 48000.0f;
    std::memcpy(spectrum + 4, &rate, 4);
    auto* graph = dynamic_cast<DG*>(editor.findControl("s"));
    for (int32_t n : {0, 4096})
    {
        std::memcpy(spectrum, &n, 4);
        graph->renderOffscreen(true);
        EXPECT_EQ(graph->getCurvePointCount(0), 801) << n;
    }
    auto* pairs = writable<float>(editor, "Pts");
    for (int32_t k = 0; k < 2048; ++k)
        pairs[k] = 0.0f;
    auto* cloud = dynamic_cast<DG*>(editor.findControl("p"));
    cloud->renderOffscreen(true);
    EXPECT_EQ(cloud->getCurvePointCount(0), 1024);
}

TEST_F(DataGraphTest, ScopeSourcesGoToAFreeSelectorFirstThenInTurn)
{
    std::vector<std::pair<std::string, std::string>> ports = {{"Oscilloscope", "Scp"}};
    for (int32_t k = 1; k <= 4; ++k)
        ports.push_back({"ScopeSource" + std::to_string(k), "Src" + std::to_string(k)});
    DG* graph = openGraph(editor, graphControl("g", "10 10 230 100", ports));
    ASSERT_NE(graph, nullptr);
    editor.setValue("Graph", "Src1", 1);
    editor.setValue("Graph", "Src2", 1);
    editor.setValue("Graph", "Src4", 1);
    graph->selectScopeSource(7);
    EXPECT_EQ(editor.value("Graph", "Src3"), 7.0f);
    std::vector<std::string> assigned;
    for (int32_t index = 2; index <= 6; ++index)
    {
        graph->selectScopeSource(index);
        for (int32_t k = 1; k <= 4; ++k)
            if (editor.value("Graph", ("Src" + std::to_string(k)).c_str()) == float(index))
                assigned.push_back("Src" + std::to_string(k));
    }
    EXPECT_EQ(assigned, (std::vector<std::string>{"Src1", "Src2", "Src3", "Src4", "Src1"}));
    graph->selectScopeSource(-1);
    EXPECT_EQ(editor.value("Graph", "Src2"), 3.0f);
}

TEST_F(DataGraphTest, AParameterOfSourceClassOneSelectsTheScopeSourceOfItsModuleAndKey)
{
    DG* graph = openGraph(editor, graphControl("g", "10 10 230 100",
                                               {{"Oscilloscope", "Scp"}, {"ScopeSource1", "Src1"}}));
    ASSERT_NE(graph, nullptr);
    const int32_t out = editor.getBridge().find("Graph", "Out")->ParamID;
    const int32_t wheel = editor.getBridge().find("Graph", "Whl")->ParamID;
    EXPECT_TRUE(graph->canAssignSource(DG::assignParameter, nullptr, &out));
    EXPECT_FALSE(graph->canAssignSource(DG::assignParameter, nullptr, &wheel)) << "not a scope source";

    startLogCapture();
    graph->assignSource(DG::assignParameter, nullptr, out);
    EXPECT_THAT(capturedLog(), HasSubstr("Entry 12 - Graph:Out"));
    EXPECT_EQ(editor.value("Graph", "Src1"), 12.0f);
    editor.setValue("Graph", "Src1", 0);
    graph->assignSource(DG::assignParameter, nullptr, wheel);
    graph->assignSource(DG::assignParameter, nullptr, -1);
    EXPECT_EQ(editor.value("Graph", "Src1"), 0.0f);
}

TEST_F(DataGraphTest, InEditModeAHexagonClipShowsItsOutlineAndOtherwiseNothing)
{
    DG* graph = openGraph(editor, graphControl("g", "10 10 230 100", {{"Oscilloscope", "Scp"}},
                                               "PROPERTY control='g' name='hexagonClip' value='20'\n"));
    ASSERT_NE(graph, nullptr);
    auto outlines = [&]
    {
        EQRecordingContext recorder;
        graph->draw(&recorder);
        std::vector<EQDrawing::Shape> closed;
        for (const EQDrawing::Shape& line : recorder.drawing.polylines)
            if (line.width == 2.0f && std::fabs(line.rgba[1]) < 0.01f && std::fabs(line.rgba[2] - 0.8f) < 0.01f)
                closed.push_back(line);
        return closed;
    };
    EXPECT_TRUE(outlines().empty());

    graph->setEditFlags(graph->getEditFlags() | ZQ_ViewControl::editMode);
    startLogCapture();
    const std::vector<EQDrawing::Shape> shown = outlines();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].points.size(), 6u) << "a 230 x 100 graph cut by 46 keeps its tips inside";
    EXPECT_THAT(capturedLog(), HasSubstr("numPoints 6"));
    for (const ZQ_Point& p : shown[0].points)
    {
        EXPECT_GE(p.x, 10.0f);
        EXPECT_LE(p.x, 240.0f);
    }
}

TEST_F(DataGraphTest, TheWheelStepsItsParameterWithinItsRange)
{
    DG* graph = openGraph(editor, graphControl("g", "10 10 230 100", {{"Wheel", "Whl"}}));
    ASSERT_NE(graph, nullptr);
    std::vector<float> seen;
    for (int32_t amount : {1, 1, 1, -1, 0, -1, -1, -1})
    {
        graph->mouseWheel(amount, 0);
        seen.push_back(editor.value("Graph", "Whl"));
    }
    EXPECT_EQ(seen, (std::vector<float>{3, 4, 4, 3, 2, 1, 0, 0}));
}

// The ticks (of count) on which the scope's first point followed the data.
std::vector<int32_t> renderedTicks(EditorFixture& editor, DG& graph, int32_t count)
{
    auto* scope = writable<uint8_t>(editor, "Scp");
    std::vector<int32_t> ticks;
    for (int32_t tick = 0; tick < count; ++tick)
    {
        scope[0] = uint8_t(tick * 7 + 1);
        editor.tick();
        if (graph.getCurvePointCount(0) > 0 &&
            graph.getPoint(0).y == 100.0f - float(scope[0]) * 100.0f / 255.0f)
            ticks.push_back(tick);
    }
    return ticks;
}

TEST_F(DataGraphTest, EcoRendersEverySecondTickTheOthersEveryTick)
{
    DG* graph = openGraph(editor, graphControl("g", "10 10 230 100", {{"Oscilloscope", "Scp"}}));
    ASSERT_NE(graph, nullptr);
    renderedTicks(editor, *graph, 4);
    EXPECT_EQ(renderedTicks(editor, *graph, 6).size(), 6u);
    DG::setGraphMode(GraphAfterGlow::eco);
    editor.getViewMan().storePreference("DataGraph", "Graph Mode", "eco", 1, 1, false);
    renderedTicks(editor, *graph, 4);
    EXPECT_EQ(renderedTicks(editor, *graph, 6).size(), 3u);
}

TEST_F(DataGraphTest, AnUnchangedUpdateCounterEndsInStandbyWithARedrawEveryThirdTick)
{
    DG* graph =
        openGraph(editor, graphControl("g", "10 10 230 100", {{"Oscilloscope", "Scp"}, {"DoUpdate", "Upd"}},
                                       "PROPERTY control='g' name='Redraws before Standby' value='5'\n"));
    ASSERT_NE(graph, nullptr);
    renderedTicks(editor, *graph, 2);
    setMeter(views, "Upd", 1.0f);
    const std::vector<int32_t> awake = renderedTicks(editor, *graph, 6);
    EXPECT_EQ(awake.front(), 0);
    const std::vector<int32_t> later = renderedTicks(editor, *graph, 12);
    ASSERT_FALSE(later.empty());
    EXPECT_LT(later.size(), 12u);
    for (size_t k = 1; k < later.size(); ++k)
        EXPECT_LE(later[k] - later[k - 1], 3);
    setMeter(views, "Upd", 2.0f);
    EXPECT_EQ(renderedTicks(editor, *graph, 1).size(), 1u);
}

TEST_F(DataGraphTest, TheGraphModeMenuAndItsSharedPreference)
{
    DG* plain = openGraph(editor, graphControl("g", "10 10 230 100", {{"Points", "Pts"}}) +
                                      graphControl("s", "10 200 230 100", {{"Oscilloscope", "Scp"}}));
    ASSERT_NE(plain, nullptr);
    auto* scope = dynamic_cast<DG*>(editor.findControl("s"));
    ZQ_Menu::Menu three(&editor.getViewMan());
    plain->addGraphModeItems(three);
    EXPECT_EQ(three.getNumEntries(), 3);
    ZQ_Menu::Menu five(&editor.getViewMan());
    scope->addGraphModeItems(five);
    EXPECT_EQ(five.getNumEntries(), 5);

    editor.chooseInNextMenu({"fire"});
    editor.click(50, 250, 2);
    EXPECT_EQ(DG::getGraphMode(), GraphAfterGlow::fire);
    EXPECT_STREQ(editor.getViewMan().getPreference("DataGraph", "Graph Mode", 1), "fire");

    // A new editor of the product reads it at its first render.
    DG::setGraphMode(GraphAfterGlow::fast);
    ViewsEditor second;
    DG* other = openGraph(second.editor, graphControl("g", "10 10 230 100", {{"Oscilloscope", "Scp"}}));
    ASSERT_NE(other, nullptr);
    second.editor.tick(2);
    EXPECT_EQ(DG::getGraphMode(), GraphAfterGlow::fire);

    // The first editor's graphs are gone; the second's preference record is still good.
    editor.close();
    ZQ_ViewControl::Descriptions list;
    other->getPreferenceDescriptions(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0]->section, "DataGraph");
    EXPECT_STREQ(list[0]->options[list[0]->optionCount - 1], "wind");
    other->chooseGraphMode(GraphAfterGlow::glow);
    EXPECT_STREQ(second.editor.getViewMan().getPreference("DataGraph", "Graph Mode", 1), "glow");
}

TEST_F(DataGraphTest, InEditModeTheSecondaryButtonShowsTheEditMenuTitledWithTheGraphsName)
{
    DG* graph = openGraph(editor, graphControl("Scope Graph", "10 10 230 100", {{"Oscilloscope", "Scp"}}),
                          "Scope Graph");
    ASSERT_NE(graph, nullptr);
    editor.getViewMan().setEditMode(true);
    editor.advanceClock(1000);
    const std::vector<ShownMenuEntry> edit = entriesOfTheNextMenu(editor, [&] { editor.click(50, 50, 2); });
    ASSERT_GE(edit.size(), 3u);
    EXPECT_EQ(edit[0].text, "Scope Graph");
    EXPECT_EQ(edit[0].value, 0) << "the title chooses nothing";
    EXPECT_EQ(edit[0].flags & 0xFFFFu, 0u) << "on the top level";
    bool font = false;
    for (const ShownMenuEntry& entry : edit)
    {
        EXPECT_NE(entry.text, "glow") << "the Graph Mode is not part of the edit menu";
        font = font || entry.text == "Font";
    }
    EXPECT_TRUE(font) << "the font control's edit menu follows the title";

    // Built into a menu someone else opened, the name is not repeated as its first item.
    const std::vector<ShownMenuEntry> within =
        entriesOfTheNextMenu(editor,
                             [&]
                             {
                                 ZQ_ViewMan& viewMan = editor.getViewMan();
                                 viewMan.beginMenu(graph, {50, 50}, 0);
                                 viewMan.addMenuItem(0, 0, "Outer", nullptr, 0, nullptr);
                                 graph->buildEditMenu({50, 50}, false);
                                 viewMan.showMenu(0, 0);
                             });
    ASSERT_GE(within.size(), 2u);
    EXPECT_EQ(within[0].text, "Outer");
    for (const ShownMenuEntry& entry : within)
        EXPECT_NE(entry.text, "Scope Graph");

    // Out of edit mode the secondary button shows the Graph Mode menu, untitled.
    editor.getViewMan().setEditMode(false);
    editor.advanceClock(1000);
    const std::vector<ShownMenuEntry> modes = entriesOfTheNextMenu(editor, [&] { editor.click(50, 50, 2); });
    ASSERT_EQ(modes.size(), 5u);
    EXPECT_EQ(modes[0].text, "eco");
}
} // namespace
