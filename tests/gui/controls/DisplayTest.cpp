// The value display through the editor: its value menu, drags, steps, wheel and drawing, and on a
// reference parameter its target menu, the matrix slot's companions and the modulation beam.
#include "DisplayTestProduct.h"
#include "TextRecordingContext.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_Display.h"
#include "gui/core/NamedValueList.h"
#include "gui/core/ZQ_Menu.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"
#include "support/MenuInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

struct ShownDisplayEntry
{
    std::string text;
    uint32_t flags;
};

std::vector<std::string> textsOf(const std::vector<ShownDisplayEntry>& entries)
{
    std::vector<std::string> texts;
    for (const ShownDisplayEntry& e : entries)
        if (!(e.flags & ZQ_Menu::flagSeparator)) texts.push_back(e.text);
    return texts;
}

const ShownDisplayEntry* findEntry(const std::vector<ShownDisplayEntry>& entries, const std::string& text)
{
    for (const ShownDisplayEntry& e : entries)
        if (e.text == text) return &e;
    return nullptr;
}

// The entries of the menu a click at the point shows (none when it shows none); the menu is dismissed.
std::vector<ShownDisplayEntry> menuAt(EditorFixture& editor, float x, float y, int32_t modifiers = 0)
{
    std::vector<ShownDisplayEntry> shown;
    editor.advanceClock(1000);
    editor.click(x, y, modifiers);
    if (!editor.shownMenu()) return shown;
    const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
    for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
        shown.push_back({entries[i].text ? entries[i].text : "", entries[i].flags});
    editor.closeMenu();
    return shown;
}

std::string displayScript(const char* module, const char* key, const std::string& properties = "")
{
    return "CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n"
           "CONTROL type='Display' name='d' bounds='20 20 80 14' parent='Main'\n" +
           properties + "PARAMETER control='d' port='integer' module='" + module + "' parameter='" + key + "'\n";
}

ZQ_View_Display* openDisplay(EditorFixture& editor, const std::string& script)
{
    ZQ_View_Display::resetBeam();
    editor.writeScript(script);
    editor.open();
    auto* display = dynamic_cast<ZQ_View_Display*>(editor.findControl("d"));
    EXPECT_NE(display, nullptr);
    return display;
}

// The named list of "Lst", registered once for every product.
void registerListedValues()
{
    static const bool registered = []
    {
        NamedValueList list("", "Lst");
        list.getEntries() = {{1, "One"}, {0, "-"}, {2, "#hidden"}, {-1, "default"}, {9, "Nine"}, {20, "Twenty"}};
        namedValueLists().push_back(std::move(list));
        return true;
    }();
    (void)registered;
}

constexpr float inside = 30.0f;
constexpr float middle = 27.0f;
} // namespace

TEST(DisplayTest, APlainPressChoosesFromTheValueMenuAndASecondaryOneAddsMidiLearn)
{
    EditorFixture editor;
    ASSERT_NE(openDisplay(editor, displayScript("ZOFc1", "FTyp")), nullptr);
    editor.setValue("ZOFc1", "FTyp", 0);
    editor.chooseInNextMenu({"Lowpass"});
    startLogCapture();
    editor.click(inside, middle);
    const std::string log = capturedLog();
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "FTyp"), 1);
    EXPECT_THAT(log, HasSubstr("ZQ_View_Display::ParameterValueSet ( 0, &inValue ); 1.00"));

    const std::vector<ShownDisplayEntry> plain = menuAt(editor, inside, middle);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.front().text, "Bypass");
    ASSERT_NE(findEntry(plain, "Lowpass"), nullptr);
    EXPECT_TRUE(findEntry(plain, "Lowpass")->flags & ZQ_Menu::flagChecked);
    EXPECT_THAT(textsOf(plain), Not(Contains("MidiLearn")));
    const std::vector<ShownDisplayEntry> secondary = menuAt(editor, inside, middle, 2);
    EXPECT_THAT(textsOf(secondary), Contains("Lowpass"));
    EXPECT_THAT(textsOf(secondary), Contains("MidiLearn"));
}

TEST(DisplayTest, TheRangeAndDragModeChooseBetweenMenuAndDrag)
{
    struct Case
    {
        const char* key;
        const char* dragMode;
        bool plainMenu;        // a plain press opens the value menu
        bool secondaryValues;  // a secondary press lists the values
    } cases[] = {
        {"Sel39", "", true, true},
        {"Sel40", "", true, false}, // 40 steps: still a menu, but no values beside MIDI learn
        {"Sel50", "", false, false},
        {"Sel50", "force menu", true, false},
        {"Sel39", "force drag", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.dragMode);
        EditorFixture editor(EditorFixture::Product::Kinds);
        const std::string mode =
            c.dragMode[0] ? std::string("PROPERTY control='d' name='Drag Mode' id='0' value='") + c.dragMode + "'\n"
                          : "";
        ASSERT_NE(openDisplay(editor, displayScript("Kinds", c.key, mode)), nullptr);
        EXPECT_EQ(!menuAt(editor, inside, middle).empty(), c.plainMenu);
        const std::vector<std::string> secondary = textsOf(menuAt(editor, inside, middle, 2));
        EXPECT_EQ(std::find(secondary.begin(), secondary.end(), "Value 0") != secondary.end(), c.secondaryValues);
    }
}

TEST(DisplayTest, AVerticalDragStepsByPixelsOrByTheRootsHeight)
{
    struct Case
    {
        const char* travel;
        float up;
        float expected;
    } cases[] = {
        {"", 10, 10},
        {"", 70, 50}, // held at the maximum
        {"50", 40, 10}, // 50 % of the 400-high root spans the 50 steps: 4 px a step
        {"50", 200, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.travel) + " " + std::to_string(c.up));
        EditorFixture editor(EditorFixture::Product::Kinds);
        const std::string travel =
            c.travel[0] ? std::string("PROPERTY control='d' name='normedMouseTravel' id='0' value='") + c.travel + "'\n"
                        : "";
        ASSERT_NE(openDisplay(editor, displayScript("Kinds", "Sel50", travel)), nullptr);
        editor.press(inside, middle);
        editor.drag(inside, middle - c.up / 2);
        editor.drag(inside, middle - c.up);
        editor.release(inside, middle - c.up);
        EXPECT_FLOAT_EQ(editor.value("Kinds", "Sel50"), c.expected);
    }
}

TEST(DisplayTest, ADoubleClickAfterADragResetsToTheDefault)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    ASSERT_NE(openDisplay(editor, displayScript("Kinds", "Sel50")), nullptr);
    editor.setValue("Kinds", "Sel50", 20);
    editor.press(inside, middle);
    editor.drag(inside, middle - 5);
    editor.release(inside, middle - 5);
    ASSERT_FLOAT_EQ(editor.value("Kinds", "Sel50"), 25);
    editor.advanceClock(1000);
    editor.doubleClick(inside, middle);
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Sel50"), 0);
}

TEST(DisplayTest, IterateStepsOnEachClickWrapsAtTheMaximumAndPaintsItsNeighbours)
{
    EditorFixture editor;
    const std::string script =
        displayScript("ZOFc1", "FTyp", "PROPERTY control='d' name='iterate' id='1' value='yes'\n") +
        "CONTROL type='Display' name='e' bounds='100 20 80 14' parent='Main'\n"
        "PARAMETER control='e' port='integer' module='ZOFc2' parameter='FTyp'\n";
    ASSERT_NE(openDisplay(editor, script), nullptr);
    editor.setValue("ZOFc1", "FTyp", 6);
    editor.click(inside, middle);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "FTyp"), 7);
    editor.advanceClock(1000);
    editor.click(inside, middle);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "FTyp"), 0) << "wraps to the minimum";
    // A drag over a sibling of the same size and range gives it this display's value.
    editor.setValue("ZOFc2", "FTyp", 5);
    editor.advanceClock(1000);
    editor.press(inside, middle);
    editor.drag(120, middle);
    editor.release(120, middle);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "FTyp"), 1);
    EXPECT_FLOAT_EQ(editor.value("ZOFc2", "FTyp"), 1);
}

TEST(DisplayTest, TheValueMenuLeavesOutHiddenAndMaskedValuesAndSeparatesListLabels)
{
    registerListedValues();
    struct Case
    {
        const char* key;
        std::vector<std::string> texts;
    } cases[] = {
        {"Hid", {"Zero", "Two", "Three"}},
        {"Msk", {"M0", "M2", "M5"}},
        // "default" stands for the default 3; 20 lies outside the range.
        {"Lst", {"One", "default", "Nine"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EditorFixture editor(std::make_unique<DisplayTestProduct>());
        ZQ_View_Display* display = openDisplay(editor, displayScript("DT", c.key));
        ASSERT_NE(display, nullptr);
        const std::vector<ShownDisplayEntry> shown = menuAt(editor, inside, middle);
        EXPECT_EQ(textsOf(shown), c.texts);
        if (std::string(c.key) == "Lst")
        {
            ASSERT_GE(shown.size(), 2u);
            EXPECT_TRUE(shown[1].flags & ZQ_Menu::flagSeparator);
            EXPECT_EQ(display->getDragMode(), ZQ_View_Display::dragForceMenu);
        }
    }
}

TEST(DisplayTest, TheMenuItemOfADefaultLabelSetsTheDefault)
{
    registerListedValues();
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    ASSERT_NE(openDisplay(editor, displayScript("DT", "Lst")), nullptr);
    editor.setValue("DT", "Lst", 9);
    editor.chooseInNextMenu({"default"});
    editor.click(inside, middle);
    EXPECT_FLOAT_EQ(editor.value("DT", "Lst"), 3);
}

TEST(DisplayTest, ACommandParameterHasNoTickIgnoresTheWheelAndResendsAnUnchangedChoice)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    ASSERT_NE(openDisplay(editor, displayScript("DT", "Cmd")), nullptr);
    for (const ShownDisplayEntry& e : menuAt(editor, inside, middle))
        EXPECT_FALSE(e.flags & ZQ_Menu::flagChecked) << e.text;
    editor.wheel(inside, middle, 1);
    EXPECT_FLOAT_EQ(editor.value("DT", "Cmd"), 0);
    editor.chooseInNextMenu({"Go"});
    editor.advanceClock(1000);
    startLogCapture();
    editor.click(inside, middle);
    EXPECT_THAT(capturedLog(), HasSubstr("ZQ_View_Display::ParameterValueSet ( 0, &inValue ); 0.00"));
}

TEST(DisplayTest, TheWheelSkipsValuesTheMaskDoesNotAllow)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    ASSERT_NE(openDisplay(editor, displayScript("DT", "Msk")), nullptr);
    const std::vector<std::pair<int32_t, float>> steps = {{1, 2}, {1, 5}, {1, 5}, {-1, 2}, {-1, 0}, {-1, 0}};
    for (const auto& [amount, expected] : steps)
    {
        editor.advanceClock(1000);
        editor.wheel(inside, middle, amount);
        EXPECT_FLOAT_EQ(editor.value("DT", "Msk"), expected) << amount;
    }
}

TEST(DisplayTest, ALongSourceSelectorIsAlwaysChosenFromTheMenu)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    ZQ_View_Display* display =
        openDisplay(editor, displayScript("DT", "Src", "PROPERTY control='d' name='forceDrag' id='0' value='1'\n"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getDragMode(), ZQ_View_Display::dragForceMenu);
}

TEST(DisplayTest, TheDrawingShowsTheValueTextAndNothingAtAnInvisibleDefault)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    ZQ_View_Display* display = openDisplay(
        editor, "COLOUR name='paper' rgba='f0e8d8ff'\n" +
                    displayScript("DT", "Far",
                                  "PROPERTY control='d' name='colours' id='0' value='paper'\n"
                                  "PROPERTY control='d' name='invisibleDefault' id='1' value='yes'\n"));
    ASSERT_NE(display, nullptr);
    struct Case
    {
        float value;
        std::vector<std::string> lines;
        size_t fills;
    } cases[] = {
        {10, {}, 0},          // the default: not even the background
        {11, {"Eleven"}, 1},
        {12, {"Twelve"}, 1},
        {40, {}, 1},          // beyond the names: no text, nothing read past the table
        {-5, {}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        display->setParameterValue(ZQ_View_Display::portInteger, &c.value);
        TextRecordingContext context;
        display->draw(&context);
        EXPECT_EQ(context.lines, c.lines);
        EXPECT_EQ(context.fills.size(), c.fills);
    }
}

TEST(DisplayTest, AClientPaneFollowsTheChosenValue)
{
    EditorFixture editor;
    const std::string script =
        "CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n"
        "CONTROL type='Pane' name='tabs' bounds='0 100 200 100' parent='Main'\n"
        "PROPERTY control='tabs' name='layer' id='0' value='a'\n"
        "PROPERTY control='tabs' name='layer' id='1' value='b'\n"
        "PROPERTY control='tabs' name='layer' id='2' value='c'\n"
        "CONTROL type='Display' name='d' bounds='20 20 80 14' parent='Main'\n"
        "PARAMETER control='d' port='integer' module='ZOFc1' parameter='FTyp'\n"
        "PROPERTY control='d' name='clientpane' id='1' value='tabs'\n";
    ZQ_View_Display* display = openDisplay(editor, script);
    ASSERT_NE(display, nullptr);
    ZQ_ViewControl* tabs = editor.findControl("tabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(display->getClientPane(), tabs);
    ASSERT_EQ(tabs->getNumLayers(), 3);
    EXPECT_EQ(tabs->getCurrentLayer(), 1) << "the value when the pane was attached";
    editor.chooseInNextMenu({"Bandpass"});
    editor.click(inside, middle);
    EXPECT_EQ(tabs->getCurrentLayer(), 2);
}

TEST(DisplayTest, AMissingClientPaneIsReportedAndNotKept)
{
    EditorFixture editor;
    testing::internal::CaptureStdout();
    ZQ_View_Display* display =
        openDisplay(editor, displayScript("ZOFc1", "FTyp", "PROPERTY control='d' name='clientpane' id='1' value='nowhere'\n"));
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(display, nullptr);
    EXPECT_THAT(printed, HasSubstr("WOOOPS... d wants clientpane nowhere, but it doesn't exist...\n"));
    EXPECT_EQ(display->getClientPane(), nullptr);
}

namespace
{
const char* const targetsScript =
    "CONTROL type='ValueDisplay' name='res' bounds='200 20 64 12' parent='Main'\n"
    "PARAMETER control='res' port='meter / parameter' module='ZOFc1' parameter='Res'\n";

float indexOf(EditorFixture& editor, const char* module, const char* key)
{
    return float(editor.getBridge().find(module, key)->ParamID);
}
} // namespace

TEST(DisplayReferenceTest, ABeamReleasedOverATargetMakesItTheReference)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    ZQ_View_Display* display = openDisplay(editor, displayScript("PCore", "MT11") + targetsScript);
    ASSERT_NE(display, nullptr);
    editor.setValue("PCore", "MT11", -1);
    editor.press(inside, middle);
    EXPECT_TRUE(display->isBeamDragging());
    editor.drag(150, 60);
    EXPECT_EQ(ZQ_View_Display::beamTarget, nullptr) << "nothing under the pointer";
    editor.drag(220, 26);
    EXPECT_EQ(ZQ_View_Display::beamTarget, editor.findControl("res"));
    const ZQ_Rect grownTo = ZQ_View_Display::beamRect;
    EXPECT_LE(grownTo.x, 20.0f) << "covers the display";
    EXPECT_GE(grownTo.x + grownTo.w, 264 + 3.0f) << "covers the target grown by 3";
    editor.release(220, 26);
    EXPECT_FALSE(display->isBeamDragging());
    EXPECT_EQ(ZQ_View_Display::beamTarget, nullptr);
    EXPECT_FLOAT_EQ(editor.value("PCore", "MT11"), indexOf(editor, "ZOFc1", "Res"));
    editor.tick();
    EXPECT_EQ(display->valueText(), "DelayLine1: Resonance");
}

TEST(DisplayReferenceTest, ABeamReleasedOverNothingOrItselfChangesNothing)
{
    const std::vector<ZQ_Point> releases = {{400, 300}, {inside + 10, middle}};
    for (const ZQ_Point& at : releases)
    {
        SCOPED_TRACE(at.x);
        EditorFixture editor(std::make_unique<DisplayTestProduct>());
        ASSERT_NE(openDisplay(editor, displayScript("PCore", "MT11") + targetsScript), nullptr);
        const float kept = indexOf(editor, "ZOFc1", "Cut");
        editor.setValue("PCore", "MT11", kept);
        editor.press(inside, middle);
        editor.drag(at.x, at.y);
        editor.release(at.x, at.y);
        EXPECT_FLOAT_EQ(editor.value("PCore", "MT11"), kept);
    }
}

TEST(DisplayReferenceTest, TheTargetMenuListsOnlyListedModulesAndRecentFloatTargets)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    const std::string script = displayScript("MX1", "Slot") +
                               "CONTROL type='Display' name='sel' bounds='20 60 80 14' parent='Main'\n"
                               "PARAMETER control='sel' port='integer' module='DT' parameter='Hid'\n" +
                               targetsScript;
    ASSERT_NE(openDisplay(editor, script), nullptr);
    editor.setValue("MX1", "Slot", -1);
    const std::vector<ShownDisplayEntry> first = menuAt(editor, inside, middle, 2);
    ASSERT_NE(findEntry(first, "not assigned"), nullptr);
    EXPECT_TRUE(findEntry(first, "not assigned")->flags & ZQ_Menu::flagChecked);
    const std::vector<std::string> texts = textsOf(first);
    EXPECT_THAT(texts, Contains("DispTest"));
    EXPECT_THAT(texts, Contains("Target"));
    EXPECT_THAT(texts, Not(Contains("Hidden"))) << "its circuit word lacks 0x100";
    EXPECT_THAT(texts, Not(Contains("Nope")));
    EXPECT_THAT(texts, Not(Contains("Assign Recent"))) << "no float target pressed yet";
    // The companions of the slot: the integers up to the next reference, titled after "#1 ".
    EXPECT_THAT(texts, Contains("Source"));
    EXPECT_THAT(texts, Contains("Depth"));
    EXPECT_THAT(texts, Not(Contains("Source 2")));

    // A press on a float target and one on a selector: only the target is recent.
    editor.click(210, 26);
    editor.advanceClock(1000);
    editor.click(inside, 67);
    editor.closeMenu(); // the selector's value menu
    const std::vector<std::string> later = textsOf(menuAt(editor, inside, middle, 2));
    EXPECT_THAT(later, Contains("Assign Recent"));
    EXPECT_THAT(later, Contains("DelayLine1: Resonance"));
    EXPECT_THAT(later, Not(Contains("DispTest: Hidden Names")));
}

// A target edited by a labelled control goes by what the editor shows: the title of the control's section
// (the pane's own label) and the control's label; a label its section repeats gives way to the
// parameter's name. A target no labelled control edits keeps the engine's "<module>: <parameter>".
TEST(DisplayReferenceTest, ATargetIsNamedByTheSectionAndLabelOfTheControlThatEditsIt)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    const std::string script =
        displayScript("PCore", "MT11") +
        "CONTROL type='Pane' name='line' bounds='100 100 300 200' parent='Main'\n"
        "CONTROL type='Label' name='title' bounds='4 2 100 12' parent='line'\n"
        "PROPERTY control='title' name='labeltext' id='0' value='Line 1'\n"
        "PROPERTY control='title' name='parentLabel' id='0' value='yes'\n"
        "CONTROL type='Knob' name='res' bounds='10 30 30 30' parent='line'\n"
        "PARAMETER control='res' port='Knob Value' module='ZOFc1' parameter='Res'\n"
        "CONTROL type='Label' name='resLabel' bounds='0 -12 30 11' parent='res'\n"
        "PROPERTY control='resLabel' name='labeltext' id='0' value='Reso'\n"
        "PROPERTY control='resLabel' name='parentLabel' id='0' value='yes'\n"
        "CONTROL type='Knob' name='cut' bounds='60 30 30 30' parent='line'\n"
        "PARAMETER control='cut' port='Knob Value' module='ZOFc1' parameter='FM1'\n"
        "CONTROL type='Label' name='cutLabel' bounds='0 -12 30 11' parent='cut'\n"
        "PROPERTY control='cutLabel' name='labeltext' id='0' value='depth'\n"
        "PROPERTY control='cutLabel' name='parentLabel' id='0' value='yes'\n"
        "CONTROL type='Knob' name='pan' bounds='110 30 30 30' parent='line'\n"
        "PARAMETER control='pan' port='Knob Value' module='ZOFc1' parameter='PanDt'\n"
        "CONTROL type='Label' name='panLabel' bounds='0 -12 30 11' parent='pan'\n"
        "PROPERTY control='panLabel' name='labeltext' id='0' value='depth'\n"
        "PROPERTY control='panLabel' name='parentLabel' id='0' value='yes'\n";
    ZQ_View_Display* display = openDisplay(editor, script);
    ASSERT_NE(display, nullptr);
    editor.setValue("PCore", "MT11", indexOf(editor, "ZOFc1", "Res"));
    editor.tick();
    EXPECT_EQ(display->valueText(), "Line 1 Reso");
    editor.setValue("PCore", "MT11", indexOf(editor, "ZOFc1", "FM1"));
    editor.tick();
    EXPECT_EQ(display->valueText(), std::string("Line 1 ") + editor.getBridge().find("ZOFc1", "FM1")->name);
    editor.setValue("PCore", "MT11", indexOf(editor, "ZOFc1", "Cut"));
    editor.tick();
    EXPECT_EQ(display->valueText(), "DelayLine1: Cutoff") << "no control edits it";
    // A press on the knob makes its target a recent one, named as the editor names it.
    editor.click(125, 145);
    editor.advanceClock(1000);
    const std::vector<std::string> texts = textsOf(menuAt(editor, inside, middle, 2));
    EXPECT_THAT(texts, Contains("unassign DelayLine1: Cutoff"));
    EXPECT_THAT(texts, Contains("Line 1 Reso"));
}

TEST(DisplayReferenceTest, NotAssignedOnAMatrixSlotResetsItsCompanions)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    ASSERT_NE(openDisplay(editor, displayScript("MX1", "Slot")), nullptr);
    editor.setValue("MX1", "Slot", indexOf(editor, "DT", "Tgt"));
    editor.setValue("MX1", "Src1", 3);
    editor.setValue("MX1", "Dep1", 0);
    editor.setValue("MX1", "Src2", 0);
    const std::vector<std::string> texts = textsOf(menuAt(editor, inside, middle, 2));
    EXPECT_THAT(texts, Contains("unassign DispTest: Target"));
    editor.chooseInNextMenu({"unassign DispTest: Target"});
    editor.advanceClock(1000);
    startLogCapture();
    editor.click(inside, middle, 2);
    const std::string log = capturedLog();
    EXPECT_FLOAT_EQ(editor.value("MX1", "Slot"), -1);
    EXPECT_FLOAT_EQ(editor.value("MX1", "Src1"), 1);
    EXPECT_FLOAT_EQ(editor.value("MX1", "Dep1"), 2);
    EXPECT_FLOAT_EQ(editor.value("MX1", "Src2"), 0) << "beyond the next reference";
    EXPECT_THAT(log, HasSubstr("InfoDisplay defaults alien parameter value 1 for Slot #1 Source"));
    EXPECT_THAT(log, HasSubstr("InfoDisplay defaults alien parameter value 2 for Depth"));
}

TEST(DisplayReferenceTest, ACompanionChosenFromItsSubmenuIsSetDirectly)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    ASSERT_NE(openDisplay(editor, displayScript("MX1", "Slot")), nullptr);
    editor.chooseInNextMenu({"Depth", "D4"});
    startLogCapture();
    editor.click(inside, middle, 2);
    const std::string log = capturedLog();
    EXPECT_FLOAT_EQ(editor.value("MX1", "Dep1"), 4);
    EXPECT_THAT(log, HasSubstr("Display sets alien parameter!"));
    EXPECT_THAT(log, HasSubstr("InfoDisplay sets alien parameter value 4 for Depth"));
}

TEST(DisplayReferenceTest, NotAssignedOutsideAMatrixSlotLogsThatItIsNone)
{
    EditorFixture editor(std::make_unique<DisplayTestProduct>());
    ASSERT_NE(openDisplay(editor, displayScript("PCore", "MT11")), nullptr);
    editor.setValue("PCore", "MT11", indexOf(editor, "ZOFc1", "Res"));
    editor.chooseInNextMenu({"unassign DelayLine1: Resonance"});
    editor.advanceClock(1000);
    startLogCapture();
    editor.click(inside, middle, 2);
    EXPECT_THAT(capturedLog(), HasSubstr("Not a Modmatrix target XY1 TargetX1"));
    EXPECT_FLOAT_EQ(editor.value("PCore", "MT11"), -1);
}

TEST(DisplayReferenceTest, ADroppedSourceOrParameterIsFoundByItsName)
{
    EditorFixture editor;
    ZQ_View_Display* display = openDisplay(editor, displayScript("ZOFc1", "FTyp"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->findValueIndex(0, "Highpass", nullptr), 3);
    EXPECT_EQ(display->findValueIndex(0, "Nothing", nullptr), ZQ_View_Display::noValueIndex);
    EXPECT_EQ(display->findValueIndex(2, "Highpass", nullptr), ZQ_View_Display::noValueIndex);
    EXPECT_TRUE(display->canAssignSource(0, "Highpass", nullptr));
    display->assignSource(0, "Highpass", -1);
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "FTyp"), 3);
}
