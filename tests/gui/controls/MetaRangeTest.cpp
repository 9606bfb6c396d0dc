// The meta range through the editor: the link's ports by typed number, re-scaling to the target's
// span, the pointers' grab zones, fine drags of pointers and target, and the double-click cycle.
#include "XYTestProduct.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_MetaRange.h"
#include "support/EditorFixture.h"
#include "support/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// At x 20, 167 wide: a value v of [a, b] lies at 23.5 + 160 (v - a) / (b - a).
std::string rangeScript(const std::string& height, bool linked)
{
    std::string script = "CONTROL type='MetaRange' name='range' bounds='20 20 167 " + height + "' parent='Main'\n";
    if (linked)
        script += "PARAMETER control='range' port='Upper' module='PCore' parameter='ML23'\n"
                  "PARAMETER control='range' port='Lower' module='PCore' parameter='MR23'\n"
                  "PARAMETER control='range' port='Param' module='PCore' parameter='MT23'\n";
    return script;
}

class MetaRangeTest : public testing::Test
{
  protected:
    MetaRangeTest() : editor(std::make_unique<XYTestProduct>("ZOF2")) { resetShared(); }
    ~MetaRangeTest() override { resetShared(); }
    static void resetShared()
    {
        std::memset(ZQ_View_MetaRange::linkText, 0, sizeof ZQ_View_MetaRange::linkText);
        ZQ_View_MetaRange::doubleClickCycle = 0;
    }

    ZQ_View_MetaRange* open(const std::string& script)
    {
        editor.writeScript(inMainPane(script));
        editor.open();
        auto* range = dynamic_cast<ZQ_View_MetaRange*>(editor.findControl("range"));
        EXPECT_NE(range, nullptr);
        return range;
    }
    float index(const char* module, const char* key) { return float(editor.getBridge().find(module, key)->ParamID); }
    const ZQ_ParameterInfo& record(const char* key) { return *editor.getBridge().find("PCore", key); }
    // The target by its index, from the host's side, and polled by the control's timer.
    void target(const char* module, const char* key)
    {
        editor.setValue("PCore", "MT23", module ? index(module, key) : -1.0f);
        editor.tick();
    }
    static float scaleX(float value, float a, float b) { return 23.5f + 160.0f * (value - a) / (b - a); }

    EditorFixture editor;
};
} // namespace

TEST_F(MetaRangeTest, TheLinkNumberTypedInEditModeConnectsItsThreeParameters)
{
    ZQ_View_MetaRange* range = open(rangeScript("40", false));
    ASSERT_NE(range, nullptr);
    range->setEditMode(true);
    for (const char* typed : {"90", "23"})
    {
        SCOPED_TRACE(typed);
        range->handleDoubleClick({100, 40}, 0);
        ASSERT_NE(editor.getViewMan().getDialog(), nullptr);
        editor.type(typed);
        editor.key(vkReturn);
        EXPECT_EQ(editor.getViewMan().getDialog(), nullptr);
    }
    EXPECT_EQ(range->getParamInfo(ZQ_View_MetaRange::portUpper), &record("ML23"));
    EXPECT_EQ(range->getParamInfo(ZQ_View_MetaRange::portLower), &record("MR23"));
    EXPECT_EQ(range->getParamInfo(ZQ_View_MetaRange::portParam), &record("MT23"));
    // The first digit names the source: row 2 is the first XY's Y.
    EXPECT_EQ(range->getSource(), &record("Y_1"));
}

TEST(MetaRangeSourceTest, RowsOutsideOneToEightHaveNoSource)
{
    EditorFixture editor(std::make_unique<XYTestProduct>("ZOF2"));
    editor.writeScript(inMainPane("CONTROL type='MetaRange' name='range' bounds='20 20 167 40' parent='Main'\n"));
    editor.open();
    auto* range = dynamic_cast<ZQ_View_MetaRange*>(editor.findControl("range"));
    ASSERT_NE(range, nullptr);
    const struct
    {
        const char* module;
        const char* key;
        const char* source;
    } cases[] = {{"PCore", "ML11", "X_1"}, {"MXY", "ML91", nullptr}, {"PCore", "ML84", "Y_4"}, {"MXY", "ML05", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        range->connectParameterPort(ZQ_View_MetaRange::portUpper, editor.getBridge().find(c.module, c.key));
        EXPECT_EQ(range->getSource(), c.source ? editor.getBridge().find("PCore", c.source) : nullptr);
    }
}

TEST_F(MetaRangeTest, ATargetRescalesBothOffsetsToItsSpanAndPicksItsScale)
{
    ZQ_View_MetaRange* range = open(rangeScript("40", true));
    ASSERT_NE(range, nullptr);
    const struct
    {
        const char* key;
        bool bipolar;
        float span;
    } cases[] = {{"Pan", true, 200}, {"Res", false, 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        target("ZOFc1", c.key);
        ASSERT_EQ(range->getTarget(), editor.getBridge().find("ZOFc1", c.key));
        EXPECT_EQ(range->isBipolar(), c.bipolar);
        EXPECT_EQ(range->getUpperMin(), -c.span);
        EXPECT_EQ(range->getUpperMax(), c.span);
        EXPECT_EQ(range->getLowerMin(), -c.span);
        EXPECT_EQ(range->getLowerMax(), c.span);
        // The offset parameters follow, and the engine holds their values to the new range.
        for (const char* offset : {"ML23", "MR23"})
        {
            EXPECT_EQ(record(offset).minValue, -c.span) << offset;
            EXPECT_EQ(record(offset).maxValue, c.span) << offset;
            EXPECT_EQ(record(offset).defaultValue, 0) << offset;
        }
    }
    // No target: both pointers at 0 on a -100..100 scale.
    target(nullptr, nullptr);
    EXPECT_EQ(range->getTarget(), nullptr);
    EXPECT_EQ(range->getUpper(), 0);
    EXPECT_EQ(range->getLower(), 0);
    EXPECT_EQ(range->getUpperMin(), -100);
    EXPECT_EQ(range->getLowerMax(), 100);
}

TEST_F(MetaRangeTest, APressGrabsThePointerWithinTenPixelsOfItsTip)
{
    // Three heights: 40 at y 20, 29 at y 100, 20 at y 200. Both pointers at 0, so the tips lie above
    // each other at the top and bottom edges.
    ZQ_View_MetaRange* range =
        open(rangeScript("40", false) +
             "CONTROL type='MetaRange' name='range29' bounds='20 100 167 29' parent='Main'\n"
             "CONTROL type='MetaRange' name='range20' bounds='20 200 167 20' parent='Main'\n");
    ASSERT_NE(range, nullptr);
    auto* range29 = dynamic_cast<ZQ_View_MetaRange*>(editor.findControl("range29"));
    auto* range20 = dynamic_cast<ZQ_View_MetaRange*>(editor.findControl("range20"));
    ASSERT_TRUE(range29 && range20);
    const float tip = scaleX(0, -100, 100);
    const struct
    {
        ZQ_View_MetaRange* control;
        ZQ_Point point;
        int32_t item;
    } cases[] = {
        {range29, {tip, 109}, ZQ_View_MetaRange::upperPointer},   // 9 from the upper tip, 20 from the lower
        {range, {tip + 9, 60}, ZQ_View_MetaRange::lowerPointer},  // 9 from the lower tip
        {range, {tip, 40}, ZQ_View_MetaRange::none},              // 20 from both
        {range, {tip + 11, 20}, ZQ_View_MetaRange::none},         // 11 from the upper tip
        {range20, {tip + std::sqrt(21.0f), 210}, ZQ_View_MetaRange::none}, // 11 from both
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.control->hitTest(c.point), c.item) << c.point.x << "," << c.point.y;

    // Through the editor: a plain drag puts the grabbed pointer at the mouse.
    editor.press(104, 22);
    editor.drag(183, 22);
    editor.release(183, 22);
    EXPECT_FLOAT_EQ(range->getUpper(), 100);
    EXPECT_FLOAT_EQ(range->getLower(), 0);
}

TEST_F(MetaRangeTest, TheMouseMovingOntoAPointerShowsThatPointersOffset)
{
    // No target: both pointers on -100..100, the upper one's tip at the top edge, the lower one's at the
    // bottom edge.
    ZQ_View_MetaRange* range = open(rangeScript("40", true));
    ASSERT_NE(range, nullptr);
    target(nullptr, nullptr);
    editor.setValue("PCore", "ML23", 50);
    editor.setValue("PCore", "MR23", -50);
    ASSERT_FLOAT_EQ(range->getUpper(), 50);
    ZQ_ViewMan& viewMan = editor.getViewMan();
    const ZQ_StatusInfo* status = viewMan.getStatusInfo(0);
    viewMan.handleMouseMoved({60, 40}); // entering away from both pointers
    viewMan.handleMouseMoved({scaleX(50, -100, 100), 22});
    EXPECT_STREQ(status->parameterName, record("ML23").name) << "onto the upper pointer";
    viewMan.handleMouseMoved({scaleX(-50, -100, 100), 58});
    EXPECT_STREQ(status->parameterName, record("MR23").name) << "onto the lower pointer";
}

TEST_F(MetaRangeTest, FineDragsMoveAHundredthAPixelThePointerUpAndTheTargetDown)
{
    editor.writeImage("Controls/defaultMetaBiPolar.png", 40, 20, 0xFF808080u);
    ZQ_View_MetaRange* range = open(rangeScript("40", true));
    ASSERT_NE(range, nullptr);
    editor.setValue("ZOFc1", "Pan", 20);
    target("ZOFc1", "Pan");
    editor.setValue("PCore", "ML23", 10);
    const float tip = scaleX(10, -200, 200);
    editor.press(tip, 22, 1);
    editor.drag(tip + 37.4f, 22);
    editor.release(tip + 37.4f, 22);
    EXPECT_NEAR(editor.value("PCore", "ML23"), 10.37f, 1e-4f);
    EXPECT_NEAR(range->getUpper(), 10.37f, 1e-4f);

    // The scale's point for the target's value sits at the centre (103.5, 40).
    editor.advanceClock(1000);
    editor.press(100, 40, 1);
    editor.drag(137.4f, 40);
    editor.release(137.4f, 40);
    EXPECT_NEAR(editor.value("ZOFc1", "Pan"), 19.63f, 1e-4f);
}

TEST_F(MetaRangeTest, DoubleClicksCycleThroughDefaultsAndTheTargetsFullReach)
{
    ZQ_View_MetaRange* range = open(rangeScript("40", true));
    ASSERT_NE(range, nullptr);
    editor.setValue("ZOFc1", "Pan", 20);
    target("ZOFc1", "Pan");
    editor.setValue("PCore", "ML23", 30);
    const float expected[4][2] = {{0, 0}, {-120, 80}, {80, -120}, {0, 0}};
    for (const auto& step : expected)
    {
        editor.advanceClock(1000);
        editor.doubleClick(60, 40);
        EXPECT_FLOAT_EQ(editor.value("PCore", "ML23"), step[0]);
        EXPECT_FLOAT_EQ(editor.value("PCore", "MR23"), step[1]);
        EXPECT_FLOAT_EQ(range->getUpper(), step[0]);
    }
}
