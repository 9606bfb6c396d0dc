#include "TestGraphic.h"

#include "formats/common/WindowTestViewMan.h"
#include "support/CapturedLog.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace
{
// A bridge whose parameter values are whatever the test puts in, and that records what the editor sets.
class PaneValueBridge : public DetachedBridge
{
  public:
    void* getParameterValuePtr(int32_t index) override
    {
        auto found = values.find(index);
        return found == values.end() ? nullptr : &found->second;
    }
    void view_setParameter(int32_t index, const void* value) override
    {
        sent.push_back({index, *static_cast<const float*>(value)});
    }
    bool connect(ZQ_IControlPort*, int32_t, bool) override { return true; }
    // The parameter of that ID among those the test hands in.
    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool) override
    {
        for (const ZQ_ParameterInfo& parameter : params)
            if (parameter.ParamID == index) return &parameter;
        return nullptr;
    }
    std::map<int32_t, float> values;
    std::span<const ZQ_ParameterInfo> params;
    std::vector<std::pair<int32_t, float>> sent;
};

ZQ_ParameterInfo parameterOfType(int32_t index, int32_t type)
{
    ZQ_ParameterInfo info{};
    info.ParamID = index;
    info.type = type;
    info.maxValue = 10.0f;
    std::snprintf(info.name, sizeof info.name, "p%d", int(index));
    return info;
}

std::string written(ZQ_ViewControl* control)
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

class PaneTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        root = viewMan.makeRoot({0, 0, 800, 600});
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
    }
    ZQ_View_Pane* pane(ZQ_ViewControl* parent, const ZQ_Rect& bounds, int32_t layers = 1)
    {
        auto* made = new ZQ_View_Pane(&viewMan, bounds);
        parent->addChildControl(made);
        for (int32_t i = 1; i < layers; ++i)
            made->setProperty("layer", i, ("Layer " + std::to_string(i + 1)).c_str());
        return made;
    }
    TestControl* child(ZQ_ViewControl* parent, uint32_t mask, const ZQ_Rect& bounds = {10, 10, 20, 20})
    {
        auto* made = new TestControl(&viewMan, bounds);
        parent->addChildControl(made, mask);
        return made;
    }

    PaneValueBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    ZQ_ViewControl* root = nullptr;
};
} // namespace

TEST_F(PaneTest, ANewPaneHasOneLayerAndItsDefaults)
{
    ZQ_View_Pane* made = pane(root, {0, 0, 100, 100});
    EXPECT_STREQ(made->getControlType(), "Pane");
    EXPECT_EQ(std::string(made->getName()), "Pane " + std::to_string(made->getId()));
    EXPECT_EQ(made->getNumLayers(), 1);
    EXPECT_EQ(made->getCurrentLayer(), 0);
    EXPECT_STREQ(made->getLayerName(0), "Layer 1");
    EXPECT_STREQ(made->getLayerName(31), "Layer 32");
    EXPECT_EQ(made->getHighlightIndex(), ZQ_View_Pane::noHighlight);
    EXPECT_TRUE(made->isContainer());
    ASSERT_NE(made->findPort("LayerMem"), nullptr);
    EXPECT_EQ(made->getGraphicName(0), std::string("PaneBackground"));
}

TEST_F(PaneTest, AChildWithMaskMinusOneLivesOnTheCurrentLayerOnly)
{
    ZQ_View_Pane* tabs = pane(root, {0, 0, 200, 200}, 3);
    tabs->selectLayer(2);
    TestControl* onCurrent = child(tabs, 0xFFFFFFFFu);
    TestControl* onFirst = child(tabs, 0x1u);
    TestControl* onBoth = child(tabs, 0x5u);
    EXPECT_EQ(onCurrent->getLayerMask(), 0x4u);

    struct Case
    {
        int32_t layer;
        bool current, first, both;
    } cases[] = {{2, true, false, true}, {0, false, true, true}, {1, false, false, false}, {2, true, false, true}};
    for (const Case& c : cases)
    {
        tabs->selectLayer(c.layer);
        EXPECT_EQ(onCurrent->isVisible(), c.current) << c.layer;
        EXPECT_EQ(onFirst->isVisible(), c.first) << c.layer;
        EXPECT_EQ(onBoth->isVisible(), c.both) << c.layer;
    }
}

TEST_F(PaneTest, ChildrenOfAHiddenPaneStayHidden)
{
    ZQ_View_Pane* tabs = pane(root, {0, 0, 200, 200}, 2);
    tabs->setVisible(false, ZQ_ViewControl::allLayers, false);
    TestControl* inside = child(tabs, 0x1u);
    EXPECT_FALSE(inside->isVisible());
    tabs->setVisible(true, ZQ_ViewControl::allLayers, false);
    EXPECT_TRUE(inside->isVisible());
    tabs->selectLayer(1);
    EXPECT_FALSE(inside->isVisible());
}

TEST_F(PaneTest, AVisibilityChangeReachesEachControlOfDeeplyNestedPanesOnce)
{
    // Counts how often a change of the outer pane reaches it.
    struct Counting : TestControl
    {
        using TestControl::TestControl;
        void setVisible(bool show, uint32_t mask, bool siblingsToo) override
        {
            ++calls;
            TestControl::setVisible(show, mask, siblingsToo);
        }
        int calls = 0;
    };
    ZQ_View_Pane* outer = pane(root, {0, 0, 400, 400}, 2);
    ZQ_ViewControl* parent = outer;
    for (int depth = 1; depth < 40; ++depth) parent = pane(parent, {0, 0, 400, 400});
    auto* deepest = new Counting(&viewMan, {10, 10, 20, 20});
    parent->addChildControl(deepest);
    ASSERT_TRUE(deepest->isVisible());

    for (const bool shown : {false, true})
    {
        deepest->calls = 0;
        outer->setVisible(shown, ZQ_ViewControl::allLayers, false);
        EXPECT_EQ(deepest->isVisible(), shown);
        EXPECT_LE(deepest->calls, 1) << shown;
    }
    deepest->calls = 0;
    outer->selectLayer(1);
    EXPECT_FALSE(deepest->isVisible());
    outer->selectLayer(0);
    EXPECT_TRUE(deepest->isVisible());
    EXPECT_LE(deepest->calls, 4);
}

TEST_F(PaneTest, LayerIndicesOutsideTheLayersSelectLayerZero)
{
    ZQ_View_Pane* tabs = pane(root, {0, 0, 200, 200}, 3);
    for (int32_t index : {-1, 3, 40})
    {
        tabs->setCurrentLayer(2);
        tabs->setCurrentLayer(index);
        EXPECT_EQ(tabs->getCurrentLayer(), 0) << index;
    }
}

TEST_F(PaneTest, ACollapsiblePaneShrinksAndGrowsItsParent)
{
    ZQ_View_Pane* section = pane(root, {0, 0, 200, 300});
    auto* folding = dynamic_cast<ZQ_View_Pane*>(ZQ_View_Pane::createCollapsible(&viewMan, {0, 200, 200, 100}));
    section->addChildControl(folding);
    folding->setProperty("layer", 0, "Open");
    folding->setProperty("layer", 1, "-");
    EXPECT_STREQ(folding->getControlType(), "CollPane");
    EXPECT_TRUE(folding->isTimerActive());

    folding->selectLayer(1);
    EXPECT_TRUE(folding->isCollapsed());
    EXPECT_EQ(section->getBounds(), (ZQ_Rect{0, 0, 200, 200}));
    folding->selectLayer(1); // already collapsed: the parent does not shrink again
    EXPECT_EQ(section->getBounds().h, 200.0f);
    folding->selectLayer(0);
    EXPECT_FALSE(folding->isCollapsed());
    EXPECT_EQ(section->getBounds(), (ZQ_Rect{0, 0, 200, 300}));
}

TEST_F(PaneTest, RenamingTheCurrentLayerToMinusCollapsesAtOnce)
{
    ZQ_View_Pane* section = pane(root, {0, 0, 200, 300});
    auto* folding = dynamic_cast<ZQ_View_Pane*>(ZQ_View_Pane::createCollapsible(&viewMan, {0, 250, 200, 50}));
    section->addChildControl(folding);
    folding->setProperty("layer", 0, "-");
    EXPECT_TRUE(folding->isCollapsed());
    EXPECT_EQ(section->getBounds().h, 250.0f);
}

TEST_F(PaneTest, AHideOnInitPaneIsShownOnlyByADirectCall)
{
    ZQ_View_Pane* outer = pane(root, {0, 0, 300, 300});
    TestControl* before = child(outer, 0x1u);
    ZQ_View_Pane* popup = pane(outer, {10, 10, 100, 100});
    TestControl* after = child(outer, 0x1u);
    TestControl* inPopup = child(popup, 0x1u);
    popup->setProperty("hideOnInit", 0, "YES");
    popup->receiveMessage(&viewMan, ZQ_Message_ViewInitialized, 0, nullptr);
    EXPECT_FALSE(popup->isVisible());

    outer->setVisible(false, ZQ_ViewControl::allLayers, false);
    outer->setVisible(true, ZQ_ViewControl::allLayers, false);
    EXPECT_TRUE(before->isVisible());
    EXPECT_TRUE(after->isVisible());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(inPopup->isVisible());

    popup->setVisible(true, ZQ_ViewControl::allLayers, false);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(inPopup->isVisible());
}

TEST_F(PaneTest, APaneOnAMeterFollowsTheRoundedMeterValue)
{
    ZQ_View_Pane* follower = pane(root, {0, 0, 100, 100}, 5);
    const ZQ_ParameterInfo meter = parameterOfType(7, ZQ_PARAM_METER);
    bridge.values[7] = 0.0f;
    follower->connectParameterPort(0, &meter);
    EXPECT_TRUE(follower->isLayerFollowingMeter());
    EXPECT_TRUE(follower->isTimerActive());

    struct Case
    {
        float meter;
        int32_t layer;
    } cases[] = {{2.4f, 2}, {2.5f, 3}, {0.49f, 0}, {3.6f, 4}};
    for (const Case& c : cases)
    {
        bridge.values[7] = c.meter;
        follower->timer();
        EXPECT_EQ(follower->getCurrentLayer(), c.layer) << c.meter;
    }
    // The same rounded value again leaves a layer chosen by hand alone.
    follower->setCurrentLayer(1);
    follower->timer();
    EXPECT_EQ(follower->getCurrentLayer(), 1);
    EXPECT_TRUE(bridge.sent.empty());
}

TEST_F(PaneTest, APlainParameterOnTheLayerPortReceivesTheSelectedLayer)
{
    ZQ_View_Pane* tabs = pane(root, {0, 0, 100, 100}, 3);
    const ZQ_ParameterInfo meter = parameterOfType(7, ZQ_PARAM_METER);
    tabs->connectParameterPort(0, &meter);
    const ZQ_ParameterInfo page = parameterOfType(3, ZQ_PARAM_INTEGER);
    bridge.values[3] = 0.0f;
    tabs->connectParameterPort(0, &page);
    EXPECT_FALSE(tabs->isLayerFollowingMeter());
    EXPECT_FALSE(tabs->isTimerActive());

    tabs->selectLayer(2);
    EXPECT_EQ(bridge.sent, (std::vector<std::pair<int32_t, float>>{{3, 2.0f}}));
    EXPECT_EQ(tabs->getCurrentLayer(), 2);
    float value = 1.7f; // the parameter's value truncated
    tabs->setParameterValue(0, &value);
    EXPECT_EQ(tabs->getCurrentLayer(), 1);
}

TEST_F(PaneTest, LayerPropertiesGrowTheCountAndCutLongNames)
{
    ZQ_View_Pane* tabs = pane(root, {0, 0, 100, 100});
    tabs->setProperty("layer", 3, "Fourth");
    EXPECT_EQ(tabs->getNumLayers(), 4);
    EXPECT_STREQ(tabs->getLayerName(3), "Fourth");
    EXPECT_STREQ(tabs->getLayerName(2), "Layer 3");
    const std::string longName(40, 'n');
    tabs->setProperty("layer", 1, longName.c_str());
    EXPECT_EQ(std::string(tabs->getLayerName(1)), std::string(31, 'n'));
    for (int32_t id : {-1, 32})
    {
        tabs->setProperty("layer", id, "ignored");
        EXPECT_EQ(tabs->getNumLayers(), 4);
    }
}

TEST_F(PaneTest, FlagPropertiesTakeOnlyTheirOneWord)
{
    ZQ_View_Pane* plain = pane(root, {0, 0, 100, 100});
    plain->setProperty("OScache", 0, "YES");
    plain->setProperty("FxOnback", 0, "YES");
    plain->setProperty("movable", 0, "NO");
    EXPECT_TRUE(plain->keepsOffscreenCached());
    EXPECT_TRUE(plain->hasFiltersOnBackground());
    EXPECT_FALSE(plain->isMovable());

    plain->setProperty("OScache", 0, "NO");
    plain->setProperty("FxOnback", 0, "NO");
    for (const char* flag : {"movable", "hideOnInit", "RackMember", "clickThrough", "disableStandardMenu"})
        plain->setProperty(flag, 0, "YES");
    plain->setProperty("clickThrough", 0, "NO"); // nothing clears a flag
    EXPECT_FALSE(plain->keepsOffscreenCached());
    EXPECT_FALSE(plain->hasFiltersOnBackground());
    EXPECT_TRUE(plain->isMovable());
    EXPECT_TRUE(plain->isHideOnInit());
    EXPECT_TRUE(plain->isRackMember());
    EXPECT_TRUE(plain->isClickThrough());
    EXPECT_TRUE(plain->isStandardMenuDisabled());

    plain->setProperty("Z Layer", 0, "40");
    plain->setProperty("BlendMode", 0, "multiply");
    EXPECT_EQ(plain->getZOrder(), 40);
    EXPECT_EQ(plain->getBlendMode(), 2);
}

TEST_F(PaneTest, TheScriptOutputListsLayersLayerGraphicsAndSetFlags)
{
    ZQ_View_Pane* tabs = pane(root, {0, 0, 100, 100});
    tabs->setName("Tabs");
    tabs->setProperty("layer", 1, "Second");
    auto* picture = new TestGraphic(&viewMan, 0);
    picture->setName("pic");
    viewMan.addGraphic(picture);
    tabs->setProperty("graphics", 1, "pic");
    tabs->setProperty("RackMember", 0, "YES");
    EXPECT_EQ(tabs->getLayerGraphic(1), picture);
    EXPECT_EQ(tabs->getLayerGraphic(0), nullptr);

    const std::string text = written(tabs);
    const char* const expected = "\nPROPERTY control='Tabs' name='layer' id='0' value='Layer 1'"
                                 "\nPROPERTY control='Tabs' name='layer' id='1' value='Second'"
                                 "\nPROPERTY control='Tabs' name='graphics' id='1' value='pic'"
                                 "\nPROPERTY control='Tabs' name='RackMember' id='0' value='YES'";
    ASSERT_GE(text.size(), std::strlen(expected));
    EXPECT_EQ(text.substr(text.size() - std::strlen(expected)), expected);
    EXPECT_NE(text.find("CONTROL type='Pane' name='Tabs'"), std::string::npos);
}

TEST_F(PaneTest, SettingAGraphicFillsTheCurrentLayersBackground)
{
    ZQ_View_Pane* tabs = pane(root, {0, 0, 100, 100}, 2);
    auto* picture = new TestGraphic(&viewMan, 0);
    viewMan.addGraphic(picture);
    tabs->selectLayer(1);
    tabs->setGraphic(picture, 0);
    EXPECT_EQ(tabs->getLayerGraphic(1), picture);
    EXPECT_EQ(tabs->getLayerGraphic(0), nullptr);
    EXPECT_EQ(picture->getUseCount(), 1);
}

TEST_F(PaneTest, ACloneGetsTheLayersRackFlagAndCollapsibility)
{
    auto* original = dynamic_cast<ZQ_View_Pane*>(ZQ_View_Pane::createCollapsible(&viewMan, {0, 0, 50, 50}));
    root->addChildControl(original);
    original->setProperty("layer", 0, "Open");
    original->setProperty("layer", 1, "-");
    original->setProperty("RackMember", 0, "YES");
    ZQ_View_Pane* copy = pane(root, {0, 100, 50, 50});
    original->copyAttributesTo(copy);
    EXPECT_EQ(copy->getNumLayers(), 2);
    EXPECT_STREQ(copy->getLayerName(0), "Open");
    EXPECT_STREQ(copy->getLayerName(1), "-");
    EXPECT_TRUE(copy->isRackMember());
    EXPECT_TRUE(copy->isCollapsible());
}

// Through the control's clone, as the editor copies: a collapsible section with two pages, a child on
// each and its page parameter, inside a parent it can shrink.
TEST_F(PaneTest, ACloneOfAPaneHasItsPagesAndLeavesParentAndParametersAsTheyWere)
{
    viewMan.registerBuiltins();
    ZQ_View_Pane* section = pane(root, {0, 0, 200, 400});
    auto* original = dynamic_cast<ZQ_View_Pane*>(viewMan.createControl("CollPane", nullptr));
    ASSERT_NE(original, nullptr);
    original->setBounds({0, 100, 200, 100});
    section->addChildControl(original);
    original->setProperty("layer", 0, "Open");
    original->setProperty("layer", 1, "-");
    original->setProperty("RackMember", 0, "YES");
    // Children that can be copied: made by their type's factory.
    for (const uint32_t layers : {0x1u, 0x2u})
        original->addChildControl(viewMan.createControl("Pane", nullptr), layers);
    ZQ_ViewControl* onOpen = original->getFirstChildControl();
    const ZQ_ParameterInfo pages[] = {parameterOfType(3, ZQ_PARAM_INTEGER), parameterOfType(4, ZQ_PARAM_INTEGER)};
    bridge.values[3] = bridge.values[4] = 0.0f;
    bridge.params = pages;
    original->connectParameterPort(0, &pages[0]);
    original->selectLayer(0);
    bridge.sent.clear();
    viewMan.setCloneMode(1); // the copy takes the next parameter

    auto* copy = dynamic_cast<ZQ_View_Pane*>(original->clone(false, nullptr, 0, 150));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getControlType(), "CollPane");
    EXPECT_EQ(copy->getParentControl(), section);
    EXPECT_EQ(copy->getBounds(), (ZQ_Rect{0, 250, 200, 100}));
    EXPECT_EQ(copy->getNumLayers(), 2);
    EXPECT_STREQ(copy->getLayerName(0), "Open");
    EXPECT_STREQ(copy->getLayerName(1), "-");
    EXPECT_TRUE(copy->isRackMember());
    EXPECT_EQ(copy->getParamInfo(0), &pages[1]);
    EXPECT_EQ(copy->getNumChildren(), 2);

    // Copying sends no page to a parameter and folds nothing: the copy starts on its first page.
    EXPECT_TRUE(bridge.sent.empty());
    EXPECT_EQ(original->getCurrentLayer(), 0);
    EXPECT_EQ(section->getBounds(), (ZQ_Rect{0, 0, 200, 400}));
    EXPECT_EQ(copy->getCurrentLayer(), 0);
    EXPECT_FALSE(copy->isCollapsed());
    ZQ_ViewControl* copiedOpen = copy->getFirstChildControl();
    ASSERT_NE(copiedOpen, nullptr);
    EXPECT_EQ(copiedOpen->getLayerMask(), onOpen->getLayerMask());
    EXPECT_TRUE(copiedOpen->isVisible());
    EXPECT_FALSE(copiedOpen->getNextControl()->isVisible());

    // The copy's pages work as the original's.
    copy->selectLayer(1);
    EXPECT_TRUE(copy->isCollapsed());
    EXPECT_EQ(bridge.sent, (std::vector<std::pair<int32_t, float>>{{4, 1.0f}}));
}

TEST_F(PaneTest, EmbeddingMovesTheSenderOntoTheLayerUnlessThePaneIsSelectedOrInsideIt)
{
    ZQ_View_Pane* target = pane(root, {100, 100, 200, 200}, 2);
    TestControl* left = child(root, 0xFFFFFFFFu, {10, 10, 20, 20});
    TestControl* moved = child(root, 0xFFFFFFFFu, {40, 10, 20, 20});
    TestControl* right = child(root, 0xFFFFFFFFu, {70, 10, 20, 20});
    target->receiveMessage(moved, ZQ_Message_PaneEmbedToLayerReply, 0x2, nullptr);
    EXPECT_EQ(moved->getParentControl(), target);
    EXPECT_EQ(moved->getLayerMask(), 0x2u);
    EXPECT_EQ(moved->getBounds().x, 40.0f); // kept absolute
    EXPECT_EQ(left->getNextControl(), right);
    EXPECT_FALSE(moved->isVisible()); // layer 1 is not shown

    ZQ_View_Pane* selectedPane = pane(root, {400, 100, 100, 100});
    selectedPane->setEditFlags(selectedPane->getEditFlags() | ZQ_ViewControl::editInsideSelected);
    selectedPane->receiveMessage(left, ZQ_Message_PaneEmbedToLayerReply, 0x1, nullptr);
    EXPECT_EQ(left->getParentControl(), root);
    // Nor can a pane take its own ancestor.
    ZQ_View_Pane* inner = pane(target, {110, 110, 50, 50});
    inner->receiveMessage(target, ZQ_Message_PaneEmbedToLayerReply, 0x1, nullptr);
    EXPECT_EQ(target->getParentControl(), root);
}

TEST_F(PaneTest, ASelectedNameSwitchesTheLayerAndTheHighlight)
{
    ZQ_View_Pane* plain = pane(root, {0, 0, 100, 100});
    plain->setProperty("layer", 1, "Delay");
    char name[] = "Delay";
    plain->receiveMessage(&viewMan, ZQ_Message_SelectedName, 1, name);
    EXPECT_EQ(plain->getCurrentLayer(), 1);
    EXPECT_EQ(plain->getHighlightIndex(), ZQ_View_Pane::noHighlight);

    ZQ_View_Pane* marked = pane(root, {0, 200, 100, 100});
    marked->setProperty("layer", 1, "Delay");
    auto* highlight = new ZQ_Colour(&viewMan, "mark", 0xFF0000FFu);
    viewMan.addColour(highlight);
    marked->setProperty("colours", ZQ_View_Pane::slotBackHighlight, "mark");
    marked->receiveMessage(&viewMan, ZQ_Message_SelectedName, 1, name);
    EXPECT_EQ(marked->getHighlightIndex(), 1);
    EXPECT_EQ(marked->getCurrentLayer(), 1);
    marked->receiveMessage(&viewMan, ZQ_Message_SelectedName, 0, name);
    EXPECT_EQ(marked->getHighlightIndex(), ZQ_View_Pane::noHighlight);
    EXPECT_EQ(marked->getCurrentLayer(), 1);
}

TEST_F(PaneTest, RevealingAChildSwitchesToItsLowestLayerUnlessTheActiveControlWouldVanish)
{
    ZQ_View_Pane* tabs = pane(root, {0, 0, 200, 200}, 4);
    TestControl* onFirst = child(tabs, 0x1u);
    TestControl* onThirdAndFourth = child(tabs, 0xCu);
    onThirdAndFourth->requestReveal();
    EXPECT_EQ(tabs->getCurrentLayer(), 2);

    viewMan.setActiveControl(onThirdAndFourth);
    startLogCapture();
    onFirst->requestReveal();
    EXPECT_NE(capturedLog().find("Can not switch layer because current control would become invisible"),
              std::string::npos);
    EXPECT_EQ(tabs->getCurrentLayer(), 2);
    viewMan.setActiveControl(nullptr);
    onFirst->requestReveal();
    EXPECT_EQ(tabs->getCurrentLayer(), 0);
}

TEST_F(PaneTest, AnAboveOverlaysPaneLocksDrawingWhileItIsShown)
{
    ZQ_View_Pane* cover = pane(root, {0, 0, 100, 100});
    cover->setProperty("isAboveOverlays", 0, "YES");
    cover->setVisible(true, ZQ_ViewControl::allLayers, false); // no change: no lock
    EXPECT_FALSE(viewMan.isDrawingLocked());
    cover->setVisible(false, ZQ_ViewControl::allLayers, false);
    EXPECT_FALSE(viewMan.isDrawingLocked());
    cover->setVisible(true, ZQ_ViewControl::allLayers, false);
    EXPECT_TRUE(viewMan.isDrawingLocked());
    cover->setVisible(false, ZQ_ViewControl::allLayers, false);
    EXPECT_FALSE(viewMan.isDrawingLocked());
}

TEST_F(PaneTest, AClickThroughPaneIsNotHitOutsideEditModeButItsChildrenAre)
{
    ZQ_View_Pane* glass = pane(root, {0, 0, 200, 200});
    TestControl* button = child(glass, 0xFFFFFFFFu, {10, 10, 20, 20});
    glass->setProperty("clickThrough", 0, "YES");
    glass->setEditMode(false);
    EXPECT_EQ(glass->getControlInPoint({15, 15}, false, nullptr), button);
    EXPECT_EQ(glass->getControlInPoint({100, 100}, false, nullptr), nullptr);
    glass->setEditMode(true);
    EXPECT_EQ(glass->getControlInPoint({100, 100}, false, nullptr), glass);
}

TEST_F(PaneTest, ToggleOverlayPanesRestoresOnlyWhatItHid)
{
    ZQ_View_Pane* browser = pane(root, {0, 0, 100, 100});
    browser->setName("PresetBrowserOVL");
    ZQ_View_Pane* tags = pane(root, {0, 0, 100, 100});
    tags->setName("TagPane");
    ZQ_View_Pane* link = pane(root, {0, 0, 100, 100});
    link->setName("GeneralLinkOVL");
    tags->setVisible(false, ZQ_ViewControl::allLayers, false);

    ZQ_OverlayPaneState state;
    ZQ_View_Pane::toggleOverlayPanes(state, false, &viewMan); // nothing was hidden: nothing is shown
    EXPECT_FALSE(tags->isVisible());

    ZQ_View_Pane::toggleOverlayPanes(state, true, &viewMan);
    EXPECT_TRUE(state.presetBrowser.open && state.generalLink.open);
    EXPECT_FALSE(state.tagPane.open);
    EXPECT_FALSE(browser->isVisible() || link->isVisible());

    ZQ_View_Pane::toggleOverlayPanes(state, false, &viewMan);
    EXPECT_TRUE(browser->isVisible() && link->isVisible());
    EXPECT_FALSE(tags->isVisible());
    EXPECT_FALSE(state.presetBrowser.open || state.generalLink.open);
}

TEST_F(PaneTest, AnOverlayTheUserOpenedAndClosedMeanwhileStaysClosed)
{
    ZQ_View_Pane* tags = pane(root, {0, 0, 100, 100});
    tags->setName("TagPane");
    ZQ_View_Pane* browser = pane(root, {0, 0, 100, 100});
    browser->setName("PresetBrowserOVL");

    ZQ_OverlayPaneState state;
    ZQ_View_Pane::toggleOverlayPanes(state, true, &viewMan);
    ASSERT_FALSE(tags->isVisible() || browser->isVisible());
    // While the full-size view is up the user opens the tag pane and closes it again.
    tags->setVisible(true, ZQ_ViewControl::allLayers, false);
    tags->setVisible(false, ZQ_ViewControl::allLayers, false);

    ZQ_View_Pane::toggleOverlayPanes(state, false, &viewMan);
    EXPECT_FALSE(tags->isVisible());
    EXPECT_TRUE(browser->isVisible());
    EXPECT_FALSE(state.tagPane.open || state.presetBrowser.open);
}

TEST_F(PaneTest, TheRegistrarMakesRealPanesForThePaneTypes)
{
    viewMan.registerBuiltins();
    for (const char* type : {"Pane", "CollPane", "RoundedPane"})
    {
        ZQ_ViewControl* made = viewMan.createControl(type, nullptr);
        auto* real = dynamic_cast<ZQ_View_Pane*>(made);
        ASSERT_NE(real, nullptr) << type;
        EXPECT_EQ(real->isCollapsible(), std::string(type) == "CollPane");
        root->addChildControl(made);
    }
}
