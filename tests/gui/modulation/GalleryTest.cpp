// The views gallery opens on the views test product without a refused line, and each page named by
// the layer selector can be shown.
#include "gui/core/ZQ_ViewControl.h"
#include "support/CapturedLog.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

TEST(GalleryTest, EveryLineIsReadAndEveryPageCanBeShown)
{
    ViewsEditor views;
    startLogCapture();
    openGallery(views.editor, "Modulation");
    const std::string log = capturedLog();
    EXPECT_EQ(log.find("gallery.txt:"), std::string::npos) << log;
    EXPECT_EQ(log.find("Views.txt:"), std::string::npos) << log;

    ZQ_ViewControl* gallery = views.editor.findControl("Gallery");
    ASSERT_NE(gallery, nullptr);
    ASSERT_NE(views.editor.findControl("pages"), nullptr);
    EXPECT_EQ(gallery->getNumLayers(), 13);
    for (int32_t layer = 0; layer < gallery->getNumLayers(); ++layer)
    {
        gallery->selectLayer(layer);
        views.editor.tick();
        EXPECT_EQ(gallery->getCurrentLayer(), layer) << gallery->getLayerName(layer);
    }
}
