#include "gui/controls/ZQ_View_GraphicsPlotter.h"

#include "ViewsTestSupport.h"
#include "engine/ZQ_ParameterInfo.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Item = ZQ_View_GraphicsPlotter::SceneItem;
constexpr uint32_t background = 0xFF204020u;
constexpr uint32_t plotBlue = 0xFF0000FFu;

// The plotter over 100..200 x 20..120, its first slot a blue 20 x 20 square, its scene in "Snap".
std::string plotterScript(const char* sceneKey)
{
    return std::string("COLOUR name='plotBack' rgba='204020ff'\n"
                       "CONTROL type='GraphicsScene' name='Plot' bounds='100.00 20.00 100.00 100.00' parent='Main' "
                       "layerMask='ffffffff'\n"
                       "PROPERTY control='Plot' name='colours' id='0' value='plotBack'\n"
                       "PROPERTY control='Plot' name='graphics' id='0' value='square'\n"
                       "PARAMETER control='Plot' port='Scene' module='Kinds' parameter='") +
           sceneKey + "'\n";
}

class GraphicsPlotterTest : public testing::Test
{
  protected:
    void openWith(const char* sceneKey)
    {
        editor.writeImage("Controls/square.png", 20, 20, plotBlue);
        ViewsTest::open(editor, plotterScript(sceneKey));
        plotter = ViewsTest::find<ZQ_View_GraphicsPlotter>(editor, "Plot");
    }
    // Written into the engine's block as the scene's writer does.
    void writeScene(const std::vector<Item>& items, bool changed)
    {
        auto* block = static_cast<uint8_t*>(const_cast<void*>(editor.data("Kinds", "Snap")));
        ASSERT_NE(block, nullptr);
        std::memcpy(block, items.data(), items.size() * sizeof(Item));
        const uint64_t count = items.size();
        std::memcpy(block + ZQ_View_GraphicsPlotter::countOffset, &count, sizeof count);
        block[ZQ_View_GraphicsPlotter::changedOffset] = changed ? 1 : 0;
    }
    bool changedFlag()
    {
        return static_cast<const uint8_t*>(editor.data("Kinds", "Snap"))[ZQ_View_GraphicsPlotter::changedOffset] != 0;
    }
    uint32_t at(int32_t x, int32_t y) { return ViewsTest::pixelAt(editor, x, y); }

    EditorFixture editor{EditorFixture::Product::Kinds};
    ZQ_View_GraphicsPlotter* plotter = nullptr;
};
} // namespace

TEST_F(GraphicsPlotterTest, AnItemIsCentredOnItsPlaceAtItsScale)
{
    openWith("Snap");
    ASSERT_NE(plotter, nullptr);
    struct Case
    {
        float scale;
        int32_t half; // half the drawn side
    };
    for (const Case& c : {Case{1.0f, 10}, Case{0.5f, 5}})
    {
        SCOPED_TRACE(c.scale);
        writeScene({{0.5f, 0.5f, 0, 1.0f, c.scale}}, true);
        ViewsTest::repaint(editor);
        // The centre of the plotter is (150, 70).
        EXPECT_TRUE(ViewsTest::near(at(151 - c.half, 71 - c.half), plotBlue));
        EXPECT_TRUE(ViewsTest::near(at(148 + c.half, 68 + c.half), plotBlue));
        EXPECT_EQ(at(152 + c.half, 70), background);
        EXPECT_EQ(at(150, 67 - c.half), background);
    }
}

TEST_F(GraphicsPlotterTest, OnlyItemsBelowTheCountWithAFilledSlotAreDrawn)
{
    openWith("Snap");
    ASSERT_NE(plotter, nullptr);
    const Item left{0.2f, 0.2f, 0, 1.0f, 1.0f};
    const Item right{0.8f, 0.2f, 0, 1.0f, 1.0f};
    struct Case
    {
        std::vector<Item> items;
        int32_t count;
        bool leftShown, rightShown;
    };
    const Item emptySlot{0.8f, 0.2f, 1, 1.0f, 1.0f};
    const Item beyondSlots{0.8f, 0.2f, 20, 1.0f, 1.0f};
    for (const Case& c : {Case{{left, right}, 0, false, false}, Case{{left, right}, 1, true, false},
                          Case{{left, right}, 2, true, true}, Case{{left, emptySlot}, 2, true, false},
                          Case{{left, beyondSlots}, 2, true, false}})
    {
        SCOPED_TRACE(testing::Message() << c.count << " of " << c.items.size());
        writeScene(c.items, true);
        const uint64_t count = uint64_t(c.count);
        std::memcpy(static_cast<uint8_t*>(const_cast<void*>(editor.data("Kinds", "Snap"))) +
                        ZQ_View_GraphicsPlotter::countOffset,
                    &count, sizeof count);
        ViewsTest::repaint(editor);
        EXPECT_TRUE(ViewsTest::near(at(120, 40), c.leftShown ? plotBlue : background));
        EXPECT_TRUE(ViewsTest::near(at(180, 40), c.rightShown ? plotBlue : background));
    }
}

TEST_F(GraphicsPlotterTest, TheChangedFlagRedrawsOnTheNextTickAndIsCleared)
{
    openWith("Snap");
    ASSERT_NE(plotter, nullptr);
    editor.tick();
    const int32_t before = plotter->getRedrawCount();
    writeScene({{0.5f, 0.5f, 0, 1.0f, 1.0f}}, false);
    editor.tick(2);
    EXPECT_EQ(plotter->getRedrawCount(), before) << "a scene without its flag shows nothing new";
    EXPECT_EQ(at(150, 70), background);
    writeScene({{0.5f, 0.5f, 0, 1.0f, 1.0f}}, true);
    editor.tick(2);
    EXPECT_GT(plotter->getRedrawCount(), before);
    EXPECT_FALSE(changedFlag());
    EXPECT_TRUE(ViewsTest::near(at(150, 70), plotBlue));
}

TEST_F(GraphicsPlotterTest, ABlockShorterThanTheSceneDrawsTheBackgroundAndIsLoggedOnce)
{
    startLogCapture();
    openWith("Cmd");
    ViewsTest::repaint(editor);
    editor.tick(3);
    ViewsTest::repaint(editor);
    const std::string log = capturedLog();
    ASSERT_NE(plotter, nullptr);
    EXPECT_EQ(at(150, 70), background);
    const std::string line = "holds 4 bytes, a scene needs 329";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once";
}
