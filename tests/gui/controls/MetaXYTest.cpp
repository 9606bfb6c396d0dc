// The meta XY through the editor: relative drags of its X and Y groups, the display modes, and the
// assignment of the selected controls' parameters.
#include "XYTestProduct.h"
#include "gui/controls/ZQ_View_MetaXY.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// A 100 x 100 control centred at (70, 70).
std::string metaScript(const std::string& ports, const std::string& properties = "")
{
    return "CONTROL type='MetaXY' name='meta' bounds='20 20 100 100' parent='Main'\n" + properties + ports;
}

std::string port(const char* name, int32_t line, const char* key)
{
    return std::string("PARAMETER control='meta' port='") + name + "' module='ZOFc" + std::to_string(line) +
           "' parameter='" + key + "'\n";
}

std::string metaProperty(const char* name, const char* value)
{
    return std::string("PROPERTY control='meta' name='") + name + "' id='0' value='" + value + "'\n";
}

class MetaXYTest : public testing::Test
{
  protected:
    MetaXYTest() { ZQ_View_MetaXY::metaXYAssignMode = 0; }
    ~MetaXYTest() override { ZQ_View_MetaXY::metaXYAssignMode = 0; }

    ZQ_View_MetaXY* open(const std::string& script)
    {
        editor.writeScript(inMainPane(script));
        editor.open();
        auto* meta = dynamic_cast<ZQ_View_MetaXY*>(editor.findControl("meta"));
        EXPECT_NE(meta, nullptr);
        return meta;
    }
    std::string key(const char* base, int32_t line) { return std::string(base) + std::to_string(line); }
    float res(int32_t line) { return editor.value(("ZOFc" + std::to_string(line)).c_str(), "Res"); }
    float pan(int32_t line) { return editor.value(("ZOFc" + std::to_string(line)).c_str(), "Pan"); }
    void dragBy(float dx, float dy, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.press(70, 70, modifiers);
        editor.drag(70 + dx, 70 + dy);
        editor.release(70 + dx, 70 + dy);
    }

    EditorFixture editor;
};
} // namespace

TEST_F(MetaXYTest, ADragShiftsByHalfAStepAPixelAndShiftByAHundredth)
{
    ASSERT_NE(open(metaScript(port("MetaX Value1", 1, "Res"))), nullptr);
    editor.setValue("ZOFc1", "Res", 20);
    dragBy(10, 0);
    EXPECT_FLOAT_EQ(res(1), 25);
    dragBy(10, 0, 1);
    EXPECT_NEAR(res(1), 25.1f, 1e-4f);
    // The press point means nothing: the move counts from it, and the range holds.
    dragBy(-200, 0);
    EXPECT_FLOAT_EQ(res(1), 0);
}

TEST_F(MetaXYTest, TheDragStepFollowsTheRangeOfTheParameter)
{
    struct Case
    {
        float range, x, y;
    } cases[] = {
        {7, 0.04f, 0.04f}, {8, 0.2f, 0.2f},   {20, 0.4f, 0.4f}, {74, 0.4f, 0.4f}, {100, 1, 1},   {131, 2, 2},
        {200, 4, 4},       {600, 10, 4},      {700, 10, 10},    {2000, 10, 20},   {3000, 50, 20}, {6000, 100, 20},
        {7000, 100, 100},  {20000, 200, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.range);
        EXPECT_FLOAT_EQ(ZQ_View_MetaXY::dragStepForRange(c.range, false), c.x);
        EXPECT_FLOAT_EQ(ZQ_View_MetaXY::dragStepForRange(c.range, true), c.y);
    }
    // Connected: the last port of a group decides its step.
    ZQ_View_MetaXY* meta = open(metaScript(port("MetaX Value1", 1, "Res") + port("MetaX Value2", 1, "Pan") +
                                           port("MetaY Value1", 2, "Res")));
    ASSERT_NE(meta, nullptr);
    EXPECT_FLOAT_EQ(meta->getStepX(), 4) << "Pan spans 200";
    EXPECT_FLOAT_EQ(meta->getStepY(), 1) << "Res spans 100";
}

TEST_F(MetaXYTest, AltAtThePressMovesTheSecondAndFourthPortsTheOtherWay)
{
    std::string ports;
    for (int32_t i = 1; i <= 4; ++i)
        ports += port(("MetaX Value" + std::to_string(i)).c_str(), i, "Res") +
                 port(("MetaY Value" + std::to_string(i)).c_str(), i, "Pan");
    ASSERT_NE(open(metaScript(ports)), nullptr);
    for (int32_t i = 1; i <= 4; ++i)
    {
        editor.setValue(key("ZOFc", i).c_str(), "Res", 50);
        editor.setValue(key("ZOFc", i).c_str(), "Pan", 0);
    }
    // Pan spans 200: step 4, so 5 px up are 10.
    dragBy(10, -5, 8);
    for (int32_t i = 1; i <= 4; ++i)
    {
        SCOPED_TRACE(i);
        const float sign = i % 2 == 0 ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(res(i), 50 + sign * 5);
        EXPECT_FLOAT_EQ(pan(i), sign * 10);
    }
    // Without Alt every port moves the same way.
    dragBy(2, 0);
    EXPECT_FLOAT_EQ(res(2), 46);
}

TEST_F(MetaXYTest, TheWheelMovesOnlyTheYGroup)
{
    ASSERT_NE(open(metaScript(port("MetaX Value1", 1, "Res") + port("MetaY Value1", 2, "Res") +
                              port("MetaY Value2", 3, "Res"))),
              nullptr);
    editor.wheel(70, 70, 3);
    EXPECT_FLOAT_EQ(res(1), 0);
    EXPECT_FLOAT_EQ(res(2), 3);
    EXPECT_FLOAT_EQ(res(3), 3);
    editor.wheel(70, 70, 1, 1 | 8);
    EXPECT_NEAR(res(2), 3.01f, 1e-4f);
    EXPECT_NEAR(res(3), 2.99f, 1e-4f);
}

TEST_F(MetaXYTest, InGrabFeedbackOnlyAPressInsideTheGrabCircleDrags)
{
    ZQ_View_MetaXY* meta = open(metaScript(port("MetaX Value1", 1, "Res"), metaProperty("displayMode", "2")));
    ASSERT_NE(meta, nullptr);
    editor.setValue("ZOFc1", "Res", 20);
    // Without the graphic the circle is 60 wide around the centre.
    editor.press(25, 25);
    EXPECT_FALSE(meta->isDragging());
    editor.drag(45, 25);
    editor.release(45, 25);
    EXPECT_FLOAT_EQ(res(1), 20);
    editor.advanceClock(1000);
    editor.press(95, 70);
    EXPECT_TRUE(meta->isDragging());
    editor.drag(105, 70);
    editor.release(105, 70);
    EXPECT_FLOAT_EQ(res(1), 25);
    // The resting feedback fades in by the timer from just above half, 0.08 a step.
    editor.tick();
    EXPECT_GE(meta->getFeedbackFade(), 0.58f - 1e-6f);
    EXPECT_LT(meta->getFeedbackFade(), 1.0f);
    editor.tick(10);
    EXPECT_FLOAT_EQ(meta->getFeedbackFade(), 1.0f);
}

TEST_F(MetaXYTest, ADoubleClickResetsXAndInPanWidthTogglesTheWidth)
{
    const std::string ports = port("MetaX Value1", 1, "Pan") + port("MetaY Value1", 1, "Res");
    ASSERT_NE(open(metaScript(ports, metaProperty("displayMode", "1"))), nullptr);
    editor.setValue("ZOFc1", "Pan", 40);
    editor.setValue("ZOFc1", "Res", 30);
    editor.doubleClick(70, 70);
    EXPECT_FLOAT_EQ(pan(1), 0);
    EXPECT_FLOAT_EQ(res(1), 100);
    editor.advanceClock(1000);
    editor.doubleClick(70, 70);
    EXPECT_FLOAT_EQ(res(1), 0);
}

TEST_F(MetaXYTest, ADoubleClickWithoutTheBandResetsBothGroups)
{
    ASSERT_NE(open(metaScript(port("MetaX Value1", 1, "Pan") + port("MetaY Value1", 1, "Res"))), nullptr);
    editor.setValue("ZOFc1", "Pan", 40);
    editor.setValue("ZOFc1", "Res", 30);
    editor.doubleClick(70, 70);
    EXPECT_FLOAT_EQ(pan(1), 0);
    EXPECT_FLOAT_EQ(res(1), 0);
}

TEST(MetaXYDisplayTest, OnlyTheBandRedrawsForAHostChange)
{
    for (const char* mode : {"0", "1", "2"})
    {
        SCOPED_TRACE(mode);
        EditorFixture fresh;
        fresh.writeScript(
            inMainPane(metaScript(port("MetaX Value1", 1, "Res"), metaProperty("displayMode", mode))));
        fresh.open();
        ZQ_ViewControl* meta = fresh.findControl("meta");
        ASSERT_NE(meta, nullptr);
        const int32_t before = meta->getRedrawCount();
        fresh.setValue("ZOFc1", "Res", 40);
        EXPECT_EQ(meta->getRedrawCount() > before, std::string(mode) == "1");
    }
}

TEST_F(MetaXYTest, ASavedGrabFeedbackKeepsItsSensitivities)
{
    ZQ_View_MetaXY* meta =
        open(metaScript("", metaProperty("displayMode", "2") + metaProperty("controlSensitivityX", "2") +
                                metaProperty("controlSensitivityY", "3")));
    ASSERT_NE(meta, nullptr);
    EXPECT_FLOAT_EQ(meta->getSensitivityX(), 2);
    EXPECT_FLOAT_EQ(meta->getSensitivityY(), 3);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    meta->outputControl(file);
    meta->outputProperties(file);
    std::string saved(size_t(std::ftell(file)), '\0');
    std::rewind(file);
    ASSERT_EQ(std::fread(saved.data(), 1, saved.size(), file), saved.size());
    std::fclose(file);
    EXPECT_NE(saved.find("name='controlSensitivityY' id='0' value='3.000000'"), std::string::npos) << saved;

    editor.close();
    EditorFixture reloaded;
    reloaded.writeScript(inMainPane(saved + "\n"));
    reloaded.open();
    auto* again = dynamic_cast<ZQ_View_MetaXY*>(reloaded.findControl("meta"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getDisplayMode(), 2);
    EXPECT_FLOAT_EQ(again->getSensitivityX(), 2);
    EXPECT_FLOAT_EQ(again->getSensitivityY(), 3);
}

TEST_F(MetaXYTest, SelectionToYConnectsTheFirstFourSelectedControls)
{
    std::string script = metaScript(port("MetaX Value1", 1, "Res") + port("MetaY Value1", 1, "Res"));
    const char* targets[6][2] = {{"1", "Pan"}, {"2", "Pan"}, {"3", "Pan"}, {"4", "Pan"}, {"2", "Res"}, {"3", "Res"}};
    for (int32_t i = 0; i < 6; ++i)
    {
        const std::string name = "pad" + std::to_string(i);
        script += "CONTROL type='XY' name='" + name + "' bounds='" + std::to_string(130 + i * 30) +
                  " 20 20 20' parent='Main'\nPARAMETER control='" + name + "' port='X Value' module='ZOFc" +
                  targets[i][0] + "' parameter='" + targets[i][1] + "'\n";
    }
    ZQ_View_MetaXY* meta = open(script);
    ASSERT_NE(meta, nullptr);
    for (int32_t i = 0; i < 6; ++i)
    {
        ZQ_ViewControl* pad = editor.findControl(("pad" + std::to_string(i)).c_str());
        pad->setEditFlags(pad->getEditFlags() | ZQ_ViewControl::editSelected);
    }
    ZQ_MenuEntry entry;
    entry.value = 2 << 16 | 5;
    EXPECT_TRUE(meta->menuCommand({70, 70}, ZQ_ViewMan::editMenuType, 1, &entry));
    EXPECT_EQ(ZQ_View_MetaXY::metaXYAssignMode, 0);
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const ZQ_ParameterInfo* expected =
            editor.getBridge().find(("ZOFc" + std::string(targets[i][0])).c_str(), targets[i][1]);
        EXPECT_EQ(meta->getParamInfo(ZQ_View_MetaXY::firstYPort + i), expected);
    }
    EXPECT_EQ(meta->getParamInfo(0), editor.getBridge().find("ZOFc1", "Res")) << "the X group stays";
}
