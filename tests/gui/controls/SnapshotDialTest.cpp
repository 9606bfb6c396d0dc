// The snapshot dial through the editor: ring clicks select slots and re-target the bound knobs, the
// ring's menu copies, pastes and interpolates slots, turning the dial selects the nearest slot, and the
// script's entry lines are read, written and, when out of bounds, refused.
#include "RotaryTestSupport.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_KnobCommon.h"
#include "gui/controls/ZQ_View_SnapshotDial.h"
#include "support/CapturedLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using testing::HasSubstr;
using testing::Not;

// A 129 px dial at (20, 20): its centre is (84.5, 84.5); the ring lies beyond 42 px from it.
constexpr float dialCx = 84.5f, dialCy = 84.5f;
// Lies between the ring's inner edge at 42 px and the dial's border at 64.5 px, so points at this
// radius are on the ring.
constexpr float ringRadius = 55.0f;

// Builds a line for one entry of the dial's table. The id is the entry's index, and an s_parameter
// and an s_offset line with the same id describe the same entry.
std::string entry(const char* name, int32_t id, const char* value)
{
    return std::string("PROPERTY control='d' name='") + name + "' id='" + std::to_string(id) + "' value='" + value +
           "'\n";
}

// Sets up three entries. Entries 0 and 1 name a parameter for slot 0 and, as s_offset, its alias
// for slot 1; the distance between the two carries on around the ring, so slot 5 of the first
// entry is A5. Entry 2 has no alias and exists in slot 0 only. Knob ka is bound to an entry with
// an alias and kr to the one without.
const std::string snapshotScript =
    std::string("CONTROL type='SnapshotDial' name='d' bounds='20 20 129 129' parent='Main'\n"
                "PARAMETER control='d' port='SnapshotDial Value' module='RT1' parameter='Dial'\n"
                "PARAMETER control='d' port='Snapshot Meter' module='RT1' parameter='DMtr'\n") +
    entry("s_parameter", 0, "RT1:A0") + entry("s_offset", 0, "RT1:A1") + entry("s_parameter", 1, "RT1:B0") +
    entry("s_offset", 1, "RT1:B1") + entry("s_parameter", 2, "RT1:Row0") +
    "CONTROL type='Knob' name='ka' bounds='200 20 48 48' parent='Main'\n"
    "PARAMETER control='ka' port='Knob Value' module='RT1' parameter='A0'\n"
    "CONTROL type='Knob' name='kr' bounds='260 20 48 48' parent='Main'\n"
    "PARAMETER control='kr' port='Knob Value' module='RT1' parameter='Row0'\n";

// The ring point of a slot of eight, clockwise from straight above.
ZQ_Point slotPoint(int32_t slot)
{
    // Slots are 45 degrees apart, here in radians. The cosine is subtracted because y grows
    // downwards: slot 2 gives sine 1 and cosine 0, so the point is (139.5, 84.5), straight right
    // of the centre.
    const float angle = float(slot) * 0.7853982f;
    return {dialCx + std::sin(angle) * ringRadius, dialCy - std::cos(angle) * ringRadius};
}

class SnapshotDialTest : public RotaryTest
{
  protected:
    void SetUp() override
    {
        // The dial is looked up by its name in the script. If it isn't found, the fatal assertion
        // keeps the test body from running with a null pointer.
        dial = open<ZQ_View_SnapshotDial>(snapshotScript, "d");
        ASSERT_NE(dial, nullptr);
    }
    void clickSlot(int32_t slot)
    {
        pause();
        const ZQ_Point at = slotPoint(slot);
        editor.click(at.x, at.y);
    }
    // The choice is set before the click because the click is what opens the menu.
    void ringMenu(int32_t slot, const char* choice)
    {
        pause();
        const ZQ_Point at = slotPoint(slot);
        editor.chooseInNextMenu({choice});
        editor.click(at.x, at.y, 2);
    }
    // Reads the first entry's value in a slot, as slot n of that entry is parameter An. The
    // temporary string lives until the call has returned, so passing its c_str() is fine.
    float a(int32_t slot) { return value("RT1", ("A" + std::to_string(slot)).c_str()); }
    void setA(int32_t slot, float v) { editor.setValue("RT1", ("A" + std::to_string(slot)).c_str(), v); }
    // Looks the binding up afresh on each call, since a ring click replaces the parameter a knob
    // is bound to.
    const char* boundKey(const char* knob) { return editor.findControl(knob)->getParamInfo(0)->key; }

    ZQ_View_SnapshotDial* dial = nullptr;
};
} // namespace

TEST_F(SnapshotDialTest, TheSlotsGoClockwiseFromStraightAbove)
{
    for (int32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(dial->slotAt(slotPoint(slot)), slot) << slot;
    // Each slot is centred on its angle: 20 degrees past slot 0 is still slot 0.
    EXPECT_EQ(dial->slotAt({dialCx + std::sin(0.35f) * ringRadius, dialCy - std::cos(0.35f) * ringRadius}),
              0);
    // The slot point is 55 px from the centre and so on the ring; the next point, at 40 px, falls
    // short of its inner edge at 42 px.
    EXPECT_TRUE(dial->onRing(slotPoint(3)));
    EXPECT_FALSE(dial->onRing({dialCx + 40, dialCy}));
}

// Goes from slot 1 to 5 and back to 0, which shows that the target follows from the slot number
// and not from the knob's previous binding: offsets that added up would not end at A0 again.
TEST_F(SnapshotDialTest, ARingClickSelectsTheSlotAndReTargetsTheBoundKnobs)
{
    clickSlot(1);
    EXPECT_EQ(dial->getSelectedSnapshot(), 1);
    EXPECT_STREQ(boundKey("ka"), "A1");
    EXPECT_STREQ(boundKey("kr"), "Row0") << "an entry without alias keeps its controls";
    clickSlot(5);
    EXPECT_STREQ(boundKey("ka"), "A5");
    clickSlot(0);
    EXPECT_EQ(dial->getSelectedSnapshot(), 0);
    EXPECT_STREQ(boundKey("ka"), "A0");
    // A knob now edits the selected slot.
    clickSlot(3);
    // Starts at the centre of knob ka, (200 + 24, 20 + 24). Slot 3 takes the change and slot 0
    // keeps its value, so the knob really edits A3 and no longer A0.
    dragBy(224, 44, 20);
    EXPECT_FLOAT_EQ(a(3), 10);
    EXPECT_FLOAT_EQ(a(0), 0);
}

// The arrow decides which way round the ring is filled. "<-" goes clockwise from the selected slot
// to the clicked one, "->" clockwise from the clicked slot to the selected one. With 6 selected
// and 2 clicked, "<-" therefore passes the top and fills 7, 0 and 1, while "->" fills 3, 4 and 5.
TEST_F(SnapshotDialTest, InterpolationFillsTheSlotsBetween)
{
    struct Case
    {
        int32_t selected, clicked;
        const char* command;
        // Listed in the order the slots are filled, so the first one is the slot whose log line is
        // checked.
        int32_t written[3];
        float values[3];
    } cases[] = {
        {2, 6, "Interpolate <-", {3, 4, 5}, {30, 40, 50}},
        {6, 2, "Interpolate <-", {7, 0, 1}, {50, 40, 30}},
        {6, 2, "Interpolate ->", {3, 4, 5}, {30, 40, 50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.selected << " " << c.command << " " << c.clicked);
        // Clears what the previous case wrote, so that old values can't satisfy this case.
        for (int32_t slot = 0; slot < 8; ++slot) setA(slot, 0);
        // The ends are 20 and 60 with four steps between them, so each step adds or takes 10:
        // clockwise from slot 2 that gives 30, 40, 50, and clockwise from slot 6 it gives 50, 40,
        // 30.
        setA(2, 20);
        setA(6, 60);
        clickSlot(c.selected);
        // Capturing starts after the slot is selected, so the log holds what the menu command
        // writes.
        startLogCapture();
        ringMenu(c.clicked, c.command);
        const std::string log = capturedLog();
        for (int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(a(c.written[i]), c.values[i]) << c.written[i];
        EXPECT_THAT(log, HasSubstr("interpolating for step " + std::to_string(c.written[0]) + " with factor 0.25"));
    }
    // Each slot entry's change is a step that can be undone.
    editor.getViewMan().undo();
    // The last case left 50 in slot 5. One undo takes back that final write and returns the 0 set
    // at the start of the case.
    EXPECT_FLOAT_EQ(a(5), 0);
}

// Slots 2 and 3 have no slot between them, so the command only logs and the clicked slot keeps its
// 33.
TEST_F(SnapshotDialTest, NeighboursHaveNothingToInterpolate)
{
    setA(3, 33);
    clickSlot(2);
    startLogCapture();
    ringMenu(3, "Interpolate <-");
    EXPECT_THAT(capturedLog(), HasSubstr("two adjacent steps, nothing to interpolate"));
    EXPECT_FLOAT_EQ(a(3), 33);
}

// Copy takes the values of the entries that exist in the slot, and Paste writes them to the same
// entries of another slot: A1 and B1 end up in A3 and B3.
TEST_F(SnapshotDialTest, CopyAndPasteMoveASlotsValues)
{
    setA(1, 11);
    editor.setValue("RT1", "B1", 21);
    editor.setValue("RT1", "Row0", 31);
    ringMenu(1, "Copy");
    ringMenu(3, "Paste");
    EXPECT_FLOAT_EQ(a(3), 11);
    EXPECT_FLOAT_EQ(value("RT1", "B3"), 21);
    // The entry without alias exists in slot 0 only.
    ringMenu(0, "Copy");
    // Row0 is changed between Copy and Paste, so the 31 read afterwards can only have come from
    // the copy.
    editor.setValue("RT1", "Row0", 5);
    ringMenu(0, "Paste");
    EXPECT_FLOAT_EQ(value("RT1", "Row0"), 31);
}

TEST_F(SnapshotDialTest, TurningTheDialSelectsTheNearestSlot)
{
    // Whole GUI points, so the drags are exactly their lengths.
    dragBy(84, 84, 42);
    // 336 px make a turn of eight slots, so 42 px are exactly one slot.
    EXPECT_FLOAT_EQ(dial->getPosition(), 1);
    EXPECT_EQ(dial->getSelectedSnapshot(), 1);
    EXPECT_FLOAT_EQ(value("RT1", "Dial"), 1);
    dragBy(84, 84, 336);
    EXPECT_FLOAT_EQ(dial->getPosition(), 1) << "336 px are one turn";
    // Two slots back from 1 gives -1, which wraps to 7.
    dragBy(84, 84, -84);
    EXPECT_FLOAT_EQ(dial->getPosition(), 7) << "back past the start";
    EXPECT_EQ(dial->getSelectedSnapshot(), 7);
    // Steps from 7 to 8. The position keeps the 8, while the selection wraps round to slot 0.
    editor.wheel(dialCx, dialCy, 1);
    EXPECT_FLOAT_EQ(dial->getPosition(), 8) << "a wheel step is a slot";
    EXPECT_EQ(dial->getSelectedSnapshot(), 0);
}

TEST_F(SnapshotDialTest, TheScriptListsEachEntryAndAliasesOnlyWhereTheyAre)
{
    const std::string saved = writtenText([&](FILE* file) { dial->outputControl(file); });
    EXPECT_THAT(saved, HasSubstr("name='s_parameter' id='0' value='RT1:A0'"));
    EXPECT_THAT(saved, HasSubstr("name='s_offset' id='0' value='RT1:A1'"));
    EXPECT_THAT(saved, HasSubstr("name='s_parameter' id='1' value='RT1:B0'"));
    EXPECT_THAT(saved, HasSubstr("name='s_parameter' id='2' value='RT1:Row0'"));
    // Entry 2 was read without an alias, and writing must not make one up.
    EXPECT_THAT(saved, Not(HasSubstr("name='s_offset' id='2'")));
}

// Refusal covers ids on either side of the table, here -1, 64 and 70, and module or parameter
// names of 16 characters. A refused line is logged and leaves the entries alone.
TEST_F(SnapshotDialTest, EntryLinesBeyondTheTableOrWithLongNamesAreRefused)
{
    startLogCapture();
    const struct
    {
        int32_t id;
        const char* value;
    } refused[] = {{64, "RT1:A0"}, {-1, "RT1:A0"}, {5, "ABCDEFGHIJKLMNOP:A0"}, {5, "RT1:ABCDEFGHIJKLMNOP"}};
    for (const auto& line : refused) dial->setProperty("s_parameter", line.id, line.value);
    dial->setProperty("s_offset", 70, "RT1:A2");
    const std::string log = capturedLog();
    EXPECT_THAT(log, HasSubstr("s_parameter id 64 value 'RT1:A0' refused"));
    EXPECT_THAT(log, HasSubstr("s_parameter id 5 value 'ABCDEFGHIJKLMNOP:A0' refused"));
    EXPECT_THAT(log, HasSubstr("s_offset id 70 value 'RT1:A2' refused"));
    // Still the three entries from the script: id 5 was within the table, but its lines were
    // refused for their names and so did not raise the count.
    EXPECT_EQ(dial->getSnapshotCount(), 3);
    // A parameter that does not exist is kept as no parameter, and raises the count.
    dial->setProperty("s_parameter", 6, "RT1:Nope");
    // The count is the highest id in use plus one, so id 6 gives 7 although ids 3 to 5 were never
    // set.
    EXPECT_EQ(dial->getSnapshotCount(), 7);
    EXPECT_EQ(dial->getSnapshotParameter(6, 0), 0);
}

TEST_F(SnapshotDialTest, TheGraphicsShowSlotsSelectionMeterAndPosition)
{
    RecordingGraphic* select = makeGraphic();
    RecordingGraphic* dialMark = makeGraphic();
    RecordingGraphic* highlight = makeGraphic();
    RecordingGraphic* downlight = makeGraphic();
    RecordingGraphic* meter = makeGraphic();
    dial->setGraphic(select, 2);
    dial->setGraphic(dialMark, 3);
    dial->setGraphic(highlight, 4);
    dial->setGraphic(downlight, 5);
    dial->setGraphic(meter, 6);
    clickSlot(7);
    writeEngineMeter(editor, "RT1", "DMtr", 4);
    editor.tick();
    // Drops what the tick may have drawn, so the counts below come from the one draw() call.
    forgetDraws();
    ShapeRecordingContext context;
    dial->draw(&context);
    EXPECT_EQ(select->draws.size(), 8u);
    EXPECT_EQ(highlight->draws.size(), 7u) << "all but the selected slot";
    // A fatal check, because the next line reads the first recorded draw and there must be one.
    ASSERT_EQ(downlight->draws.size(), 1u);
    EXPECT_FLOAT_EQ(downlight->draws[0].value, 1.0f);
    ASSERT_EQ(meter->draws.size(), 1u);
    // The engine meter was set to 4, halfway round the eight slots.
    EXPECT_FLOAT_EQ(meter->draws[0].value, 0.5f);
    ASSERT_EQ(dialMark->draws.size(), 1u);
    // The click on the ring selected slot 7 but did not turn the dial, so its mark still shows
    // position 0.
    EXPECT_FLOAT_EQ(dialMark->draws[0].value, 0.0f);
}

TEST_F(SnapshotDialTest, TheEditMenuRemovesOnlyAnEntryThatHoldsTheParameter)
{
    ZQ_MenuEntry remove;
    // The two commands differ by the first number given to code(): 2 removes the parameter held in
    // userData from the entries, 1 adds it.
    remove.value = ZQ_KnobCommon::code(2, ZQ_KnobCommon::commandControlSpecific);
    // find() returns a pointer to const, which the menu entry's userData can't hold without the
    // cast.
    remove.userData = const_cast<ZQ_ParameterInfo*>(editor.getBridge().find("RT1", "A3"));
    dial->menuCommand({dialCx, dialCy}, ZQ_ViewMan::editMenuType, 1, &remove);
    EXPECT_EQ(dial->getSnapshotCount(), 3) << "A3 is no entry";
    remove.userData = const_cast<ZQ_ParameterInfo*>(editor.getBridge().find("RT1", "A0"));
    dial->menuCommand({dialCx, dialCy}, ZQ_ViewMan::editMenuType, 1, &remove);
    EXPECT_EQ(dial->getSnapshotCount(), 2);
    // Entry 0 is gone and Row0 moved from index 2 into its place, so removing an entry changes the
    // order. An index kept from before may then mean another entry.
    EXPECT_EQ(dial->getSnapshotParameter(0, 0), editor.getBridge().find("RT1", "Row0")->ParamID)
        << "the last entry takes the freed place";
    ZQ_MenuEntry add;
    add.userData = remove.userData;
    add.value = ZQ_KnobCommon::code(1, ZQ_KnobCommon::commandControlSpecific);
    dial->menuCommand({dialCx, dialCy}, ZQ_ViewMan::editMenuType, 1, &add);
    EXPECT_EQ(dial->getSnapshotCount(), 3);
    // A0 comes back at index 2, the end of the table. Without an alias it has no parameter in slot
    // 1, which reads as 0.
    EXPECT_EQ(dial->getSnapshotParameter(2, 1), 0) << "added without alias";
}
