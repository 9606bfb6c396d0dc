#include "formats/common/RecordingViews.h"
#include "formats/common/TestBridge.h"
#include "support/CapturedLog.h"
#include "support/TestPlatformViewMan.h"

#include "engine/ZQ_ModuleInfo.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/graphics/ZQ_BlendMode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int32_t secondary = 2;
constexpr int32_t shift = 1;

// A container that takes the presses its children pass on, and hears the messages sent to it.
class TrackingParent : public TestControl
{
  public:
    explicit TrackingParent(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : TestControl(viewMan, bounds)
    {
        container = true;
    }
    bool mouseDown(ZQ_Point, int32_t) override
    {
        events.push_back("down");
        return takes;
    }
    void mouseDrag(ZQ_Point point, int32_t) override { events.push_back("drag " + std::to_string(int(point.x))); }
    void mouseUp(ZQ_Point) override { events.push_back("up"); }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == ZQ_Message_UnitReassigned) reassigned.push_back(static_cast<const char*>(data));
        TestControl::receiveMessage(sender, message, param, data);
    }
    std::vector<std::string> events;
    std::vector<std::string> reassigned;
    bool takes = true;
};

class PageBridge : public TestBridge
{
  public:
    void setPage(int32_t page) override { pages.push_back(page); }
    std::vector<int32_t> pages;
};

class PaneMenusTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        root = viewMan.makeRoot({0, 0, 800, 600});
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
        root->setEditMode(false);
    }
    ZQ_View_Pane* pane(ZQ_ViewControl* parent, const ZQ_Rect& bounds, const char* name = nullptr)
    {
        auto* made = new ZQ_View_Pane(&viewMan, bounds);
        parent->addChildControl(made);
        made->setEditMode(false);
        if (name) made->setName(name);
        return made;
    }
    template <typename Control = TestControl>
    Control* control(ZQ_ViewControl* parent, const ZQ_Rect& bounds)
    {
        auto* made = new Control(&viewMan, bounds);
        parent->addChildControl(made);
        made->setEditMode(false);
        return made;
    }
    bool click(ZQ_Point point, int32_t modifiers = 0)
    {
        const bool tracked = viewMan.handleMouseDown(point, modifiers);
        viewMan.handleMouseUp(point);
        return tracked;
    }
    void contextMenu(ZQ_View_Pane* target, const char* choice = "")
    {
        viewMan.menuChoice = choice;
        const ZQ_Rect& b = target->getBounds();
        click({b.x + 1, b.y + b.h / 2}, secondary);
    }
    void editMenu(ZQ_View_Pane* target, const char* choice)
    {
        viewMan.menuChoice = choice;
        target->buildEditMenu({}, true);
    }
    std::vector<std::string> childNames(ZQ_ViewControl* parent) const
    {
        std::vector<std::string> names;
        for (ZQ_ViewControl* c = parent->getFirstChildControl(); c; c = c->getNextControl())
            names.push_back(c->getName());
        return names;
    }
    std::string gFile()
    {
        return static_cast<const char*>(bridge.getParameterValuePtr(bridge.indexOf("PCore", "GFile")));
    }

    PageBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    ZQ_ViewControl* root = nullptr;
};
} // namespace

TEST_F(PaneMenusTest, APageLayerAsksTheHostForItsPageOnEveryClick)
{
    struct Case
    {
        const char* layerName;
        std::vector<int32_t> pages;
    } cases[] = {{"#page2", {2, 2}}, {"#page0", {}}, {"page2", {}}, {"#pageX", {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layerName);
        ZQ_View_Pane* page = pane(root, {0, 0, 100, 100});
        page->setProperty("layer", 0, c.layerName);
        bridge.pages.clear();
        click({50, 50});
        click({50, 50});
        EXPECT_EQ(bridge.pages, c.pages);
        page->unlink();
        delete page;
    }
}

TEST_F(PaneMenusTest, AMovablePaneIsDraggedOnTopAndStaysInsideItsParent)
{
    auto* parent = control<TrackingParent>(root, {100, 100, 200, 200});
    ZQ_View_Pane* moving = pane(parent, {150, 150, 50, 50}, "moving");
    pane(parent, {100, 100, 20, 20}, "after");
    moving->setProperty("movable", 0, "YES");

    EXPECT_TRUE(viewMan.handleMouseDown({160, 160}, 0));
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"after", "moving"}));
    viewMan.handleMouseDrag({400.4f, 170});
    EXPECT_EQ(moving->getBounds().x, 250.0f);
    EXPECT_EQ(moving->getBounds().y, 160.0f);
    viewMan.handleMouseDrag({0, 0});
    EXPECT_EQ(moving->getBounds().x, 100.0f);
    EXPECT_EQ(moving->getBounds().y, 100.0f);
    viewMan.handleMouseUp({0, 0});
    EXPECT_TRUE(parent->events.empty());

    ZQ_View_Pane* wide = pane(parent, {120, 120, 250, 30}, "wide");
    wide->setProperty("movable", 0, "YES");
    viewMan.handleMouseDown({130, 130}, 0);
    viewMan.handleMouseDrag({140, 130});
    EXPECT_EQ(wide->getBounds().x, 50.0f); // flush with the parent's right edge
    viewMan.handleMouseUp({140, 130});
}

TEST_F(PaneMenusTest, ARackMemberClickedNearAnEdgeSwapsWithItsVisibleNeighbour)
{
    struct Case
    {
        const char* name;
        float y;
        bool firstHidden;
        std::vector<std::string> order;
    } cases[] = {
        {"3 below the top of the second", 103, false, {"u2", "u1", "u3"}},
        {"3 above the bottom of the second", 197, false, {"u1", "u3", "u2"}},
        {"the middle of the second", 150, false, {"u1", "u2", "u3"}},
        {"near the top with no visible unit before", 103, true, {"u1", "u2", "u3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* rack = control<TrackingParent>(root, {0, 0, 300, 300});
        rack->takes = false;
        for (int32_t i = 0; i < 3; ++i)
            pane(rack, {0, float(100 * i), 300, 100}, ("u" + std::to_string(i + 1)).c_str())
                ->setProperty("RackMember", 0, "YES");
        if (c.firstHidden) rack->getFirstChildControl()->setVisible(false, ZQ_ViewControl::allLayers, false);
        EXPECT_FALSE(click({10, c.y}));
        EXPECT_EQ(childNames(rack), c.order);
        rack->unlink();
        delete rack;
    }
}

TEST_F(PaneMenusTest, OtherClicksGoToTheParentWhichThenTracksTheMouse)
{
    auto* parent = control<TrackingParent>(root, {0, 0, 400, 400});
    pane(parent, {10, 10, 100, 100});
    EXPECT_TRUE(viewMan.handleMouseDown({20, 20}, 0));
    viewMan.handleMouseDrag({30, 20});
    viewMan.handleMouseUp({30, 20});
    EXPECT_EQ(parent->events, (std::vector<std::string>{"down", "drag 30", "up"}));

    parent->events.clear();
    parent->takes = false;
    EXPECT_FALSE(viewMan.handleMouseDown({20, 20}, 0));
    EXPECT_EQ(parent->events, (std::vector<std::string>{"down"}));
}

TEST_F(PaneMenusTest, TheContextMenuOffersThemesSizesAntialiasingAndGamma)
{
    viewMan.addTheme("/themes/Dark/Scripts/ZOF2.txt", "Dark", 1, false);
    viewMan.addTheme("/themes/Light/Scripts/ZOF2.txt", "Light", 2, false);
    viewMan.setCurrentScriptPath("/themes/Light/Scripts/ZOF2.txt");
    ZQ_View_Pane* page = pane(root, {0, 0, 800, 600});
    contextMenu(page);
    const auto& menu = viewMan.lastMenu();
    EXPECT_EQ(menu.entries[0].value, 0); // a control's own menu
    const std::vector<std::string> top = menu.texts();
    ASSERT_EQ(top.size(), 22u);
    EXPECT_EQ(std::vector<std::string>(top.begin(), top.begin() + 5),
              (std::vector<std::string>{"Dark", "Light", "-", "make default", "-"}));
    EXPECT_FALSE(menu.entry("Dark")->isChecked());
    EXPECT_TRUE(menu.entry("Light")->isChecked());
    EXPECT_EQ(top[5], "70% - 560 x 420");
    EXPECT_EQ(top[18], "200% - 1600 x 1200");
    EXPECT_TRUE(menu.entry("100% - 800 x 600")->isChecked());
    EXPECT_EQ(std::vector<std::string>(top.begin() + 19, top.end()),
              (std::vector<std::string>{"-", "Text Antialiasing", "Gamma"}));
    EXPECT_TRUE(menu.entry("Text Antialiasing")->isChecked());
    EXPECT_EQ(menu.texts("Gamma"), (std::vector<std::string>{"brighter", "bright", "neutral", "dark", "darker"}));
    EXPECT_TRUE(menu.entry("Gamma > neutral")->isChecked());
}

TEST_F(PaneMenusTest, SizesReachingTheScreenAreDisabledUnlessShiftIsHeld)
{
    ZQ_View_Pane* page = pane(root, {0, 0, 800, 600});
    for (int32_t modifiers : {secondary, secondary | shift})
    {
        SCOPED_TRACE(modifiers);
        viewMan.menuChoice.clear();
        viewMan.handleMouseDown({10, 10}, modifiers);
        viewMan.handleMouseUp({10, 10});
        std::vector<std::string> disabled;
        for (const auto& entry : viewMan.lastMenu().entries)
            if (entry.flags & ZQ_Menu::flagDisabled) disabled.push_back(entry.text);
        if (modifiers & shift)
            EXPECT_TRUE(disabled.empty());
        else // 600 x 1.8 reaches the screen's 1080
            EXPECT_EQ(disabled, (std::vector<std::string>{"180% - 1440 x 1080", "190% - 1520 x 1140",
                                                           "200% - 1600 x 1200"}));
    }
    (void)page;
}

TEST_F(PaneMenusTest, WithTheMidiLearnPaneTheMenuKeepsOnlyThemesAndSizes)
{
    viewMan.addTheme("/themes/Dark/Scripts/ZOF2.txt", "Dark", 1, false);
    control(root, {700, 500, 10, 10})->setName("MidiLearnPane");
    ZQ_View_Pane* page = pane(root, {0, 0, 600, 400});
    contextMenu(page);
    const std::vector<std::string> top = viewMan.lastMenu().texts();
    EXPECT_EQ(top.size(), 16u);
    for (const char* missing : {"make default", "Text Antialiasing", "Gamma"})
        EXPECT_EQ(viewMan.lastMenu().find(missing), 0) << missing;
    EXPECT_EQ(top[0], "Dark");
    EXPECT_EQ(top[1], "-");
}

TEST_F(PaneMenusTest, ADisabledStandardMenuShowsNothing)
{
    ZQ_View_Pane* page = pane(root, {0, 0, 600, 400});
    page->setProperty("disableStandardMenu", 0, "YES");
    contextMenu(page);
    EXPECT_TRUE(viewMan.shownMenus.empty());
}

TEST_F(PaneMenusTest, ASizeSetsTheStateStepAndTheScale)
{
    ZQ_View_Pane* page = pane(root, {0, 0, 600, 400});
    testing::internal::CaptureStdout();
    contextMenu(page, "150% - 1200 x 900");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(viewMan.getGUIScale(), 1.5f);
    EXPECT_EQ(*static_cast<const float*>(bridge.getParameterValuePtr(bridge.indexOf("PCore", "GScale"))), 5.0f);

    testing::internal::CaptureStdout();
    contextMenu(page, "70% - 560 x 420");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(viewMan.getGUIScale(), 0.7f);
    EXPECT_EQ(*static_cast<const float*>(bridge.getParameterValuePtr(bridge.indexOf("PCore", "GScale"))), -3.0f);
}

TEST_F(PaneMenusTest, AChosenThemeIsSwitchedToAndItsNameKeptInTheState)
{
    viewMan.addTheme("/themes/Dark/Scripts/ZOF2.txt", "Dark", 1, false);
    viewMan.addTheme("/themes/Light/Scripts/ZOF2.txt", "Light", 2, false);
    ZQ_View_Pane* page = pane(root, {0, 0, 600, 400});
    contextMenu(page, "Light");
    EXPECT_EQ(viewMan.getTimedSetupTheme(), 1);
    // The name, which the start compares with the theme names.
    EXPECT_EQ(gFile(), "Light");
}

TEST_F(PaneMenusTest, AntialiasingFlipsAndGammaIsSet)
{
    ZQ_View_Pane* page = pane(root, {0, 0, 600, 400});
    contextMenu(page, "Text Antialiasing");
    EXPECT_STREQ(viewMan.getPreference("AllViews", "Text Antialiasing", 0), "NO");
    contextMenu(page, "Text Antialiasing");
    EXPECT_STREQ(viewMan.getPreference("AllViews", "Text Antialiasing", 0), "YES");

    contextMenu(page, "Gamma > dark");
    EXPECT_EQ(viewMan.getGraphicsGamma(), 3);
    contextMenu(page);
    EXPECT_TRUE(viewMan.lastMenu().entry("Gamma > dark")->isChecked());
}

TEST_F(PaneMenusTest, TheEditMenuTogglesThePanesFlags)
{
    struct Toggle
    {
        const char* entry;
        bool (ZQ_View_Pane::*read)() const;
    } toggles[] = {{"movable", &ZQ_View_Pane::isMovable},
                   {"hideOnInit", &ZQ_View_Pane::isHideOnInit},
                   {"RackMember", &ZQ_View_Pane::isRackMember},
                   {"collapsible", &ZQ_View_Pane::isCollapsible},
                   {"keepOffscreenCached", &ZQ_View_Pane::keepsOffscreenCached},
                   {"filtersOnBackground", &ZQ_View_Pane::hasFiltersOnBackground}};
    ZQ_View_Pane* edited = pane(root, {0, 0, 100, 100});
    for (const Toggle& toggle : toggles)
    {
        SCOPED_TRACE(toggle.entry);
        const bool before = (edited->*toggle.read)();
        editMenu(edited, toggle.entry);
        EXPECT_EQ(viewMan.lastMenu().entry(toggle.entry)->isChecked(), before);
        EXPECT_NE((edited->*toggle.read)(), before);
        editMenu(edited, toggle.entry);
        EXPECT_EQ((edited->*toggle.read)(), before);
    }
    const bool timer = edited->isTimerActive();
    editMenu(edited, "collapsible");
    EXPECT_EQ(edited->isTimerActive(), timer);
}

TEST_F(PaneMenusTest, TheBlendmodeSubmenuSetsTheModeAndSelectedKeepsIt)
{
    ZQ_View_Pane* edited = pane(root, {0, 0, 100, 100});
    editMenu(edited, "Blendmode > multiply");
    EXPECT_EQ(edited->getBlendMode(), blendMultiply);
    EXPECT_EQ(viewMan.lastMenu().texts("Blendmode").size(), size_t(numBlendModes));
    editMenu(edited, "Blendmode > selected");
    EXPECT_EQ(edited->getBlendMode(), blendMultiply);
    editMenu(edited, "");
    EXPECT_TRUE(viewMan.lastMenu().entry("Blendmode > multiply")->isChecked());
    EXPECT_EQ(viewMan.lastMenu().entries[0].value, INT_MAX);
    EXPECT_EQ(viewMan.lastMenu().texts()[0], edited->getName());
}

TEST_F(PaneMenusTest, EnumerateChildrenNamesSiblingsBeforeChildren)
{
    ZQ_View_Pane* main = pane(root, {0, 0, 400, 400}, "Main");
    ZQ_ViewControl* knob = ZQ_ViewMan::getBuiltinFactory("Knob")(&viewMan, {10, 10, 48, 48});
    main->addChildControl(knob);
    ZQ_ViewControl* group = control(main, {100, 100, 100, 100});
    ZQ_ViewControl* inner = control(group, {110, 110, 10, 10});
    ZQ_ViewControl* last = control(main, {300, 300, 10, 10});
    editMenu(main, "enumerate children");
    EXPECT_STREQ(knob->getName(), "MainKn0");
    EXPECT_STREQ(group->getName(), "MainTe1");
    EXPECT_STREQ(last->getName(), "MainTe2");
    EXPECT_STREQ(inner->getName(), "MainTe3");

    main->setName("APaneNameOfTwentyNineLetters_");
    editMenu(main, "enumerate children");
    EXPECT_STREQ(knob->getName(), "Kn0APaneNameOfTwentyNineLetters");
}

TEST_F(PaneMenusTest, IntegerizeChildrenTruncatesAndSquaresNearSquares)
{
    struct Case
    {
        ZQ_Rect before;
        ZQ_Rect after;
    } cases[] = {{{10.7f, 20.2f, 40, 41}, {10, 20, 41, 41}},
                 {{10, 20, 40, 43}, {10, 20, 40, 43}},
                 {{10, 20, 40.9f, 40.2f}, {10, 20, 40, 40}},
                 {{10, 20, 42.5f, 41.5f}, {10, 20, 41, 41}}};
    ZQ_View_Pane* edited = pane(root, {0, 0, 400, 400});
    std::vector<ZQ_ViewControl*> made;
    ZQ_ViewControl* holder = control(edited, {0, 0, 300, 300});
    for (const Case& c : cases)
        made.push_back(control(holder, c.before));
    editMenu(edited, "integerize children");
    for (size_t i = 0; i < made.size(); ++i)
    {
        const ZQ_Rect& b = made[i]->getBounds();
        const ZQ_Rect& want = cases[i].after;
        EXPECT_EQ((std::vector<float>{b.x, b.y, b.w, b.h}), (std::vector<float>{want.x, want.y, want.w, want.h}))
            << i;
    }
}

TEST_F(PaneMenusTest, EmbedToLayerMovesTheSelectionOntoTheCurrentLayer)
{
    ZQ_View_Pane* target = pane(root, {0, 0, 400, 400});
    target->setProperty("layer", 1, "Second");
    target->selectLayer(1);
    ZQ_ViewControl* chosen = control(root, {500, 500, 10, 10});
    viewMan.selectControl(chosen, true);
    editMenu(target, "Selection > embed to Layer");
    EXPECT_EQ(chosen->getParentControl(), target);
    EXPECT_EQ(chosen->getLayerMask(), 2u);

    viewMan.selectControl(chosen, false);
    editMenu(target, "");
    EXPECT_TRUE(viewMan.lastMenu().texts("Selection").empty());
}

TEST_F(PaneMenusTest, RenameEditsTheCurrentLayersName)
{
    ZQ_View_Pane* edited = pane(root, {0, 0, 100, 100});
    editMenu(edited, "rename Layer 1");
    EXPECT_EQ(viewMan.textInputs.back(), "Layer 1");
    viewMan.typed = "Intro";
    viewMan.commitTextInput();
    EXPECT_STREQ(edited->getLayerName(0), "Intro");

    editMenu(edited, "rename Intro");
    viewMan.cancelTextInput();
    EXPECT_STREQ(edited->getLayerName(0), "Intro");
}

TEST_F(PaneMenusTest, ReassigningARackMemberRenamesItsUnitAndTellsTheRack)
{
    const ZQ_ModuleInfo* module = bridge.getModuleInfo(1);
    ASSERT_NE(module, nullptr);
    for (bool member : {true, false})
    {
        SCOPED_TRACE(member);
        auto* rack = control<TrackingParent>(root, {0, 0, 400, 400});
        ZQ_View_Pane* unit = pane(rack, {0, 0, 400, 100});
        if (member) unit->setProperty("RackMember", 0, "YES");
        ZQ_MenuEntry entry;
        entry.value = 22 | (1 << 16);
        startLogCapture();
        EXPECT_FALSE(unit->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &entry));
        const std::string log = capturedLog();
        EXPECT_EQ(std::string(unit->getLayerName(0)), member ? module->shortID : "Layer 1");
        EXPECT_EQ(rack->reassigned, member ? std::vector<std::string>{module->shortID} : std::vector<std::string>{});
        EXPECT_EQ(log.find("reassigning Rackmember!") != std::string::npos, member);
        rack->unlink();
        delete rack;
    }
}

TEST_F(PaneMenusTest, ResizeMakesTheCacheOfAnOffscreenPane)
{
    ZQ_View_Pane* edited = pane(root, {0, 0, 100, 60});
    startLogCapture();
    editMenu(edited, "resize");
    EXPECT_NE(capturedLog().find("getOffScreenContext() == NULL"), std::string::npos);
    edited->setProperty("useOffscreen", 0, "YES");
    editMenu(edited, "resize");
    ASSERT_NE(edited->getOffScreenContext(), nullptr);
    EXPECT_EQ(edited->getOffScreenContext()->getHeight(), 60);
}
