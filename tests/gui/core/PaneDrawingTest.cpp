#include "PaintTestControls.h"
#include "TestGraphic.h"

#include "formats/common/WindowTestViewMan.h"
#include "support/CapturedLog.h"

#include "gui/core/ZQ_View_Pane.h"
#include "gui/core/ZQ_View_Surface.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t redRGBA = 0xFF0000FFu;
constexpr uint32_t redPixel = 0xFFFF0000u;
constexpr uint32_t bluePixel = 0xFF0000FFu;
constexpr uint32_t greyPixel = 0xFF808080u;

// A fill that also notes the blend mode its context had while it drew.
class ModeProbe : public FillControl
{
  public:
    using FillControl::FillControl;
    void draw(ZQ_Context* context) override
    {
        modes.push_back(context->getBlendMode());
        FillControl::draw(context);
    }
    std::vector<int32_t> modes;
};

struct AlphaGraphic : TestGraphic
{
    using TestGraphic::TestGraphic;
    bool hasAlpha() const override { return true; }
};

// Blending rounds: each channel within 2 of the expected one.
testing::AssertionResult near(uint32_t actual, uint32_t expected)
{
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        const int32_t a = int32_t((actual >> shift) & 0xFFu);
        const int32_t e = int32_t((expected >> shift) & 0xFFu);
        if (a - e > 2 || e - a > 2)
            return testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return testing::AssertionSuccess();
}

class PaneDrawingTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        root = viewMan.makeRoot({0, 0, 200, 200});
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
        freshTarget();
    }
    ZQ_Colour* colour(uint32_t rgba)
    {
        auto* made = new ZQ_Colour(&viewMan, nullptr, rgba);
        viewMan.addColour(made);
        return made;
    }
    // A pane at (50, 50) of 100 x 100 with a red background, outside edit mode.
    ZQ_View_Pane* pane(bool cached)
    {
        auto* made = new ZQ_View_Pane(&viewMan, {50, 50, 100, 100});
        root->addChildControl(made);
        made->setColour(colour(redRGBA), ZQ_View_Pane::slotBackground);
        if (cached) made->setProperty("useOffscreen", 0, "YES");
        made->setEditMode(false);
        return made;
    }
    template <typename Control = FillControl>
    Control* child(ZQ_ViewControl* parent, const ZQ_Rect& bounds, uint32_t rgba)
    {
        auto* made = new Control(&viewMan, bounds, colour(rgba));
        parent->addChildControl(made);
        made->setEditMode(false);
        return made;
    }
    ZQ_View_Surface* surface(ZQ_ViewControl* parent, const char* compositing, const char* blendMode)
    {
        auto* made = new ZQ_View_Surface(&viewMan, {60, 60, 10, 10});
        parent->addChildControl(made);
        made->setProperty("compositing", 0, compositing);
        made->setProperty("BlendMode", 0, blendMode);
        made->setEditMode(false);
        return made;
    }
    // The window's picture before a paint: mid grey everywhere.
    void freshTarget()
    {
        target.setSize(200, 200);
        for (int32_t i = 0; i < 200 * 200; ++i)
            target.getPixels()[i] = greyPixel;
        target.setBlendMode(blendNormal);
    }
    void paintTree()
    {
        root->drawTree(&target, {0, 0, 200, 200}, true, true, true);
    }
    template <typename Graphic = TestGraphic>
    Graphic* graphic()
    {
        auto* made = new Graphic(&viewMan, 0);
        viewMan.addGraphic(made);
        return made;
    }
    // Out of the tree on its own, so the controls after it stay.
    static void discard(ZQ_ViewControl* control)
    {
        control->unlink();
        delete control;
    }
    uint32_t pixel(int32_t x, int32_t y) const { return target.getPixels()[y * 200 + x]; }
    void choose(ZQ_View_Pane* control, const char* entry)
    {
        viewMan.menuChoice = entry;
        control->buildEditMenu({}, true);
    }

    DetachedBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    ZQ_ViewControl* root = nullptr;
    TestContext target;
};
} // namespace

TEST_F(PaneDrawingTest, ACachedPaneCopiesItsImageUntilUnCacheIsChosen)
{
    ZQ_View_Pane* cached = pane(true);
    FillControl* inside = child(cached, {80, 80, 20, 20}, 0x0000FFFFu);
    paintTree();
    EXPECT_EQ(inside->draws, 1);
    EXPECT_TRUE(cached->isCacheValid());

    freshTarget();
    paintTree();
    EXPECT_EQ(inside->draws, 1);
    EXPECT_EQ(pixel(60, 60), redPixel);
    EXPECT_EQ(pixel(90, 90), bluePixel);
    EXPECT_EQ(pixel(20, 20), greyPixel);

    choose(cached, "un-cache");
    EXPECT_FALSE(cached->isCacheValid());
    paintTree();
    EXPECT_EQ(inside->draws, 2);
}

TEST_F(PaneDrawingTest, ACachedPaneWithoutChildrenKeepsShowingItsBackground)
{
    pane(true);
    for (int32_t draw = 0; draw < 2; ++draw)
    {
        freshTarget();
        paintTree();
        EXPECT_EQ(pixel(100, 100), redPixel) << "draw " << draw;
    }
}

TEST_F(PaneDrawingTest, WithoutKeepOffscreenCachedEveryDrawRendersAgain)
{
    ZQ_View_Pane* cached = pane(true);
    cached->setProperty("OScache", 0, "NO");
    FillControl* inside = child(cached, {80, 80, 20, 20}, 0x0000FFFFu);
    paintTree();
    paintTree();
    EXPECT_EQ(inside->draws, 2);
    EXPECT_FALSE(cached->isCacheValid());
}

TEST_F(PaneDrawingTest, InEditModeACachedPaneDrawsNormallyAndItsCacheGoes)
{
    ZQ_View_Pane* cached = pane(true);
    FillControl* inside = child(cached, {80, 80, 20, 20}, 0x0000FFFFu);
    paintTree();
    root->setEditMode(true);
    paintTree();
    paintTree();
    EXPECT_EQ(inside->draws, 3);
    EXPECT_FALSE(cached->isCacheValid());

    root->setEditMode(false);
    paintTree();
    paintTree();
    EXPECT_EQ(inside->draws, 4);
}

TEST_F(PaneDrawingTest, AResizedCachedPaneRendersItsImageAgain)
{
    ZQ_View_Pane* cached = pane(true);
    FillControl* inside = child(cached, {80, 80, 20, 20}, 0x0000FFFFu);
    paintTree();
    cached->growBy(0, 0, 20, 0, false);
    paintTree();
    EXPECT_EQ(inside->draws, 2);
    EXPECT_EQ(cached->getOffScreenContext()->getWidth(), 120);
    // Moving keeps the image: it is in the pane's own coordinates.
    cached->moveBy(10, 0, false, false);
    freshTarget();
    paintTree();
    EXPECT_EQ(inside->draws, 2);
    EXPECT_EQ(pixel(100, 90), bluePixel);
}

// A lifted pane that follows another control, so the sibling walk has to reach its own drawing.
TEST_F(PaneDrawingTest, APaneAboveZLayerZeroIsLeftToTheOverlayPassUntilItComesBack)
{
    child(root, {0, 0, 10, 10}, 0x00FF00FFu);
    ZQ_View_Pane* lifted = pane(false);
    FillControl* inside = child(lifted, {80, 80, 20, 20}, 0x0000FFFFu);
    lifted->setProperty("Z Layer", 0, "3");
    paintTree();
    EXPECT_EQ(inside->draws, 0);
    EXPECT_EQ(viewMan.getOverlayIndex(lifted), 0);
    EXPECT_EQ(pixel(60, 60), greyPixel);

    lifted->drawOverlay(&target, {0, 0, 200, 200});
    EXPECT_EQ(inside->draws, 1);
    EXPECT_EQ(pixel(60, 60), redPixel);

    viewMan.drawRect(nullptr); // empties the dirty store
    const int32_t drawn = inside->draws;
    lifted->setZOrder(0);
    paintTree();
    EXPECT_EQ(viewMan.getOverlayIndex(lifted), -1);
    EXPECT_EQ(inside->draws, drawn + 1);
    bool invalidated = false;
    for (const ZQ_Rect& r : viewMan.getDirtyRects())
        invalidated = invalidated || (r.x <= 50 && r.y <= 50 && r.x + r.w >= 150 && r.y + r.h >= 150);
    EXPECT_TRUE(invalidated);
}

TEST_F(PaneDrawingTest, TheBlendModeAppliesToBackgroundAndChildrenAndIsRestored)
{
    struct Case
    {
        const char* mode;
        int32_t contextMode;
        int32_t seen;
    } cases[] = {{"selected", blendScreen, blendScreen}, {"normal", blendScreen, blendNormal},
                 {"multiply", blendNormal, blendMultiply}};
    for (const Case& c : cases)
        for (bool cached : {false, true})
        {
            SCOPED_TRACE(std::string(c.mode) + (cached ? " cached" : ""));
            ZQ_View_Pane* blended = pane(cached);
            blended->setProperty("BlendMode", 0, c.mode);
            auto* probe = child<ModeProbe>(blended, {80, 80, 20, 20}, 0x0000FFFFu);
            freshTarget();
            target.setBlendMode(c.contextMode);
            paintTree();
            EXPECT_EQ(target.getBlendMode(), c.contextMode);
            // In the cache the children draw normally; the image is blended as a whole.
            ASSERT_EQ(probe->modes.size(), 1u);
            EXPECT_EQ(probe->modes[0], cached ? blendNormal : c.seen);
            uint32_t expected = greyPixel;
            blendPixel(expected, redPixel, c.seen);
            EXPECT_EQ(pixel(60, 60), expected);
            discard(blended);
        }
}

TEST_F(PaneDrawingTest, TheFillFollowsTheHighlightTheGraphicAndTheInset)
{
    struct Case
    {
        const char* name;
        bool highlighted;
        float radius;
        bool withGraphic;
        float inset;
        uint32_t centre;
        uint32_t nearEdge;
    } cases[] = {
        {"background", false, 0, false, 0, redPixel, redPixel},
        {"square highlight", true, 0, false, 0, bluePixel, bluePixel},
        {"rounded highlight fills the background", true, 12, false, 0, redPixel, redPixel},
        {"a graphic replaces the fill", false, 0, true, 0, greyPixel, greyPixel},
        {"inset", false, 0, false, 3, redPixel, greyPixel},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZQ_View_Pane* filled = pane(false);
        filled->setProperty("layer", 1, "Two");
        filled->setProperty("Radius", 0, std::to_string(c.radius).c_str());
        filled->setProperty("Inset", 0, std::to_string(c.inset).c_str());
        filled->setColour(colour(0x0000FFFFu), ZQ_View_Pane::slotBackHighlight);
        if (c.highlighted) filled->receiveMessage(nullptr, ZQ_Message_SelectedName, 1, (void*)"Two");
        filled->selectLayer(0);
        if (c.withGraphic) filled->setGraphic(graphic(), 0);
        freshTarget();
        paintTree();
        EXPECT_EQ(pixel(100, 100), c.centre);
        EXPECT_EQ(pixel(51, 51), c.nearEdge);
        discard(filled);
    }
}

TEST_F(PaneDrawingTest, TheBorderIsStrokedOnlyWithoutABackgroundGraphic)
{
    ZQ_View_Pane* framed = pane(false);
    framed->setColour(colour(0x00FF00FFu), ZQ_View_Pane::slotBorder);
    RecordingContext recorder;
    recorder.setSize(200, 200);
    framed->draw(&recorder);
    ASSERT_EQ(recorder.strokes.size(), 1u);
    EXPECT_EQ(recorder.strokes[0].first.x, 50.5f);
    EXPECT_EQ(recorder.strokes[0].first.w, 99.0f);
    EXPECT_EQ(recorder.strokes[0].second, 0.8f);

    framed->setGraphic(graphic(), 0);
    recorder.strokes.clear();
    framed->draw(&recorder);
    EXPECT_TRUE(recorder.strokes.empty());
}

TEST_F(PaneDrawingTest, ChildrenAfterALiveDrawingSurfaceDrawEveryTime)
{
    ZQ_View_Pane* cached = pane(true);
    FillControl* first = child(cached, {60, 60, 20, 20}, 0x0000FFFFu);
    surface(cached, "live drawing", "selected");
    FillControl* live = child(cached, {70, 70, 20, 20}, 0x00FF00FFu);
    for (int32_t draw = 0; draw < 3; ++draw)
    {
        freshTarget();
        paintTree();
        EXPECT_EQ(pixel(65, 65), bluePixel);
        EXPECT_EQ(pixel(85, 85), 0xFF00FF00u); // above the copied image
    }
    EXPECT_EQ(first->draws, 1);
    EXPECT_EQ(live->draws, 3);
}

TEST_F(PaneDrawingTest, ChildrenAfterTheLastEffectDrawLiveOnTopOfTheImage)
{
    ZQ_View_Pane* cached = pane(true);
    FillControl* before = child(cached, {60, 60, 20, 20}, 0x0000FFFFu);
    FillControl* effect = child(cached, {50, 50, 5, 5}, 0x00000000u);
    effect->setObjectFlags(effect->getObjectFlags() | ZQ_GuiObject::flagFilter);
    FillControl* after = child(cached, {70, 70, 20, 20}, 0x00FF00FFu);
    for (int32_t draw = 0; draw < 2; ++draw)
    {
        freshTarget();
        paintTree();
        EXPECT_EQ(pixel(85, 85), 0xFF00FF00u);
    }
    EXPECT_EQ(before->draws, 1);
    EXPECT_EQ(effect->draws, 1);
    EXPECT_EQ(after->draws, 2);
}

TEST_F(PaneDrawingTest, AnOffscreenBufferSurfaceBlendsItsLayerIntoTheImageOnce)
{
    ZQ_View_Pane* cached = pane(true);
    ZQ_View_Surface* layer = surface(cached, "offscreen buffer", "multiply");
    FillControl* inLayer = child(cached, {70, 70, 20, 20}, 0x808080FFu);
    for (int32_t draw = 0; draw < 2; ++draw)
    {
        freshTarget();
        paintTree();
        // Red times half grey, once: a second blend would halve it again.
        EXPECT_TRUE(near(pixel(80, 80), 0xFF800000u)) << "draw " << draw;
        EXPECT_TRUE(near(pixel(60, 60), redPixel)) << "draw " << draw;
    }
    EXPECT_EQ(inLayer->draws, 1);
    EXPECT_TRUE(layer->isLayerCacheValid());
    ASSERT_NE(layer->getOffScreenContext(), nullptr);
    EXPECT_EQ(layer->getOffScreenContext()->getWidth(), 100);

    choose(cached, "un-cache");
    paintTree();
    EXPECT_EQ(inLayer->draws, 2);
}

TEST_F(PaneDrawingTest, ALayerAfterALiveSurfaceIsReusedAndBlendedEveryDraw)
{
    ZQ_View_Pane* cached = pane(true);
    surface(cached, "live drawing", "selected");
    surface(cached, "offscreen buffer", "multiply");
    FillControl* inLayer = child(cached, {70, 70, 20, 20}, 0x808080FFu);
    for (int32_t draw = 0; draw < 2; ++draw)
    {
        freshTarget();
        paintTree();
        EXPECT_TRUE(near(pixel(80, 80), 0xFF800000u)) << "draw " << draw;
    }
    EXPECT_EQ(inLayer->draws, 1);
}

TEST_F(PaneDrawingTest, ASwitchedBlendModeDoesNotLeakIntoTheNextRendering)
{
    ZQ_View_Pane* cached = pane(true);
    surface(cached, "switch blendmode", "erase");
    child(cached, {70, 70, 20, 20}, 0xFFFFFFFFu);
    for (int32_t draw = 0; draw < 2; ++draw)
    {
        freshTarget();
        paintTree();
        EXPECT_EQ(pixel(60, 60), redPixel) << "draw " << draw;
        EXPECT_TRUE(near(pixel(80, 80), greyPixel)) << "draw " << draw; // erased from the image
        choose(cached, "un-cache");
    }
}

TEST_F(PaneDrawingTest, AnOverlayCoversOnlyWhatItHoldsOpaquely)
{
    struct Case
    {
        const char* name;
        int32_t zLayer;
        bool shown;
        uint32_t background;
        ZQ_Rect asked;
        bool alphaGraphic;
        bool covers;
    } cases[] = {
        {"opaque overlay", 3, true, redRGBA, {60, 60, 20, 20}, false, true},
        {"its whole bounds", 3, true, redRGBA, {50, 50, 100, 100}, false, true},
        {"not lifted", 0, true, redRGBA, {60, 60, 20, 20}, false, false},
        {"hidden", 3, false, redRGBA, {60, 60, 20, 20}, false, false},
        {"partly outside", 3, true, redRGBA, {40, 60, 20, 20}, false, false},
        {"translucent background", 3, true, 0xFF000080u, {60, 60, 20, 20}, false, false},
        {"graphic with alpha", 3, true, redRGBA, {60, 60, 20, 20}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZQ_View_Pane* overlay = pane(false);
        overlay->setColour(colour(c.background), ZQ_View_Pane::slotBackground);
        overlay->setZOrder(c.zLayer);
        if (!c.shown) overlay->setVisible(false, ZQ_ViewControl::allLayers, false);
        if (c.alphaGraphic) overlay->setGraphic(graphic<AlphaGraphic>(), 0);
        EXPECT_EQ(overlay->coversRect(c.asked), c.covers);
        discard(overlay);
    }
}

TEST_F(PaneDrawingTest, ASurfaceWithoutAParentHasNoLayer)
{
    ZQ_View_Surface lonely(&viewMan, {0, 0, 10, 10});
    startLogCapture();
    lonely.addOffScreenContext();
    EXPECT_NE(capturedLog().find("ZQ_View_Surface::addOffScreenContext() with parent NULL"), std::string::npos);
    EXPECT_EQ(lonely.getOffScreenContext(), nullptr);
    EXPECT_EQ(lonely.getDrawBounds().w, 10.0f);
    EXPECT_EQ(lonely.getObjectFlags() & ZQ_GuiObject::flagSurface, ZQ_GuiObject::flagSurface);
}

TEST_F(PaneDrawingTest, ARoundedHighlightIsAnOutlineWithRoundCorners)
{
    ZQ_View_Pane* rounded = pane(false);
    rounded->setProperty("layer", 1, "Two");
    rounded->setProperty("Radius", 0, "12");
    rounded->setColour(colour(0x0000FFFFu), ZQ_View_Pane::slotBackHighlight);
    rounded->receiveMessage(nullptr, ZQ_Message_SelectedName, 1, (void*)"Two");
    paintTree();
    EXPECT_EQ(pixel(100, 51), bluePixel); // the top edge, 1 inside the pane
    EXPECT_EQ(pixel(51, 100), bluePixel);
    EXPECT_EQ(pixel(51, 51), redPixel); // the corner is cut
    EXPECT_EQ(pixel(100, 100), redPixel);

    rounded->receiveMessage(nullptr, ZQ_Message_SelectedName, 0, (void*)"Two");
    freshTarget();
    paintTree();
    EXPECT_EQ(pixel(100, 51), redPixel);
}

namespace
{
// Off-screen contexts of the AGG back end, as the editor's view manager makes them.
class AGGContextViewMan : public TestPlatformViewMan
{
  public:
    using TestPlatformViewMan::TestPlatformViewMan;
    ZQ_Context* createContext(int32_t width, int32_t height) override
    {
        return new ZQ_AGG_Context(width, height);
    }
};

// Draws as most controls do, clipped to its bounds: a fill, a line, a disc and a ring sector.
class StrokeProbe : public FillControl
{
  public:
    using FillControl::FillControl;
    void draw(ZQ_Context* context) override
    {
        ++draws;
        const ZQ_Rect& b = bounds;
        context->pushClip();
        context->clipTo(b);
        context->setColour(0.0f, 0.0f, 1.0f, 1.0f);
        context->fillRect({b.x, b.y, b.w / 2, b.h});
        context->setColour(1.0f, 1.0f, 0.0f, 1.0f);
        context->drawLine({b.x - 10, b.y - 10}, {b.x + b.w + 10, b.y + b.h + 10}, 3.0f);
        context->setColour(0.0f, 1.0f, 0.0f, 1.0f);
        context->fillArc({b.x + b.w * 0.75f, b.y + b.h * 0.25f}, 0.0f, 6.0f, 0.0f, 360.0f);
        context->fillArc({b.x + b.w * 0.75f, b.y + b.h * 0.75f}, 4.0f, 9.0f, 45.0f, 300.0f);
        context->popClip();
    }
};
} // namespace

TEST(PaneBackEndDrawingTest, ACachedPaneShowsWhatItsChildrenDrawAsAnUncachedOneDoes)
{
    // The pane lies beyond its own width from the window's left, so an image drawn at window
    // positions would hold nothing of it.
    std::vector<uint32_t> pictures[2];
    for (const bool cached : {false, true})
    {
        SCOPED_TRACE(cached);
        DetachedBridge bridge;
        AGGContextViewMan viewMan{&bridge};
        ZQ_ViewControl* root = viewMan.makeRoot({0, 0, 200, 200});
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
        auto* red = new ZQ_Colour(&viewMan, nullptr, redRGBA);
        viewMan.addColour(red);
        auto* pane = new ZQ_View_Pane(&viewMan, {120, 60, 70, 70});
        root->addChildControl(pane);
        pane->setColour(red, ZQ_View_Pane::slotBackground);
        if (cached) pane->setProperty("useOffscreen", 0, "YES");
        pane->setEditMode(false);
        auto* probe = new StrokeProbe(&viewMan, {130, 70, 50, 50});
        pane->addChildControl(probe);
        probe->setEditMode(false);

        ZQ_AGG_Context window(200, 200);
        std::fill_n(window.getPixels(), 200 * 200, greyPixel);
        window.beginDraw();
        root->drawTree(&window, {0, 0, 200, 200}, true, true, true);
        pictures[cached].assign(window.getPixels(), window.getPixels() + 200 * 200);
        EXPECT_EQ(probe->draws, 1);
    }
    int32_t differing = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i)
        if (!near(pictures[1][i], pictures[0][i])) ++differing;
    EXPECT_EQ(differing, 0) << "pixels of the cached pane unlike the uncached one's";
    EXPECT_EQ(pictures[1][size_t(75 * 200 + 140)], bluePixel) << "the fill";
}
