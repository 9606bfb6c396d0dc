// The gallery's "Multipoint" page: a periodic view with a rubber band being dragged over two selected
// points and its order strip, a one-shot view with round dots, and a table-mode view, all on wave 3 with
// the preview towards wave 4, at GUI scale 1 and 2.
#include "MultipointTestSupport.h"

#include "gui/core/ZQ_ViewMan.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace MultipointTest
{

namespace
{
ZQ_View_Multipoint* galleryView(MultipointEditor& page, const char* name)
{
    auto* view = dynamic_cast<ZQ_View_Multipoint*>(page.editor().findControl(name));
    EXPECT_NE(view, nullptr) << name;
    return view;
}

// Seven points bent differently in every wave, and tables of two partials that move with the wave.
void deliverWaves(MultipointEditor& page)
{
    ZQ_MultipointCurveSet set = makeSet(
        {{0, 0}, {0.12f, -0.7f}, {0.3f, -0.2f}, {0.45f, 0.6f}, {0.62f, 0.1f}, {0.78f, 0.85f}, {0.9f, 0.3f}});
    ZQ_MultipointWaveTables waveTables{};
    for (int32_t wave = 0; wave < 16; ++wave)
    {
        const float w = float(wave);
        for (int32_t i = 1; i < 7; ++i)
        {
            set.pointY[wave][i] =
                std::clamp(set.pointY[wave][i] * (1.0f - 0.08f * w) + 0.05f * w, -1.0f, 1.0f);
            set.inCurvature[wave][i] = i % 2 ? 1.0f / 3.0f : -0.4f + 0.05f * w;
            set.outCurvature[wave][i] = i % 3 ? 1.0f / 3.0f : 0.6f;
        }
        for (int32_t k = 0; k < 128; ++k)
        {
            const float phase = 6.2831853f * float(k) / 128.0f;
            waveTables.value[wave][k] =
                0.7f * std::sin(phase) + (0.1f + 0.03f * w) * std::sin(3.0f * phase + w);
        }
    }
    page.deliver(set);
    page.deliver(waveTables);
}

void showPage(MultipointEditor& page, float guiScale)
{
    startLogCapture();
    openGallery(page.editor(), "Multipoint", guiScale);
    const std::string log = capturedLog();
    EXPECT_EQ(log.find("gallery.txt:"), std::string::npos) << log;
    page.editor().setValue("MP", "Mode", 1.0f);
    page.editor().setValue("Stp", "SMode", 2.0f);
    deliverWaves(page);
    page.moveSelect(2.3f);
    // The strip's tiles reach their places and draw every thumbnail.
    page.editor().tick(60);
    ZQ_View_Multipoint* periodic = galleryView(page, "galleryMPPeriodic");
    ASSERT_NE(periodic, nullptr);
    page.view = periodic;
    // Points 3 and 4 selected, then a rubber band held with shift over the first two points.
    const ZQ_Point third = periodic->dotPosition(3), fourth = periodic->dotPosition(4);
    page.click(third.x, third.y);
    page.click(fourth.x, fourth.y, shift);
    const ZQ_Rect inner = periodic->innerRect();
    page.press(inner.x + 20.0f, inner.y + 8.0f, shift);
    page.editor().drag(inner.x + 70.0f, inner.y + 60.0f);
    page.editor().drag(inner.x + 80.0f, inner.y + 70.0f);
    page.editor().getViewMan().repaintAll();
}
} // namespace

TEST(MultipointGalleryTest, ThePeriodicOneShotAndTableViewsMatchTheirPictures)
{
    for (const int32_t scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        MultipointEditor page;
        showPage(page, float(scale));
        ASSERT_NE(page.view, nullptr);
        EXPECT_EQ(page.view->getCurrentWave(), 2);
        EXPECT_TRUE(page.view->isRubberBandActive());
        EXPECT_EQ(page.view->getSelection().count, 2);
        EXPECT_EQ(galleryView(page, "galleryMPOneShot")->getEditMode(), oneShot);
        EXPECT_EQ(galleryView(page, "galleryMPTables")->getEditMode(), tables);
        EXPECT_NE(page.view->getOrderView(), nullptr) << "the strip attached by its script property";
        EXPECT_TRUE(page.editor().matchesPicture("gallery-Multipoint-x" + std::to_string(scale), 1));
        const ZQ_Rect inner = page.view->innerRect();
        page.editor().release(inner.x + 80.0f, inner.y + 70.0f);
    }
}
} // namespace MultipointTest
