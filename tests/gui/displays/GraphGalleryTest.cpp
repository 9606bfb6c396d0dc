// The gallery's "Graphs" page: a scope, a spectrum with its scales, four named curves (thick bands), a
// point cloud and a multi graph with one record per style, in Graph Mode "fast", at GUI scale 1 and 2.
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
template <class T> void putValue(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

uint8_t* blockOf(EditorFixture& editor, const char* key)
{
    return static_cast<uint8_t*>(const_cast<void*>(editor.data("Graph", key)));
}

void writeGraphBlocks(EditorFixture& editor)
{
    uint8_t* scope = blockOf(editor, "Scp");
    for (int32_t k = 0; k < 512; ++k)
        scope[k] = uint8_t(128.0 + 100.0 * std::sin(k * 0.05) * std::cos(k * 0.013));

    uint8_t* spectrum = blockOf(editor, "Spec");
    putValue<int32_t>(spectrum, 2048);
    putValue<float>(spectrum + 4, 48000.0f);
    for (int32_t k = 0; k < 1024; ++k)
    {
        putValue<float>(spectrum + 8 + 4 * k, float(2048.0 / (1.0 + 0.05 * k)));
        putValue<float>(spectrum + 4104 + 4 * k, float(400.0 * std::sin(k * 0.3)));
    }

    uint8_t* curves = blockOf(editor, "Crv");
    putValue<int32_t>(curves, 4);
    putValue<int32_t>(curves + 4, 256);
    const char* names[] = {"Left", "Right", "Mid", "Side"};
    for (int32_t j = 0; j < 4; ++j)
    {
        std::snprintf(reinterpret_cast<char*>(curves + 16 + 32 * j), 32, "%s", names[j]);
        putValue<float>(curves + 144 + 4 * j, 0.2f + 0.2f * float(j));
        for (int32_t k = 0; k < 128; ++k)
        {
            const float centre = 0.2f + 0.2f * float(j) + 0.08f * float(std::sin(k * 0.1 + j));
            putValue<float>(curves + 160 + 4 * (256 * j + 2 * k), centre - 0.03f);
            putValue<float>(curves + 160 + 4 * (256 * j + 2 * k + 1), centre + 0.03f);
        }
    }

    uint8_t* points = blockOf(editor, "Pts");
    for (int32_t k = 0; k < 1024; ++k)
    {
        putValue<float>(points + 8 * k, float(80.0 * std::sin(k * 0.37) * std::cos(k * 0.011)));
        putValue<float>(points + 8 * k + 4, float(80.0 * std::cos(k * 0.29)));
    }

    uint8_t* records = blockOf(editor, "Recs");
    std::memset(records, 0, 8192);
    putValue<uint32_t>(records + 8, 5);
    putValue<int64_t>(records + 16, 128);
    putValue<int64_t>(records + 24, 40);
    int64_t pointsAt = 1024;
    for (int32_t style = 0; style < 5; ++style)
    {
        uint8_t* record = records + 128 + 40 * style;
        putValue<int64_t>(record + 8, pointsAt - (128 + 40 * style));
        putValue<uint32_t>(record + 20, 24);
        record[24] = 1;
        putValue<uint32_t>(record + 28, uint32_t(style));
        putValue<int32_t>(record + 32, style);
        for (int32_t k = 0; k < 24; ++k)
        {
            const float x = (float(style) + 0.1f + 0.8f * float(k) / 23.0f) / 5.0f;
            const float y = 0.5f + 0.35f * float(std::sin(k * 0.5 + style));
            putValue<float>(records + pointsAt, x);
            putValue<float>(records + pointsAt + 4, y);
            pointsAt += 8;
        }
    }
}
} // namespace

TEST(GraphGalleryTest, TheGraphsPageMatchesItsPicturesAtBothScales)
{
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        ViewsEditor views;
        openGallery(views.editor, "Graphs", scale);
        views.editor.getViewMan().storePreference("DataGraph", "Graph Mode", "fast", 1, 1, false);
        views.editor.getViewMan().storePreference("MultiDataGraph", "Graph Mode", "fast", 1, 1, false);
        writeGraphBlocks(views.editor);
        views.editor.tick(4);
        EXPECT_TRUE(
            views.editor.matchesPicture(scale == 1.0f ? "gallery-Graphs-x1" : "gallery-Graphs-x2", 1));
    }
}
