#include "PaintTestControls.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class PaintingTest : public ControlTreeTest
{
  protected:
    FillControl* addChild(const ZQ_Rect& bounds, int32_t zOrder = 0)
    {
        FillControl* child = add(root, bounds);
        child->setZOrder(zOrder);
        return child;
    }
};
} // namespace

TEST_F(PaintingTest, DirtyRectanglesAreStoredOnceMergedWhenCloseAndGrownWhenFull)
{
    emptyStore();
    const ZQ_Rect a{0, 0, 10, 10};
    viewMan.invalidateRect(&a);
    viewMan.invalidateRect(&a);
    EXPECT_EQ(storedRects(), 1);
    EXPECT_EQ(viewMan.getDirtyRects()[0], a);

    // 5 apart: the union (250) is below 100 + 100 + 500.
    const ZQ_Rect below{0, 15, 10, 10};
    viewMan.invalidateRect(&below);
    EXPECT_EQ(storedRects(), 1);
    EXPECT_EQ(viewMan.getDirtyRects()[0], (ZQ_Rect{0, 0, 10, 25}));
    emptyStore();

    // 110 apart on a grid: each takes a slot of its own until all eight are used.
    std::vector<ZQ_Rect> apart;
    for (int32_t i = 0; i < 8; ++i)
        apart.push_back({float(110 * (i % 4)), float(110 * (i / 4)), 10, 10});
    for (const ZQ_Rect& r : apart)
        viewMan.invalidateRect(&r);
    EXPECT_EQ(storedRects(), 8);
    for (size_t i = 0; i < apart.size(); ++i)
        EXPECT_EQ(viewMan.getDirtyRects()[i], apart[i]) << i;

    // The ninth grows the slot that costs least: (0, 110) lies 100 above it, as (110, 220) lies 100
    // beside it, and the earlier slot wins the tie.
    const ZQ_Rect ninth{0, 220, 10, 10};
    viewMan.invalidateRect(&ninth);
    EXPECT_EQ(storedRects(), 8);
    EXPECT_EQ(viewMan.getDirtyRects()[4], (ZQ_Rect{0, 110, 10, 120}));

    // The whole root swallows every slot inside it.
    viewMan.invalidateRect(nullptr);
    EXPECT_EQ(storedRects(), 1);
    EXPECT_EQ(viewMan.getDirtyRects()[0], (ZQ_Rect{0, 0, 400, 300}));
}

TEST_F(PaintingTest, InvalidationsAreClippedToTheRootAndTheDrawClip)
{
    emptyStore();
    struct Case
    {
        ZQ_Rect invalidated;
        ZQ_Rect drawClip; // width 0: none
        ZQ_Rect stored;   // width 0: nothing stored
    } cases[] = {
        {{-20, -10, 40, 30}, {}, {0, 0, 20, 20}},
        {{390, 290, 40, 40}, {}, {390, 290, 10, 10}},
        {{399.5f, 0, 10, 10}, {}, {}}, // less than a unit inside
        {{0, 0, 100, 100}, {50, 50, 100, 100}, {50, 50, 50, 50}},
        {{0, 0, 10, 10}, {50, 50, 100, 100}, {}},
    };
    for (const Case& c : cases)
    {
        viewMan.setDrawClipRect(c.drawClip.w > 0 ? &c.drawClip : nullptr);
        viewMan.invalidateRect(&c.invalidated);
        ZQ_Rect stored{};
        for (const ZQ_Rect& r : viewMan.getDirtyRects())
            if (r.w * r.h >= 1.0f) stored = r;
        EXPECT_EQ(stored, c.stored) << c.invalidated.x << "," << c.invalidated.y;
        emptyStore();
    }
}

TEST_F(PaintingTest, TheTimerPaintsTheDirtyStoreThroughTheTreeAndPresentsEachRectangle)
{
    emptyStore();
    FillControl* child = addChild({100, 100, 20, 20});
    child->setVisible(true, ZQ_ViewControl::allLayers, false);
    const int32_t rootDraws = root->draws;
    viewMan.timer();
    EXPECT_EQ(root->draws, rootDraws + 1);
    EXPECT_EQ(child->draws, 1);
    // Aligned to device pixels with one more on each side.
    ASSERT_EQ(viewMan.presented.size(), 1u);
    EXPECT_EQ(viewMan.presented[0], (WindowTestViewMan::Rect{99, 99, 22, 22}));
    EXPECT_EQ(storedRects(), 0);
    viewMan.timer();
    EXPECT_EQ(viewMan.presented.size(), 1u);
}

TEST_F(PaintingTest, AnExclusionRectangleIsPaintedAroundInFourStrips)
{
    emptyStore();
    const ZQ_Rect exclusion{100, 100, 50, 50};
    viewMan.setMouseExclusionRect(&exclusion);
    const ZQ_Rect dirty{50, 60, 200, 150};
    viewMan.drawRect(&dirty);
    const std::vector<WindowTestViewMan::Rect> strips = {
        {50, 60, 200, 40}, {50, 150, 200, 60}, {50, 100, 50, 50}, {150, 100, 100, 50}};
    EXPECT_EQ(viewMan.presented, strips);
    // The timer's paint goes around it the same way.
    viewMan.presented.clear();
    viewMan.invalidateRect(&dirty);
    viewMan.drawRect(nullptr);
    EXPECT_EQ(viewMan.presented, strips);
    viewMan.setMouseExclusionRect(nullptr);
    viewMan.presented.clear();
    viewMan.drawRect(&dirty);
    EXPECT_EQ(viewMan.presented.size(), 1u);
}

TEST_F(PaintingTest, TheDrawingLockRepaintsOnlyWhenItsStateChanges)
{
    emptyStore();
    viewMan.setDrawingLocked(true);
    viewMan.setDrawingLocked(false);
    EXPECT_EQ(viewMan.presented.size(), 2u);
    viewMan.presented.clear();
    viewMan.setDrawingLocked(true);
    viewMan.setDrawingLocked(true);
    viewMan.setDrawingLocked(false);
    EXPECT_EQ(viewMan.presented.size(), 1u);
    EXPECT_TRUE(viewMan.isDrawingLocked());
    viewMan.setDrawingLocked(false);
    viewMan.setDrawingLocked(false);
    EXPECT_FALSE(viewMan.isDrawingLocked());
    viewMan.presented.clear();
    viewMan.setDrawingLocked(true);
    EXPECT_EQ(viewMan.presented.size(), 1u);
}

TEST_F(PaintingTest, OverlaysAreKeptInZOrderAndEqualOnesInTheOrderAdded)
{
    FillControl* first = addChild({10, 10, 50, 50}, 40);
    FillControl* second = addChild({20, 20, 50, 50}, 40);
    FillControl* low = addChild({30, 30, 50, 50}, 5);
    first->setName("first");
    second->setName("second");
    low->setName("low");
    viewMan.setOverlayControl(first, true, 7);
    viewMan.setOverlayControl(second, true, 0);
    viewMan.setOverlayControl(low, true, 0);
    EXPECT_EQ(viewMan.getOverlayIndex(low), 0);
    EXPECT_EQ(viewMan.getOverlayIndex(first), 1);
    EXPECT_EQ(viewMan.getOverlayIndex(second), 2);
    EXPECT_EQ(first->listChanges, (std::vector<std::pair<bool, int32_t>>{{true, 7}}));

    const ZQ_Rect area{0, 0, 100, 100};
    viewMan.drawRect(&area);
    EXPECT_EQ(FillControl::overlayDraws, (std::vector<std::string>{"low", "first", "second"}));

    // Away from every overlay, none is drawn.
    FillControl::overlayDraws.clear();
    const ZQ_Rect away{300, 200, 20, 20};
    viewMan.drawRect(&away);
    EXPECT_TRUE(FillControl::overlayDraws.empty());

    // Removing closes the gap; adding with false only tells the control.
    viewMan.setOverlayControl(first, false, 3);
    EXPECT_EQ(viewMan.getOverlayIndex(first), -1);
    EXPECT_EQ(viewMan.getOverlayIndex(second), 1);
    EXPECT_EQ(first->listChanges.back(), (std::pair<bool, int32_t>{false, 3}));
    EXPECT_FALSE(viewMan.removeOverlayControl(first));
    EXPECT_TRUE(viewMan.removeOverlayControl(second));
    EXPECT_EQ(viewMan.getOverlay(1), nullptr);

    // A destroyed overlay leaves the list.
    auto* doomed = new FillControl(&viewMan, {0, 0, 5, 5});
    viewMan.setOverlayControl(doomed, true, 0);
    EXPECT_EQ(viewMan.getOverlayIndex(doomed), 0);
    delete doomed;
    EXPECT_EQ(viewMan.getOverlay(0), low);
    EXPECT_EQ(viewMan.getOverlay(1), nullptr);
}

TEST_F(PaintingTest, ACoveringOverlaySavesTheTreeAndHidesRedrawsUnlessLifted)
{
    emptyStore();
    FillControl* overlay = addChild({0, 0, 200, 200}, 40);
    overlay->setVisible(true, ZQ_ViewControl::allLayers, false);
    overlay->covers = true;
    viewMan.setOverlayControl(overlay, true, 0);
    FillControl* below = addChild({50, 50, 20, 20});
    below->setVisible(true, ZQ_ViewControl::allLayers, false);
    emptyStore();

    const int32_t rootDraws = root->draws;
    const ZQ_Rect inside{40, 40, 40, 40};
    viewMan.drawRect(&inside);
    EXPECT_EQ(root->draws, rootDraws);
    EXPECT_EQ(FillControl::overlayDraws.size(), 1u);

    EXPECT_TRUE(viewMan.isCoveredByOverlay(inside));
    below->redraw();
    EXPECT_EQ(storedRects(), 0);
    EXPECT_EQ(below->getRedrawCount(), 0);
    // Lifted controls and locked drawing see through it.
    below->setZOrder(1);
    below->redraw();
    EXPECT_EQ(storedRects(), 1);
    emptyStore();
    below->setZOrder(0);
    viewMan.setDrawingLocked(true);
    EXPECT_FALSE(viewMan.isCoveredByOverlay(inside));
    below->redraw();
    EXPECT_EQ(storedRects(), 1);
}

TEST_F(PaintingTest, GUIScaleResizesAsksForTheWindowAndTellsTheControls)
{
    struct ScaleProbe : FillControl
    {
        using FillControl::FillControl;
        void boundsChanged() override { ++changes; }
        int32_t changes = 0;
    };
    auto* probe = new ScaleProbe(&viewMan, {10, 10, 10, 10});
    root->addChildControl(probe);
    testing::internal::CaptureStdout();
    startLogCapture();
    viewMan.setGUIScale(2.0f);
    const std::string logged = capturedLog();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "")
        << "an editor in a host writes nothing on its standard output";
    EXPECT_NE(logged.find("ZQ_ViewMan::setGUIScale 800.00 600.00\n"), std::string::npos) << logged;
    EXPECT_EQ(bridge.sizes, (std::vector<std::pair<int32_t, int32_t>>{{800, 600}}));
    EXPECT_EQ(probe->changes, 1);
    EXPECT_FLOAT_EQ(viewMan.getInverseGUIScale(), 0.5f);
    EXPECT_FLOAT_EQ(viewMan.recorder.getScale(), 2.0f);
    // Painted at once, in device pixels.
    EXPECT_EQ(viewMan.presented.back(), (WindowTestViewMan::Rect{0, 0, 800, 600}));

    startLogCapture();
    viewMan.setGUIScale(1.5f);
    EXPECT_NE(capturedLog().find("setGUIScale 600.00 450.00"), std::string::npos);

    // The fifth tick applies the scale once more.
    bridge.sizes.clear();
    testing::internal::CaptureStdout();
    for (int32_t tick = 0; tick < 6; ++tick)
        viewMan.timer();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bridge.sizes.size(), 1u);
}

TEST_F(PaintingTest, WindowOriginIsRelativeToTheRootAndReachesTheContext)
{
    root->setBounds({10, 20, 400, 300});
    viewMan.setWindowOrigin(30, 50);
    EXPECT_FLOAT_EQ(viewMan.getWindowOrigin().x, 20.0f);
    EXPECT_FLOAT_EQ(viewMan.getWindowOrigin().y, 30.0f);
    EXPECT_FLOAT_EQ(viewMan.recorder.getDeviceOffset().x, 30.0f);
    EXPECT_FLOAT_EQ(viewMan.recorder.getDeviceOffset().y, 50.0f);
}

TEST_F(PaintingTest, TextAntialiasingFollowsItsPreferenceAndNoContextPaintsNothing)
{
    viewMan.repaintAll();
    EXPECT_TRUE(viewMan.recorder.getTextAntialiasing());
    EXPECT_STREQ(viewMan.getPreference("AllViews", "Text Antialiasing", 0), "YES");
    viewMan.storePreference("AllViews", "Text Antialiasing", "NO", 0, 0, false);
    viewMan.repaintAll();
    EXPECT_FALSE(viewMan.recorder.getTextAntialiasing());

    viewMan.withContext = false;
    viewMan.presented.clear();
    viewMan.invalidateRect(nullptr);
    viewMan.drawRect(nullptr);
    viewMan.repaintAll();
    EXPECT_TRUE(viewMan.presented.empty());
}

TEST_F(PaintingTest, FirstPaintIsTimedOnce)
{
    startLogCapture();
    viewMan.repaintAll();
    viewMan.repaintAll();
    const std::string log = capturedLog();
    auto count = [&log](const std::string& part)
    {
        int32_t n = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("first draw time since ViewMan started"), 1) << log;
    EXPECT_EQ(count("time since ViewMan started"), 2) << log;
}

TEST_F(PaintingTest, StatusStatesReachTheFirstStatusDisplay)
{
    struct StatusProbe : FillControl
    {
        StatusProbe(ZQ_ViewMan* viewMan) : FillControl(viewMan, {})
        {
            changeObjectFlags(flagStatusDisplay, 0);
        }
        void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
        {
            if (message == ZQ_Message_StatusInfo) received.push_back({param, data});
            FillControl::receiveMessage(sender, message, param, data);
        }
        std::vector<std::pair<int32_t, void*>> received;
    };
    viewMan.setStatusInfoState(1, true);
    auto* first = new StatusProbe(&viewMan);
    auto* second = new StatusProbe(&viewMan);
    root->addChildControl(first);
    root->addChildControl(second);
    viewMan.findStatusDisplays();
    viewMan.setStatusInfoState(1, true);
    viewMan.setStatusInfoState(0, false);
    EXPECT_TRUE(viewMan.isStatusInfoShown(1));
    EXPECT_FALSE(viewMan.isStatusInfoShown(0));
    const std::vector<std::pair<int32_t, void*>> expected = {{1, viewMan.getStatusInfo(1)},
                                                             {0, viewMan.getStatusInfo(0)}};
    EXPECT_EQ(first->received, expected);
    EXPECT_TRUE(second->received.empty());
}
