#include "PaintTestControls.h"

#include "gui/core/ZQ_View_Rack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Hears the selected-name announcements and remembers the clip it was drawn under.
class Unit : public FillControl
{
  public:
    using FillControl::FillControl;
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == ZQ_Message_SelectedName)
            heard.push_back({param, data ? static_cast<const char*>(data) : ""});
        FillControl::receiveMessage(sender, message, param, data);
    }
    void draw(ZQ_Context* context) override
    {
        clips.push_back(context->getClipRect());
        FillControl::draw(context);
    }
    std::vector<std::pair<int32_t, std::string>> heard;
    std::vector<ZQ_Rect> clips;
};

class RackTest : public ControlTreeTest
{
  protected:
    ZQ_View_Rack* rack(const ZQ_Rect& bounds)
    {
        auto* made = new ZQ_View_Rack(&viewMan, bounds);
        root->addChildControl(made);
        made->setEditMode(false);
        return made;
    }
    // Each unit its own, at the rack's top left corner to begin with.
    std::vector<Unit*> units(ZQ_View_Rack* parent, std::vector<float> heights)
    {
        std::vector<Unit*> made;
        for (float h : heights)
        {
            auto* unit = new Unit(&viewMan, {parent->getBounds().x, parent->getBounds().y, 150, h});
            parent->addChildControl(unit);
            unit->setEditMode(false);
            made.push_back(unit);
        }
        return made;
    }
    static void settle(ZQ_View_Rack* parent)
    {
        for (int i = 0; i < 30; ++i)
            parent->timer();
    }
    static std::vector<float> ys(const std::vector<Unit*>& list)
    {
        std::vector<float> result;
        for (Unit* unit : list)
            result.push_back(unit->getBounds().y);
        return result;
    }
    static std::string written(ZQ_ViewControl* control)
    {
        char* text = nullptr;
        size_t size = 0;
        FILE* file = open_memstream(&text, &size);
        control->outputControl(file);
        std::fclose(file);
        std::string result(text, size);
        std::free(text);
        return result;
    }
};
} // namespace

TEST_F(RackTest, UnitsStackFromTheTopShiftedRightWhileTheyFit)
{
    ZQ_View_Rack* column = rack({20, 10, 200, 300});
    std::vector<Unit*> list = units(column, {100, 50, 80});
    settle(column);
    EXPECT_EQ(column->getNumLayers(), 3);
    EXPECT_EQ(list[2]->getLayerMask(), 1u << 2);
    EXPECT_EQ(ys(list), (std::vector<float>{10, 110, 160}));
    for (Unit* unit : list)
        EXPECT_EQ(unit->getBounds().x, 26.0f);
    EXPECT_EQ(column->getContentHeight(), 230.0f);
    EXPECT_EQ(column->getScrollOffset(), 0.0f);

    ZQ_Colour thumb(&viewMan, "thumb", 0xFFFFFFFF);
    column->setColour(&thumb, ZQ_View_Rack::slotScrollBar);
    viewMan.recorder.fills.clear();
    column->draw(&viewMan.recorder);
    EXPECT_TRUE(viewMan.recorder.fills.empty());
}

TEST_F(RackTest, UnitsHigherThanTheRackGoToTheLeftEdgeAndScroll)
{
    ZQ_View_Rack* column = rack({20, 10, 200, 200});
    std::vector<Unit*> list = units(column, {100, 50, 80});
    settle(column);
    for (Unit* unit : list)
        EXPECT_EQ(unit->getBounds().x, 20.0f);
    EXPECT_FALSE(column->isShifted());
    EXPECT_EQ(ys(list), (std::vector<float>{10, 110, 160}));

    ZQ_Colour thumb(&viewMan, "thumb", 0xFFFFFFFF);
    column->setColour(&thumb, ZQ_View_Rack::slotScrollBar);
    viewMan.recorder.fills.clear();
    column->draw(&viewMan.recorder);
    ASSERT_EQ(viewMan.recorder.fills.size(), 1u);
    const ZQ_Rect drawn = viewMan.recorder.fills[0];
    EXPECT_EQ(drawn.x, 20 + 200 - 10.5f);
    EXPECT_FLOAT_EQ(drawn.y, 11.5f);
    EXPECT_FLOAT_EQ(drawn.h, 197.0f * 200.0f / 230.0f);

    // Wheel steps of 30, never beyond the content's end.
    column->mouseWheel(-1, 0);
    EXPECT_EQ(column->getScrollOffset(), -30.0f);
    EXPECT_EQ(column->getGlideFactor(), 1.0f);
    EXPECT_EQ(viewMan.getHoverControl(), column);
    column->mouseWheel(-1, 0);
    EXPECT_EQ(column->getScrollOffset(), -30.0f);
    settle(column);
    EXPECT_EQ(ys(list), (std::vector<float>{-20, 80, 130}));
    column->mouseWheel(3, 0);
    EXPECT_EQ(column->getScrollOffset(), 0.0f);
    // The thumb follows the offset.
    column->mouseWheel(-1, 0);
    viewMan.recorder.fills.clear();
    column->draw(&viewMan.recorder);
    EXPECT_FLOAT_EQ(viewMan.recorder.fills[0].y, 11.5f + 30.0f * 200.0f / 230.0f);
}

TEST_F(RackTest, FarMovesGlideByTheFactorAndShortOnesJump)
{
    struct Case
    {
        const char* what;
        float distance;
        void (*before)(ZQ_View_Rack*);
        float remaining;
    };
    const Case cases[] = {
        {"after a selection", 200, [](ZQ_View_Rack* r) { r->selectUnitByName("RackUnit 1", 1); }, 50},
        {"short move", 8, [](ZQ_View_Rack* r) { r->selectUnitByName("RackUnit 1", 1); }, 0},
        {"idle", 100, [](ZQ_View_Rack*) {}, 65},
    };
    for (const Case& c : cases)
    {
        ZQ_View_Rack* column = rack({0, 0, 200, 300});
        std::vector<Unit*> list = units(column, {100});
        settle(column); // nothing moves any more: the factor is the idle one
        list[0]->moveBy(0, c.distance, false, false);
        c.before(column);
        column->timer();
        EXPECT_EQ(list[0]->getBounds().y, c.remaining) << c.what;
    }
    // A drag on the strip makes moves whole.
    ZQ_View_Rack* column = rack({0, 0, 200, 100});
    std::vector<Unit*> list = units(column, {100, 100});
    settle(column);
    EXPECT_TRUE(column->mouseDown({195, 50}, 0));
    EXPECT_EQ(column->getGlideFactor(), 1.0f);
    list[1]->moveBy(0, 100, false, false);
    column->timer();
    EXPECT_EQ(list[1]->getBounds().y, 100.0f);
}

TEST_F(RackTest, TheScrollStripTakesDragsOnlyWhileTheContentIsHigher)
{
    ZQ_View_Rack* column = rack({0, 0, 200, 200});
    units(column, {100, 150, 100});
    settle(column);
    ASSERT_EQ(column->getContentHeight(), 350.0f);
    EXPECT_FALSE(column->mouseDown({187, 50}, 0)); // 13 from the right edge
    EXPECT_TRUE(column->mouseDown({190, 50}, 0));
    column->mouseDrag({190, 60}, 0);
    EXPECT_EQ(column->getScrollOffset(), -17.0f); // 10 x 350 / 200, truncated
    column->mouseDrag({190, 300}, 0);
    EXPECT_EQ(column->getScrollOffset(), -150.0f);
    column->mouseDrag({190, -300}, 0);
    EXPECT_EQ(column->getScrollOffset(), 0.0f);

    ZQ_View_Rack* fitting = rack({0, 250, 200, 300});
    units(fitting, {100});
    settle(fitting);
    EXPECT_FALSE(fitting->mouseDown({195, 260}, 0));
    fitting->mouseWheel(-1, 0);
    EXPECT_EQ(fitting->getScrollOffset(), 0.0f);
}

TEST_F(RackTest, SelectingByNameShowsHidesAndAnnouncesOnlyChanges)
{
    ZQ_View_Rack* column = rack({0, 0, 200, 300});
    std::vector<Unit*> list = units(column, {100, 50, 80});
    settle(column);
    column->selectUnitByName("RackUnit 2", 0);
    settle(column);
    EXPECT_FALSE(list[1]->isVisible());
    EXPECT_EQ(list[2]->getBounds().y, 100.0f);
    EXPECT_EQ(column->getContentHeight(), 180.0f);
    column->selectUnitByName("RackUnit 2", 1);
    settle(column);
    EXPECT_TRUE(list[1]->isVisible());
    EXPECT_EQ(list[2]->getBounds().y, 150.0f);
    column->selectUnitByName("no such unit", 0);
    EXPECT_EQ(column->getVisibleUnits(), 0xFFFFFFFFu);

    // Unit names of 31 characters are kept whole, so selecting one again announces nothing.
    const std::string longName(31, 'u');
    column->setProperty("layer", 2, (longName + "cut").c_str());
    EXPECT_EQ(std::string(column->getLayerName(2)), longName);
    Unit* listener = list[0];
    column->selectUnitByName(longName.c_str(), 2);
    EXPECT_EQ(std::string(column->getSelectedUnitName()), longName);
    column->selectUnitByName(longName.c_str(), 2);
    column->selectUnitByName("RackUnit 1", 2);
    const std::vector<std::pair<int32_t, std::string>> expected{
        {1, longName}, {0, longName}, {1, "RackUnit 1"}};
    EXPECT_EQ(listener->heard, expected);
}

TEST_F(RackTest, ASelectedUnitIsCentredOrPutOnTopByTheScrollMode)
{
    ZQ_View_Rack* column = rack({0, 0, 200, 200});
    std::vector<Unit*> list = units(column, {100, 150, 100});
    settle(column);
    ASSERT_EQ(column->getScrollMode(), ZQ_View_Rack::scrollAuto);
    column->selectUnitByName("RackUnit 1", 2); // inside already
    EXPECT_EQ(column->getScrollOffset(), 0.0f);
    column->selectUnitByName("RackUnit 2", 2);
    EXPECT_EQ(column->getScrollOffset(), -75.0f);
    column->selectUnitByName("RackUnit 3", 2);
    settle(column);
    EXPECT_EQ(column->getScrollOffset(), -150.0f); // clamped to the content's end
    EXPECT_EQ(list[2]->getBounds().y, 100.0f);

    column->setScrollMode(ZQ_View_Rack::scrollSelectedOnTop);
    column->selectUnitByName("RackUnit 2", 2);
    EXPECT_EQ(column->getScrollOffset(), 0.0f);
    EXPECT_EQ(column->getFirstChildControl(), list[1]);
    settle(column);
    EXPECT_EQ(list[1]->getBounds().y, 0.0f);
    EXPECT_EQ(list[0]->getBounds().y, 150.0f);

    // Message 78 from elsewhere does the same without announcing.
    column->receiveMessage(list[0], ZQ_Message_SelectedName, 1, const_cast<char*>("RackUnit 3"));
    EXPECT_EQ(column->getFirstChildControl(), list[2]);
    column->setScrollMode(ZQ_View_Rack::scrollNone);
    column->receiveMessage(list[0], ZQ_Message_SelectedName, 1, const_cast<char*>("RackUnit 1"));
    EXPECT_EQ(column->getFirstChildControl(), list[2]);
}

TEST_F(RackTest, TheContextMenuSwitchesTheScrollModes)
{
    ZQ_View_Rack* column = rack({0, 0, 200, 200});
    struct Step
    {
        const char* choice;
        int32_t mode;
    };
    for (const Step& s :
         {Step{"auto scroll", ZQ_View_Rack::scrollNone}, Step{"selected on top", 2}, Step{"auto scroll", 1},
          Step{"auto scroll", 0}, Step{"selected on top", 2}, Step{"selected on top", 0}})
    {
        viewMan.menuChoice = s.choice;
        column->mouseDown({10, 10}, 2);
        EXPECT_EQ(column->getScrollMode(), s.mode) << s.choice;
    }
    const auto& shown = viewMan.shownMenus.back();
    EXPECT_EQ(shown.texts(), (std::vector<std::string>{"auto scroll", "selected on top"}));
    EXPECT_TRUE(shown.entries[2].isChecked());
    EXPECT_FALSE(shown.entries[1].isChecked());
    EXPECT_EQ(shown.entries[1].value, 5 | 1 << 16);
    EXPECT_EQ(shown.entries[2].value, 5 | 2 << 16);
}

TEST_F(RackTest, MessagesSelectUnitsReassignMembersAndHideOnInit)
{
    ZQ_View_Rack* column = rack({0, 0, 200, 300});
    std::vector<Unit*> list = units(column, {100, 50});
    column->setProperty("layer", 1, "Delay");
    column->receiveMessage(list[0], ZQ_Message_SelectUnit, 0, const_cast<char*>("Delay"));
    EXPECT_EQ(column->getVisibleUnits(), ~(1u << 1));

    // A member whose children went to a module joins the unit of that module's name.
    column->receiveMessage(list[0], ZQ_Message_UnitReassigned, 0, const_cast<char*>("Delay"));
    EXPECT_EQ(list[0]->getLayerMask(), 1u << 1);
    column->receiveMessage(list[0], ZQ_Message_UnitReassigned, 0, const_cast<char*>("nothing"));
    EXPECT_EQ(list[0]->getLayerMask(), 1u << 1);

    column->setProperty("hideOnInit", 0, "YES");
    column->receiveMessage(nullptr, ZQ_Message_ViewInitialized, 0, nullptr);
    EXPECT_FALSE(column->isVisible());
    EXPECT_FALSE(list[1]->isVisible());
}

TEST_F(RackTest, ScriptLinesNameTheUnitsAndFlags)
{
    ZQ_View_Rack* column = rack({0, 0, 200, 300});
    column->setName("Column");
    column->setProperty("layer", 1, "Filter");
    column->setProperty("layer", 32, "ignored");
    column->setProperty("layer", -1, "ignored");
    EXPECT_EQ(column->getNumLayers(), 2);
    EXPECT_STREQ(column->getLayerName(0), "RackUnit 1");
    const std::string plain = written(column);
    EXPECT_NE(plain.find("CONTROL type='Rack' name='Column'"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\nPROPERTY control='Column' name='layer' id='0' value='RackUnit 1'"
                         "\nPROPERTY control='Column' name='layer' id='1' value='Filter'"),
              std::string::npos)
        << plain;
    EXPECT_EQ(plain.find("movable"), std::string::npos);
    EXPECT_EQ(plain.find("allowSwapping"), std::string::npos);

    column->setProperty("movable", 0, "YES");
    column->setProperty("hideOnInit", 0, "YES");
    column->setProperty("allowSwapping", 0, "YES");
    EXPECT_TRUE(column->allowsSwapping());
    column->setProperty("allowSwapping", 0, "NO");
    EXPECT_FALSE(column->allowsSwapping());
    const std::string flagged = written(column);
    EXPECT_NE(flagged.find("value='Filter'"
                           "\nPROPERTY control='Column' name='movable' id='0' value='YES'"
                           "\nPROPERTY control='Column' name='hideOnInit' id='0' value='YES'"
                           "\nPROPERTY control='Column' name='allowSwapping' id='0' value='NO'"),
              std::string::npos)
        << flagged;
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    EXPECT_EQ(column->getProperties(records), 0);
}

TEST_F(RackTest, TheRackDrawsItsFrameAndClipsItsUnits)
{
    ZQ_View_Rack* column = rack({20, 10, 200, 100});
    std::vector<Unit*> list = units(column, {80, 80});
    settle(column);
    ZQ_Colour border(&viewMan, "b", 0x0000FFFF);
    column->setColour(&border, ZQ_View_Rack::slotBorder);
    column->setColour(&border, ZQ_View_Rack::slotScrollBorder);
    viewMan.recorder.strokes.clear();
    const int32_t depth = viewMan.recorder.getClipDepth();
    const ZQ_Rect all{0, 0, 400, 300};
    viewMan.drawRect(&all);
    EXPECT_EQ(viewMan.recorder.getClipDepth(), depth);
    ASSERT_GE(viewMan.recorder.strokes.size(), 2u);
    EXPECT_EQ(viewMan.recorder.strokes[0].first, (ZQ_Rect{20.5f, 10.5f, 199, 99}));
    EXPECT_EQ(viewMan.recorder.strokes[1].first, (ZQ_Rect{208.5f, 10.5f, 12, 99}));
    ASSERT_FALSE(list[1]->clips.empty());
    const ZQ_Rect clip = list[1]->clips.back();
    EXPECT_LE(clip.y + clip.h, 110.0f);
    EXPECT_GE(clip.x, 20.0f);
}

TEST_F(RackTest, TheEditorCreatesRacksByTypeNameAndMembersFindThem)
{
    viewMan.registerBuiltins();
    const ZQ_Rect area{0, 0, 200, 400};
    ZQ_ViewControl* made = viewMan.createControl("Rack", &area);
    ASSERT_NE(dynamic_cast<ZQ_View_Rack*>(made), nullptr);
    root->addChildControl(made);
    EXPECT_EQ(std::string(made->getName()), "Rack " + std::to_string(made->getId()));
    EXPECT_TRUE(made->isTimerActive());
    auto* member = new ZQ_View_Pane(&viewMan, {0, 0, 100, 50});
    made->addChildControl(member);
    FillControl* knob = add(member, {0, 0, 10, 10});
    EXPECT_EQ(knob->findParentRack(), made);
}

TEST_F(RackTest, TheEditMenuOffersTheUnitsNameMovableAndHideOnInitOnly)
{
    ZQ_View_Rack* column = rack({0, 0, 200, 300});
    units(column, {100});
    column->setEditMode(true);
    viewMan.setEditMode(true);
    auto edit = [&](const char* choice) {
        viewMan.menuChoice = choice;
        column->buildEditMenu({}, true);
    };
    edit("");
    const std::vector<std::string> top = viewMan.lastMenu().texts();
    for (const char* entry : {"rename RackUnit 1", "movable", "hideOnInit"})
        EXPECT_NE(std::find(top.begin(), top.end(), entry), top.end()) << entry;
    for (const char* entry : {"RackMember", "collapsible", "Blendmode", "un-cache", "save to file"})
        EXPECT_EQ(std::find(top.begin(), top.end(), entry), top.end()) << entry;
    EXPECT_EQ(top.front(), column->getName());

    edit("movable");
    EXPECT_TRUE(column->isMovable());
    edit("hideOnInit");
    EXPECT_TRUE(column->isHideOnInit());
    EXPECT_TRUE(viewMan.lastMenu().entry("hideOnInit") && !viewMan.lastMenu().entry("hideOnInit")->isChecked());

    edit("rename RackUnit 1");
    viewMan.typed = "Echo";
    viewMan.commitTextInput();
    EXPECT_STREQ(column->getLayerName(0), "Echo");
    EXPECT_STRNE(column->getName(), "Echo");

    // The selection goes into the current unit.
    ZQ_ViewControl* chosen = add(root, {300, 250, 10, 10});
    viewMan.selectControl(chosen, true);
    edit("Selection > embed to Layer");
    EXPECT_EQ(chosen->getParentControl(), column);
    EXPECT_EQ(chosen->getLayerMask(), 1u);
}
