// A range slider selects a section with two handles and serves it to its clients and parameters: by
// dragging, the wheel, sliding and double clicks.
#include "gui/controls/KeysTestProduct.h"
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_View_RangeSlider.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"
#include "support/TestPlatformViewMan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An editor's view that shows the section of its range the slider selects.
class SectionClient : public TestControl, public iRangeSliderClient
{
  public:
    SectionClient(ZQ_ViewMan* viewMan, const char* name, float rangeEnd, float minimumSpan)
        : TestControl(viewMan, {400, 10, 100, 50}), rangeEnd(rangeEnd), minimumSpan(minimumSpan)
    {
        setName(name);
    }
    float getRangeStart() override { return shownStart; }
    float getRangeEnd() override { return rangeEnd; }
    float getMinimumSpan() override { return minimumSpan; }
    void setRange(float start, float end) override
    {
        shownStart = start;
        shownEnd = end;
    }

    float rangeEnd, minimumSpan;
    float shownStart = -1, shownEnd = -1;
};

// 112 pixels long with handles of 6: 100 pixels for the full range, one a value.
std::string sliderLine(const char* name, bool vertical, float x = 0)
{
    const std::string bounds = vertical ? std::to_string(x) + " 0 24 112" : std::to_string(x) + " 0 112 24";
    return std::string("CONTROL type='RangeSlider' name='") + name + "' bounds='" + bounds +
           "' parent='Main'\n" +
           (vertical ? ""
                     : std::string("PROPERTY control='") + name + "' name='Vertical' id='0' value='NO'\n");
}

class RangeSliderTest : public testing::Test
{
  protected:
    ZQ_View_RangeSlider* open(const std::string& body)
    {
        ViewsTest::open(editor, body, 600, 300);
        return ViewsTest::find<ZQ_View_RangeSlider>(editor, "rs");
    }
    ZQ_View_RangeSlider* openHorizontal(const std::string& extra = "")
    {
        ZQ_View_RangeSlider* slider = open(sliderLine("rs", false) + extra);
        if (slider) slider->setRange(20, 44, nullptr);
        return slider;
    }
    SectionClient* addClient(const char* name, float rangeEnd, float minimumSpan)
    {
        auto* client = new SectionClient(&editor.getViewMan(), name, rangeEnd, minimumSpan);
        editor.findControl("Main")->addChildControl(client);
        return client;
    }
    void expectSection(const ZQ_View_RangeSlider& slider, float start, float end)
    {
        EXPECT_NEAR(slider.getStart(), start, 1e-4f);
        EXPECT_NEAR(slider.getEnd(), end, 1e-4f);
    }

    KeysEditor keys;
    EditorFixture& editor = keys.editor;
};

// The triangles' corners, in order.
class PolygonContext : public TestContext
{
  public:
    void fillPolygon(const ZQ_Point* points, int32_t count, PathShader*) override
    {
        std::vector<std::pair<float, float>>& corners = polygons.emplace_back();
        for (int32_t i = 0; i < count; ++i)
            corners.emplace_back(points[i].x, points[i].y);
    }
    std::vector<std::vector<std::pair<float, float>>> polygons;
};
} // namespace

TEST_F(RangeSliderTest, AtCreationItSelectsTheWholeRangeOnANinetyOnePixelTrack)
{
    ViewsTest::open(editor, "CONTROL type='RangeSlider' name='rs' bounds='0 0 24 103' parent='Main'\n");
    auto* slider = ViewsTest::find<ZQ_View_RangeSlider>(editor, "rs");
    ASSERT_NE(slider, nullptr);
    expectSection(*slider, 0, 100);
    EXPECT_EQ(slider->getRangeMax(), 100.0f);
    EXPECT_EQ(slider->rangeBarRect(), (ZQ_Rect{0, 6, 24, 91}));
    EXPECT_EQ(slider->startHandleRect(), (ZQ_Rect{0, 97, 24, 6})) << "value 0 at the bottom";
    EXPECT_EQ(slider->endHandleRect(), (ZQ_Rect{0, 0, 24, 6}));
}

TEST_F(RangeSliderTest, APressGrabsTheNearerHandleWithinTheGlueDistance)
{
    // Start 20 and end 44: their handles' centres lie at 23 and 53.
    const struct Case
    {
        const char* glue;
        float x;
        int32_t mode;
    } cases[] = {
        {"12", 33, ZQ_View_RangeSlider::dragStart}, {"6", 33, ZQ_View_RangeSlider::dragNone},
        {"12", 43, ZQ_View_RangeSlider::dragEnd},   {"12", 38, ZQ_View_RangeSlider::dragNone},
        {"12", 14, ZQ_View_RangeSlider::dragStart}, {"12", 62, ZQ_View_RangeSlider::dragEnd},
    };
    ZQ_View_RangeSlider* slider = openHorizontal();
    ASSERT_NE(slider, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("glue ") + c.glue + " at " + std::to_string(c.x));
        slider->setProperty("Glue Distance", 0, c.glue);
        editor.advanceClock(1000); // no double click
        editor.click(c.x, 12);
        EXPECT_EQ(slider->getDragMode(), c.mode);
        expectSection(*slider, 20, 44);
    }
}

TEST_F(RangeSliderTest, DraggingAHandleStopsAtTheSmallestSpan)
{
    ZQ_View_RangeSlider* slider = openHorizontal();
    ASSERT_NE(slider, nullptr);
    SectionClient* client = addClient("curve", 100, 10);
    slider->connectClient(client, true);
    expectSection(*slider, 0, 100);
    slider->setRange(20, 44, nullptr);
    editor.press(23, 12);
    editor.drag(90, 12);
    expectSection(*slider, 34, 44);
    EXPECT_EQ(client->shownStart, 34.0f);
    EXPECT_EQ(client->shownEnd, 44.0f);
    editor.drag(0, 12);
    expectSection(*slider, 0, 44); // back to the range's start
    editor.release(0, 12);
}

TEST_F(RangeSliderTest, DraggingTheMiddleAgainstTheTopKeepsTheSpan)
{
    ZQ_View_RangeSlider* slider =
        open(sliderLine("rs", true) + "PROPERTY control='rs' name='Drag Middle' id='0' value='YES'\n");
    ASSERT_NE(slider, nullptr);
    slider->setRange(20, 44, nullptr);
    // 38 up from the bottom, between the handles and too far from either.
    editor.press(12, 112 - 38);
    EXPECT_EQ(slider->getDragMode(), ZQ_View_RangeSlider::dragWhole);
    editor.drag(12, 112 - 48);
    expectSection(*slider, 30, 54); // upwards is more
    editor.drag(12, 0);
    expectSection(*slider, 76, 100);
    editor.drag(12, 200);
    expectSection(*slider, 0, 24);
    editor.release(12, 200);
}

TEST_F(RangeSliderTest, TheWheelMovesTheSectionByAHundredthOfTheRange)
{
    const struct Case
    {
        const char* what;
        float start, end;
        int32_t steps, modifiers;
        float newStart, newEnd;
    } cases[] = {
        {"a step up", 20, 44, 1, 0, 21, 45},
        {"two steps down", 20, 44, -2, 0, 18, 42},
        {"a fine step", 20, 44, 1, 1, 20.01f, 44.01f},
        {"against the end", 80, 100, 1, 0, 80, 100},
        {"against the start", 0.5f, 24.5f, -1, 0, 0, 24},
    };
    ZQ_View_RangeSlider* slider = openHorizontal();
    ASSERT_NE(slider, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        slider->setRange(c.start, c.end, nullptr);
        editor.wheel(50, 12, c.steps, c.modifiers);
        expectSection(*slider, c.newStart, c.newEnd);
        editor.tick(20); // the wheel gesture ends
    }
}

TEST_F(RangeSliderTest, ADoubleClickInsideShowsTheWholeRangeAndASecondOneTheSectionAgain)
{
    ZQ_View_RangeSlider* slider = openHorizontal();
    ASSERT_NE(slider, nullptr);
    editor.doubleClick(38, 12);
    expectSection(*slider, 0, 100);
    EXPECT_TRUE(slider->isZoomed());
    editor.advanceClock(1000);
    editor.doubleClick(38, 12);
    expectSection(*slider, 20, 44);
    EXPECT_FALSE(slider->isZoomed());
}

TEST_F(RangeSliderTest, ZoomAndScrollFollowTheSection)
{
    ZQ_View_RangeSlider* slider =
        openHorizontal("PARAMETER control='rs' port='Zoom' module='Keys' parameter='Zoom'\n"
                       "PARAMETER control='rs' port='Scroll' module='Keys' parameter='Scrl'\n");
    ASSERT_NE(slider, nullptr);
    slider->connectClient(addClient("curve", 1, 0), true);
    const struct Case
    {
        float start, end;
        float zoom, scroll;
    } cases[] = {
        {0.5f, 0.75f, 2, 0.5f / 0.75f * 2 - 1},
        {0, 1, 0.000144f, -1},
        {0.25f, 0.25f, 13.2877f, 0.25f / 0.9999f * 2 - 1}, // the span is never below a ten-thousandth
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        slider->setRange(c.start, c.end, nullptr);
        slider->sendZoomScroll();
        // The engine keeps two decimals.
        EXPECT_NEAR(editor.value("Keys", "Zoom"), c.zoom, 0.006f);
        EXPECT_NEAR(editor.value("Keys", "Scrl"), c.scroll, 0.006f);
    }
    // A client without a range leaves both as they are.
    slider->connectClient(addClient("empty", 0, 0), true);
    slider->sendZoomScroll();
    EXPECT_NEAR(editor.value("Keys", "Scrl"), cases[2].scroll, 0.006f);
}

TEST_F(RangeSliderTest, TheSectionReachesBothParametersInsideTheirRanges)
{
    ZQ_View_RangeSlider* slider =
        openHorizontal("PARAMETER control='rs' port='Min Value' module='Keys' parameter='RMin'\n"
                       "PARAMETER control='rs' port='Max Value' module='Keys' parameter='RMax'\n");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(editor.value("Keys", "RMin"), 20.0f);
    EXPECT_EQ(editor.value("Keys", "RMax"), 44.0f);
    EXPECT_EQ(slider->startHandleRect(), (ZQ_Rect{20, 0, 6, 24})) << "drawn where the parameters are";
    slider->setRange(-5, 30, nullptr);
    EXPECT_EQ(editor.value("Keys", "RMin"), 20.0f) << "below the parameter: ignored";
    editor.setValue("Keys", "RMax", 60);
    EXPECT_EQ(slider->getEndValue(), 60.0f) << "the engine's value counts";
}

TEST_F(RangeSliderTest, AClientTakenFromAnotherSliderResetsThisOne)
{
    ViewsTest::open(editor, sliderLine("rs", false) + sliderLine("other", false, 150), 600, 300);
    auto* slider = ViewsTest::find<ZQ_View_RangeSlider>(editor, "rs");
    auto* other = ViewsTest::find<ZQ_View_RangeSlider>(editor, "other");
    ASSERT_TRUE(slider && other);
    SectionClient* client = addClient("curve", 50, 5);
    other->connectClient(client, true);
    slider->setRange(20, 44, nullptr);
    startLogCapture();
    slider->connectClient(client, true);
    EXPECT_NE(capturedLog().find("disconnecting"), std::string::npos);
    EXPECT_FALSE(other->isClientConnected(client));
    EXPECT_EQ(client->getRangeSlider(), slider);
    expectSection(*slider, 0, 50);
    EXPECT_EQ(slider->getMinSpan(), 5.0f);
}

TEST_F(RangeSliderTest, AClientThatGoesLeavesItsSlider)
{
    ZQ_View_RangeSlider* slider = openHorizontal();
    ASSERT_NE(slider, nullptr);
    const iRangeSliderClient* address = nullptr;
    {
        SectionClient gone(&editor.getViewMan(), "gone", 50, 0);
        slider->connectClient(&gone, true);
        address = &gone;
        EXPECT_TRUE(slider->isClientConnected(address));
    }
    EXPECT_FALSE(slider->isClientConnected(address));
    {
        SectionClient kept(&editor.getViewMan(), "kept", 50, 0);
        {
            ZQ_View_RangeSlider goneSlider(&editor.getViewMan(), {0, 0, 24, 103});
            goneSlider.connectClient(&kept, true);
            EXPECT_EQ(kept.getRangeSlider(), &goneSlider);
        }
        EXPECT_EQ(kept.getRangeSlider(), nullptr) << "a slider that goes lets its clients know";
    }
}

TEST_F(RangeSliderTest, NineClientsLeaveTheNinthOut)
{
    ZQ_View_RangeSlider* slider = openHorizontal();
    ASSERT_NE(slider, nullptr);
    std::vector<SectionClient*> made;
    for (int32_t i = 0; i < 9; ++i)
    {
        made.push_back(addClient(("curve" + std::to_string(i)).c_str(), 10.0f + float(i), 0));
        slider->connectClient(made.back(), true);
    }
    EXPECT_TRUE(slider->isClientConnected(made[7]));
    EXPECT_FALSE(slider->isClientConnected(made[8]));
    EXPECT_EQ(slider->getRangeMax(), 17.0f) << "the eighth set the range";
}

TEST_F(RangeSliderTest, APressBesideTheSectionSlidesItOneSpanOnTheTimer)
{
    const struct Case
    {
        const char* what;
        bool vertical;
        float start, end;
        ZQ_Point press;
        float newStart, newEnd;
    } cases[] = {
        {"right of it", false, 20, 44, {90, 12}, 44, 68},
        {"left of it", false, 44, 68, {5, 12}, 20, 44},
        {"left of it, near the range's start", false, 15, 39, {2, 12}, 0, 24},
        {"right of it, near the range's end", false, 60, 84, {108, 12}, 76, 100},
        {"above it on a vertical track", true, 20, 44, {12, 10}, 44, 68},
        {"below it on a vertical track", true, 44, 68, {12, 108}, 20, 44},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KeysEditor fresh;
        ViewsTest::open(fresh.editor,
                        sliderLine("rs", c.vertical) +
                            "PROPERTY control='rs' name='Slidable' id='0' value='YES'\n",
                        600, 300);
        auto* slider = ViewsTest::find<ZQ_View_RangeSlider>(fresh.editor, "rs");
        ASSERT_NE(slider, nullptr);
        slider->setRange(c.start, c.end, nullptr);
        fresh.editor.click(c.press.x, c.press.y);
        EXPECT_TRUE(slider->isTimerActive());
        fresh.editor.tick();
        EXPECT_NEAR(slider->getEnd() - slider->getStart(), 24, 1e-3f) << "the span is kept";
        fresh.editor.tick(10);
        EXPECT_FALSE(slider->isTimerActive());
        expectSection(*slider, c.newStart, c.newEnd);
    }
}

TEST_F(RangeSliderTest, ADoubleClickBesideASlidableSectionCentresItThere)
{
    ZQ_View_RangeSlider* slider =
        openHorizontal("PROPERTY control='rs' name='Slidable' id='0' value='YES'\n");
    ASSERT_NE(slider, nullptr);
    editor.doubleClick(86, 12);
    EXPECT_FALSE(slider->isTimerActive());
    expectSection(*slider, 68, 92);
    slider->setRange(40, 64, nullptr);
    editor.advanceClock(1000);
    editor.doubleClick(110, 12);
    expectSection(*slider, 76, 100); // kept inside the range
}

TEST_F(RangeSliderTest, ClientsAndSettingsComeBackFromTheScript)
{
    const std::string body =
        sliderLine("rs", false) + "CONTROL type='Label' name='notes' bounds='300 0 64 12' parent='Main'\n";
    ZQ_View_RangeSlider* slider = open(body);
    ASSERT_NE(slider, nullptr);
    SectionClient* client = addClient("curve", 50, 0);
    slider->connectClient(client, true);
    slider->setProperty("Glue Distance", 0, "6");
    slider->setProperty("Flip Triangles", 0, "YES");
    const std::string text = writtenText([&](FILE* file) { slider->outputProperties(file); });
    EXPECT_NE(text.find("PROPERTY control='rs' name='client' id='0' value='curve'"), std::string::npos);
    EXPECT_NE(text.find("name='Glue Distance' id='0' value='6.00'"), std::string::npos) << text;
    EXPECT_NE(text.find("name='Flip Triangles' id='0' value='YES'"), std::string::npos);
    EXPECT_EQ(text.find("triangle Height"), std::string::npos) << "unchanged values stay out";

    slider->connectClient(client, false);
    slider->setProperty("client", 0, "curve");
    EXPECT_TRUE(slider->isClientConnected(client));
    startLogCapture();
    slider->setProperty("client", 0, "notes");
    EXPECT_NE(capturedLog().find("NULL -> iRangeSliderClient* client"), std::string::npos);
}

TEST_F(RangeSliderTest, TheEditMenuListsTheClientsTickingTheConnectedOnes)
{
    ZQ_View_RangeSlider* slider = openHorizontal();
    ASSERT_NE(slider, nullptr);
    SectionClient* connected = addClient("curve", 50, 0);
    SectionClient* loose = addClient("steps", 50, 0);
    slider->connectClient(connected, true);
    const std::vector<EditMenuRow> rows =
        rowsAfter(editMenuRows(editor.getViewMan(), *slider), "Range Slider Clients");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "curve");
    EXPECT_TRUE(rows[0].flags & ZQ_Menu::flagChecked);
    EXPECT_EQ(rows[1].text, "steps");
    EXPECT_FALSE(rows[1].flags & ZQ_Menu::flagChecked);

    ZQ_MenuEntry entry;
    entry.value = rows[1].value;
    entry.userData = rows[1].userData;
    EXPECT_TRUE(slider->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &entry));
    EXPECT_TRUE(slider->isClientConnected(loose));
    entry.userData = rows[0].userData;
    slider->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &entry);
    EXPECT_FALSE(slider->isClientConnected(connected));
}

TEST_F(RangeSliderTest, TheHandlesAreTrianglesWithASideOnTheSectionsBoundary)
{
    const struct Case
    {
        bool vertical, flip;
        std::vector<std::pair<float, float>> startTriangle, endTriangle;
    } cases[] = {
        // Horizontal, section 20..44: the start handle over x 20..26, the end handle over 50..56.
        {false, false, {{20, 0}, {26, 24}, {26, 0}}, {{56, 0}, {50, 0}, {50, 24}}},
        {false, true, {{20, 24}, {26, 24}, {26, 0}}, {{56, 24}, {50, 0}, {50, 24}}},
        // Vertical, the start handle over y 86..92, the end handle over 56..62.
        {true, false, {{24, 92}, {0, 86}, {24, 86}}, {{24, 56}, {0, 62}, {24, 62}}},
        {true, true, {{0, 92}, {0, 86}, {24, 86}}, {{0, 56}, {0, 62}, {24, 62}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.vertical ? "vertical" : "horizontal") + (c.flip ? " flipped" : ""));
        KeysEditor fresh;
        ViewsTest::open(
            fresh.editor,
            "COLOUR name='handles' rgba='ffffffff'\n" + sliderLine("rs", c.vertical) +
                "PROPERTY control='rs' name='colours' id='0' value='none'\n"
                "PROPERTY control='rs' name='colours' id='1' value='none'\n"
                "PROPERTY control='rs' name='colours' id='2' value='handles'\n"
                "PROPERTY control='rs' name='colours' id='3' value='none'\n" +
                (c.flip ? "PROPERTY control='rs' name='Flip Triangles' id='0' value='YES'\n" : ""),
            600, 300);
        auto* slider = ViewsTest::find<ZQ_View_RangeSlider>(fresh.editor, "rs");
        ASSERT_NE(slider, nullptr);
        slider->setRange(20, 44, nullptr);
        PolygonContext context;
        slider->draw(&context);
        ASSERT_EQ(context.polygons.size(), 2u);
        EXPECT_EQ(context.polygons[0], c.startTriangle);
        EXPECT_EQ(context.polygons[1], c.endTriangle);
    }
}
