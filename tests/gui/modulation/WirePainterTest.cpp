// The wire painter thread: "natural" wires are shaded into their sockets' caches off the editor thread;
// destroying a Wire In stops the thread and drops its jobs, and the next job starts a new thread. Run
// under ThreadSanitizer and AddressSanitizer: no job of a destroyed socket may run.
#include "WireTestSupport.h"

#include "gui/modulation/WirePaintWorker.h"
#include "gui/modulation/WireSettings.h"
#include "support/CapturedLog.h"
#include "support/TestContext.h"
#include "support/ViewsTestProduct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using testing::HasSubstr;

// The selectors, each of which takes eight sockets at most.
const char* const selectors[] = {"W1", "W2", "W3", "W4", "W21", "W22"};

// The Wire Outs of Lfo1 and Item1 over rows of Wire Ins on the selectors in turn.
std::string painterScript(int32_t sockets)
{
    std::string script = "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
                         "CONTROL type='Wire Out' name='Wire@Lfo1' bounds='380 20 24 24' parent='Main'\n"
                         "CONTROL type='Wire Out' name='Wire@Item1' bounds='600 20 24 24' parent='Main'\n";
    for (int32_t i = 0; i < sockets; ++i)
    {
        const std::string name = "In" + std::to_string(i);
        script += "CONTROL type='Wire In' name='" + name + "' bounds='" + std::to_string(20 + 36 * (i % 20)) + " " +
                  std::to_string(300 + 120 * (i / 20)) + " 24 24' parent='Main'\n";
        script += "PARAMETER control='" + name + "' port='Wire Param' module='Wires' parameter='" +
                  selectors[i % 6] + "'\n";
    }
    return script;
}

class WirePainterTest : public testing::Test
{
  protected:
    void open(int32_t sockets)
    {
        editor.writeScript(painterScript(sockets));
        editor.open(800, 600);
        for (const char* key : selectors)
            editor.setValue("Wires", key, std::string(key).size() == 3 ? 1 : 11);
        WireSettings::setWeight(WireSettings::natural);
    }
    void TearDown() override
    {
        WirePaintWorker::killWirePaintWorker();
        WireSettings::setWeight(WireSettings::slim);
    }
    ZQ_View_WireIn* in(int32_t i)
    {
        return ViewsTest::find<ZQ_View_WireIn>(editor, ("In" + std::to_string(i)).c_str());
    }
    // The control goes as the editor's tree lets it go.
    void destroy(ZQ_ViewControl* control)
    {
        control->unlink();
        delete control;
    }

    ViewsEditor views;
    EditorFixture& editor = views.editor;
};
} // namespace

TEST_F(WirePainterTest, AQueuedJobStartsThePainterWhichShadesTheWireIntoTheCache)
{
    open(3);
    WirePaintWorker::killWirePaintWorker();
    ZQ_View_WireIn* wire = in(0);
    ASSERT_NE(wire->getSource(), nullptr);
    EXPECT_FALSE(wire->getCache().hasImage());

    startLogCapture();
    wire->queueWirePaintJob();
    ASSERT_TRUE(settles({wire}));
    std::string log = capturedLog();
    EXPECT_THAT(log, HasSubstr("start new WireCacheUpdater thread"));
    EXPECT_TRUE(WirePaintWorker::isRunning());
    ASSERT_TRUE(wire->getCache().hasImage());
    EXPECT_FALSE(wire->getCache().isShown());

    // The image shows the tube where the wire runs: lit opaque pixels on its path, none far from it.
    const ZQ_Rect area = wire->getBoundsRect();
    TestContext blit, target;
    blit.setSize(int32_t(area.w), int32_t(area.h));
    target.setSize(800, 600);
    target.setClipRect({0, 0, 800, 600});
    wire->getCache().drawInto(blit, target, area);
    EXPECT_TRUE(wire->getCache().isShown());
    const ZQ_Point* points = nullptr;
    int32_t count = 0;
    wire->getWirePath(points, count);
    const ZQ_Point middle = points[count / 2];
    const uint32_t onWire = target.getPixels()[size_t(middle.y) * 800 + size_t(middle.x)];
    EXPECT_GT(onWire >> 24, 0u) << std::hex << onWire;
    EXPECT_EQ(target.getPixels()[size_t(area.y + 2) * 800 + size_t(area.x + area.w - 2)] >> 24, 0u);

    // Over an opaque picture the image changes only what the wire covers.
    TestContext picture;
    picture.setSize(800, 600);
    picture.setClipRect({0, 0, 800, 600});
    std::fill_n(picture.getPixels(), 800 * 600, 0xFFFFFFFFu);
    wire->getCache().drawInto(blit, picture, area);
    EXPECT_EQ(picture.getPixels()[size_t(area.y + 2) * 800 + size_t(area.x + area.w - 2)], 0xFFFFFFFFu);

    startLogCapture();
    destroy(in(2));
    log = capturedLog();
    EXPECT_THAT(log, HasSubstr("killing wirePaintWorker thread"));
    EXPECT_THAT(log, HasSubstr("WirePaintWorker killed"));
    EXPECT_FALSE(WirePaintWorker::isRunning());

    startLogCapture();
    in(1)->queueWirePaintJob();
    ASSERT_TRUE(settles({in(1)}));
    EXPECT_THAT(capturedLog(), HasSubstr("start new WireCacheUpdater thread"));
    EXPECT_TRUE(in(1)->getCache().hasImage());
}

TEST_F(WirePainterTest, SocketsDestroyedWhileThePainterRunsLeaveNoJobBehind)
{
    open(40);
    std::vector<ZQ_View_WireIn*> sockets;
    for (int32_t i = 0; i < 40; ++i)
    {
        sockets.push_back(in(i));
        ASSERT_NE(sockets.back()->getSource(), nullptr) << i;
    }
    for (ZQ_View_WireIn* socket : sockets)
        socket->queueWirePaintJob();
    std::vector<ZQ_View_WireIn*> kept;
    for (size_t i = 0; i < sockets.size(); ++i)
    {
        if (i % 2 == 0)
        {
            kept.push_back(sockets[i]);
            continue;
        }
        const void* gone = sockets[i];
        destroy(sockets[i]);
        EXPECT_FALSE(WirePaintWorker::hasJobFor(gone)) << i;
        // New jobs follow while the others are still queued.
        kept.back()->queueWirePaintJob();
    }
    for (ZQ_View_WireIn* socket : kept)
        socket->queueWirePaintJob();
    ASSERT_TRUE(settles(kept));
    EXPECT_EQ(WirePaintWorker::getSizeOfPaintWireJobQueue(), 0u);
    for (const ZQ_View_WireIn* socket : kept)
        EXPECT_TRUE(socket->getCache().hasImage());
}

TEST_F(WirePainterTest, AJobEndingWhileTheSocketsNextOneWaitsLeavesTheCacheBusy)
{
    open(3);
    ZQ_View_WireIn* wire = in(0);
    ASSERT_NE(wire->getSource(), nullptr);
    // The job the painter was running when the socket queued its next one, for its old bounds.
    WirePaintJob earlier;
    earlier.viewMan = &editor.getViewMan();
    earlier.socket = wire;
    earlier.cache = &wire->getCache();
    earlier.count = 2;
    earlier.points[0] = {10, 10};
    earlier.points[1] = {40, 40};
    earlier.bounds = {0, 0, 50, 50};
    earlier.width = 4.0f;
    {
        PainterHold hold;
        wire->queueWirePaintJob();
        WirePaintWorker::runWirePaintJob(earlier);
        EXPECT_TRUE(wire->getCache().hasImage());
        EXPECT_TRUE(wire->isCacheBusy())
            << "the old image is not shown while the new one is still to be made";
    }
    ASSERT_TRUE(settles({wire}));
    EXPECT_FALSE(wire->isCacheBusy());
}
