#include "TestGraphic.h"

#include "gui/graphics/ZQ_PngGraphic.h"

#include "formats/common/WindowTestViewMan.h"


#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// A graphic with a number of image pieces still to decode; each message 127 does one and counts it, as
// image graphics do, while the pass has room.
class PendingGraphic : public TestGraphic
{
  public:
    PendingGraphic(ZQ_GuiOwner* owner, int32_t pieces) : TestGraphic(owner, 0), pieces(pieces) {}
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message != ZQ_Message_LoadImages)
        {
            ZQ_Graphic::receiveMessage(sender, message, param, data);
            return;
        }
        ++messages;
        if (seen) ++*seen;
        int32_t& loads = *static_cast<int32_t*>(data);
        if (pieces.load() == 0 || loads >= ZQ_PngGraphic::loadsPerPass) return;
        if (pieces > 0) --pieces;
        if (pieceTime.count()) std::this_thread::sleep_for(pieceTime);
        ++loads;
    }
    std::atomic<int32_t> pieces; // negative: never done
    std::atomic<int32_t> messages{0};
    std::atomic<int32_t>* seen = nullptr; // counts on after the graphic is gone
    std::chrono::milliseconds pieceTime{0};
};

// A shown root that counts its paints.
class CountingRoot : public TestControl
{
  public:
    using TestControl::TestControl;
    void draw(ZQ_Context*) override { ++draws; }
    int32_t draws = 0;
};

class ImageLoaderTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        root = new CountingRoot(&viewMan, {0, 0, 100, 100});
        viewMan.addControl(root, 0);
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
        root->setEditMode(false);
    }
    PendingGraphic* graphic(int32_t pieces)
    {
        auto* made = new PendingGraphic(&viewMan, pieces);
        viewMan.addGraphic(made);
        viewMan.queueImageWork(made);
        return made;
    }
    void start()
    {
        viewMan.armImageLoader();
        viewMan.setPresetDatabaseReady(true);
        viewMan.timer();
    }
    bool waitUntilIdle(std::chrono::seconds limit = std::chrono::seconds(10))
    {
        const auto end = Clock::now() + limit;
        while (viewMan.isImageLoaderRunning() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !viewMan.isImageLoaderRunning();
    }

    DetachedBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    CountingRoot* root = nullptr;
};
} // namespace

TEST_F(ImageLoaderTest, TheTimerStartsTheLoaderOnlyWhenArmedAndTheDatabaseIsReady)
{
    graphic(0);
    viewMan.armImageLoader();
    viewMan.timer();
    EXPECT_FALSE(viewMan.isImageLoaderRunning());
    EXPECT_TRUE(viewMan.isImageLoaderArmed());

    viewMan.setPresetDatabaseReady(true);
    viewMan.timer();
    EXPECT_TRUE(viewMan.isImageLoaderRunning());
    EXPECT_FALSE(viewMan.isImageLoaderArmed());
    ASSERT_TRUE(waitUntilIdle());
    viewMan.timer(); // not armed again: no second loader
    EXPECT_FALSE(viewMan.isImageLoaderRunning());
}

TEST_F(ImageLoaderTest, ALoaderWithoutWorkMakesOnePassAfterHalfASecondAndEnds)
{
    PendingGraphic* idle = graphic(0);
    const auto started = Clock::now();
    start();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(510));
    EXPECT_EQ(idle->messages, 1);
    EXPECT_EQ(viewMan.getNumQueuedImageWork(), 0u); // nothing left to do: off the list
}

TEST_F(ImageLoaderTest, EachPassDoesOnePiecePerGraphicUntilNoneHasWork)
{
    PendingGraphic* three = graphic(3);
    PendingGraphic* one = graphic(1);
    viewMan.queueImageWork(one); // queued once only
    EXPECT_EQ(viewMan.getNumQueuedImageWork(), 2u);
    start();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(three->pieces, 0);
    EXPECT_EQ(three->messages, 4); // three pieces, then a pass that finds none
    EXPECT_EQ(one->messages, 2);
    EXPECT_EQ(viewMan.getNumQueuedImageWork(), 0u);
}

TEST_F(ImageLoaderTest, APassDoesAtMostTenPiecesAndTheRestWaitForTheNext)
{
    std::vector<PendingGraphic*> graphics;
    for (int32_t i = 0; i < 12; ++i)
        graphics.push_back(graphic(1));
    start();
    ASSERT_TRUE(waitUntilIdle());
    // Pass one: ten pieces; pass two: the last two, and the first ten leave with no work; pass three:
    // the last two leave.
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(graphics[size_t(i)]->pieces, 0) << i;
        EXPECT_EQ(graphics[size_t(i)]->messages, 2) << i;
    }
    EXPECT_EQ(viewMan.getNumQueuedImageWork(), 0u);
}

TEST_F(ImageLoaderTest, ClosingTheEditorWhileTheLoaderRunsStopsAndJoinsIt)
{
    std::atomic<int32_t> seen{0};
    graphic(-1)->seen = &seen;
    start();
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (seen == 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(seen, 0);
    const auto closing = Clock::now();
    viewMan.beforeDelete(); // the graphics go with the tree, after the loader has ended
    EXPECT_LT(Clock::now() - closing, std::chrono::milliseconds(200));
    EXPECT_FALSE(viewMan.isImageLoaderRunning());
    const int32_t before = seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(seen, before);
}

TEST_F(ImageLoaderTest, StoppingDuringTheStartDelayEndsTheLoaderAtOnce)
{
    PendingGraphic* waiting = graphic(5);
    start();
    const auto stopping = Clock::now();
    ZQ_ViewMan::stopImageLoader(&viewMan);
    EXPECT_LT(Clock::now() - stopping, std::chrono::milliseconds(200));
    EXPECT_EQ(waiting->messages, 0);
}

TEST_F(ImageLoaderTest, ARequestedRepaintHappensOnTheEditorsTickAfterTheLastPass)
{
    for (bool requested : {false, true})
    {
        graphic(1);
        if (requested) viewMan.requestRedrawWhenImagesLoaded();
        start();
        ASSERT_TRUE(waitUntilIdle());
        viewMan.drawRect(nullptr);
        root->draws = 0;
        viewMan.timer();
        EXPECT_EQ(root->draws > 0, requested);
    }
}

// The loader's messages go to its list only, so controls registering in the view host and graphics
// queued meanwhile on the editor's thread share nothing unguarded with it (run under ThreadSanitizer).
TEST_F(ImageLoaderTest, ControlsAndGraphicsAddedDuringAPassShareNothingUnguarded)
{
    PendingGraphic* busy = graphic(-1); // keeps the loader going until the test is done adding
    busy->pieceTime = std::chrono::milliseconds(1);
    start();
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (busy->messages == 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<PendingGraphic*> later;
    for (int32_t i = 0; i < 200; ++i)
    {
        root->addChildControl(new TestControl(&viewMan, {float(i), 0, 5, 5}));
        if (i % 20 == 0) later.push_back(graphic(2));
        viewMan.timer();
    }
    busy->pieces = 0;
    ASSERT_TRUE(waitUntilIdle());
    for (PendingGraphic* queued : later)
        EXPECT_EQ(queued->pieces, 0);
    EXPECT_EQ(viewMan.getNumQueuedImageWork(), 0u);
}
