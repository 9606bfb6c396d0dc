// The knob through the editor: drags by the range's sensitivity, the wheel, resets, radial clicks,
// quantised and modulo steps, the source selector of its Menu port, its menus, script lines and drawing.
#include "RotaryTestSupport.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_Label.h"
#include "platform/ZQ_ModifierKeys.h"
#include "support/CapturedLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using testing::HasSubstr;
using testing::Not;

// A 48 px knob at (20, 20): its centre is (44, 44).
constexpr float cx = 44.0f, cy = 44.0f;

std::string knobOn(const char* module, const char* key, const std::string& extra = "",
                   const char* bounds = "20 20 48 48")
{
    return std::string("CONTROL type='Knob' name='k' bounds='") + bounds + "' parent='Main'\n" +
           "PARAMETER control='k' port='Knob Value' module='" + module + "' parameter='" + key + "'\n" + extra;
}

std::string property(const char* name, const char* value)
{
    return std::string("PROPERTY control='k' name='") + name + "' id='0' value='" + value + "'\n";
}

class KnobTest : public RotaryTest
{
  protected:
    ZQ_View_Knob* openKnob(const char* module, const char* key, const std::string& extra = "")
    {
        return open<ZQ_View_Knob>(knobOn(module, key, extra), "k");
    }
};
} // namespace

TEST_F(KnobTest, ADragMovesByTheSensitivityOfTheRange)
{
    struct Case
    {
        const char* module;
        const char* key;
        float start;
        int32_t modifiers;
        float dy;
        float expected;
    } cases[] = {
        {"ZOFc1", "Res", 0, 0, 20, 10},     // 0..100: half a unit a pixel
        {"ZOFc1", "Res", 0, 1, 20, 1},      // Shift: a tenth of that
        {"ZOFc1", "MS", 500, 0, 10, 550},   // 1..2000: sensitivity 10
        {"RT1", "Unit", 0, 0, 10, 0.2f},    // 0..1: sensitivity 0.04
        {"RT1", "Wide", 0, 1, 10, 20},      // 0..5000 with Shift: two a pixel of twenty
        {"ZOFc1", "Res", 90, 0, 40, 100},   // held at the maximum
        {"ZOFc1", "Res", 10, 0, -40, 0},    // and at the minimum
    };
    ZQ_View_Knob* knob = openKnob("ZOFc1", "Res");
    ASSERT_NE(knob, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.module << ":" << c.key << " " << c.dy);
        knob->connectParameterPort(0, editor.getBridge().find(c.module, c.key));
        editor.setValue(c.module, c.key, c.start);
        dragBy(cx, cy, c.dy, c.modifiers);
        EXPECT_NEAR(value(c.module, c.key), c.expected, 1e-4);
    }
}

// Shift pressed and released during one drag: each stretch moves from where the value is, a tenth of
// the plain step a pixel while Shift is held, in the direction of the mouse.
TEST_F(KnobTest, ShiftMidDragSwitchesToAndFromTheFineStepWithoutAJump)
{
    ASSERT_NE(openKnob("ZOFc1", "Res"), nullptr);
    editor.setValue("ZOFc1", "Res", 35);
    pause();
    float y = cy;
    editor.press(cx, y);
    const struct
    {
        int32_t keys;
        float dy;
        float expected;
    } moves[] = {
        {0, 30, 50},            // plain: half a unit a pixel
        {modifierShift, 50, 52.5f}, // fine: a twentieth
        {modifierShift, -20, 51.5f},
        {0, 10, 56.5f},         // plain again, from 51.5
        {modifierShift, -10, 56.0f},
    };
    for (const auto& move : moves)
    {
        editor.holdKeys(move.keys);
        y -= move.dy;
        editor.drag(cx, y);
        EXPECT_NEAR(value("ZOFc1", "Res"), move.expected, 1e-3) << move.keys << " " << move.dy;
    }
    editor.release(cx, y);

    // Shift from the press: 50 px up and down again come back to the start.
    editor.setValue("ZOFc1", "Res", 40);
    dragBy(cx, cy, 50, modifierShift);
    EXPECT_NEAR(value("ZOFc1", "Res"), 42.5, 1e-3);
    dragBy(cx, cy, -50, modifierShift);
    EXPECT_NEAR(value("ZOFc1", "Res"), 40, 1e-3);
}

TEST_F(KnobTest, AWheelGestureIsOneUndoStep)
{
    ASSERT_NE(openKnob("ZOFc1", "Res"), nullptr);
    editor.wheel(cx, cy, 1);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 1) << "one wheel unit is a 2 px drag";
    editor.wheel(cx, cy, 2);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 3);
    editor.tick(ZQ_ViewMan::wheelTicks + 1);
    editor.getViewMan().undo();
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 0);
}

TEST_F(KnobTest, ControlPressAndDoubleClickSendTheDefault)
{
    ASSERT_NE(openKnob("ZOFc1", "MS"), nullptr);
    editor.setValue("ZOFc1", "MS", 1500);
    dragBy(cx, cy, 30, modifierControl);
    EXPECT_FLOAT_EQ(value("ZOFc1", "MS"), 500) << "no drag follows a Control press";
    editor.setValue("ZOFc1", "MS", 1500);
    pause();
    editor.doubleClick(cx, cy);
    EXPECT_FLOAT_EQ(value("ZOFc1", "MS"), 500);
}

TEST_F(KnobTest, ACustomScaleOfOneHundredthMakesEveryDragFine)
{
    ASSERT_NE(openKnob("ZOFc1", "Res", property("customScale", "0.01")), nullptr);
    dragBy(cx, cy, 20);
    EXPECT_NEAR(value("ZOFc1", "Res"), 0.2, 1e-4);
}

TEST_F(KnobTest, ARimClickSetsTheValueByItsAngle)
{
    ASSERT_NE(openKnob("ZOFc1", "Res", property("radialExtent", "0.5")), nullptr);
    struct Case
    {
        const char* where;
        float dx, dy;
        float expected;
    } cases[] = {
        {"305 degrees: the end of the sweep", 14, 30, 100},
        {"355 degrees: past the gap's middle", -14, 30, 0},
        {"150 degrees: straight up", 0, -30, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        editor.setValue("ZOFc1", "Res", 30);
        pause();
        editor.click(cx + c.dx, cy + c.dy);
        EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), c.expected);
        EXPECT_EQ(ZQ_View_Knob::radialDragActive, 1);
    }
    // Straight down lies in the dead zone: the value stays and the drag is fine.
    editor.setValue("ZOFc1", "Res", 30);
    dragBy(cx, cy + 30, 20);
    EXPECT_NEAR(value("ZOFc1", "Res"), 31, 1e-4);
    EXPECT_EQ(ZQ_View_Knob::radialDragActive, 0);
}

TEST_F(KnobTest, AnglesRasterByTheRange)
{
    // 78.4 degrees from seven o'clock: a quarter of the sweep and a little more.
    struct Case
    {
        const char* key;
        float expected;
    } cases[] = {{"R20", 5.0f}, {"R30", 7.5f}, {"R60", 15.0f}};
    ZQ_View_Knob* knob = openKnob("RT1", "R20");
    ASSERT_NE(knob, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        knob->connectParameterPort(0, editor.getBridge().find("RT1", c.key));
        EXPECT_FLOAT_EQ(knob->angleToValue({cx - 30, cy - 10}), c.expected);
    }
}

TEST_F(KnobTest, QuantisedDragsStepFromTheValue)
{
    struct Case
    {
        const char* step;
        float start, dy, expected;
    } cases[] = {
        {"5", 2, 13, 7},     // 8.5 asked: one step
        {"5", 95, 16, 100},  // clamped at the maximum
        {"8", 20, 16, 28},
        {"8", 96, 16, 96},   // 104 asked: a whole step back into the range, no clamp
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.step << " from " << c.start);
        EditorFixture fresh(std::make_unique<RotaryTestProduct>());
        fresh.writeScript(inMainPane(knobOn("ZOFc1", "Res", property("quantize", c.step))));
        fresh.open();
        fresh.setValue("ZOFc1", "Res", c.start);
        fresh.press(cx, cy);
        fresh.drag(cx, cy - c.dy);
        fresh.release(cx, cy - c.dy);
        EXPECT_FLOAT_EQ(fresh.value("ZOFc1", "Res"), c.expected);
    }
}

TEST_F(KnobTest, TheWheelStepsByTheQuantiseStepWithinTheRange)
{
    ASSERT_NE(openKnob("ZOFc1", "Res", property("quantize", "5")), nullptr);
    editor.setValue("ZOFc1", "Res", 92);
    editor.wheel(cx, cy, 1);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 97);
    editor.wheel(cx, cy, 1);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 97) << "102 lies outside";
    editor.wheel(cx, cy, -1, 1);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 96.99f) << "Shift steps a hundredth";
}

TEST_F(KnobTest, ModuloWrapsTheDrawnPosition)
{
    ZQ_View_Knob* knob = openKnob("ZOFc1", "Res", property("modulo", "25"));
    ASSERT_NE(knob, nullptr);
    struct Case
    {
        float value, position;
    } cases[] = {{10, 0.4f}, {30, 0.2f}, {50, 1.0f}, {60, 0.4f}, {0, 0.0f}, {100, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        editor.setValue("ZOFc1", "Res", c.value);
        EXPECT_NEAR(knob->drawnPosition(), c.position, 1e-5);
    }
    // A double click sends the default's equivalent nearest the value.
    editor.setValue("ZOFc1", "Res", 60);
    pause();
    editor.doubleClick(cx, cy);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 50);
}

TEST_F(KnobTest, OneQuantiseStepOverTheRangeDrawsAtEitherEnd)
{
    ZQ_View_Knob* knob = openKnob("ZOFc1", "Res", property("quantize", "60"));
    ASSERT_NE(knob, nullptr);
    struct Case
    {
        float value, position;
    } cases[] = {{0, 0}, {30, 0}, {70, 1}, {100, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        editor.setValue("ZOFc1", "Res", c.value);
        const float p = knob->drawnPosition();
        EXPECT_TRUE(std::isfinite(p));
        EXPECT_FLOAT_EQ(p, c.position);
    }
}

TEST_F(KnobTest, AStepThatIsNotPositiveQuantisesNothing)
{
    // Copied from a negative value or typed into the script, such a step must not hang the editor.
    ZQ_View_Knob* knob = openKnob("RT1", "Sym", property("quantize", "-5"));
    ASSERT_NE(knob, nullptr);
    dragBy(cx, cy, 20);
    EXPECT_FLOAT_EQ(value("RT1", "Sym"), 40) << "200 wide: sensitivity 4";
    EXPECT_TRUE(std::isfinite(knob->drawnPosition()));
    knob->setProperty("modulo", 0, "0");
    knob->setProperty("use modulo", 0, "YES");
    pause();
    editor.doubleClick(cx, cy);
    EXPECT_FLOAT_EQ(value("RT1", "Sym"), 0);
}

TEST_F(KnobTest, ASourceNamedNoneRestsTheKnobAndAPressOpensItsMenu)
{
    const std::string script = knobOn("ZOFc1", "MS") +
                               "PARAMETER control='k' port='Menu' module='RT1' parameter='Src'\n"
                               "CONTROL type='Label' name='l' bounds='0 48 48 12' parent='k'\n";
    ZQ_View_Knob* knob = open<ZQ_View_Knob>(script, "k");
    ASSERT_NE(knob, nullptr);
    auto* label = dynamic_cast<ZQ_View_Label*>(editor.findControl("l"));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getText(), "LFO 1");
    EXPECT_TRUE(label->isParentLabel());
    editor.setValue("ZOFc1", "MS", 1500);
    editor.setValue("RT1", "Src", 0);
    EXPECT_FALSE(knob->isSourceActive());
    EXPECT_STREQ(label->getText(), "...");
    EXPECT_FLOAT_EQ(knob->drawnPosition(), (500.0f - 1.0f) / 1999.0f) << "the default's position";
    EXPECT_FALSE(knob->acceptsKeyControl());
    editor.wheel(cx, cy, 3);
    EXPECT_FLOAT_EQ(value("ZOFc1", "MS"), 1500);
    editor.tick(ZQ_ViewMan::wheelTicks + 1);
    // A left press opens the source menu instead of dragging.
    editor.chooseInNextMenu({"LFO 2"});
    dragBy(cx, cy, 20);
    EXPECT_FLOAT_EQ(value("RT1", "Src"), 2);
    EXPECT_FLOAT_EQ(value("ZOFc1", "MS"), 1500);
    EXPECT_STREQ(label->getText(), "LFO 2");
    EXPECT_TRUE(knob->isSourceActive());
}

TEST_F(KnobTest, ASourceValueOutsideTheSelectorReadsNoName)
{
    const std::string script = knobOn("ZOFc1", "MS") +
                               "PARAMETER control='k' port='Menu' module='RT1' parameter='Src'\n"
                               "CONTROL type='Label' name='l' bounds='0 48 48 12' parent='k'\n";
    ZQ_View_Knob* knob = open<ZQ_View_Knob>(script, "k");
    ASSERT_NE(knob, nullptr);
    for (const float outside : {4.0f, -1.0f, 1e9f})
    {
        SCOPED_TRACE(outside);
        knob->setParameterValue(ZQ_View_Knob::portMenu, &outside);
        EXPECT_TRUE(knob->isSourceActive());
        EXPECT_STREQ(editor.findControl("l")->getText(), "...");
    }
}

TEST_F(KnobTest, AHiddenParameterShowsNoHoverStatus)
{
    ZQ_View_Knob* knob = openKnob("RT1", "Hid");
    ASSERT_NE(knob, nullptr);
    EXPECT_FALSE(knob->mouseEnter({cx, cy}, {0, 0}));
    knob->connectParameterPort(0, editor.getBridge().find("ZOFc1", "Res"));
    EXPECT_TRUE(knob->mouseEnter({cx, cy}, {0, 0}));
    EXPECT_STREQ(editor.getViewMan().getStatusInfo(0)->parameterName, "Resonance");
}

TEST_F(KnobTest, TheRingOfAWideKnobHasAtMostTwoHundredPoints)
{
    ZQ_View_Knob* knob = open<ZQ_View_Knob>(knobOn("ZOFc1", "Res", "", "0 0 300 300"), "k");
    ASSERT_NE(knob, nullptr);
    struct Case
    {
        float depth;
        int32_t points;
    } cases[] = {
        {100, 200},  // 427 asked
        {10, 42},    // a tenth of the sweep: int(0.1 * 142.5 * 3)
        {0.3f, 0},   // one point is no line
        {-20, 0},    // nothing below the minimum
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        ShapeRecordingContext context;
        knob->drawModulationRing(&context, c.depth, false, nullptr, nullptr);
        if (c.points == 0)
        {
            EXPECT_TRUE(context.lines.empty());
            continue;
        }
        ASSERT_EQ(context.lines.size(), 2u);
        EXPECT_EQ(context.lines[0].count, c.points);
        EXPECT_FLOAT_EQ(context.lines[0].width, 12.0f) << "4 % of the width";
        EXPECT_FLOAT_EQ(context.lines[1].width, 6.0f);
    }
}

TEST_F(KnobTest, TheGraphicsDrawAtThePosition)
{
    ZQ_View_Knob* knob = openKnob("ZOFc1", "Res", property("backgroundNeedsValue", "YES"));
    ASSERT_NE(knob, nullptr);
    RecordingGraphic* background = makeGraphic();
    RecordingGraphic* foreground = makeGraphic();
    RecordingGraphic* pointer = makeGraphic();
    knob->setGraphic(background, 0);
    knob->setGraphic(foreground, 1);
    knob->setGraphic(pointer, 2);
    editor.setValue("ZOFc1", "Res", 50);
    forgetDraws();
    ShapeRecordingContext context;
    knob->draw(&context);
    ASSERT_EQ(background->draws.size(), 1u);
    EXPECT_FLOAT_EQ(background->draws[0].value, 0.5f);
    ASSERT_EQ(foreground->draws.size(), 1u);
    EXPECT_FLOAT_EQ(foreground->draws[0].value, 0.5f);
    // At the middle the pointer stands straight up: 10 % of the width, a quarter of it from the centre.
    ASSERT_EQ(pointer->draws.size(), 1u);
    const ZQ_Rect& at = pointer->draws[0].rect;
    EXPECT_FLOAT_EQ(pointer->draws[0].value, 1.0f);
    EXPECT_NEAR(at.x, 44 - 2.4, 1e-4);
    EXPECT_NEAR(at.y, 44 - 12 - 2.4, 1e-4);
    EXPECT_FLOAT_EQ(at.w, 4.8f);
}

TEST_F(KnobTest, ASavedKnobCarriesItsChangedSettings)
{
    ZQ_View_Knob* knob = openKnob("ZOFc1", "Res",
                                  property("touchSelect", "NO") + property("pointerSize", "12") +
                                      property("mouseTravelInPercentageOfUISize", "40") +
                                      property("MatrixSpot X", "50") + property("foreGroundBlend", "screen"));
    ASSERT_NE(knob, nullptr);
    const std::string saved = writtenText([&](FILE* file) {
        knob->outputControl(file);
        knob->outputProperties(file);
    });
    EXPECT_THAT(saved, HasSubstr("name='touchSelect' id='0' value='NO'"));
    EXPECT_THAT(saved, HasSubstr("name='pointerSize' id='0' value='12.00'"));
    EXPECT_THAT(saved, Not(HasSubstr("name='pointerRadius'")));
    EXPECT_THAT(saved, HasSubstr("name='mouseTravelInPercentageOfUISize' id='0' value='40'"));
    EXPECT_THAT(saved, HasSubstr("name='normedMouseTravel'"));
    EXPECT_THAT(saved, HasSubstr("name='MatrixSpot X'"));
    EXPECT_THAT(saved, HasSubstr("name='foreGroundBlend'"));
    EXPECT_THAT(saved, HasSubstr("name='backgroundNeedsValue'")) << "its default differs from a new knob's";
    EXPECT_THAT(saved, Not(HasSubstr("name='customScale'")));
}

TEST_F(KnobTest, TheEditMenuCopiesTheValueIntoASetting)
{
    ZQ_View_Knob* knob = openKnob("ZOFc1", "Res");
    ASSERT_NE(knob, nullptr);
    editor.setValue("ZOFc1", "Res", 5);
    ZQ_MenuEntry entry;
    entry.value = ZQ_KnobCommon::code(4, ZQ_KnobCommon::commandControlSpecific);
    knob->menuCommand({cx, cy}, ZQ_ViewMan::editMenuType, 1, &entry);
    dragBy(cx, cy, 13);
    EXPECT_FLOAT_EQ(value("ZOFc1", "Res"), 10) << "quantised by the copied 5";
}

TEST_F(KnobTest, APressOnAMatrixModuleAnnouncesItsSource)
{
    struct Listener : ZQ_ViewControl
    {
        using ZQ_ViewControl::ZQ_ViewControl;
        const char* getControlType() const override { return "Listener"; }
        void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
        {
            if (message == ZQ_Message_ModulationLink && !data) heard.push_back(param);
            ZQ_ViewControl::receiveMessage(sender, message, param, data);
        }
        std::vector<int32_t> heard;
    };
    ASSERT_NE(openKnob("MM1", "Depth1"), nullptr);
    auto* listener = new Listener(&editor.getViewMan(), {300, 300, 10, 10});
    editor.findControl("Main")->addChildControl(listener);
    dragBy(cx, cy, 0);
    EXPECT_EQ(listener->heard, std::vector<int32_t>{2});
    editor.setValue("MM1", "Source", 0);
    dragBy(cx, cy, 0);
    EXPECT_EQ(listener->heard, std::vector<int32_t>{2}) << "no source, no announcement";
}

TEST_F(KnobTest, KnobsAndSwitchesOfferThemselvesToAControlLinksMenu)
{
    const std::string script = knobOn("ZOFc1", "Res") +
                               "CONTROL type='Knob' name='k2' bounds='80 20 48 48' parent='Main'\n"
                               "CONTROL type='Rotary Switch' name='s' bounds='140 20 28 28' parent='Main'\n";
    ZQ_View_Knob* knob = open<ZQ_View_Knob>(script, "k");
    ASSERT_NE(knob, nullptr);
    ZQ_ViewControl* asking = editor.findControl("Main");
    ZQ_AGG_ViewMan& viewMan = editor.getViewMan();
    viewMan.beginMenu(asking, {0, 0}, ZQ_ViewMan::editMenuType);
    const int32_t subMenu = viewMan.addSubMenu(0, "Linked Control 1", nullptr, false);
    asking->broadcast(int32_t(ZQ_GuiObject::flagControl), ZQ_Message_ListLinkCandidates, subMenu, knob);
    std::vector<std::pair<std::string, uint32_t>> offered;
    for (int32_t i = 1; i <= viewMan.getMenuItemCount(); ++i)
    {
        const ZQ_MenuEntry& entry = viewMan.getMenuEntries()[i];
        if (entry.getSubMenu() == subMenu && entry.value == ZQ_KnobCommon::code(subMenu, 16))
            offered.emplace_back(entry.text, entry.flags & 0xFFFF0000u);
    }
    viewMan.endMenu();
    EXPECT_EQ(offered, (std::vector<std::pair<std::string, uint32_t>>{{"k", 0x60000}, {"k2", 0}, {"s", 0}}));
}

// A knob's own label names it until the pointer is over the knob: then, and while the knob is dragged, it
// shows the value as the status line does; once the pointer has left it names the knob again.
TEST_F(KnobTest, ItsOwnLabelShowsTheValueWhileThePointerIsOverIt)
{
    const std::string script = knobOn("ZOFc1", "Res") +
                               "CONTROL type='Label' name='l' bounds='0 -12 48 11' parent='k'\n"
                               "PROPERTY control='l' name='labeltext' id='0' value='Reso'\n"
                               "PROPERTY control='l' name='parentLabel' id='0' value='yes'\n";
    ASSERT_NE(open<ZQ_View_Knob>(script, "k"), nullptr);
    auto* label = dynamic_cast<ZQ_View_Label*>(editor.findControl("l"));
    ASSERT_NE(label, nullptr);
    auto shown = [&]
    {
        ShapeRecordingContext context;
        label->draw(&context);
        return context.texts.empty() ? std::string() : context.texts.front();
    };
    auto status = [&] { return std::string(editor.getViewMan().getStatusInfo(0)->text); };
    ASSERT_EQ(shown(), "Reso");
    editor.drag(300, 300);
    editor.drag(cx, cy);
    EXPECT_EQ(shown(), status()) << "hovered";
    EXPECT_NE(shown(), "Reso");
    editor.press(cx, cy);
    editor.drag(cx, cy - 10);
    EXPECT_NE(value("ZOFc1", "Res"), 0.0f);
    EXPECT_EQ(shown(), status()) << "dragged";
    editor.release(cx, cy - 10);
    editor.drag(300, 300);
    EXPECT_EQ(shown(), "Reso") << "left";
    EXPECT_STREQ(label->getText(), "Reso");
}
