// The recording knob through the editor: an Alt press arms it, the timer starts the recording, and
// the recorded value lands in the row's parameter of the step after the step meter's, once per
// change, never outside the row's module.
#include "RotaryTestSupport.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_Rec_Knob.h"
#include "support/CapturedLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using testing::HasSubstr;

// A 28 px knob at (20, 20): its centre is (34, 34).
constexpr float recCx = 34.0f, recCy = 34.0f;

std::string recKnob(int32_t offset)
{
    return "CONTROL type='Rec_Knob' name='r' bounds='20 20 28 28' parent='Main'\n"
           "PARAMETER control='r' port='Value' module='ZOFc1' parameter='Res'\n"
           "PARAMETER control='r' port='RecParam' module='RT1' parameter='Row0'\n"
           "PARAMETER control='r' port='RecStep' module='RT1' parameter='Step'\n"
           "PROPERTY control='r' name='recParamOffset' id='0' value='" +
           std::to_string(offset) + "'\n";
}

class RecKnobTest : public RotaryTest
{
  protected:
    ZQ_View_Rec_Knob* openRecKnob(int32_t offset) { return open<ZQ_View_Rec_Knob>(recKnob(offset), "r"); }
    // Alt held: armed, then recording from the first tick, with the drag still held.
    void recordDrag(float dy)
    {
        pause();
        editor.press(recCx, recCy, 8);
        editor.tick();
        editor.drag(recCx, recCy - dy);
    }
    float row(int32_t index) { return value("RT1", ("Row" + std::to_string(index)).c_str()); }
};
} // namespace

TEST_F(RecKnobTest, AnAltDragRecordsIntoTheStepAfterTheMeters)
{
    ZQ_View_Rec_Knob* knob = openRecKnob(1);
    ASSERT_NE(knob, nullptr);
    writeEngineMeter(editor, "RT1", "Step", 2);
    recordDrag(100);
    EXPECT_EQ(knob->getRecordState(), ZQ_View_Rec_Knob::recordRunning);
    EXPECT_FLOAT_EQ(knob->getRecordedValue(), 50);
    EXPECT_FLOAT_EQ(row(3), 50);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 0) << "the knob's own value stays";
    editor.release(recCx, recCy - 100);
    EXPECT_EQ(knob->getRecordState(), ZQ_View_Rec_Knob::recordOff);
}

TEST_F(RecKnobTest, AHiddenKnobStaysArmedAndWritesNothing)
{
    ZQ_View_Rec_Knob* knob = openRecKnob(1);
    ASSERT_NE(knob, nullptr);
    pause();
    editor.press(recCx, recCy, 8);
    knob->setVisible(false, ZQ_ViewControl::allLayers, false);
    // The window runs the timers with every move of a held button.
    editor.drag(recCx, recCy - 40);
    editor.tick();
    EXPECT_EQ(knob->getRecordState(), ZQ_View_Rec_Knob::recordArmed);
    EXPECT_FLOAT_EQ(row(1), 0);
    knob->setVisible(true, ZQ_ViewControl::allLayers, false);
    editor.tick();
    EXPECT_FLOAT_EQ(row(1), 20);
    editor.release(recCx, recCy - 40);
}

TEST_F(RecKnobTest, TheSameStepAndValueAreWrittenOnce)
{
    ASSERT_NE(openRecKnob(1), nullptr);
    recordDrag(60);
    EXPECT_FLOAT_EQ(row(1), 30);
    // Changed behind the knob's back: a second tick on the same step and value leaves it.
    editor.setValue("RT1", "Row1", 7);
    editor.tick();
    EXPECT_FLOAT_EQ(row(1), 7);
    // The next step is written, and the meter wraps from its last step to its first.
    writeEngineMeter(editor, "RT1", "Step", 1);
    editor.tick();
    EXPECT_FLOAT_EQ(row(2), 30);
    writeEngineMeter(editor, "RT1", "Step", 7);
    editor.tick();
    EXPECT_FLOAT_EQ(row(0), 30);
    editor.release(recCx, recCy - 60);
}

TEST_F(RecKnobTest, TheOffsetSpacesTheRow)
{
    ASSERT_NE(openRecKnob(3), nullptr);
    writeEngineMeter(editor, "RT1", "Step", 3);
    recordDrag(20);
    EXPECT_FLOAT_EQ(row(12), 10) << "Row0 + step 4 x 3";
    EXPECT_FLOAT_EQ(row(4), 0);
    editor.release(recCx, recCy - 20);
}

TEST_F(RecKnobTest, ATargetOutsideTheRowsModuleIsNotWritten)
{
    EditorBridge& bridge = editor.getBridge();
    const int32_t distance = bridge.find("MM1", "Source")->ParamID - bridge.find("RT1", "Row0")->ParamID;
    ASSERT_NE(openRecKnob(distance), nullptr);
    writeEngineMeter(editor, "RT1", "Step", 0);
    startLogCapture();
    recordDrag(20);
    EXPECT_THAT(capturedLog(), HasSubstr("lies outside the module of Row0, not recorded"));
    EXPECT_FLOAT_EQ(value("MM1", "Source"), 2);
    editor.release(recCx, recCy - 20);
}

TEST_F(RecKnobTest, WithoutAltItIsAPlainKnob)
{
    ZQ_View_Rec_Knob* knob = openRecKnob(1);
    ASSERT_NE(knob, nullptr);
    EXPECT_FLOAT_EQ(knob->getDragSensitivity(), 1.0f);
    dragBy(recCx, recCy, 30);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 15);
    dragBy(recCx, recCy, 30, 1); // fine: a tenth of the plain step
    EXPECT_NEAR(value("ZOFc1", "Res"), 16.5, 1e-4);
    pause();
    editor.doubleClick(recCx, recCy);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 0);
    EXPECT_FLOAT_EQ(row(1), 0);
}

TEST_F(RecKnobTest, ASavedKnobAlwaysCarriesItsOffset)
{
    ZQ_View_Rec_Knob* knob = openRecKnob(0);
    ASSERT_NE(knob, nullptr);
    const std::string saved = writtenText([&](FILE* file) { knob->outputControl(file); });
    EXPECT_THAT(saved, HasSubstr("\nPROPERTY control='r' name='recParamOffset' id='0' value='0'"));
}
