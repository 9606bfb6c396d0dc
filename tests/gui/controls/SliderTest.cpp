// Sliders drag relative or absolute by their size and range, jump, snap with Alt, step by the wheel and
// by clicks in iterative mode, reset, return to zero and switch their client panes' layers; the fader
// box edits sixteen parameters and highlights a step.
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/XYTestProduct.h"
#include "gui/controls/ZQ_View_FaderBox.h"
#include "gui/controls/ZQ_View_Slider.h"
#include "platform/ZQ_ModifierKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ViewsTest::find;

std::string slider(const std::string& bounds, const std::string& module, const std::string& key,
                   const std::string& name = "s")
{
    return "CONTROL type='Slider' name='" + name + "' bounds='" + bounds + "' parent='Main'\n" +
           "PARAMETER control='" + name + "' port='Slider Value' module='" + module + "' parameter='" + key + "'\n";
}

std::string property(const std::string& name, const std::string& value, const std::string& control = "s",
                     const std::string& id = "0")
{
    return "PROPERTY control='" + control + "' name='" + name + "' id='" + id + "' value='" + value + "'\n";
}

const std::string horizontal = property("direction", "horizontal");

void drag(EditorFixture& editor, ZQ_Point from, ZQ_Point to, int32_t modifiers = 0)
{
    editor.advanceClock(1000);
    editor.press(from.x, from.y, modifiers);
    editor.drag(to.x, to.y);
    editor.release(to.x, to.y);
}

SnapList snapList(std::initializer_list<std::pair<float, const char*>> points, uint64_t count)
{
    SnapList made{};
    int32_t i = 0;
    for (const auto& [position, name] : points)
    {
        made.entries[i].position = position;
        std::snprintf(made.entries[i++].name, SnapList::nameSize, "%s", name);
    }
    made.count = count;
    return made;
}
} // namespace

TEST(SliderTest, AVerticalSliderDragsByItsDragScaleOrMapsThePointerWhenItIsTallEnough)
{
    const struct
    {
        const char* module;
        const char* key;
        float height;
        float start;
        float pressY, dragY; // from the top of the slider
        float expected;
    } cases[] = {
        {"ZOFc1", "Out", 80, 50, 40, 30, 60},      // 0..100: a pixel is 1
        {"Kinds", "Amt", 80, 0.5f, 40, 30, 0.55f}, // 0..1: a pixel is 0.005
        {"Kinds", "Amt", 150, 0.5f, 75, 39, 0.74f}, // 150 > 100: absolute, in steps of 0.01
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(int(c.height)));
        EditorFixture editor(EditorFixture::Product::Kinds);
        editor.setValue(c.module, c.key, c.start);
        ViewsTest::open(editor, slider("20 20 20 " + std::to_string(int(c.height)), c.module, c.key));
        drag(editor, {30, 20 + c.pressY}, {30, 20 + c.dragY});
        EXPECT_NEAR(editor.value(c.module, c.key), c.expected, 1e-4f);
    }
}

TEST(SliderTest, TheDragScaleIsARoundNumberThatSweepsTheRangeInAboutOneAndAHalfLengths)
{
    const struct
    {
        const char* key;
        int32_t height;
        float scale;
    } cases[] = {
        {"Amt", 80, 0.005f}, // 120 px wanted: 1 x 200 >= 120
        {"Amt", 20, 0.02f},  // 30 px: 1 x 50
        {"Amt", 1, 1.0f},    // as long as the range
        {"PosX", 80, 20.0f}, // 2100 <= 120 x 20
        {"PosX", 2000, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.height));
        EditorFixture editor(EditorFixture::Product::Kinds);
        ViewsTest::open(editor, slider("20 20 20 " + std::to_string(c.height), "Kinds", c.key), 300, 2100);
        EXPECT_FLOAT_EQ(find<ZQ_View_Slider>(editor, "s")->getDragScale(), c.scale);
    }
}

TEST(SliderTest, AHorizontalSliderDragsItsHandleAndJumpsToWholeNumbersBesideIt)
{
    EditorFixture editor(std::make_unique<XYTestProduct>("ZOF2"));
    editor.writeImage("Controls/knob.png", 10, 20, 0xFF808080u);
    editor.setValue("ENV1", "Dec", 0);
    ViewsTest::open(editor, slider("20 20 100 20", "ENV1", "Dec") + horizontal + property("graphics", "knob", "s", "2"));
    auto* s = find<ZQ_View_Slider>(editor, "s");
    s->layoutHandle();
    EXPECT_EQ(s->getHandleRect().w, 10.0f);

    // On the handle: relative, 90 px of track over 0..10 gives 0.05 a pixel.
    drag(editor, {25, 30}, {35, 30});
    EXPECT_NEAR(editor.value("ENV1", "Dec"), 0.5f, 1e-4f);
    // Beside it: the nearest whole number under the pointer.
    drag(editor, {72, 30}, {72, 30});
    EXPECT_EQ(editor.value("ENV1", "Dec"), 5.0f);
    // With Shift every pixel is a tenth of the relative step from the press value.
    drag(editor, {100, 30}, {110, 30}, 1);
    EXPECT_NEAR(editor.value("ENV1", "Dec"), 5.05f, 1e-4f);
}

// Shift pressed and released during one drag on the handle: each stretch goes on from where the value
// is, a tenth of the step while Shift is held.
TEST(SliderTest, ShiftMidDragSwitchesToAndFromTheFineStepWithoutAJump)
{
    EditorFixture editor(std::make_unique<XYTestProduct>("ZOF2"));
    editor.writeImage("Controls/knob.png", 10, 20, 0xFF808080u);
    editor.setValue("ENV1", "Dec", 0);
    ViewsTest::open(editor, slider("20 20 100 20", "ENV1", "Dec") + horizontal + property("graphics", "knob", "s", "2"));
    editor.advanceClock(1000);
    float x = 25;
    editor.press(x, 30);
    const struct
    {
        int32_t keys;
        float dx;
        float expected;
    } moves[] = {
        {0, 10, 0.5f},              // 0.05 a pixel
        {modifierShift, 20, 0.6f},  // 0.005 a pixel
        {modifierShift, -10, 0.55f},
        {0, 10, 1.05f},
    };
    for (const auto& move : moves)
    {
        editor.holdKeys(move.keys);
        x += move.dx;
        editor.drag(x, 30);
        EXPECT_NEAR(editor.value("ENV1", "Dec"), move.expected, 1e-4f) << move.keys << " " << move.dx;
    }
    editor.release(x, 30);
}

TEST(SliderTest, AWideSliderOverASmallRangeMapsThePointerInHundredths)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    editor.writeImage("Controls/knob.png", 10, 20, 0xFF808080u);
    editor.setValue("Kinds", "Amt", 0);
    ViewsTest::open(editor, slider("20 20 150 20", "Kinds", "Amt") + horizontal + property("graphics", "knob", "s", "2"));
    drag(editor, {20 + 5 + 70, 30}, {20 + 5 + 70, 30}); // beside the handle, 70 of 140 px
    EXPECT_NEAR(editor.value("Kinds", "Amt"), 0.5f, 1e-4f);
}

class SnappingSliderTest : public testing::Test
{
  protected:
    void open(const std::string& extra, const SnapList& points)
    {
        editor.setValue("Kinds", "Amt", 0.3f);
        ViewsTest::open(editor, slider("20 20 100 20", "Kinds", "Amt") + extra +
                                    "PARAMETER control='s' port='Snapping' module='Kinds' parameter='Snap'\n");
        writeEngineData(editor, "Kinds", "Snap", &points, sizeof points);
    }
    EditorFixture editor{EditorFixture::Product::Kinds};
};

TEST_F(SnappingSliderTest, WithAltAHorizontalSliderSnapsToTheNearerPointAndTheEndsCount)
{
    open(horizontal, snapList({{0.25f, "quarter"}, {0.75f, "three quarters"}}, 2));
    // The track starts a pixel in and is 98 px long.
    const struct
    {
        float fraction;
        float expected;
    } cases[] = {{59 / 98.0f, 0.75f}, {0.5f, 0.25f}, {10 / 98.0f, 0.0f}, {88 / 98.0f, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fraction);
        const float x = 21 + c.fraction * 98;
        drag(editor, {x, 30}, {x, 30}, 8);
        EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), c.expected);
    }
    // Without Alt the point is taken as it is.
    drag(editor, {21 + 49, 30}, {21 + 49, 30});
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), 0.5f);
}

TEST_F(SnappingSliderTest, AVerticalSliderNeverSnaps)
{
    open("", snapList({{0.25f, "quarter"}, {0.75f, "three quarters"}}, 2));
    ZQ_ViewControl* s = editor.findControl("s");
    s->setBounds({20, 20, 20, 80});
    drag(editor, {30, 60}, {30, 50}, 8);
    EXPECT_NEAR(editor.value("Kinds", "Amt"), 0.35f, 1e-4f);
}

TEST_F(SnappingSliderTest, TheContextMenuSetsASnapPointAndListsNoMoreThanSixteen)
{
    SnapList many = snapList({{0.25f, "quarter"}, {0.75f, "three quarters"}}, 40);
    for (int32_t i = 2; i < SnapList::maxEntries; ++i)
    {
        many.entries[i].position = 0.9f;
        std::snprintf(many.entries[i].name, SnapList::nameSize, "p%d", int(i));
    }
    open(horizontal, many);
    int32_t listed = 0;
    std::vector<std::string> first;
    for (const auto& [text, flags] : ViewsTest::shownMenu(editor, [&] { editor.click(30, 30, 2); }))
        if (text.rfind("set to ", 0) == 0)
        {
            ++listed;
            first.push_back(text);
        }
    EXPECT_EQ(listed, 16);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], "set to quarter"); // from the lowest position up

    editor.advanceClock(1000);
    editor.chooseInNextMenu({"set to three quarters"});
    editor.click(30, 30, 2);
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), 0.75f);
}

TEST(SliderTest, TheWheelStepsOnceAStepWhateverTheAmount)
{
    const struct
    {
        const char* module;
        const char* key;
        float start;
        int32_t amount;
        int32_t modifiers;
        bool upsideDown;
        float expected;
    } cases[] = {
        {"Kinds", "Amt", 0.5f, 1, 0, false, 0.51f},
        {"Kinds", "Amt", 0.5f, 7, 0, false, 0.51f},
        {"ZOFc1", "Out", 50, 1, 0, false, 51},
        {"ZOFc1", "Out", 50, -3, 0, false, 49},
        {"ZOFc1", "Out", 50, 1, 1, false, 50.01f},
        {"ZOFc1", "Out", 50, 1, 0, true, 49},
        {"ZOFc1", "Out", 100, 1, 0, false, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.amount) + (c.upsideDown ? " upside down" : ""));
        EditorFixture editor(EditorFixture::Product::Kinds);
        editor.setValue(c.module, c.key, c.start);
        ViewsTest::open(editor, slider("20 20 20 80", c.module, c.key) +
                                    (c.upsideDown ? property("order", "upsideDown") : ""));
        find<ZQ_View_Slider>(editor, "s")->mouseWheel(c.amount, c.modifiers);
        EXPECT_NEAR(editor.value(c.module, c.key), c.expected, 1e-4f);
    }
}

TEST(SliderTest, IterativeModeStepsTwoStateParametersOnlyButtonsOrEveryIntegerWithAll)
{
    const struct
    {
        const char* mode;
        const char* module;
        const char* key;
        float start;
        std::vector<float> clicks;
    } cases[] = {
        {"Only Buttons", "ZOF2", "FBMd", 0, {1, 0, 1}},
        {"All", "ZOFc1", "FTyp", 5, {6, 7, 0, 1}},
        // Not stepped: the click sets the value under the pointer (the middle of 0..7).
        {"Only Buttons", "ZOFc1", "FTyp", 0, {4, 4}},
        {"Off", "ZOF2", "FBMd", 0, {1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + c.key);
        EditorFixture editor;
        editor.setValue(c.module, c.key, c.start);
        ViewsTest::open(editor, slider("20 20 20 80", c.module, c.key));
        editor.getViewMan().storePreference("Slider", "Iterative Mode", c.mode, 0, 1, false);
        for (const float expected : c.clicks)
        {
            editor.advanceClock(1000);
            editor.click(30, 59);
            EXPECT_EQ(editor.value(c.module, c.key), expected);
        }
    }
}

TEST(SliderTest, ADoubleClickResetsToTheDefaultAsOneUndoStep)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    editor.setValue("Kinds", "Amt", 0.2f);
    ViewsTest::open(editor, slider("20 20 20 80", "Kinds", "Amt"));
    editor.doubleClick(30, 50);
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), 0.5f);
    editor.getViewMan().undo();
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), 0.2f);
}

TEST(SliderTest, ReturnToZeroResetsAtEveryReleaseAndIgnoresTheWheel)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    editor.setValue("Kinds", "Amt", 0.5f);
    ViewsTest::open(editor, slider("20 20 20 80", "Kinds", "Amt") + property("wantRTZ", "YES"));
    editor.advanceClock(1000);
    editor.press(30, 60);
    editor.drag(30, 40);
    EXPECT_NEAR(editor.value("Kinds", "Amt"), 0.6f, 1e-4f);
    editor.release(30, 40);
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), 0.5f);
    find<ZQ_View_Slider>(editor, "s")->mouseWheel(1, 0);
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), 0.5f);
}

TEST(SliderTest, ClientPanesShowTheLayerOfTheValueWithinTheFewestLayers)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    std::string panes;
    for (const auto& [name, layers] : {std::pair{"four", 4}, std::pair{"six", 6}})
    {
        panes += std::string("CONTROL type='Pane' name='") + name + "' bounds='100 0 50 50' parent='Main'\n";
        for (int32_t i = 0; i < layers; ++i)
            panes += property("layer", "L" + std::to_string(i), name, std::to_string(i));
    }
    ViewsTest::open(editor, panes + slider("20 20 20 150", "Kinds", "Amt") + property("clientpane", "four", "s", "0") +
                                property("clientpane", "six", "s", "1"));
    auto* s = find<ZQ_View_Slider>(editor, "s");
    EXPECT_EQ(s->getLayerSelection().getHighestLayer(), 3);
    drag(editor, {30, 95}, {30, 95}); // 0.5
    EXPECT_EQ(editor.findControl("four")->getCurrentLayer(), 2);
    EXPECT_EQ(editor.findControl("six")->getCurrentLayer(), 2);

    const std::string written = writtenText([&](FILE* file) { s->outputProperties(file); });
    EXPECT_NE(written.find("name='direction' id='0' value='vertical'"), std::string::npos);
    EXPECT_NE(written.find("name='clientpane' id='0' value='four'"), std::string::npos);
    EXPECT_NE(written.find("name='clientpane' id='1' value='six'"), std::string::npos);
}

TEST(SliderTest, TheFeedbackParameterIsPolledAndShownInsteadOfTheValue)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    ViewsTest::open(editor, slider("20 20 20 80", "Kinds", "Amt") +
                                "PARAMETER control='s' port='Feedback' module='Kinds' parameter='KeyMtr'\n");
    writeEngineMeter(editor, "Kinds", "KeyMtr", 64.0f);
    editor.tick();
    EXPECT_EQ(find<ZQ_View_Slider>(editor, "s")->getFeedbackValue(), 64.0f);
}

TEST(FaderBoxTest, APressInTheGapBetweenFadersChangesNothingAndTheHighlightFollowsTheMeter)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    editor.setValue("Kinds", "Amt", 0.5f);
    editor.setValue("Kinds", "Btn", 0.5f);
    // 160 px inside: faders 10 px apart, each 9 px wide after a gap of one.
    ViewsTest::open(editor, "CONTROL type='FaderBox16' name='fb' bounds='10 10 162 102' parent='Main'\n"
                            "PARAMETER control='fb' port='Hilite Step' module='Kinds' parameter='KeyMtr'\n"
                            "PARAMETER control='fb' port='Value 1' module='Kinds' parameter='Amt'\n"
                            "PARAMETER control='fb' port='Value 2' module='Kinds' parameter='Btn'\n");
    auto* box = find<ZQ_View_FaderBox>(editor, "fb");
    EXPECT_EQ(box->faderAt({21.0f, 50.0f}), -1);
    editor.click(21, 86);
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Amt"), 0.5f);
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Btn"), 0.5f);
    editor.advanceClock(1000);
    editor.click(25, 86); // the second fader, a quarter up
    EXPECT_FLOAT_EQ(editor.value("Kinds", "Btn"), 0.25f);

    writeEngineMeter(editor, "Kinds", "KeyMtr", 18.0f);
    editor.tick();
    EXPECT_EQ(box->getHiliteStep(), 2);
}

TEST(SliderTest, TheEditMenuTurnsTheSliderAndAttachesPanesOfSeveralLayers)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    ViewsTest::open(editor, "CONTROL type='Pane' name='tabs' bounds='100 0 50 50' parent='Main'\n" +
                                property("layer", "A", "tabs", "0") + property("layer", "B", "tabs", "1") +
                                "CONTROL type='Pane' name='flat' bounds='160 0 50 50' parent='Main'\n" +
                                slider("20 20 20 80", "Kinds", "Amt"));
    auto* s = find<ZQ_View_Slider>(editor, "s");
    std::vector<std::string> offered;
    for (const auto& [text, flags] : ViewsTest::shownMenu(editor, [&] { s->buildEditMenu({30, 50}, true); }))
        if (text == "tabs" || text == "flat") offered.push_back(text);
    EXPECT_EQ(offered, std::vector<std::string>{"tabs"});

    editor.chooseInNextMenu({"upsideDown"});
    s->buildEditMenu({30, 50}, true);
    editor.tick();
    EXPECT_TRUE(s->isUpsideDown());
    editor.chooseInNextMenu({"Attach Pane", "tabs"});
    s->buildEditMenu({30, 50}, true);
    editor.tick();
    EXPECT_EQ(s->getLayerSelection().getPane(0), editor.findControl("tabs"));
    EXPECT_EQ(s->getLayerSelection().getHighestLayer(), 1);
}
