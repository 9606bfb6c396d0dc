// The gallery's "Segments" page: a segment envelope view with a hexagonal clip, its segments of every
// shape and several ratchets, and its magnifier showing the selected segment with its tools, at GUI
// scale 1 and 2.
#include "SegmentEnvelopeTestSupport.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <string>

namespace SegmentEnvelopeTest
{
using Data = ZQ_SegmentEnvelopeData;

namespace
{
Data galleryRecord()
{
    Data record = plainRecord();
    const int32_t shapes[] = {0, 1, 2, 0, 2, 1, 0, 2};
    const float ratchets[] = {1.0f, 1.0f, 1.0f, 2.5f, 3.0f, 1.75f, 3.4f, 1.0f};
    for (int32_t group = 0; group < 8; ++group)
    {
        const int32_t s = group * 4;
        record.shape[s] = shapes[group];
        record.ratchet[s] = ratchets[group];
        record.startLevel[s] = group % 2 ? 0.2f : 0.9f;
        record.endLevel[s] = group % 2 ? 0.8f : 0.1f;
        record.curve[s] = float(group - 4) / 4.0f;
    }
    // Group 2 in two segments.
    record.active[10] = 1;
    record.shape[10] = 0;
    record.startLevel[10] = 0.3f;
    record.endLevel[10] = 1.0f;
    record.curve[10] = 0.5f;
    record.ratchet[10] = 1.0f;
    return record;
}

void showPage(SegmentEditor& page, float guiScale)
{
    startLogCapture();
    openGallery(page.editor(), "Segments", guiScale);
    const std::string log = capturedLog();
    EXPECT_EQ(log.find("gallery.txt:"), std::string::npos) << log;
    page.view = dynamic_cast<ZQ_View_SegmentEnvelope*>(page.editor().findControl("gallerySeg"));
    page.magnifier = dynamic_cast<ZQ_View_SegmentEnvelope*>(page.editor().findControl("gallerySegMag"));
    ASSERT_NE(page.view, nullptr);
    ASSERT_NE(page.magnifier, nullptr);
    page.deliver(galleryRecord());
    // A press on group 2's first segment away from its tools magnifies it; then the magnifier is hovered
    // on its curve tool.
    const ZQ_Rect r = page.view->segmentRect(8);
    page.click(r.x + 8.0f, r.y + r.h * 0.6f);
    ASSERT_EQ(page.magnifier->getMagnifyStep(), 8);
    const ZQ_Rect enlarged = page.magnifier->segmentRect(8);
    page.hover(enlarged.x + enlarged.w / 2.0f, enlarged.y + enlarged.h / 2.0f);
    page.editor().getViewMan().repaintAll();
}
} // namespace

TEST(SegmentEnvelopeGalleryTest, ThePageWithItsMagnifierMatchesItsPictures)
{
    for (const int32_t scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        SegmentEditor page;
        showPage(page, float(scale));
        EXPECT_EQ(page.magnifier->getHoveredTool(), ZQ_View_SegmentEnvelope::targetCurve);
        EXPECT_TRUE(page.editor().matchesPicture("gallery-Segments-x" + std::to_string(scale), 1));
    }
}
} // namespace SegmentEnvelopeTest
