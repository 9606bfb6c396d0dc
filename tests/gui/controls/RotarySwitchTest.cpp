// The rotary switch through the editor: steps by dragged pixels and wheel steps, the value menu of
// short selectors, the Control reset and its script lines.
#include "RotaryTestSupport.h"
#include "ViewsTestSupport.h"
#include "gui/controls/ZQ_View_KnobInt.h"
#include "platform/ZQ_ModifierKeys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using testing::HasSubstr;

// A 28 px switch at (20, 20): its centre is (34, 34).
constexpr float switchCx = 34.0f, switchCy = 34.0f;

std::string switchOn(const char* module, const char* key, const std::string& extra = "")
{
    return std::string("CONTROL type='Rotary Switch' name='s' bounds='20 20 28 28' parent='Main'\n") +
           "PARAMETER control='s' port='Knob Value' module='" + module + "' parameter='" + key + "'\n" + extra;
}

std::string switchProperty(const char* name, const char* value)
{
    return std::string("PROPERTY control='s' name='") + name + "' id='0' value='" + value + "'\n";
}

class RotarySwitchTest : public RotaryTest
{
  protected:
    ZQ_View_KnobInt* openSwitch(const char* module, const char* key, const std::string& extra = "")
    {
        return open<ZQ_View_KnobInt>(switchOn(module, key, extra), "s");
    }
    std::vector<std::string> rightPressMenu()
    {
        return ViewsTest::texts(ViewsTest::shownMenu(editor, [&] { editor.click(switchCx, switchCy, 2); }));
    }
};
} // namespace

TEST_F(RotarySwitchTest, ADragStepsEveryFortyPixelsRoundedToTheNearestValue)
{
    ASSERT_NE(openSwitch("ZOFc1", "FTyp"), nullptr);
    editor.setValue("ZOFc1", "FTyp", 0);
    dragBy(switchCx, switchCy, 100);
    EXPECT_FLOAT_EQ(value("ZOFc1", "FTyp"), 3) << "2.5 steps, halves upwards";
    char shown[32] = {};
    editor.getBridge().getParameterText(editor.getBridge().find("ZOFc1", "FTyp")->ParamID, nullptr, shown,
                                        sizeof shown);
    EXPECT_STREQ(shown, "Highpass");
    dragBy(switchCx, switchCy, 400);
    EXPECT_FLOAT_EQ(value("ZOFc1", "FTyp"), 7) << "held at the last value";
}

TEST_F(RotarySwitchTest, WithoutConstantStepsTheStepSizeCoversTheWholeRange)
{
    ASSERT_NE(
        openSwitch("ZOFc1", "FTyp", switchProperty("constSteps", "0") + switchProperty("stepSize", "100")),
        nullptr);
    editor.setValue("ZOFc1", "FTyp", 0);
    dragBy(switchCx, switchCy, 50);
    EXPECT_FLOAT_EQ(value("ZOFc1", "FTyp"), 4) << "3.5 rounded";
    dragBy(switchCx, switchCy, -100);
    EXPECT_FLOAT_EQ(value("ZOFc1", "FTyp"), 0);
    dragBy(switchCx, switchCy, 100);
    EXPECT_FLOAT_EQ(value("ZOFc1", "FTyp"), 7);
}

TEST_F(RotarySwitchTest, AStepSizeOfNothingSendsTheLastValueNotANumberThatIsNone)
{
    ASSERT_NE(openSwitch("ZOFc1", "FTyp", switchProperty("stepSize", "0")), nullptr);
    editor.setValue("ZOFc1", "FTyp", 2);
    dragBy(switchCx, switchCy, 0);
    EXPECT_FLOAT_EQ(value("ZOFc1", "FTyp"), 2);
    dragBy(switchCx, switchCy, 3);
    EXPECT_FLOAT_EQ(value("ZOFc1", "FTyp"), 5) << "a pixel a step";
}

TEST_F(RotarySwitchTest, TheWheelMovesOneValueAndStopsAtTheEnds)
{
    ASSERT_NE(openSwitch("ZOFc1", "FTyp"), nullptr);
    editor.setValue("ZOFc1", "FTyp", 6);
    const struct
    {
        int32_t steps;
        float expected;
    } cases[] = {{1, 7}, {1, 7}, {-1, 6}, {-3, 3}};
    for (const auto& c : cases)
    {
        editor.wheel(switchCx, switchCy, c.steps);
        EXPECT_FLOAT_EQ(value("ZOFc1", "FTyp"), c.expected) << c.steps;
    }
    editor.setValue("ZOFc1", "FTyp", 1);
    editor.wheel(switchCx, switchCy, -3);
    EXPECT_FLOAT_EQ(value("ZOFc1", "FTyp"), 0);
}

TEST_F(RotarySwitchTest, ShortSelectorsListTheirNamesOnARightPress)
{
    ZQ_View_KnobInt* rotary = openSwitch("RT1", "Sel39");
    ASSERT_NE(rotary, nullptr);
    std::vector<std::string> shown = rightPressMenu();
    ASSERT_GE(shown.size(), 40u);
    EXPECT_EQ(shown[0], "Value 0");
    EXPECT_EQ(shown[39], "Value 39");
    rotary->connectParameterPort(0, editor.getBridge().find("RT1", "Sel40"));
    shown = rightPressMenu();
    EXPECT_THAT(shown, testing::Not(testing::Contains("Value 0"))) << "41 values are too many";
}

TEST_F(RotarySwitchTest, HiddenNamesAreLeftOutAndTheOthersKeepTheirValues)
{
    ASSERT_NE(openSwitch("RT1", "Hide"), nullptr);
    const std::vector<std::string> shown = rightPressMenu();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Low");
    EXPECT_EQ(shown[1], "High");
    pause();
    editor.chooseInNextMenu({"High"});
    editor.click(switchCx, switchCy, 2);
    EXPECT_FLOAT_EQ(value("RT1", "Hide"), 2);
}

TEST_F(RotarySwitchTest, AControlPressSendsTheDefaultAndStartsNoDrag)
{
    ASSERT_NE(openSwitch("ZOFc1", "FTyp"), nullptr);
    editor.setValue("ZOFc1", "FTyp", 5);
    dragBy(switchCx, switchCy, 200, modifierControl);
    EXPECT_FLOAT_EQ(value("ZOFc1", "FTyp"), 1);
}

TEST_F(RotarySwitchTest, TheStatusShowsTheValuesName)
{
    ZQ_View_KnobInt* rotary = openSwitch("ZOFc1", "FTyp");
    ASSERT_NE(rotary, nullptr);
    editor.setValue("ZOFc1", "FTyp", 3);
    EXPECT_TRUE(rotary->mouseEnter({switchCx, switchCy}, {0, 0}));
    EXPECT_STREQ(editor.getViewMan().getStatusInfo(0)->parameterName, "Filter");
    EXPECT_STREQ(editor.getViewMan().getStatusInfo(0)->text, "Highpass");
}

TEST_F(RotarySwitchTest, ASavedSwitchAlwaysCarriesItsFourLines)
{
    ZQ_View_KnobInt* rotary = openSwitch("ZOFc1", "FTyp", switchProperty("angleValueN", "80"));
    ASSERT_NE(rotary, nullptr);
    const std::string saved = writtenText([&](FILE* file) { rotary->outputControl(file); });
    EXPECT_THAT(saved, HasSubstr("\nPROPERTY control='s' name='constSteps' id='0' value='1'"));
    EXPECT_THAT(saved, HasSubstr("\nPROPERTY control='s' name='stepSize' id='0' value='40'"));
    EXPECT_THAT(saved, HasSubstr("\nPROPERTY control='s' name='angleValue1' id='0' value='0.00'"));
    EXPECT_THAT(saved, HasSubstr("\nPROPERTY control='s' name='angleValueN' id='0' value='80.00'"));
}

TEST_F(RotarySwitchTest, TheGraphicsDrawTheStepBetweenTheTwoAngles)
{
    ZQ_View_KnobInt* rotary = openSwitch(
        "ZOFc1", "FTyp", switchProperty("angleValue1", "20") + switchProperty("angleValueN", "90"));
    ASSERT_NE(rotary, nullptr);
    RecordingGraphic* background = makeGraphic();
    RecordingGraphic* pointer = makeGraphic();
    rotary->setGraphic(background, 0);
    rotary->setGraphic(pointer, 2);
    editor.setValue("ZOFc1", "FTyp", 7);
    forgetDraws();
    ShapeRecordingContext context;
    rotary->draw(&context);
    ASSERT_EQ(background->draws.size(), 1u);
    EXPECT_FLOAT_EQ(background->draws[0].value, 1.0f);
    ASSERT_EQ(pointer->draws.size(), 1u);
    EXPECT_FLOAT_EQ(pointer->draws[0].value, 0.9f);
}
