#include "ScriptTestControls.h"

#include "engine/ZQ_ModuleInfo.h"
#include "gui/core/ZQ_UndoObject.h"
#include "gui/core/editing/ZQ_ControlEditMenu.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const std::vector<int32_t> everyValueType = {0, 1, 2};

// A control with a chosen number of value ports, one listener port, one colour and one graphic slot.
class MenuControl : public ZQ_ViewControl
{
  public:
    static constexpr char colourNames[1][32] = {"Back"};
    static constexpr char graphicNames[1][32] = {"Face"};
    static inline const ZQ_PortDefinition listenerPort{0, "follow", 3, everyValueType.data()};

    MenuControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, int32_t portCount, bool isContainer = false)
        : ZQ_ViewControl(viewMan, bounds), definitions(size_t(portCount))
    {
        container = isContainer;
        for (int32_t i = 0; i < portCount; ++i)
        {
            definitions[size_t(i)] = {i, {}, 3, everyValueType.data()};
            std::snprintf(definitions[size_t(i)].name, ZQ_PortDefinition::nameSize, "port%d", int(i));
        }
        setupControl(0, portCount, definitions.data(), 1, &listenerPort, 1, colourNames, 1, graphicNames, false);
    }
    const char* getControlType() const override { return "MenuControl"; }
    const ZQ_ControlPort* listening() const { return getListener(0); }

    std::vector<ZQ_PortDefinition> definitions;
};

class ControlMenuTest : public ScriptTest
{
  protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        viewMan.getRootControl()->setBounds({0, 0, 800, 600});
    }
    MenuControl* add(int32_t ports, const char* name = nullptr, bool isContainer = false)
    {
        auto* control = new MenuControl(&viewMan, {100, 50, 40, 30}, ports, isContainer);
        if (name) control->setName(name);
        viewMan.getRootControl()->addChildControl(control);
        return control;
    }
    // The edit menu as a right click in edit mode opens it, choosing that entry.
    TestPlatformViewMan::ShownMenu editMenu(ZQ_ViewControl* control, const std::string& choice = "",
                                                   ZQ_Point point = {110, 60})
    {
        // Edit mode follows the edit surface (the root's first child), which may carry the flag already.
        viewMan.setEditMode(false);
        viewMan.setEditMode(true);
        viewMan.menuChoice = choice;
        control->buildEditMenu(point, true);
        return viewMan.lastMenu();
    }
    // The control's own lock and MIDI-learn entries.
    TestPlatformViewMan::ShownMenu learnMenu(ZQ_ViewControl* control, const std::string& choice = "")
    {
        viewMan.beginMenu(control, {110, 60}, 0);
        control->buildMidiLearnMenu(0);
        viewMan.menuChoice = choice;
        viewMan.showMenu(0, 0);
        return viewMan.lastMenu();
    }
    const ZQ_ParameterInfo* parameter(const char* module, const char* key)
    {
        const ZQ_ParameterInfo* info = bridge.findParameter(module, key);
        EXPECT_NE(info, nullptr) << module << ":" << key;
        return info;
    }
    const char* moduleName(int32_t module) { return bridge.getModuleInfo(module)->displayName; }
};
} // namespace

TEST_F(ControlMenuTest, TheEditMenuListsItsSectionsInOrderAndOnlyInEditMode)
{
    MenuControl* control = add(1, "Knob");
    const auto shown = editMenu(control);
    EXPECT_EQ(shown.entries[0].value, ZQ_ViewMan::editMenuType);
    EXPECT_EQ(shown.texts(), (std::vector<std::string>{"Knob", "Parameters", "Listeners", "Graphics", "Colours",
                                                        "LayerMask", "-", "bring to front", "send to back", "locked",
                                                        "Rename Control"}));
    viewMan.setEditMode(false);
    viewMan.menuChoice = "";
    control->buildEditMenu({110, 60}, true);
    EXPECT_EQ(viewMan.lastMenu().texts(), (std::vector<std::string>{"Knob"}));

    // Containers offer control creation and module controls; a locked-entry flag hides "locked".
    MenuControl* pane = add(0, "Pane", true);
    pane->setEditFlags(pane->getEditFlags() | ZQ_ViewControl::editNoLockEntry);
    const auto paneMenu = editMenu(pane);
    EXPECT_EQ(paneMenu.texts()[1], "create control");
    const std::vector<std::string> paneTexts = paneMenu.texts();
    EXPECT_EQ(std::count(paneTexts.begin(), paneTexts.end(), "locked"), 0);
    const std::vector<std::string> created = paneMenu.texts("create control");
    EXPECT_NE(std::find(created.begin(), created.end(), "ScriptKnob"), created.end());
    EXPECT_EQ(created[created.size() - 4], "-");
    EXPECT_EQ(created[created.size() - 3], "module");
    EXPECT_EQ(paneMenu.texts("create control > module").size(), size_t(bridge.getNumModules()));
}

TEST_F(ControlMenuTest, ManyPortsTimesModulesListOneModuleAtATime)
{
    const int32_t modules = bridge.getNumModules();
    ASSERT_GT(modules, 1);
    const int32_t fitting = ZQ_ViewControl::maxMenuModuleEntries / modules; // ports x modules <= 100
    ZQ_ControlEditMenu::setParameterMenuModule(modules + 3);                    // out of range: module 0

    MenuControl* wide = add(fitting + 1);
    const auto shown = editMenu(wide);
    const std::vector<std::string> listed = shown.texts("Parameters");
    ASSERT_EQ(listed.size(), size_t(fitting + 3));
    EXPECT_EQ(listed.front(), std::string("Module: ") + moduleName(0));
    EXPECT_EQ(listed.back(), "Select Module");
    EXPECT_EQ(shown.texts("Select Module").size(), size_t(modules));
    EXPECT_TRUE(shown.entry("Select Module > " + std::string(moduleName(0)))->isChecked());

    editMenu(wide, "Select Module > " + std::string(moduleName(1)));
    EXPECT_EQ(ZQ_ControlEditMenu::getParameterMenuModule(), 1);

    MenuControl* narrow = add(fitting);
    const auto perModule = editMenu(narrow);
    EXPECT_EQ(perModule.texts("Parameters").size(), size_t(fitting));
    EXPECT_EQ(perModule.texts("Parameters > port0").size(), size_t(modules));
    EXPECT_EQ(perModule.texts("Parameters > port0 > " + std::string(moduleName(1))).size() > 0, true);
}

TEST_F(ControlMenuTest, ChoosingAParameterConnectsThePortAndTicksItNextTime)
{
    MenuControl* control = add(1);
    const ZQ_ParameterInfo* wet = parameter("ZOF2", "Wet");
    ASSERT_NE(wet, nullptr);
    int32_t module = -1;
    for (int32_t m = 0; m < bridge.getNumModules(); ++m)
        if (bridge.getModuleInfo(m)->moduleID == wet->moduleID) module = m;
    ASSERT_GE(module, 0);
    const std::string path = std::string("port0 > ") + moduleName(module) + " > " + wet->name;
    editMenu(control, path);
    EXPECT_EQ(control->getParamInfo(0), wet);
    EXPECT_TRUE(editMenu(control).entry(path)->isChecked());
}

TEST_F(ControlMenuTest, TheLayerMaskTogglesLayersButNeverBecomesEmpty)
{
    MenuControl* control = add(0);
    struct Case
    {
        uint32_t before;
        const char* choice;
        uint32_t after;
    };
    const Case cases[] = {
        {0x1u, "Layer 1", 0x1u},  // the only layer stays
        {0x1u, "Layer 3", 0x5u},
        {0x5u, "Layer 1", 0x4u},
        {0x4u, "all layers", ZQ_ViewControl::allLayers},
    };
    for (const Case& c : cases)
    {
        control->setLayerMask(c.before);
        const auto shown = editMenu(control, std::string("LayerMask > ") + c.choice);
        EXPECT_EQ(control->getLayerMask(), c.after) << c.choice;
        EXPECT_EQ(shown.texts("LayerMask").size(), 34u);
        EXPECT_EQ(shown.entry("LayerMask > Layer 1")->isChecked(), (c.before & 1u) != 0);
    }
}

TEST_F(ControlMenuTest, ALockedLearnableParameterShowsLockedAndTheLearnEntriesBetweenSeparators)
{
    MenuControl* control = add(1);
    const ZQ_ParameterInfo* wet = parameter("ZOF2", "Wet");
    control->connectParameterPort(0, wet);
    bridge.setParameterLocked(wet, true);
    const auto shown = learnMenu(control);
    EXPECT_EQ(shown.texts(), (std::vector<std::string>{"Locked", "-", "MidiLearn", "MidiUnLearn", "-",
                                                        "MouseWheel is rastered"}));
    EXPECT_TRUE(shown.entry("Locked")->isChecked());
    EXPECT_FALSE(shown.entry("MouseWheel is rastered")->isChecked());

    // Choosing the ticked entry unlocks; then the wheel raster preference turns on.
    startLogCapture();
    learnMenu(control, "Locked");
    EXPECT_NE(capturedLog().find(std::string("LOCKING ") + wet->name), std::string::npos);
    EXPECT_FALSE(wet->flags & ZQ_PF_LOCKED);
    EXPECT_EQ(learnMenu(control).texts().front(), "Lock");
    learnMenu(control, "MouseWheel is rastered");
    EXPECT_STREQ(viewMan.getPreference("All", "MouseWheel Raster", 0), "YES");
    EXPECT_TRUE(learnMenu(control).entry("MouseWheel is rastered")->isChecked());
    learnMenu(control, "MouseWheel is rastered");
    EXPECT_STREQ(viewMan.getPreference("All", "MouseWheel Raster", 0), "NO");

    // Learn and unlearn go to the engine through "MidiC".
    bridge.edits.clear();
    learnMenu(control, "MidiLearn");
    EXPECT_TRUE(viewMan.isMidiLearnSelected(wet->ParamID));
    learnMenu(control, "MidiUnLearn");
    const std::string command = std::string("MidiC=") + std::to_string(wet->ParamID);
    EXPECT_EQ(bridge.edits, (std::vector<std::string>{command + ",1", command + ",0"}));
}

TEST_F(ControlMenuTest, SeveralLearnableParametersGetSubmenusAndALearnPaneTakesOverTheEntries)
{
    MenuControl* control = add(3);
    const ZQ_ParameterInfo* wet = parameter("ZOF2", "Wet");
    const ZQ_ParameterInfo* dry = parameter("ZOF2", "Dry");
    control->connectParameterPort(0, wet);
    control->connectParameterPort(2, dry);
    const auto shown = learnMenu(control);
    EXPECT_EQ(shown.texts(), (std::vector<std::string>{"Lock", "-", "MidiLearn", "MidiUnLearn", "-",
                                                        "MouseWheel is rastered"}));
    EXPECT_EQ(shown.texts("MidiLearn"), (std::vector<std::string>{wet->name, dry->name}));
    EXPECT_EQ(shown.entry(std::string("MidiUnLearn > ") + dry->name)->value, 27 | (2 << 16));
    learnMenu(control, std::string("MidiLearn > ") + dry->name);
    EXPECT_TRUE(viewMan.isMidiLearnSelected(dry->ParamID));

    add(0, "MidiLearnPane");
    EXPECT_EQ(learnMenu(control).texts(), (std::vector<std::string>{"Lock"}));
}

TEST_F(ControlMenuTest, OnlyProvidersNamedWithAnUnderscoreAreOfferedAsListeners)
{
    MenuControl* listener = add(0, "follower");
    MenuControl* provider = add(1, "_source");
    add(1, "source");
    startLogCapture();
    const auto shown = editMenu(listener);
    EXPECT_NE(capturedLog().find("potential PortProvider: _source"), std::string::npos);
    EXPECT_EQ(shown.texts("Listeners > follow"), (std::vector<std::string>{"_source"}));
    EXPECT_EQ(shown.texts("follow > _source"), (std::vector<std::string>{"port0"}));
    editMenu(listener, "follow > _source > port0");
    EXPECT_EQ(listener->listening(), provider->getPort(0));
}

TEST_F(ControlMenuTest, ColoursAnswerIntoStandardDefaultOrTheSlotItself)
{
    MenuControl* control = add(0);
    auto* shared = new ZQ_Colour(&viewMan, "shared", 0x112233FFu);
    shared->setOrigin(true, true, false);
    auto* fallback = new ZQ_Colour(&viewMan, "defaultBack", 0x445566FFu);
    auto* own = new ZQ_Colour(&viewMan, "mine", 0x778899FFu);
    for (ZQ_Colour* colour : {shared, fallback, own})
        viewMan.addColour(colour);
    control->setColour(own, 0);
    const auto shown = editMenu(control);
    const std::vector<std::string> slot = shown.texts("Colours > Back");
    EXPECT_EQ(std::vector<std::string>(slot.begin(), slot.begin() + 3),
              (std::vector<std::string>{"standard", "default", "none"}));
    EXPECT_NE(std::find(slot.begin(), slot.end(), "mine"), slot.end());
    EXPECT_TRUE(shown.entry("Colours > Back > mine")->isChecked());
    const std::vector<std::string> standard = shown.texts("Back > standard");
    EXPECT_NE(std::find(standard.begin(), standard.end(), "shared"), standard.end());
    const std::vector<std::string> defaults = shown.texts("Back > default");
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), "defaultBack"), defaults.end());

    editMenu(control, "Back > standard > shared");
    EXPECT_EQ(control->getColour(0), shared);
    editMenu(control, "Colours > Back > none");
    EXPECT_EQ(control->getColour(0), nullptr);
}

TEST_F(ControlMenuTest, CreateControlMakesTheChosenTypeAtTheClickPoint)
{
    MenuControl* pane = add(0, "Pane", true);
    editMenu(pane, "create control > ScriptKnob", {130, 70});
    auto* made = dynamic_cast<ScriptControl*>(pane->getFirstChildControl());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type, "ScriptKnob");
    EXPECT_EQ(made->getBounds(), (ZQ_Rect{130, 70, 40, 30}));
    EXPECT_TRUE(made->getEditFlags() & ZQ_ViewControl::editMode);
    EXPECT_TRUE(made->isVisible());
}

TEST_F(ControlMenuTest, ArrangeAndLockCommandsChangeOrderAndEditFlags)
{
    MenuControl* first = add(0, "first");
    MenuControl* second = add(0, "second");
    MenuControl* third = add(0, "third");
    auto order = [&] {
        std::vector<std::string> names;
        for (ZQ_ViewControl* c = viewMan.getRootControl()->getFirstChildControl(); c; c = c->getNextControl())
            names.push_back(c->getName());
        return names;
    };
    editMenu(first, "bring to front");
    EXPECT_EQ(order(), (std::vector<std::string>{"second", "third", "first"}));
    editMenu(third, "send to back");
    EXPECT_EQ(order(), (std::vector<std::string>{"third", "second", "first"}));
    editMenu(second, "locked");
    EXPECT_TRUE(second->getEditFlags() & ZQ_ViewControl::editLocked);
    EXPECT_TRUE(editMenu(second).entry("locked")->isChecked());
}

TEST_F(ControlMenuTest, NineLearnParametersReachTheEngineWhichKeepsEight)
{
    const int32_t count = bridge.getNumAllParameters();
    std::vector<int32_t> learnable;
    for (int32_t i = 0; i < count && learnable.size() < 9; ++i)
        if (ZQ_ParameterInfo::isMidiLearnable(bridge.getParamInfo(i, false))) learnable.push_back(i);
    ASSERT_EQ(learnable.size(), 9u);
    viewMan.stopMidiLearn();
    bridge.edits.clear();
    for (int32_t p : learnable)
        viewMan.addMidiLearnParameter(p);
    EXPECT_EQ(bridge.edits.size(), 9u);
    EXPECT_EQ(bridge.edits.back(), "MidiC=" + std::to_string(learnable.back()) + ",3");
    EXPECT_FALSE(viewMan.isMidiLearnSelected(learnable.back()));
    EXPECT_TRUE(viewMan.isMidiLearnSelected(learnable[7]));

    // The next controller is learned by the eight targets the engine kept.
    startLogCapture();
    bridge.audioMan.handleMidiController(0, 20, 0, 0);
    const std::string log = capturedLog();
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(log.find("Midi Learning " + std::to_string(learnable[i]) + "\n") != std::string::npos, i < 8)
            << learnable[i];
}

namespace
{
// A container with three named layers that records what its layer entries ask.
class LayeredControl : public MenuControl
{
  public:
    LayeredControl(ZQ_ViewMan* viewMan) : MenuControl(viewMan, {20, 20, 200, 100}, 0, true) { numLayers = 3; }
    const char* getLayerName(int32_t layer) const override { return layer >= 0 && layer < 3 ? names[layer] : nullptr; }
    void selectLayer(int32_t layer) override { asked.push_back("select " + std::to_string(layer)); }
    void addLayer() override { asked.push_back("add"); }

    const char* names[3] = {"front", "middle", "back"};
    std::vector<std::string> asked;
};
} // namespace

TEST_F(ControlMenuTest, LayeredContainersOfferTheirLayersAndNameTheirChildrensMaskEntries)
{
    auto* pane = new LayeredControl(&viewMan);
    viewMan.getRootControl()->addChildControl(pane);
    auto* child = new MenuControl(&viewMan, {30, 30, 20, 20}, 0);
    pane->addChildControl(child);

    const auto shown = editMenu(pane);
    EXPECT_EQ(shown.texts("Layers"), (std::vector<std::string>{"Create New", "-", "front", "middle", "back"}));
    editMenu(pane, "Layers > middle");
    editMenu(pane, "Layers > Create New");
    EXPECT_EQ(pane->asked, (std::vector<std::string>{"select 1", "add"}));

    const std::vector<std::string> mask = editMenu(child).texts("LayerMask");
    // The parent names three layers; the others keep their numbers.
    EXPECT_EQ(std::vector<std::string>(mask.begin(), mask.begin() + 4),
              (std::vector<std::string>{"front", "middle", "back", "Layer 4"}));
}

TEST_F(ControlMenuTest, ControlsAddThemselvesToListsOtherControlsAskFor)
{
    auto* pane = new LayeredControl(&viewMan);
    viewMan.getRootControl()->addChildControl(pane);
    MenuControl* single = add(0, "flat", true);
    MenuControl* asking = add(0, "asking");
    MenuControl* gone = add(0, "gone");
    gone->setDisposed(true, false);

    struct Case
    {
        int32_t message;
        std::vector<std::string> listed;
    };
    ZQ_MenuTypeQuery query{"MenuControl", single, 0};
    const Case cases[] = {
        {ZQ_Message_ListLayeredContainers, {pane->getName()}},
        {ZQ_Message_ListContainers, {pane->getName(), "flat"}},
        {ZQ_Message_ListControlsOfType, {pane->getName(), "flat"}},
    };
    for (const Case& c : cases)
    {
        viewMan.beginMenu(asking, {0, 0}, 0);
        asking->broadcast(ZQ_GuiObject::flagControl, c.message, 0,
                          c.message == ZQ_Message_ListControlsOfType ? static_cast<void*>(&query)
                                                                     : static_cast<void*>(pane));
        viewMan.menuChoice = "";
        viewMan.showMenu(0, 0);
        const auto shown = viewMan.lastMenu();
        EXPECT_EQ(shown.texts(), c.listed) << c.message;
        const bool paneTicked = c.message != ZQ_Message_ListControlsOfType;
        EXPECT_EQ(shown.entry(pane->getName())->isChecked(), paneTicked) << c.message;
        EXPECT_EQ(shown.entry(pane->getName())->userData, pane);
    }
    EXPECT_TRUE(viewMan.lastMenu().entry("flat")->isChecked()); // the query's current control
}

namespace
{
struct FaceGraphic : ZQ_Graphic
{
    FaceGraphic(ZQ_GuiOwner* owner, const char* graphicName, int32_t path) : ZQ_Graphic(owner, 0)
    {
        setName(graphicName);
        setPath(path);
        setWidth(64);
        setHeight(48);
    }
};
} // namespace

TEST_F(ControlMenuTest, GraphicSlotsTakeAGraphicOfTheGraphicsMenuAndOfferSizeToFit)
{
    MenuControl* control = add(0);
    auto* circle = new FaceGraphic(&viewMan, "circle", 1);
    viewMan.addGraphic(circle);
    EXPECT_EQ(editMenu(control).texts("size to fit").size(), 0u);
    editMenu(control, "Graphics > Face > Shapes > circle");
    EXPECT_EQ(control->getGraphic(0), circle);
    const auto shown = editMenu(control);
    EXPECT_EQ(shown.texts("size to fit"), (std::vector<std::string>{"circle"}));
    EXPECT_EQ(shown.entry("size to fit > circle")->userData, circle);
    editMenu(control, "Graphics > Face > none");
    EXPECT_EQ(control->getGraphic(0), nullptr);
}

TEST_F(ControlMenuTest, ModuleControlsAreMadeForTheChosenModule)
{
    viewMan.registerBuiltins();
    MenuControl* pane = add(0, "Pane", true);
    pane->setBounds({0, 0, 600, 400});
    const ZQ_ModuleInfo* delay = bridge.findModuleInfo("ZOF2");
    ASSERT_NE(delay, nullptr);
    editMenu(pane, std::string("create control > module > ") + delay->displayName);
    ASSERT_NE(pane->getFirstChildControl(), nullptr);
    for (ZQ_ViewControl* child = pane->getFirstChildControl(); child; child = child->getNextControl())
    {
        if (const ZQ_ParameterInfo* info = child->getParamInfo(0))
        {
            EXPECT_EQ(info->moduleID, delay->moduleID);
        }
    }
}

TEST_F(ControlMenuTest, SizeToFitGrowsTheSelectionToTheGraphicInOneUndoStep)
{
    MenuControl* control = add(0, "fitted");
    MenuControl* other = add(0, "other");
    auto* face = new FaceGraphic(&viewMan, "face", 0);
    viewMan.addGraphic(face);
    control->setGraphic(face, 0);
    viewMan.setEditMode(true);
    viewMan.selectControl(control, true);
    viewMan.selectControl(other, true);
    ASSERT_TRUE(control->isSelected() && other->isSelected());
    editMenu(control, "size to fit > face");
    EXPECT_EQ(control->getBounds(), (ZQ_Rect{100, 50, 64, 48}));
    EXPECT_EQ(other->getBounds(), (ZQ_Rect{100, 50, 64, 48}));
    EXPECT_EQ(ZQ_UndoObject::chainLength(viewMan.getUndoHistory()), 1);
    viewMan.undo();
    EXPECT_EQ(control->getBounds(), (ZQ_Rect{100, 50, 40, 30}));
    EXPECT_EQ(other->getBounds(), (ZQ_Rect{100, 50, 40, 30}));
}

TEST_F(ControlMenuTest, SelectChildrenAndRenameActOnTheControlOfTheMenu)
{
    MenuControl* pane = add(0, "Pane", true);
    std::vector<MenuControl*> children;
    for (int i = 0; i < 3; ++i)
    {
        children.push_back(new MenuControl(&viewMan, {110, 60, 10, 10}, 0));
        pane->addChildControl(children.back());
        children.back()->setVisible(true, ZQ_ViewControl::allLayers, false);
    }
    children[2]->setVisible(false, ZQ_ViewControl::allLayers, false);
    editMenu(pane, "Select Children");
    EXPECT_TRUE(children[0]->isSelected());
    EXPECT_TRUE(children[1]->isSelected());
    EXPECT_FALSE(children[2]->isSelected());

    testing::internal::CaptureStdout();
    editMenu(pane, "Rename Control");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZQ_EditMenuCmd_RenameControl, ok\n");
    ASSERT_FALSE(viewMan.textInputs.empty());
    EXPECT_EQ(viewMan.textInputs.back(), "Pane");
}

TEST_F(ControlMenuTest, ARightPressInEditModeOpensTheEditMenu)
{
    MenuControl* control = add(0, "Knob");
    control->setVisible(true, ZQ_ViewControl::allLayers, false);
    viewMan.getRootControl()->setVisible(true, ZQ_ViewControl::allLayers, false);
    viewMan.setEditMode(true);
    const size_t before = viewMan.shownMenus.size();
    viewMan.handleMouseDown({110, 60}, 2);
    ASSERT_EQ(viewMan.shownMenus.size(), before + 1);
    EXPECT_EQ(viewMan.lastMenu().texts().front(), "Knob");
    EXPECT_EQ(viewMan.lastMenu().entries[0].value, ZQ_ViewMan::editMenuType);
}
