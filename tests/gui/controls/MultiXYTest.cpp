// The multi XY through the editor on the test product's "MXY" module: handle states and draw order,
// focus by click and wheel, drags with their rounding, the status text and the right-click menu.
#include "XYTestProduct.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_MultiXY.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"
#include "support/MenuInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using State = ZQ_View_MultiXY::HandleState;

// Which of the four handles have their ports connected, and the control's properties.
struct MultiSetup
{
    std::vector<int32_t> handles = {0, 1, 2, 3};
    bool states = true;
    bool allowDisable = false;
    const char* command = "Cmd";
};

std::string parameterLine(const std::string& port, const std::string& key)
{
    return "PARAMETER control='multi' port='" + port + "' module='MXY' parameter='" + key + "'\n";
}

// 110 x 110 at (20, 20) with radius 10: values -100..100 span 90 px from 30 to 120.
std::string multiScript(const MultiSetup& setup)
{
    std::string script = "CONTROL type='MultiXY' name='multi' bounds='20 20 110 110' parent='Main'\n";
    if (setup.allowDisable) script += "PROPERTY control='multi' name='Allow Disable' id='0' value='YES'\n";
    script += parameterLine("FocusedXY", "Focus") + parameterLine("Context Menu", "Menu");
    if (setup.command) script += parameterLine("Command", setup.command);
    for (int32_t h : setup.handles)
    {
        const std::string n = std::to_string(h + 1);
        if (setup.states) script += parameterLine("XY " + n + " State", "S" + n);
        script += parameterLine("XY " + n + " X", "X" + n) + parameterLine("XY " + n + " Y", "Y" + n);
    }
    return script;
}

ZQ_Point centreOf(float x, float y)
{
    return {30 + (x + 100) / 200 * 90, 30 + (1 - (y + 100) / 200) * 90};
}

struct ShownEntry
{
    std::string text;
    int32_t subMenu;
    bool checked;
    bool operator==(const ShownEntry&) const = default;
};

class MultiXYTest : public testing::Test
{
  protected:
    MultiXYTest() : editor(std::make_unique<XYTestProduct>("ZOF2")) {}

    ZQ_View_MultiXY* open(const MultiSetup& setup)
    {
        editor.writeScript(inMainPane(multiScript(setup)));
        editor.open();
        auto* multi = dynamic_cast<ZQ_View_MultiXY*>(editor.findControl("multi"));
        EXPECT_NE(multi, nullptr);
        return multi;
    }
    float value(const std::string& key) { return editor.value("MXY", key.c_str()); }
    void set(const std::string& key, float v) { editor.setValue("MXY", key.c_str(), v); }
    void writeMenu(const std::vector<MultiXYMenuEntry>& records)
    {
        std::vector<MultiXYMenuEntry> table(6, MultiXYMenuEntry{});
        std::copy(records.begin(), records.end(), table.begin());
        const int32_t index = editor.getBridge().find("MXY", "Menu")->ParamID;
        editor.getAudioMan().setParameterValueComplex(index, table.data(), int32_t(table.size() * sizeof table[0]));
    }
    // The entries of the menu a secondary click shows, by their submenus; the menu is then dismissed.
    std::vector<ShownEntry> menuAt(ZQ_Point point)
    {
        std::vector<ShownEntry> shown;
        // Apart from the last click, so that it is no double click.
        editor.advanceClock(1000);
        editor.click(point.x, point.y, 2);
        if (!editor.shownMenu()) return shown;
        const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
        for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
            shown.push_back({entries[i].text ? entries[i].text : "", entries[i].getSubMenu(),
                             (entries[i].flags & ZQ_Menu::flagChecked) != 0});
        editor.closeMenu();
        return shown;
    }
    void choose(ZQ_Point point, std::vector<std::string> path)
    {
        editor.chooseInNextMenu(std::move(path));
        editor.advanceClock(1000);
        editor.click(point.x, point.y, 2);
    }

    EditorFixture editor;
};

MultiXYMenuEntry entry(uint32_t flags, const char* text)
{
    MultiXYMenuEntry made{};
    made.flags = flags;
    std::strncpy(made.text, text, sizeof made.text - 1);
    return made;
}
} // namespace

TEST_F(MultiXYTest, StatesComeFromTheParametersAndFocusedHandlesAreDrawnLast)
{
    ZQ_View_MultiXY* multi = open({{0, 1, 2}, true, true});
    ASSERT_NE(multi, nullptr);
    set("S1", 0);
    set("Focus", 2);
    EXPECT_EQ(multi->handleState(0), State::HandleDisabled);
    EXPECT_EQ(multi->handleState(1), State::HandleEnabled);
    EXPECT_EQ(multi->handleState(2), State::HandleFocused);
    EXPECT_EQ(multi->handleState(3), State::HandleAbsent);
    int32_t order[4];
    ASSERT_EQ(multi->drawOrder(order), 3);
    EXPECT_THAT(order, testing::ElementsAre(0, 1, 2, testing::_));

    // Equal states: the lower index lies on top, so a press where two overlap takes it.
    set("Focus", 3);
    set("S1", 1);
    ASSERT_EQ(multi->drawOrder(order), 3);
    EXPECT_THAT(std::vector<int32_t>(order, order + 3), testing::ElementsAre(2, 1, 0));
    EXPECT_EQ(multi->hitTest(centreOf(0, 0)), 0);
}

TEST_F(MultiXYTest, WithoutAllowDisableAHandleSwitchedOffCountsAsFocused)
{
    ZQ_View_MultiXY* multi = open({});
    ASSERT_NE(multi, nullptr);
    set("S2", 0);
    EXPECT_EQ(multi->handleState(1), State::HandleFocused);
    writeMenu({entry(0x8000, "")});
    EXPECT_TRUE(menuAt({40, 40}).empty()) << "no Enable XY entries";
    // The wheel passes it by.
    editor.wheel(75, 75, 1);
    EXPECT_EQ(value("Focus"), 2);
}

TEST_F(MultiXYTest, WithOneHandleAnyClickBesideItFocusesIt)
{
    ZQ_View_MultiXY* multi = open({{2}});
    ASSERT_NE(multi, nullptr);
    editor.click(40, 110);
    EXPECT_EQ(value("Focus"), 2);
    set("Focus", 0);
    menuAt({40, 110});
    EXPECT_EQ(value("Focus"), 2) << "a secondary click too";
}

TEST_F(MultiXYTest, ADisabledHandleIsNeitherGrabbedNorReset)
{
    ASSERT_NE(open({{0, 1}, true, true}), nullptr);
    set("S1", 0);
    set("Focus", 1);
    set("X1", 40);
    const ZQ_Point at = centreOf(40, 0);
    editor.press(at.x, at.y);
    editor.drag(at.x + 20, at.y);
    editor.release(at.x + 20, at.y);
    EXPECT_EQ(value("X1"), 40);
    EXPECT_EQ(value("Focus"), 1);
    editor.advanceClock(1000);
    editor.doubleClick(at.x, at.y);
    EXPECT_EQ(value("X1"), 40);
    // An enabled one takes the focus and its defaults.
    set("X2", 30);
    const ZQ_Point other = centreOf(30, 0);
    editor.advanceClock(1000);
    editor.doubleClick(other.x, other.y);
    EXPECT_EQ(value("X2"), 0);
    EXPECT_EQ(value("Focus"), 1);
}

TEST_F(MultiXYTest, PlainDragsKeepTheGrabOffsetAndSendWholeNumbersShiftDragsHundredths)
{
    ASSERT_NE(open({{0}}), nullptr);
    // Grabbed 3 px right of its centre at (75, 75): a press alone does not move it.
    editor.press(78, 75);
    editor.release(78, 75);
    EXPECT_EQ(value("X1"), 0);
    EXPECT_EQ(value("Y1"), 0);
    editor.advanceClock(1000);
    editor.press(78, 75);
    editor.drag(88, 75); // 10 px are 22.2
    EXPECT_EQ(value("X1"), 22);
    EXPECT_EQ(value("Y1"), 0);
    editor.drag(300, -100);
    editor.release(300, -100);
    EXPECT_EQ(value("X1"), 100);
    EXPECT_EQ(value("Y1"), 100);

    set("X1", 22);
    set("Y1", 0);
    const ZQ_Point at = centreOf(22, 0);
    editor.advanceClock(1000);
    editor.press(at.x, at.y, 1);
    editor.drag(at.x + 7, at.y - 5);
    editor.release(at.x + 7, at.y - 5);
    EXPECT_NEAR(value("X1"), 22.07f, 1e-4f);
    EXPECT_NEAR(value("Y1"), 0.05f, 1e-4f);
}

TEST_F(MultiXYTest, TheStatusShowsBothValuesSignedWithOneDecimal)
{
    ASSERT_NE(open({{0}}), nullptr);
    set("X1", 5);
    set("Y1", -12.5f);
    const ZQ_Point at = centreOf(5, -12.5f);
    editor.press(at.x, at.y, 1);
    editor.release(at.x, at.y);
    const ZQ_StatusInfo* status = editor.getViewMan().getStatusInfo(0);
    EXPECT_STREQ(status->parameterName, "X/Y1");
    EXPECT_STREQ(status->text, "+05.0/-12.5");
}

TEST_F(MultiXYTest, TheWheelSkipsDisabledAndAbsentHandlesAndWraps)
{
    ASSERT_NE(open({{0, 1, 3}, true, true}), nullptr);
    set("S2", 0);
    set("Focus", 3);
    const struct
    {
        int32_t steps;
        float focus;
    } turns[] = {{1, 0}, {1, 3}, {-1, 0}, {-1, 3}};
    for (const auto& turn : turns)
    {
        editor.advanceClock(1000);
        editor.wheel(75, 75, turn.steps);
        EXPECT_EQ(value("Focus"), turn.focus) << turn.steps;
    }
}

TEST_F(MultiXYTest, TheTableBuildsSubmenusByItsLevelBitsAndEndsAtBit15)
{
    ASSERT_NE(open({{0}}), nullptr);
    writeMenu({entry(0x800, "Sub"), entry(0x001, "A"), entry(0x102, "B"), entry(0x2000, "-"), entry(0x10003, "Top"),
               entry(0x8000, "End")});
    const std::vector<ShownEntry> shown = menuAt({40, 110});
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[0].text, "Sub");
    EXPECT_EQ(shown[0].subMenu, 0);
    const int32_t sub = shown[1].subMenu;
    EXPECT_NE(sub, 0);
    EXPECT_EQ(shown[1], (ShownEntry{"A", sub, false}));
    EXPECT_EQ(shown[2], (ShownEntry{"B", sub, false}));
    EXPECT_EQ(shown.back(), (ShownEntry{"Top", 0, false}));
    for (const ShownEntry& e : shown)
        EXPECT_NE(e.text, "End");

    choose({40, 110}, {"Top"});
    EXPECT_EQ(*static_cast<const uint32_t*>(editor.data("MXY", "Cmd")), 0x10003u);
    choose({40, 110}, {"Sub", "A"});
    EXPECT_EQ(*static_cast<const uint32_t*>(editor.data("MXY", "Cmd")), 0x001u);
}

TEST_F(MultiXYTest, EnableEntriesSwitchTheHandlesState)
{
    ASSERT_NE(open({{0, 1}, true, true}), nullptr);
    set("S2", 0);
    writeMenu({entry(0x8000, "")});
    EXPECT_EQ(menuAt({40, 110}),
              (std::vector<ShownEntry>{{"Enable XY1", 0, true}, {"Enable XY2", 0, false}}));
    choose({40, 110}, {"Enable XY2"});
    EXPECT_EQ(value("S2"), 1);
    choose({40, 110}, {"Enable XY1"});
    EXPECT_EQ(value("S1"), 0);
}

TEST(MultiXYCommandTest, ACommandThatCannotBeDeliveredIsLogged)
{
    const struct
    {
        const char* command;
        const char* logged;
    } cases[] = {
        {nullptr, "ERROR:[callCommand] Control 'multi' called for Command 3:1:'Top', but port not set."},
        {"Cmd8", "ERROR:[callCommand] Control 'multi' called for Command 3:1:'Top', size of complex parameter is 8, "
                 "expected 4."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.logged);
        EditorFixture editor(std::make_unique<XYTestProduct>("ZOF2"));
        MultiSetup setup;
        setup.handles = {0};
        setup.command = c.command;
        editor.writeScript(inMainPane(multiScript(setup)));
        editor.open();
        auto* multi = dynamic_cast<ZQ_View_MultiXY*>(editor.findControl("multi"));
        ASSERT_NE(multi, nullptr);
        startLogCapture();
        multi->callCommand(ZQ_View_MultiXY::portCommand, 0x10003, "Top");
        EXPECT_THAT(capturedLog(), testing::HasSubstr(c.logged));
    }
}
