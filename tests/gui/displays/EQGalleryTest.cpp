// The gallery's "EQ" page: the generic display at its design size without an EQ Mode (low shelf, four
// peaks, high shelf) and at twice the size on "LP-BP-BP-HP" (lowpass, bandpasses, highpass), so that every
// band type is drawn, at GUI scale 1 and 2.
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(EQGalleryTest, TheEqPageMatchesItsPicturesAtBothScales)
{
    const std::vector<std::pair<const char*, float>> values = {
        {"F1", 15}, {"G1", 6},  {"Q1", 30}, {"F2", 35}, {"G2", -8}, {"Q2", 40}, {"F3", 55},
        {"G3", 10}, {"Q3", 60}, {"F4", 75}, {"G4", -5}, {"Q4", 20}, {"F5", 45}, {"G5", 4},
        {"Q5", 0},  {"F6", 88}, {"G6", -6}, {"Q6", 50}, {"OG", 6},  {"Mode", 2}};
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        ViewsEditor views;
        openGallery(views.editor, "EQ", scale);
        for (const auto& [key, value] : values)
            views.editor.setValue("EQ", key, value);
        views.editor.tick();
        EXPECT_TRUE(views.editor.matchesPicture(scale == 1.0f ? "gallery-EQ-x1" : "gallery-EQ-x2", 1));
    }
}
