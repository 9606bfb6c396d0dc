#include "RenderHost.h"
#include "TestProduct.h"
#include "support/CapturedLog.h"

#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_RenderContext.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// The test product with another bus layout.
class LayoutProduct : public TestProduct
{
  public:
    LayoutProduct(int32_t channelsPerBus, int32_t outputBusses)
    {
        description.channelsPerBus = channelsPerBus;
        description.outputBusses = outputBusses;
        start();
    }
};
} // namespace

TEST(RoutingTest, Layout7OnEightOutputsFeedsTheStereoInputToEveryPair)
{
    LayoutProduct product(8, 1);
    RenderHost host(product, 2, 8);
    product.getRenderContext()->ChannelLayout = 7;
    product.getRenderContext()->SurroundOptions = 0;
    for (int b = 0; b < 3; ++b)
        host.block(64, ramp);
    const int32_t* inputMap = product.getInputMap();
    const int32_t expected[] = {0, 1, 0, 1, 0, 1, 0, 1};
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(inputMap[j], expected[j]) << j;
    EXPECT_EQ(product.getActiveLayoutCode(), 9.0f);
    EXPECT_EQ(product.getRenderContext()->channelPositions[4], -2.0f);
    // Through the latency path: host output i carries input i mod 2, 16 samples late.
    for (int i = 0; i < 8; ++i)
        for (int t = 16; t < 192; ++t)
            ASSERT_EQ(host.rendered[size_t(i)][size_t(t)], ramp(i % 2, t - 16)) << i << " " << t;
}

TEST(RoutingTest, LayoutTableCases)
{
    struct Case
    {
        int32_t layout, options, inputs, outputs;
        float code;
        int32_t inputMap[4], outputMap[4];
    };
    const Case cases[] = {
        {0, 0, 2, 2, 3, {0, 1, -1, -1}, {0, 1, -1, -1}}, // two outputs force layout 2
        {5, 0, 4, 1, 7, {0, 0, 0, 0}, {0, -1, -1, -1}},  // one output: mono, layout 6
        {0, 0, 4, 4, 0, {0, 1, 2, 3}, {0, 1, 2, 3}},     {0, 0, 3, 4, 1, {0, 1, 2, -1}, {0, 1, 2, 3}},
        {0, 1, 4, 4, 1, {0, 1, 2, 2}, {0, 1, 2, -1}},    {0, 2, 4, 4, 2, {0, 1, 4, 5}, {0, 1, -1, -1}},
        {1, 0, 4, 4, 8, {0, 1, 2, 3}, {0, 1, 2, 3}},     {3, 0, 4, 4, 4, {2, 3, -1, -1}, {-1, -1, 0, 1}},
        {8, 1, 2, 4, 9, {0, 0, 0, 0}, {0, 1, 2, -1}},
    };
    for (const Case& c : cases)
    {
        LayoutProduct product(4, 1);
        RenderHost host(product, c.inputs, c.outputs);
        product.getRenderContext()->ChannelLayout = c.layout;
        product.getRenderContext()->SurroundOptions = c.options;
        host.block(64, ramp);
        std::string label = "layout " + std::to_string(c.layout) + "/" + std::to_string(c.options);
        EXPECT_EQ(product.getActiveLayoutCode(), c.code) << label;
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ(product.getInputMap()[j], c.inputMap[j]) << label << " input " << j;
            EXPECT_EQ(product.getOutputMap()[j], c.outputMap[j]) << label << " output " << j;
        }
    }
}

TEST(RoutingTest, ChunkedRenderingHasNoLatencyAndRampsToTheNewLevel)
{
    TestProduct product;
    product.start();
    RenderHost host(product);
    product.setPreference("BaseLatencyBuffer16", "NO");
    host.block(128, ramp);
    for (int t = 0; t < 128; ++t)
        ASSERT_EQ(host.out[0][size_t(t)], ramp(0, t));
    EXPECT_EQ(product.getActiveLayoutCode(), 3.0f) << "one stereo bus: layout 2";

    // The output level's own storage, as the smoother leaves it once arrived.
    *static_cast<float*>(product.getRootModule()->getParameterPointer(0)) = 50.0f;
    host.block(64, [](int, int) { return 1.0f; });
    EXPECT_FLOAT_EQ(host.out[0][63], 0.5f) << "the last sample carries the new level";
    EXPECT_NEAR(host.out[0][0], 1.0f - 0.5f / 64.0f, 1e-6);
}

TEST(RoutingTest, SeveralOutputBusesRenderThroughTheRendererSixteenSamplesLate)
{
    LayoutProduct product(2, 2);
    RenderHost host(product);
    startLogCapture();
    for (int b = 0; b < 4; ++b)
    {
        host.block(64, ramp);
        EXPECT_EQ(
            product.getRenderer()->getInLatencyCounter() + product.getRenderer()->getOutLatencyCounter(), 16);
    }
    host.block(100, ramp);
    host.block(8, ramp);
    EXPECT_EQ(product.getRenderer()->getInLatencyCounter() + product.getRenderer()->getOutLatencyCounter(),
              16);
    product.idleTick();
    std::string log = capturedLog();
    EXPECT_NE(log.find("ZQ_MultiChannelRenderer::render 64"), std::string::npos);
    expectDelayed(host, 16, ramp);
}

TEST(RoutingTest, TheRendererDelaysEveryBusBySixteenSamplesWhateverTheBlockSizes)
{
    // Two buses of two channels; the pass-through module works on the first pair, the second pair
    // crosses the tree untouched.
    LayoutProduct product(2, 2);
    RenderHost host(product, 4, 4);
    std::vector<int> sizes = {64, 64, 8, 16, 1, 15, 17, 63, 65, 4096};
    std::mt19937 random(22);
    std::uniform_int_distribution<int> size(1, 300);
    for (int b = 0; b < 300; ++b)
        sizes.push_back(size(random));
    for (int n : sizes)
    {
        host.block(n, ramp);
        const ZQ_MultiChannelRenderer* renderer = product.getRenderer();
        ASSERT_EQ(renderer->getInLatencyCounter() + renderer->getOutLatencyCounter(), 16) << n;
    }
    expectDelayed(host, 16, ramp);
}

// The host compensates the latency the instance reports, so the bypassed input must come out just as
// late as the rendered output: toggling bypass at any block keeps one continuous stream.
TEST(RoutingTest, HostBypassPassesTheInputDelayedByTheReportedLatency)
{
    TestProduct product;
    product.start();
    ASSERT_EQ(product.getInstanceInfo()->latencySamples, 16);
    RenderHost host(product);
    bool bypassed = false;
    for (int n : {64, 100, 7, 64, 33, 1, 128, 5, 64, 16, 64, 17, 300, 64})
    {
        host.block(n, ramp);
        bypassed = !bypassed;
        product.setHostBypass(bypassed);
    }
    expectDelayed(host, 16, ramp);
}

TEST(RoutingTest, TheDelayedBypassContinuesTheRenderedStreamAtTheLatency)
{
    TestProduct product;
    product.start();
    product.createBypassDelays();
    const int latency = product.getInstanceInfo()->latencySamples;
    ASSERT_EQ(latency, 16);
    RenderHost host(product);
    for (int b = 0; b < 3; ++b)
        host.block(64, ramp);
    // The adapter renders the delayed bypass in place of process.
    for (int b = 3; b < 6; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                host.in[size_t(ch)][size_t(i)] = ramp(ch, b * 64 + i);
        product.renderDelayedBypass();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
            {
                int t = b * 64 + i;
                ASSERT_EQ(host.out[size_t(ch)][size_t(i)], ramp(ch, t - latency)) << t;
            }
    }
    EXPECT_EQ(product.getChannelRms(true, 0), 0.0f);
    EXPECT_EQ(product.getChannelRms(true, 2), -1.0f);
}
