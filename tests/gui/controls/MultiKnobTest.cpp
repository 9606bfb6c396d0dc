// The multi-knob through the editor: where a press lands picks the part it edits or the menu it
// opens, the arcs of the auxiliary values and the wheel on the main value.
#include "RotaryTestSupport.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_MultiKnob.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using testing::HasSubstr;

// A 96 px knob at (20, 20): the bottom strip starts at y 104, the quarters end at x 44 and start at 92.
constexpr float multiCx = 68.0f, multiCy = 68.0f;

// Value is the centre; Aux1 and Menu1 serve the left side, Aux2 and Menu2 the right. Each port has
// a parameter of its own, so a test can tell which part was edited. Colour 0 paints positive arcs
// and colour 1 negative ones, as the arc test expects.
const char* const multiKnobScript = "CONTROL type='MultiKnob' name='m' bounds='20 20 96 96' parent='Main'\n"
                                    "PARAMETER control='m' port='Value' module='ZOFc1' parameter='Res'\n"
                                    "PARAMETER control='m' port='Aux1' module='RT1' parameter='Sym'\n"
                                    "PARAMETER control='m' port='Menu1' module='RT1' parameter='Src'\n"
                                    "PARAMETER control='m' port='Aux2' module='ZOFc1' parameter='Pan'\n"
                                    "PARAMETER control='m' port='Menu2' module='RT1' parameter='Src2'\n"
                                    "PROPERTY control='m' name='colours' id='0' value='green'\n"
                                    "PROPERTY control='m' name='colours' id='1' value='red'\n";

class MultiKnobTest : public RotaryTest
{
  protected:
    void SetUp() override
    {
        knob = open<ZQ_View_MultiKnob>(multiKnobScript, "m");
        ASSERT_NE(knob, nullptr);
    }
    ZQ_View_MultiKnob* knob = nullptr;
};
} // namespace

TEST_F(MultiKnobTest, APressInTheBottomStripOpensTheMenuOfItsHalf)
{
    pause();
    // The choice is queued before the click, because the menu opens during the click itself.
    editor.chooseInNextMenu({"Env"});
    // Y 111 lies below the strip's edge at 104, and x 50 is left of the centre at 68; the second
    // click at x 90 is right of it.
    editor.click(50, 111);
    EXPECT_EQ(knob->getActivePart(), ZQ_View_MultiKnob::partLeft);
    EXPECT_FLOAT_EQ(value("RT1", "Src"), 3);
    pause();
    editor.chooseInNextMenu({"Right"});
    editor.click(90, 111);
    EXPECT_EQ(knob->getActivePart(), ZQ_View_MultiKnob::partRight);
    EXPECT_FLOAT_EQ(value("RT1", "Src2"), 1);
}

TEST_F(MultiKnobTest, AboveTheStripTheQuartersDragTheirValues)
{
    // X 30 lies left of 44, 68 between the limits and 100 right of 92. The press at y 91 stays
    // above the strip, so it drags instead of opening a menu.
    struct Case
    {
        float x;
        const char* module;
        const char* key;
        int32_t part;
    } cases[] = {
        {30, "RT1", "Sym", ZQ_View_MultiKnob::partLeft},
        {68, "ZOFc1", "Res", ZQ_View_MultiKnob::partMain},
        {100, "ZOFc1", "Pan", ZQ_View_MultiKnob::partRight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // Starting from 0, the 20 px drag should end at 10, which is half a unit per pixel for all
        // three parts.
        editor.setValue(c.module, c.key, 0);
        dragBy(c.x, 91, 20);
        EXPECT_EQ(knob->getActivePart(), c.part);
        EXPECT_FLOAT_EQ(value(c.module, c.key), 10) << "the main value's sensitivity 1";
    }
}

TEST_F(MultiKnobTest, AControlPressSendsThePartsDefaultAndStartsNoDrag)
{
    editor.setValue("ZOFc1", "Pan", 40);
    pause();
    // Modifier 4 is Control, and x 100 lies in the right quarter, which edits Pan. At half a unit
    // per pixel the following 50 px would move the value by 25 if the press had started a drag.
    editor.press(100, multiCy, 4);
    editor.drag(100, multiCy - 50);
    editor.release(100, multiCy - 50);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Pan"), editor.getBridge().find("ZOFc1", "Pan")->defaultValue);
}

TEST_F(MultiKnobTest, TheArcsGrowInTheirQuarters)
{
    // On the left a positive value grows from -136 to -135 + 90 * value / 100, so 25 ends at
    // -112.5 and 100 at -45. A negative one runs from -45 + 90 * value / 100 to -44, so -50 starts
    // at -90. The right side mirrors this, with positive arcs starting at 44 and negative ones
    // ending at 136. The fixed end lies one degree outside the quarter's 90 degree span.
    struct Case
    {
        float left, right;
        float leftStart, leftEnd, rightStart, rightEnd;
        bool leftPositive, rightPositive;
    } cases[] = {
        {-50, 50, -90, -44, 44, 90, false, true},
        {100, -100, -136, -45, 45, 136, true, false},
        {25, -25, -136, -112.5f, 112.5f, 136, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.right);
        editor.setValue("RT1", "Sym", c.left);
        editor.setValue("ZOFc1", "Pan", c.right);
        // A new context for each case, so the arcs counted come from this one drawing.
        ShapeRecordingContext context;
        knob->draw(&context);
        // The checks below index both arcs, left first, so a wrong count must stop the test here.
        ASSERT_EQ(context.arcs.size(), 2u);
        EXPECT_FLOAT_EQ(context.arcs[0].start, c.leftStart);
        EXPECT_FLOAT_EQ(context.arcs[0].end, c.leftEnd);
        EXPECT_EQ(context.arcs[0].colour, c.leftPositive ? "green" : "red");
        EXPECT_FLOAT_EQ(context.arcs[1].start, c.rightStart);
        EXPECT_FLOAT_EQ(context.arcs[1].end, c.rightEnd);
        EXPECT_EQ(context.arcs[1].colour, c.rightPositive ? "green" : "red");
    }
    // Nothing at zero.
    editor.setValue("RT1", "Sym", 0);
    editor.setValue("ZOFc1", "Pan", 0);
    ShapeRecordingContext context;
    knob->draw(&context);
    EXPECT_TRUE(context.arcs.empty());
}

TEST_F(MultiKnobTest, TheBottomNamesAreTheAuxiliarySelectorsValues)
{
    editor.setValue("RT1", "Src", 2);
    editor.setValue("RT1", "Src2", 1);
    ShapeRecordingContext context;
    knob->draw(&context);
    // Comparing the whole list also fixes the order, left before right, and rules out any other
    // text in the drawing.
    EXPECT_EQ(context.texts, (std::vector<std::string>{"LFO 2", "Right"}));
}

TEST_F(MultiKnobTest, AWheelStepOutsideADragIsTwoPixelsOfMainDrag)
{
    editor.setValue("ZOFc1", "Res", 20);
    // The pointer is over the left quarter, yet Res must change and not Sym. Two steps of 2 px at
    // half a unit per pixel add 2, taking 20 to 22.
    editor.wheel(30, 91, 2);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 22);
    EXPECT_EQ(knob->getActivePart(), ZQ_View_MultiKnob::partMain) << "the wheel's press lands in the centre";
}

TEST_F(MultiKnobTest, ASavedKnobAlwaysCarriesItsFourTextLines)
{
    // Only the size is set here; the other three text lines must be written although nothing in
    // the test touched them.
    knob->setProperty("TextSize", 0, "11");
    const std::string saved = writtenText([&](FILE* file) { knob->outputControl(file); });
    EXPECT_THAT(saved, HasSubstr("name='TextAlignment' id='0' value='1'"));
    EXPECT_THAT(saved, HasSubstr("name='TextVAlignment' id='0' value='1'"));
    EXPECT_THAT(saved, HasSubstr("name='TextSize' id='0' value='11.00'"));
    EXPECT_THAT(saved, HasSubstr("name='TextVOffset' id='0' value='-2.00'"));
    EXPECT_THAT(saved, testing::Not(HasSubstr("touchSelect")));
}

TEST_F(MultiKnobTest, ItsTypeIsRegisteredAfterTheBuiltInOnes)
{
    ZQ_View_ControlsRegistrar* registrar = ZQ_View_ControlsRegistrar::getInstance();
    const ZQ_ControlTypeRecord* type = registrar->findType("MultiKnob");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->defaultWidth, 96.0f);
    EXPECT_EQ(type->defaultHeight, 96.0f);
    // Knob still being first shows that registering this type did not push itself in front of the
    // built-in ones.
    EXPECT_STREQ(registrar->getFirstType()->name, "Knob");
    // This control is never added to a parent, so the test owns it and the unique_ptr deletes it.
    // The cast proves that the registered type creates the right class.
    const std::unique_ptr<ZQ_ViewControl> made(editor.getViewMan().createControl("MultiKnob", nullptr));
    EXPECT_NE(dynamic_cast<ZQ_View_MultiKnob*>(made.get()), nullptr);
}

TEST_F(MultiKnobTest, AnAuxiliaryWithoutANegativeHalfDrawsNoArcAtZero)
{
    // The part number also serves as the port index, so this moves Aux1 from Sym to Unit.
    knob->connectParameterPort(ZQ_View_MultiKnob::partLeft, editor.getBridge().find("RT1", "Unit"));
    editor.setValue("RT1", "Unit", 0);
    // Pan at 0 keeps the right side empty, so an arc found below can only belong to the left.
    editor.setValue("ZOFc1", "Pan", 0);
    ShapeRecordingContext context;
    knob->draw(&context);
    EXPECT_TRUE(context.arcs.empty());
    editor.setValue("RT1", "Unit", 0.5f);
    ShapeRecordingContext half;
    knob->draw(&half);
    ASSERT_EQ(half.arcs.size(), 1u);
    // Half of Unit's range gives -135 + 0.5 * 90 = -90: the arc follows the value's share of the
    // range, not the raw number.
    EXPECT_FLOAT_EQ(half.arcs[0].end, -90.0f);
}
