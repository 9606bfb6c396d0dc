// The multi data graph in the editor on the views test product's "Graph" module: the records it reads
// (hostile ones too), the ranges and their mapping, the colours and styles it draws with, the frame
// counter, the after-glow and the refresh rates.
#include "EQRecordingContext.h"
#include "gui/displays/ZQ_View_MultiDataGraph.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using MDG = ZQ_View_MultiDataGraph;

struct GraphRecord
{
    std::vector<std::pair<float, float>> points;
    uint8_t enabled = 1;
    uint32_t colour = 0;
    int32_t style = 0;
};

struct Header
{
    int32_t frame = 0;
    bool frameValid = false;
    bool rangesValid = false;
    float ranges[4] = {0, 1, 0, 1}; // y min, y max, x min, x max
    int32_t xLog = 0;
};

template <class T> void put(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// Records at 128, 40 bytes apart, their points from 1024 on.
void writeRecords(EditorFixture& editor, const std::vector<GraphRecord>& records, const Header& header = {})
{
    auto* block = static_cast<uint8_t*>(const_cast<void*>(editor.data("Graph", "Recs")));
    std::memset(block, 0, 8192);
    put<uint32_t>(block + 8, uint32_t(records.size()));
    put<int64_t>(block + 16, 128);
    put<int64_t>(block + 24, 40);
    std::memcpy(block + 32, header.ranges, sizeof header.ranges);
    put<int32_t>(block + 48, header.xLog);
    block[56] = header.rangesValid;
    block[60] = header.frameValid;
    put<int32_t>(block + 64, header.frame);
    int64_t pointsAt = 1024;
    for (size_t i = 0; i < records.size(); ++i)
    {
        uint8_t* record = block + 128 + 40 * i;
        put<int64_t>(record + 8, pointsAt - int64_t(128 + 40 * i));
        put<uint32_t>(record + 20, uint32_t(records[i].points.size()));
        record[24] = records[i].enabled;
        put<uint32_t>(record + 28, records[i].colour);
        put<int32_t>(record + 32, records[i].style);
        for (const auto& [x, y] : records[i].points)
        {
            put<float>(block + pointsAt, x);
            put<float>(block + pointsAt + 4, y);
            pointsAt += 8;
        }
    }
}

class MultiDataGraphTest : public testing::Test
{
  protected:
    void SetUp() override { MDG::setGraphMode(GraphAfterGlow::fast); }
    void TearDown() override { MDG::setGraphMode(GraphAfterGlow::fast); }

    MDG* open(const std::string& extra = "")
    {
        editor.writeScript("CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n"
                           "COLOUR name='graphBack' rgba='204060ff'\n"
                           "CONTROL type='MultiDataGraph' name='m' bounds='10 10 104 104' parent='Main'\n"
                           "PROPERTY control='m' name='colours' id='0' value='white'\n"
                           "PROPERTY control='m' name='colours' id='10' value='graphBack'\n"
                           "PARAMETER control='m' port='RenderData' module='Graph' parameter='Recs'\n" +
                           extra);
        editor.open();
        auto* graph = dynamic_cast<MDG*>(editor.findControl("m"));
        EXPECT_NE(graph, nullptr);
        return graph;
    }

    static EQDrawing drawn(MDG& graph)
    {
        EQRecordingContext context;
        graph.drawRecords(&context);
        return context.drawing;
    }

    static uint32_t maxAlpha(const ZQ_Context* image)
    {
        uint32_t most = 0;
        for (int32_t y = 0; image && y < image->getDeviceHeight(); ++y)
            for (int32_t x = 0; x < image->getDeviceWidth(); ++x)
                most = std::max(most, image->getPixels()[y * image->getDeviceStride() + x] >> 24);
        return most;
    }

    ViewsEditor views;
    EditorFixture& editor = views.editor;
};

const GraphRecord diagonal{{{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}}};

TEST_F(MultiDataGraphTest, PointsMapFromZeroToOneWithoutRanges)
{
    MDG* graph = open();
    ASSERT_NE(graph, nullptr);
    writeRecords(editor, {diagonal});
    std::vector<ZQ_Point> points;
    ASSERT_EQ(graph->mapRecordPoints(graph->readRecords().at(0), points), 3);
    EXPECT_FLOAT_EQ(points[0].x, 2.0f);
    EXPECT_FLOAT_EQ(points[0].y, 102.0f);
    EXPECT_FLOAT_EQ(points[1].x, 52.0f);
    EXPECT_FLOAT_EQ(points[1].y, 52.0f);
}

TEST_F(MultiDataGraphTest, LogarithmicXFromZeroStartsAtTheSmallestDecade)
{
    MDG* graph = open();
    ASSERT_NE(graph, nullptr);
    Header header;
    header.rangesValid = true;
    header.ranges[3] = 1000.0f;
    header.xLog = 1;
    writeRecords(editor, {{{{0.0f, 0.0f}, {1000.0f, 0.0f}, {1e-5f, 0.0f}}}}, header);
    std::vector<ZQ_Point> points;
    graph->mapRecordPoints(graph->readRecords().at(0), points);
    EXPECT_FLOAT_EQ(points[0].x, 2.0f);
    EXPECT_NEAR(points[1].x, 102.0f, 1e-4);
    EXPECT_NEAR(points[2].x, 2.0f + 8.0f / 16.0f * 100.0f, 1e-3);
}

TEST_F(MultiDataGraphTest, ColoursAndStyles)
{
    MDG* graph = open();
    ASSERT_NE(graph, nullptr);
    writeRecords(editor,
                 {{diagonal.points, 1, 11, 0}, {diagonal.points, 1, 10, 0}, {diagonal.points, 1, 0, 3}});
    const EQDrawing drawing = drawn(*graph);
    ASSERT_EQ(drawing.polylines.size(), 1u);
    EXPECT_NEAR(drawing.polylines[0].rgba[0], 0x20 / 255.0f, 1e-3);
    EXPECT_NEAR(drawing.polylines[0].rgba[2], 0x60 / 255.0f, 1e-3);
    ASSERT_EQ(drawing.lines.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(drawing.lines[k].points[0].y, 106.0f);
        EXPECT_EQ(drawing.lines[k].points[0].x, drawing.lines[k].points[1].x);
    }
}

TEST_F(MultiDataGraphTest, DisabledRecordsClearTheImageAndAnUnchangedFrameKeepsTheGraphsWhileGlowFades)
{
    MDG* graph = open();
    ASSERT_NE(graph, nullptr);
    Header header;
    header.frameValid = true;
    header.frame = 7;
    writeRecords(editor, {diagonal}, header);
    graph->renderOffscreen();
    const uint32_t fresh = maxAlpha(graph->getImage());
    EXPECT_GT(fresh, 200u);

    MDG::setGraphMode(GraphAfterGlow::glow);
    editor.getViewMan().storePreference("MultiDataGraph", "Graph Mode", "glow", 1, 1, false);
    EXPECT_TRUE(drawn(*graph).polylines.empty());
    graph->renderOffscreen();
    const uint32_t once = maxAlpha(graph->getImage());
    graph->renderOffscreen();
    const uint32_t twice = maxAlpha(graph->getImage());
    EXPECT_LT(once, fresh);
    EXPECT_LT(twice, once);
    EXPECT_GT(twice, 0u);

    writeRecords(editor, {{diagonal.points, 0, 0, 0}}, header);
    graph->renderOffscreen();
    EXPECT_EQ(maxAlpha(graph->getImage()), 0u);
}

TEST_F(MultiDataGraphTest, WithoutDoUpdateEcoRendersEveryThirdTickTheOthersEverySecond)
{
    MDG* graph = open();
    ASSERT_NE(graph, nullptr);
    writeRecords(editor, {diagonal});
    auto renders = [&](int32_t ticks)
    {
        int32_t count = 0;
        for (int32_t k = 0; k < ticks; ++k)
        {
            const int64_t before = graph->getLastDrawTime();
            editor.tick();
            count += graph->getLastDrawTime() != before;
        }
        return count;
    };
    renders(6);
    EXPECT_EQ(renders(12), 6);
    editor.getViewMan().storePreference("MultiDataGraph", "Graph Mode", "eco", 1, 1, false);
    renders(6);
    EXPECT_EQ(renders(12), 4);
}

TEST_F(MultiDataGraphTest, RecordsReachingOutsideTheBlockAreSkipped)
{
    MDG* graph = open();
    ASSERT_NE(graph, nullptr);
    writeRecords(editor, {diagonal, diagonal, diagonal, diagonal});
    auto* block = static_cast<uint8_t*>(const_cast<void*>(editor.data("Graph", "Recs")));
    put<int64_t>(block + 128 + 40 + 8, 1 << 20);  // points far past the block
    put<uint32_t>(block + 128 + 80 + 20, 100000); // more points than it holds
    put<int64_t>(block + 128 + 120 + 8, -100000); // points before it
    EXPECT_EQ(graph->readRecords().size(), 1u);
    EXPECT_EQ(drawn(*graph).polylines.size(), 1u);
    put<uint32_t>(block + 8, 0xffffffffu);
    put<int64_t>(block + 24, 1 << 30);
    EXPECT_EQ(graph->readRecords().size(), 1u);
    put<int64_t>(block + 16, -8);
    EXPECT_TRUE(graph->readRecords().empty());
    graph->renderOffscreen();
}
} // namespace
