// The gallery's "EQ" page: the generic display at its design size without an EQ Mode (low shelf, four
// peaks, high shelf) and at twice the size on "LP-BP-BP-HP" (lowpass, bandpasses, highpass), so that every
// band type is drawn; the six-band display in mode 0 and the four-band one on the filters with their
// handle graphics and meters; the spline EQ with the pointer on its third band; at GUI scale 1 and 2.
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/displays/ZQ_View_SplineEQ.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

TEST(EQGalleryTest, TheEqPageMatchesItsPicturesAtBothScales)
{
    const std::vector<std::pair<std::string, float>> values = {
        {"F1", 15}, {"G1", 6},  {"Q1", 30}, {"F2", 35}, {"G2", -8}, {"Q2", 40}, {"F3", 55},
        {"G3", 10}, {"Q3", 60}, {"F4", 75}, {"G4", -5}, {"Q4", 20}, {"F5", 45}, {"G5", 4},
        {"Q5", 0},  {"F6", 88}, {"G6", -6}, {"Q6", 50}, {"OG", 6},  {"Mode", 2}};
    // The six- and four-band displays: edited values, and meters a little off them.
    const float frequencies[] = {10, 28, 45, 62, 76, 92}, gains[] = {6, -5, 8, -4, 5, -6},
                qs[] = {20, 40, 60, 30, 50, 10};
    std::vector<std::pair<std::string, float>> bands;
    for (const char* set : {"E6", "E4"})
        for (int32_t b = 0; b < (set[1] == '6' ? 6 : 4); ++b)
        {
            auto key = [&](char kind) { return std::string(set) + kind + std::to_string(b + 1); };
            bands.push_back({key('F'), frequencies[b]});
            bands.push_back({key('G'), gains[b]});
            bands.push_back({key('Q'), qs[b]});
            bands.push_back({key('F') + "M", frequencies[b] + 3.0f});
            bands.push_back({key('G') + "M", gains[b] * 0.7f});
            bands.push_back({key('Q') + "M", qs[b]});
        }
    bands.push_back({"E6OG", 4});
    bands.push_back({"E4OG", 30}); // beyond the scale
    bands.push_back({"M3", 0});
    bands.push_back({"M4", 2});
    // The spline EQ: semitones above 55 Hz, gains, Q positions.
    const float pitches[] = {10, 40, 64, 92}, splineGains[] = {5, -4, 6, -3}, splineQs[] = {30, 40, 60, 25};
    for (int32_t b = 0; b < 4; ++b)
    {
        const std::string n = std::to_string(b + 1);
        bands.push_back({"SF" + n, pitches[b]});
        bands.push_back({"SG" + n, splineGains[b]});
        bands.push_back({"SQ" + n, splineQs[b]});
    }
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        ViewsEditor views;
        openGallery(views.editor, "EQ", scale);
        for (const auto& [key, value] : values)
            views.editor.setValue("EQ", key.c_str(), value);
        // Meters only the engine writes; the displays read them on the timer.
        ZQ_AudioObject* module = views.product->findModule("EQ");
        ASSERT_NE(module, nullptr);
        for (const auto& [key, value] : bands)
            if (key.back() != 'M')
                views.editor.setValue("EQ", key.c_str(), value);
            else
                for (int32_t i = 0; const ZQ_ParameterInfo* info = module->getParameterInfo(i); ++i)
                    if (key == info->key) *static_cast<float*>(module->getParameterPointer(i)) = value;
        auto* spline = dynamic_cast<ZQ_View_SplineEQ*>(views.editor.findControl("eqSpline"));
        ASSERT_NE(spline, nullptr);
        std::vector<ZQ_Point> curve;
        ZQ_Point handle;
        spline->computeBandCurve(curve, handle, spline->getBands()[2]);
        views.editor.drag(std::round(handle.x), std::round(handle.y) - 1.0f);
        views.editor.drag(std::round(handle.x), std::round(handle.y));
        ASSERT_EQ(spline->getHoveredBand(), 2);
        views.editor.tick();
        EXPECT_TRUE(views.editor.matchesPicture(scale == 1.0f ? "gallery-EQ-x1" : "gallery-EQ-x2", 1));
    }
}
