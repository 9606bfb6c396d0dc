// The modulation assigner and its clients in the editor on the views test product: announcing a
// source's routes to the knobs, editing a depth through a knob's spot, dropping the source on a
// control (a matrix slot set up for it, or a selector set), and removing routes from the menus.
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_View_ModClient.h"
#include "gui/core/ZQ_UndoObject.h"
#include "gui/modulation/ZQ_View_ModAssigner.h"
#include "support/CapturedLog.h"
#include "support/ViewsTestProduct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
using testing::HasSubstr;

constexpr int32_t lfo1Source = 11;
constexpr int32_t lfo2Source = 12;

// The knobs stand 40 x 40; their spot lies at 90 % and 10 % of that.
// Clicks on the pane itself go through to the editor's background.
const std::string assignerScript =
    "CONTROL type='Pane' name='Main' bounds='0 0 400 300' parent='root'\n"
    "PROPERTY control='Main' name='clickThrough' id='0' value='YES'\n"
    "CONTROL type='ModAssigner' name='Lfo1' bounds='10 10 64 14' parent='Main'\n"
    "PROPERTY control='Lfo1' name='ModSource' id='0' value='Lfo1'\n"
    "CONTROL type='ModAssigner' name='Lfo2' bounds='90 10 64 14' parent='Main'\n"
    "PROPERTY control='Lfo2' name='ModSource' id='0' value='Lfo2'\n"
    "CONTROL type='Knob' name='T1' bounds='20 60 40 40' parent='Main'\n"
    "PARAMETER control='T1' port='Knob Value' module='Tgt' parameter='T1'\n"
    "CONTROL type='Knob' name='T2' bounds='80 60 40 40' parent='Main'\n"
    "PARAMETER control='T2' port='Knob Value' module='Tgt' parameter='T2'\n"
    "CONTROL type='Knob' name='T3' bounds='140 60 40 40' parent='Main'\n"
    "PARAMETER control='T3' port='Knob Value' module='Tgt' parameter='T3'\n"
    "CONTROL type='Knob' name='T4' bounds='200 60 40 40' parent='Main'\n"
    "PARAMETER control='T4' port='Knob Value' module='Tgt' parameter='T4'\n"
    "CONTROL type='Knob' name='Depth1' bounds='20 140 40 40' parent='Main'\n"
    "PARAMETER control='Depth1' port='Knob Value' module='MM1' parameter='Depth1'\n"
    "CONTROL type='Display' name='Src' bounds='100 150 80 14' parent='Main'\n"
    "PARAMETER control='Src' port='integer' module='Tgt' parameter='Src'\n"
    "CONTROL type='Display' name='Both' bounds='200 150 80 14' parent='Main'\n"
    "PARAMETER control='Both' port='integer' module='Tgt' parameter='Src'\n"
    "PARAMETER control='Both' port='target' module='Tgt' parameter='T4'\n";

// Every message 29 in the order it came.
class LinkRecorder : public ZQ_ViewControl
{
  public:
    explicit LinkRecorder(ZQ_ViewMan* viewMan) : ZQ_ViewControl(viewMan, {0, 0, 1, 1})
    {
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    const char* getControlType() const override { return "LinkRecorder"; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == ZQ_Message_ModulationLink) seen.emplace_back(param, data);
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
    }
    std::vector<std::pair<int32_t, void*>> seen;
};

class ModAssignerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        editor.writeScript(assignerScript);
        editor.open(600, 400);
    }
    int32_t index(const char* module, const char* key)
    {
        return editor.getBridge().find(module, key)->ParamID;
    }
    int32_t target(const char* key) { return index("Tgt", key); }
    float value(const char* module, const char* key) { return editor.value(module, key); }
    void set(const char* module, const char* key, float v) { editor.setValue(module, key, v); }
    ZQ_View_ModClient* knob(const char* name) { return ViewsTest::find<ZQ_View_ModClient>(editor, name); }
    ZQ_View_ModAssigner* assigner(const char* name)
    {
        return ViewsTest::find<ZQ_View_ModAssigner>(editor, name);
    }
    ZQ_Point centre(const char* name)
    {
        const ZQ_Rect& b = editor.findControl(name)->getBounds();
        return {b.x + b.w / 2, b.y + b.h / 2};
    }
    // Presses apart from each other, so none makes a double click.
    void clickOn(const char* name, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        const ZQ_Point at = centre(name);
        editor.click(at.x, at.y, modifiers);
    }
    void dragOnto(const char* from, const char* to)
    {
        editor.advanceClock(1000);
        const ZQ_Point start = centre(from), end = centre(to);
        editor.press(start.x, start.y);
        editor.drag((start.x + end.x) / 2, (start.y + end.y) / 2);
        editor.drag(end.x, end.y);
        editor.release(end.x, end.y);
    }
    // MM1 carries Lfo1 to T2 (slot 1) and T3 (slot 2).
    void routeLfo1ToT2AndT3()
    {
        set("MM1", "Source", lfo1Source);
        set("MM1", "Dest1", float(target("T2")));
        set("MM1", "Dest2", float(target("T3")));
    }
    bool showsDepth(const char* knobName, const char* module, const char* depthKey)
    {
        const ZQ_ParameterInfo* depth = knob(knobName)->getLinkedDepth();
        return depth && depth->ParamID == index(module, depthKey);
    }

    ViewsEditor views;
    EditorFixture& editor = views.editor;
};
} // namespace

TEST_F(ModAssignerTest, APressUnlinksFirstThenLinksTheKnobsOfTheSourcesRoutes)
{
    routeLfo1ToT2AndT3();
    auto* recorder = new LinkRecorder(&editor.getViewMan());
    editor.findControl("Main")->addChildControl(recorder);
    startLogCapture();
    clickOn("Lfo1");
    ASSERT_GE(recorder->seen.size(), 3u);
    EXPECT_EQ(recorder->seen[0], std::make_pair(-1, static_cast<void*>(nullptr)));
    EXPECT_EQ(recorder->seen[1].first, target("T2"));
    EXPECT_EQ(recorder->seen[2].first, target("T3"));
    EXPECT_THAT(capturedLog(), HasSubstr("sending Lfo1 to Depth1"));
    EXPECT_TRUE(showsDepth("T2", "MM1", "Depth1"));
    EXPECT_TRUE(showsDepth("T3", "MM1", "Depth2"));
    EXPECT_FALSE(knob("T1")->isLinked());
    EXPECT_EQ(knob("T2")->getLinkedAssigner(), assigner("Lfo1"));
    EXPECT_TRUE(assigner("Lfo1")->isShowing());
}

TEST_F(ModAssignerTest, TheSpotEditsTheDepthAndTheTimerFollowsTheEngine)
{
    routeLfo1ToT2AndT3();
    clickOn("Lfo1");
    // T2's spot at (116, 64): five pixels up add five.
    editor.advanceClock(1000);
    editor.press(116, 64);
    editor.drag(116, 59);
    editor.release(116, 59);
    EXPECT_FLOAT_EQ(value("MM1", "Depth1"), 5);

    editor.tick(2);
    const int32_t before = knob("T2")->getRedrawCount();
    set("MM1", "Depth1", 30);
    editor.tick();
    EXPECT_GT(knob("T2")->getRedrawCount(), before)
        << "a depth changed by the host is drawn at the next tick";

    startLogCapture();
    set("MM1", "Dest2", float(target("T1")));
    editor.tick();
    EXPECT_THAT(capturedLog(), HasSubstr("sending Lfo1 to Depth2"));
    EXPECT_TRUE(showsDepth("T1", "MM1", "Depth2"));
    EXPECT_FALSE(knob("T3")->isLinked());
}

TEST_F(ModAssignerTest, AKnobRoutedTwiceIsListedOnce)
{
    set("MM1", "Source", lfo1Source);
    set("MM1", "Dest1", float(target("T2")));
    set("MM1", "Dest2", float(target("T2")));
    clickOn("Lfo1");
    EXPECT_TRUE(knob("T2")->isLinked());
    EXPECT_EQ(assigner("Lfo1")->getClientCount(), 1u);
}

TEST_F(ModAssignerTest, ADropOnAKnobSetsUpTheFirstFreeModuleAndOneUndoPutsItBack)
{
    routeLfo1ToT2AndT3();
    set("MM2", "Via", 5);
    set("MM2", "Depth1", 20);
    set("MM2", "Depth2", 30);
    dragOnto("Lfo1", "T1");
    EXPECT_FLOAT_EQ(value("MM2", "Source"), lfo1Source);
    EXPECT_FLOAT_EQ(value("MM2", "Via"), 0);
    EXPECT_FLOAT_EQ(value("MM2", "Dest1"), float(target("T1")));
    EXPECT_FLOAT_EQ(value("MM2", "Dest2"), -1);
    EXPECT_FLOAT_EQ(value("MM2", "Depth1"), 0);
    EXPECT_FLOAT_EQ(value("MM2", "Depth2"), 0);
    EXPECT_TRUE(showsDepth("T1", "MM2", "Depth1")) << "the release announces the new route at once";

    editor.getViewMan().undo();
    EXPECT_FLOAT_EQ(value("MM2", "Source"), 0);
    EXPECT_FLOAT_EQ(value("MM2", "Via"), 5);
    EXPECT_FLOAT_EQ(value("MM2", "Dest1"), 0);
    EXPECT_FLOAT_EQ(value("MM2", "Dest2"), 0);
    EXPECT_FLOAT_EQ(value("MM2", "Depth1"), 20);
    EXPECT_FLOAT_EQ(value("MM2", "Depth2"), 30);
}

TEST_F(ModAssignerTest, TheSlotOfADropFollowsWhatTheModulesCarry)
{
    struct Module
    {
        float source, via, dest1, dest2;
    };
    struct Case
    {
        const char* what;
        Module mm1, mm2;
        // After the drop on T1 (-1 stands for T1's index, -2 for T2's).
        Module afterMm1, afterMm2;
        bool none;
    };
    const float t1 = -1000, t2 = -2000;
    const Case cases[] = {
        {"a module carrying Lfo1 with a free Dest wins wherever it stands",
         {0, 0, 0, 0},
         {lfo1Source, 0, t2, 0},
         {0, 0, 0, 0},
         {lfo1Source, 0, t2, t1},
         false},
        {"one with Via set is not reused",
         {lfo1Source, 3, t2, 0},
         {0, 0, 0, 0},
         {lfo1Source, 3, t2, 0},
         {lfo1Source, 0, t1, -1},
         false},
        {"none free", {lfo2Source, 0, t2, 0}, {13, 0, t2, 0}, {lfo2Source, 0, t2, 0}, {13, 0, t2, 0}, true},
    };
    auto resolved = [&](float v) {
        return v == t1 ? float(target("T1")) : v == t2 ? float(target("T2")) : v;
    };
    auto setModule = [&](const char* id, const Module& m)
    {
        set(id, "Source", m.source);
        set(id, "Via", m.via);
        set(id, "Dest1", resolved(m.dest1));
        set(id, "Dest2", resolved(m.dest2));
    };
    auto expectModule = [&](const char* id, const Module& m)
    {
        EXPECT_FLOAT_EQ(value(id, "Source"), m.source) << id;
        EXPECT_FLOAT_EQ(value(id, "Via"), m.via) << id;
        EXPECT_FLOAT_EQ(value(id, "Dest1"), resolved(m.dest1)) << id;
        EXPECT_FLOAT_EQ(value(id, "Dest2"), resolved(m.dest2)) << id;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setModule("MM1", c.mm1);
        setModule("MM2", c.mm2);
        startLogCapture();
        dragOnto("Lfo1", "T1");
        expectModule("MM1", c.afterMm1);
        expectModule("MM2", c.afterMm2);
        EXPECT_EQ(capturedLog().find("MatrixTarget is nullptr :-(") != std::string::npos, c.none);
    }
}

TEST_F(ModAssignerTest, ADropOnASelectorSetsTheSourceAndNothingElseAndOneUndoPutsItBack)
{
    dragOnto("Lfo1", "Src");
    EXPECT_FLOAT_EQ(value("Tgt", "Src"), lfo1Source);
    editor.getViewMan().undo();
    EXPECT_FLOAT_EQ(value("Tgt", "Src"), 0) << "the drop is an edit of its own";
    set("Tgt", "Src", 0);
    // The display also holds a modulatable parameter: only its selector takes the source.
    dragOnto("Lfo1", "Both");
    EXPECT_FLOAT_EQ(value("Tgt", "Src"), lfo1Source);
    for (const char* module : {"MM1", "MM2"})
    {
        EXPECT_FLOAT_EQ(value(module, "Source"), 0) << module;
        EXPECT_FLOAT_EQ(value(module, "Dest1"), 0) << module;
    }
}

TEST_F(ModAssignerTest, AKnobsMenuRemovesOneOfItsRoutesAsOneUndoStep)
{
    set("MM1", "Source", lfo1Source);
    set("MM2", "Source", lfo2Source);
    set("MM1", "Dest1", float(target("T2")));
    set("MM1", "Dest3", float(target("T2")));
    set("MM2", "Dest2", float(target("T2")));
    const std::pair<const char*, float> slot1[] = {{"Depth1", 40}, {"Curve1", 0.5f}, {"Qntze1", 4},
                                                   {"Rect1", 1},   {"Slew1", 0.25f}, {"SH1", 1}};
    for (const auto& [key, v] : slot1)
        set("MM1", key, v);
    set("MM1", "Depth3", 20);

    std::vector<std::string> texts;
    for (const auto& [text, flags] : ViewsTest::shownMenu(editor, [&] { clickOn("T2", 2); }))
        texts.push_back(text);
    EXPECT_THAT(texts, testing::Contains("remove modulation"));
    const std::vector<std::string> routes = {"Lfo1 (MM1:1)", "Lfo1 (MM1:3)", "Lfo2 (MM2:2)"};
    auto first = std::find(texts.begin(), texts.end(), routes[0]);
    ASSERT_NE(first, texts.end());
    EXPECT_EQ(std::vector<std::string>(first, std::min(first + 3, texts.end())), routes);

    editor.chooseInNextMenu({"remove modulation", "Lfo1 (MM1:1)"});
    clickOn("T2", 2);
    EXPECT_FLOAT_EQ(value("MM1", "Dest1"), 0);
    for (const auto& [key, v] : slot1)
        EXPECT_FLOAT_EQ(value("MM1", key), 0) << key;
    EXPECT_FLOAT_EQ(value("MM1", "Dest3"), float(target("T2"))) << "the module's other slots stay";
    EXPECT_FLOAT_EQ(value("MM1", "Depth3"), 20);
    EXPECT_FLOAT_EQ(value("MM2", "Dest2"), float(target("T2")));

    // The seven resets are one step: the press's record of the knob's own value leads it.
    int32_t records = 0;
    ZQ_UndoObject* step = editor.getViewMan().getUndoHistory();
    while (step && step->getNextUndo())
        step = step->getNextUndo();
    ASSERT_NE(step, nullptr);
    for (ZQ_UndoObject* record = step->getFirstChildUndo(); record; record = record->getNextUndo())
        records += std::string(record->getName()) == "Change Parameter";
    EXPECT_EQ(records, 7);
    editor.getViewMan().undo();
    EXPECT_FLOAT_EQ(value("MM1", "Dest1"), float(target("T2")));
    for (const auto& [key, v] : slot1)
        EXPECT_FLOAT_EQ(value("MM1", key), v) << key;
}

TEST_F(ModAssignerTest, AKnobWithoutRoutesOffersNoRemoval)
{
    std::vector<std::string> texts;
    for (const auto& [text, flags] : ViewsTest::shownMenu(editor, [&] { clickOn("T1", 2); }))
        texts.push_back(text);
    EXPECT_THAT(texts, testing::Not(testing::Contains("remove modulation")));
}

TEST_F(ModAssignerTest, TheAssignersRightClickListsTheSourcesRoutes)
{
    set("MM1", "Source", lfo1Source);
    set("MM1", "Dest1", float(target("T2")));
    set("MM1", "Dest3", float(target("T3")));
    std::vector<std::string> texts;
    for (const auto& [text, flags] : ViewsTest::shownMenu(editor, [&] { clickOn("Lfo1", 2); }))
        texts.push_back(text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"remove modulation", "Target T2 (MM1:1)", "Target T3 (MM1:3)"}));
    EXPECT_TRUE(knob("T2")->isLinked()) << "the right click announces too";

    editor.chooseInNextMenu({"remove modulation", "Target T3 (MM1:3)"});
    clickOn("Lfo1", 2);
    EXPECT_FLOAT_EQ(value("MM1", "Dest3"), 0);
    EXPECT_FLOAT_EQ(value("MM1", "Dest1"), float(target("T2")));

    set("MM1", "Dest1", 0);
    texts.clear();
    for (const auto& [text, flags] : ViewsTest::shownMenu(editor, [&] { clickOn("Lfo1", 2); }))
        texts.push_back(text);
    EXPECT_TRUE(texts.empty());
}

TEST_F(ModAssignerTest, TheSpotsGoWithABackgroundClickAndMoveWithAnotherAssigner)
{
    routeLfo1ToT2AndT3();
    set("MM2", "Source", lfo2Source);
    set("MM2", "Dest1", float(target("T4")));
    clickOn("Lfo1");
    ASSERT_TRUE(knob("T2")->isLinked());
    clickOn("Lfo2");
    EXPECT_FALSE(knob("T2")->isLinked());
    EXPECT_TRUE(showsDepth("T4", "MM2", "Depth1"));
    EXPECT_FALSE(assigner("Lfo1")->isShowing());
    EXPECT_TRUE(assigner("Lfo2")->isShowing());

    editor.advanceClock(1000);
    editor.click(350, 250);
    EXPECT_FALSE(knob("T4")->isLinked());
    EXPECT_FALSE(assigner("Lfo2")->isShowing());

    // A matrix module's knob names its source: that source's assigner announces.
    clickOn("Depth1");
    EXPECT_TRUE(assigner("Lfo1")->isShowing());
    EXPECT_TRUE(showsDepth("T2", "MM1", "Depth1"));
}

TEST_F(ModAssignerTest, AnUnknownSourceFillsTheAssignerOrange)
{
    editor.chooseInNextMenu({"none"});
    assigner("Lfo1")->buildEditMenu(centre("Lfo1"), true);
    editor.tick();
    EXPECT_STREQ(assigner("Lfo1")->getSourceName(), "none");
    ViewsTest::repaint(editor);
    // Half of 0xff8000 over the root's black.
    EXPECT_TRUE(ViewsTest::near(ViewsTest::pixelAt(editor, 12, 12), 0xFF804000u, 2));
}

TEST_F(ModAssignerTest, AKnobDeletedInTheEditorLeavesTheClientList)
{
    routeLfo1ToT2AndT3();
    clickOn("Lfo1");
    ASSERT_EQ(assigner("Lfo1")->getClientCount(), 2u);
    ZQ_ViewMan& viewMan = editor.getViewMan();
    viewMan.setEditMode(true);
    editor.findControl("T2")->deleteControl();
    viewMan.commitUndoStep();
    // The history held the knob for its undo; now it is gone.
    viewMan.flushUndoHistory();
    viewMan.setEditMode(false);
    ASSERT_TRUE(assigner("Lfo1")->isShowing());
    set("MM1", "Depth1", 10);
    editor.tick(3);
    EXPECT_EQ(assigner("Lfo1")->getClientCount(), 1u);
}

TEST_F(ModAssignerTest, TheSourceIsAPropertyOfTheScriptAndTheEditMenu)
{
    ZQ_View_ModAssigner* lfo = assigner("Lfo1");
    EXPECT_EQ(lfo->resolveSourceIndex(), lfo1Source);
    lfo->setProperty("ModSource", 0, "Lfo2");
    EXPECT_EQ(lfo->resolveSourceIndex(), lfo2Source);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    lfo->outputProperties(file);
    std::rewind(file);
    std::string written(4096, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_THAT(written, HasSubstr("PROPERTY control='Lfo1' name='ModSource' id='0' value='Lfo2'"));

    // The edit menu lists the sources, the current one ticked.
    bool ticked = false;
    for (const auto& [text, flags] :
         ViewsTest::shownMenu(editor, [&] { lfo->buildEditMenu(centre("Lfo1"), true); }))
        if (text == "Lfo2") ticked = (flags & ZQ_Menu::flagChecked) != 0;
    EXPECT_TRUE(ticked);
}
