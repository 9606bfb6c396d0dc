// A theme switch frees the whole GUI below the root view while the editor still holds on to parts of it
// (hover, wheel gesture, key anchor, selection, a press, a text input, undo records, an open menu).
// The events that follow must reach only the new GUI; AddressSanitizer reports any freed control they
// touch.
#include "InputTestSupport.h"

#include "gui/core/ZQ_UndoObject.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "gui/core/ZQ_View_Pane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr int32_t right = 29;

struct ThemeTextField : InputControl
{
    using InputControl::InputControl;
    const char* getControlType() const override { return "ThemeTextField"; }
    bool isTextControl() const override { return true; }
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new ThemeTextField(viewMan, bounds);
    }
};

void registerType(const char* name, ZQ_ControlFactory factory)
{
    auto* registrar = ZQ_View_ControlsRegistrar::getInstance();
    if (registrar->findType(name)) return;
    ZQ_ControlTypeRecord record{};
    std::strncpy(record.name, name, sizeof record.name - 1);
    record.defaultWidth = record.defaultHeight = 10;
    record.factory = factory;
    registrar->registerControlType(record, 0);
}

class ThemeSwitchEventsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        registerType("InputControl", &InputControl::make);
        registerType("ThemeTextField", &ThemeTextField::make);
        viewMan.registerBuiltins();
        auto* editRoot = new ZQ_View_Pane(&viewMan, {0, 0, 400, 300});
        editRoot->setName("editRootControl");
        viewMan.addControl(editRoot, 0);
        editRoot->setVisible(true, ZQ_ViewControl::allLayers, false);
        std::filesystem::create_directories(scripts);
        viewMan.setPath(ZQ_ViewMan::pathScripts, scripts);
        viewMan.resetRootControl();
        write("One.txt", "CONTROL type='Pane' name='surface' bounds='0 0 400 300' parent='root'\n"
                         "CONTROL type='InputControl' name='knob' bounds='10 10 40 40' parent='surface'\n"
                         "CONTROL type='InputControl' name='next' bounds='100 10 40 40' parent='surface'\n"
                         "CONTROL type='ThemeTextField' name='field' bounds='200 10 40 10' parent='surface'\n");
        write("Two.txt", "CONTROL type='InputControl' name='other' bounds='300 200 40 40' parent='root'\n");
        viewMan.addTheme("One.txt", "One", 0, false);
        viewMan.addTheme("Two.txt", "Two", 0, false);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // A switch prints "done loading" to the standard output.
    template <typename Step> void quietly(Step step)
    {
        testing::internal::CaptureStdout();
        step();
        testing::internal::GetCapturedStdout();
    }
    void write(const char* name, const char* text) { std::ofstream(scripts / name, std::ios::binary) << text; }
    InputControl* named(const char* name)
    {
        return dynamic_cast<InputControl*>(findNamedNode(viewMan.getRootControl(), name));
    }
    // In play mode, on a parameter, taking the wheel.
    InputControl* playing(const char* name, int32_t parameter)
    {
        InputControl* control = named(name);
        if (!control) return nullptr;
        control->setEditMode(false);
        control->connectParameterPort(0, bridge.getParamInfo(parameter, false));
        control->setWheelAccepted(true);
        return control;
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zq-theme-events-" + std::to_string(::getpid()));
    const std::filesystem::path scripts = folder / "Scripts";
    InputBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
};
} // namespace

TEST_F(ThemeSwitchEventsTest, EventsAfterTheSwitchReachOnlyTheNewTheme)
{
    viewMan.setKeyControlEnabled(true);
    quietly([this] { viewMan.switchTheme(0); });
    InputControl* knob = playing("knob", 0);
    InputControl* next = playing("next", 1);
    InputControl* field = named("field");
    ASSERT_TRUE(knob && next && field);

    viewMan.handleMouseDown({110, 20}, 0);        // pressed, not yet released
    viewMan.handleMouseMoved({20, 20});           // hover
    viewMan.handleMouseWheel({20, 20}, 0, 1.0f);  // a wheel gesture under way
    ASSERT_EQ(viewMan.getWheelControl(), knob);
    viewMan.setActiveControl(knob);
    viewMan.handleKeyEvent(right, 0);             // key anchor
    viewMan.selectControl(knob, true);
    viewMan.addUndoObject(new ZQ_UndoObject("move"));
    knob->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
    viewMan.beginMenu(knob, {20, 20}, 0);         // a menu open while the switch happens
    viewMan.addMenuItem(0, 1, "entry", nullptr, 0, nullptr);
    viewMan.requestTextInput(field, 1, std::string("x").data(), nullptr);
    const int32_t freedBefore = InputControl::destroyed;

    // The switch a chosen skin asks for, on the next tick.
    viewMan.startTimedSetup(1);
    quietly([this] { viewMan.timer(); });
    EXPECT_EQ(InputControl::destroyed - freedBefore, 3);
    InputControl* other = playing("other", 2);
    ASSERT_NE(other, nullptr);

    viewMan.dispatchMenuCommand(viewMan.getMenuOwner(), {20, 20}, 0, 1, &viewMan.getMenuEntries()[1]);
    viewMan.endMenu();
    viewMan.handleKeyEvent(ZQ_ViewMan::keyReturn, 0); // ends the text input
    EXPECT_FALSE(viewMan.isTextInputActive());
    viewMan.handleMouseUp({110, 20});
    viewMan.handleKeyEvent(right, 0);
    viewMan.handleMouseWheel({20, 20}, 0, 1.0f);
    viewMan.handleMouseMoved({20, 20});
    viewMan.undo();
    viewMan.redo();
    for (int32_t tick = 0; tick < 25; ++tick)
        viewMan.timer();

    // The new content was fitted to the window's origin.
    other->calls.clear();
    const ZQ_Point inside{other->getBounds().x + 10, other->getBounds().y + 10};
    viewMan.handleMouseDown(inside, 0);
    viewMan.handleMouseUp(inside);
    const std::string at = InputControl::at(inside);
    EXPECT_EQ(other->calls, (std::vector<std::string>{"down " + at, "up " + at}));
}
