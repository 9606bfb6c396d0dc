#include "HeapCounter.h"
#include "RenderHost.h"
#include "TestProduct.h"
#include "support/CapturedLog.h"

#include "audioman/ZQ_InterComObject.h"
#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_RenderContext.h"
#include "engine/ZQ_SampleDelay.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "platform/ZQ_FloatControl.h"
#include "platform/ZQ_Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct EngagedProduct
{
    EngagedProduct() { product.start(); }
    TestProduct product;
};
} // namespace

TEST(RenderTest, BlocksOf64AreDelayedByExactlySixteenSamples)
{
    EngagedProduct e;
    RenderHost host(e.product);
    for (int b = 0; b < 6; ++b)
    {
        host.block(64, ramp);
        EXPECT_EQ(e.product.getPendingOutput(), 0);
        EXPECT_EQ(e.product.getPendingInput(), 16);
    }
    expectDelayed(host, 16, ramp);
}

TEST(RenderTest, IrregularBlocksKeepTheHoldsBalancedAndTheDelayExact)
{
    EngagedProduct e;
    RenderHost host(e.product);
    host.block(100, ramp);
    EXPECT_EQ(e.product.getPendingOutput(), 12);
    EXPECT_EQ(e.product.getPendingInput(), 4);
    host.block(8, ramp);
    EXPECT_EQ(e.product.getPendingOutput(), 4);
    EXPECT_EQ(e.product.getPendingInput(), 12);
    for (int n : {1, 4096, 17, 63, 64, 65, 15, 16, 333})
    {
        host.block(n, ramp);
        EXPECT_EQ(e.product.getPendingOutput() + e.product.getPendingInput(), 16) << n;
    }
    expectDelayed(host, 16, ramp);
}

TEST(RenderTest, ZeroSampleBlockChangesNothing)
{
    EngagedProduct e;
    RenderHost host(e.product);
    host.block(100, ramp);
    float levelBefore = e.product.getOutputLevelDb();
    host.block(0, ramp);
    EXPECT_EQ(e.product.getPendingOutput(), 12);
    EXPECT_FALSE(std::isnan(e.product.getOutputLevelDb()));
    EXPECT_EQ(e.product.getOutputLevelDb(), levelBefore);
    host.block(28, ramp);
    expectDelayed(host, 16, ramp);
}

TEST(RenderTest, WithoutBaseLatencyAnIrregularBlockSwitchesItOnForGood)
{
    EngagedProduct e;
    RenderHost host(e.product);
    e.product.setPreference("BaseLatencyBuffer16", "NO");
    EXPECT_EQ(e.product.getOverride(1), 0);
    host.block(64, ramp);
    expectDelayed(host, 0, ramp);

    ZQ_InterComObject* interCom = e.product.getInterCom();
    const int32_t waiting = interCom->getWaitingCount();
    startLogCapture();
    host.block(100, ramp);
    EXPECT_EQ(capturedLog(), "") << "the render call writes no log line itself";
    EXPECT_EQ(e.product.getOverride(1), 1);
    EXPECT_EQ(e.product.getPendingOutput(), 12);
    EXPECT_EQ(e.product.getPendingInput(), 4);

    // The editor's message leaves from the render call itself; its log line from the idle tick.
    ASSERT_EQ(interCom->getWaitingCount(), waiting + 1);
    std::string message;
    for (int32_t i = 0; i <= waiting; ++i)
        message = static_cast<const char*>(interCom->getParameterData(1));
    EXPECT_EQ(message, "\\@ViewMan\\#COM_LATENCY_EMERGENCY\\+reset");
    startLogCapture();
    ZQ_Timer::tick(e.product.getTimerID());
    std::string log = capturedLog();
    EXPECT_EQ(countInLog(log, "resetting base latency pref because num samples = 100"), 1u) << log;
    EXPECT_EQ(interCom->getWaitingCount(), 0) << "sent once";

    startLogCapture();
    host.block(100, ramp);
    ZQ_Timer::tick(e.product.getTimerID());
    EXPECT_EQ(countInLog(capturedLog(), "resetting base latency"), 0u);
}

TEST(RenderTest, TheLatencyNoticeNeverWaitsForTheEditorsLock)
{
    EngagedProduct e;
    RenderHost host(e.product);
    e.product.setPreference("BaseLatencyBuffer16", "NO");
    host.block(64, ramp);
    ZQ_InterComObject* interCom = e.product.getInterCom();
    const int32_t waiting = interCom->getWaitingCount();
    // The editor polls on another thread and holds the lock for as long as the block takes.
    std::atomic<int> phase{0};
    std::thread editor(
        [&]
        {
            std::lock_guard hold(ZQ_InterComObject::processLock());
            phase = 1;
            while (phase != 2)
                std::this_thread::yield();
        });
    while (phase != 1)
        std::this_thread::yield();
    host.block(100, ramp);
    EXPECT_EQ(interCom->getWaitingCount(), waiting) << "left for the next block";
    phase = 2;
    editor.join();
    host.block(64, ramp);
    EXPECT_EQ(interCom->getWaitingCount(), waiting + 1);
    host.block(64, ramp);
    EXPECT_EQ(interCom->getWaitingCount(), waiting + 1) << "queued once";
}

TEST(RenderTest, NonFiniteAndDenormalInputNeverReachesTheHost)
{
    EngagedProduct e;
    RenderHost host(e.product);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto poisoned = [&](int ch, int t)
    {
        switch (t % 4)
        {
        case 0:
            return nan;
        case 1:
            return ch ? -inf : inf;
        case 2:
            return 1e-42f;
        default:
            return 0.25f;
        }
    };
    for (int b = 0; b < 3; ++b)
        host.block(64, poisoned);
    for (const auto& channel : host.rendered)
        for (size_t t = 16; t < channel.size(); ++t)
            ASSERT_EQ(channel[t], (t - 16) % 4 == 3 ? 0.25f : 0.0f) << t;

    // The same holds for the latency-free path.
    e.product.setPreference("BaseLatencyBuffer16", "NO");
    host.block(64, poisoned);
    for (const auto& channel : host.out)
        for (float x : channel)
            EXPECT_TRUE(x == 0.0f || x == 0.25f) << x;
}

TEST(RenderTest, FiniteSamplesReachTheHostBitForBitAndNegativeZeroAsPlusZero)
{
    EngagedProduct e;
    RenderHost host(e.product);
    using limits = std::numeric_limits<float>;
    const float samples[] = {-0.0f,         -1.5f,          limits::min(), -limits::min(),
                             limits::max(), -limits::max(), 1.0f};
    constexpr size_t kinds = std::size(samples);
    auto table = [&](int ch, int t) { return samples[size_t(t + ch) % kinds]; };
    for (int n : {64, 16, 40, 24})
        host.block(n, table);
    for (size_t ch = 0; ch < host.rendered.size(); ++ch)
        for (size_t t = 16; t < host.rendered[ch].size(); ++t)
        {
            const float sent = samples[(t - 16 + ch) % kinds];
            const float expected = sent == 0.0f ? 0.0f : sent;
            ASSERT_EQ(std::bit_cast<uint32_t>(host.rendered[ch][t]), std::bit_cast<uint32_t>(expected))
                << "channel " << ch << " time " << t;
        }
}

TEST(RenderTest, FloatControlIsOnInsideAndRestoredAfterEveryRender)
{
    struct Probe : PassThroughModule
    {
        using PassThroughModule::PassThroughModule;
        void process(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                     ZQ_RenderContext* context) override
        {
            seen = ZQ_DenormalGuard::currentState();
            PassThroughModule::process(start, count, entry, context);
        }
        uint32_t seen = 0;
    };
    struct ProbeProduct : TestProduct
    {
        void createModules() override
        {
            module = probe = new Probe(this, records);
            addModule(probe);
        }
        Probe* probe = nullptr;
    } product;
    product.start();
    RenderHost host(product);
    uint32_t before = ZQ_DenormalGuard::currentState();
    host.block(64, ramp);
    EXPECT_EQ(product.probe->seen & 0x8040u, 0x8040u);
    EXPECT_EQ(ZQ_DenormalGuard::currentState(), before);
    product.setPreference("BaseLatencyBuffer16", "NO");
    host.block(64, ramp);
    EXPECT_EQ(ZQ_DenormalGuard::currentState(), before);
}

TEST(RenderTest, PresetFadeMutesResetsOnceAndFadesInSlowly)
{
    EngagedProduct e;
    RenderHost host(e.product);
    auto constant = [](int, int) { return 0.5f; };
    for (int b = 0; b < 4; ++b)
        host.block(64, constant);
    ASSERT_EQ(host.out[0].back(), 0.5f);
    EXPECT_EQ(e.product.getPresetFadeStage(), ZQ_AudioMan::presetFade_FadeIn);

    e.product.startPresetFade();
    startLogCapture();
    // Three muted blocks: only the hold of the last played sample, decaying by 0.99 a sample.
    float hold = 0.5f;
    for (int b = 0; b < 3; ++b)
    {
        host.block(64, constant);
        for (float x : host.out[0])
        {
            hold *= 0.99f;
            ASSERT_FLOAT_EQ(x, hold);
        }
        EXPECT_EQ(e.product.getPresetFadeStage(), 2 + b);
        EXPECT_EQ(e.product.getPresetFadeGain(), 0.0f);
    }
    e.product.idleTick();
    EXPECT_EQ(countInLog(capturedLog(), "ZQ_AudioMan::reset()"), 1u);

    // Then a linear fade-in of at least 2000 samples.
    int samples = 0;
    float previous = 0.0f;
    while (e.product.getPresetFadeGain() < 1.0f && samples < 10000)
    {
        host.block(64, constant);
        samples += 64;
        EXPECT_GE(e.product.getPresetFadeGain(), previous);
        previous = e.product.getPresetFadeGain();
    }
    EXPECT_GE(samples, 2000);
    EXPECT_LE(samples, 2048 + 64);
    host.block(64, constant);
    for (float x : host.out[0])
        EXPECT_EQ(x, 0.5f);
}

TEST(RenderTest, LongBlocksFadeInOverOneBlockAndAStuckStageReturnsToRest)
{
    EngagedProduct e;
    RenderHost host(e.product);
    auto constant = [](int, int) { return 1.0f; };
    host.block(64, constant);
    e.product.startPresetFade();
    for (int b = 0; b < 3; ++b)
        host.block(8192, constant);
    host.block(8192, constant);
    // Step (1 - 0) / 8192, not 0.0005: the block ends exactly at full gain.
    EXPECT_EQ(e.product.getPresetFadeGain(), 1.0f);
    EXPECT_NEAR(host.out[0][4095], 4096.0f / 8192.0f, 1e-3);
}

TEST(RenderTest, SilenceGivesTheMeterFloorAndASquareWaveSettles)
{
    EngagedProduct e;
    RenderHost host(e.product);
    host.block(64, [](int, int) { return 0.0f; });
    EXPECT_EQ(e.product.getInputLevelDb(), -120.0f);
    EXPECT_EQ(e.product.getInputPeakDb(), -120.0f);
    EXPECT_EQ(e.product.getOutputLevelDb(), -120.0f);
    EXPECT_EQ(e.product.getOutputPeakDb(), -120.0f);
    EXPECT_EQ(e.product.getChannelRms(true, 0), 0.0f);
    EXPECT_EQ(e.product.getChannelRms(true, 2), -1.0f) << "no buffer";

    for (int b = 0; b < 200; ++b)
        host.block(64, [](int, int t) { return t % 2 ? 1.0f : -1.0f; });
    EXPECT_NEAR(e.product.getChannelRms(false, 0), std::sqrt(0.03f) / 0.07f, 1e-3);
    EXPECT_NEAR(e.product.getInputPeakDb(), 0.0f, 0.1);
}

TEST(RenderTest, RenderingAllocatesNothing)
{
    EngagedProduct e;
    e.product.module->midiEvents.reserve(64);
    RenderHost host(e.product);
    host.block(64, ramp);
    host.in.assign(2, std::vector<float>(4096, 0.25f));
    host.out.assign(2, std::vector<float>(4096, 0.0f));
    host.rendered.clear();
    host.rendered.shrink_to_fit();
    const int before = ZQ_MemoryRecord::processRecord().allocationsMade();
    for (int n : {16, 64, 100, 512, 4096, 7, 1})
    {
        e.product.handleMidiEvent(0, 0, 60.0f, 100.0f, 3);
        e.product.handleMidiEvent(0, 0, 60.0f, 0.0f, n + 10); // waits for the next block
        e.product.getRenderContext()->numSamples = uint32_t(n);
        for (int ch = 0; ch < 2; ++ch)
        {
            e.product.getRenderContext()->inputs[ch] = host.in[size_t(ch)].data();
            e.product.getRenderContext()->outputs[ch] = host.out[size_t(ch)].data();
        }
        const long heapBefore = heapAllocations();
        e.product.process();
        EXPECT_EQ(heapAllocations(), heapBefore) << n;
    }
    e.product.startPresetFade();
    for (int b = 0; b < 6; ++b)
    {
        const long heapBefore = heapAllocations();
        e.product.process();
        EXPECT_EQ(heapAllocations(), heapBefore);
    }
    EXPECT_EQ(ZQ_MemoryRecord::processRecord().allocationsMade(), before);
}

// Output-level changes on every block size, stereo and mono (one host output: the sum of both module
// channels at half level). With both inputs at 1.0 every output sample is the gain it received: it
// never leaves the range of the levels involved and settles on the new level within one block.
TEST(RenderTest, OutputGainRampsSettleOnTheirTargetForEveryBlockSize)
{
    const float levels[] = {100.0f, 30.0f, 80.0f, 0.0f, 100.0f};
    constexpr int phaseSamples = 2400;
    for (int outputs : {2, 1})
        for (int n : {1, 3, 5, 8, 16, 64, 100})
        {
            EngagedProduct e;
            RenderHost host(e.product, 2, outputs);
            auto* level = static_cast<float*>(e.product.getRootModule()->getParameterPointer(0));
            std::vector<int> phaseStarts;
            for (float l : levels)
            {
                *level = l;
                phaseStarts.push_back(host.time);
                while (host.time - phaseStarts.back() < phaseSamples)
                    host.block(n, [](int, int) { return 1.0f; });
            }
            phaseStarts.push_back(host.time);
            const std::string label = std::to_string(outputs) + " outputs, blocks of " + std::to_string(n);
            const std::vector<float>& out = host.rendered[0];
            for (size_t k = 0; k < std::size(levels); ++k)
            {
                const float target = levels[k] * 0.01f;
                const float before = k > 0 ? levels[k - 1] * 0.01f : target;
                const float lo = std::min(before, target), hi = std::max(before, target);
                const int from = k > 0 ? phaseStarts[k] : 16;
                for (int t = from; t < phaseStarts[k + 1]; ++t)
                {
                    const float x = out[size_t(t)];
                    // Past the held output and the block that ramps, the new level holds exactly.
                    if (t >= phaseStarts[k] + n + 32)
                        ASSERT_EQ(x, target) << label << ", level " << levels[k] << ", time " << t;
                    else
                        ASSERT_TRUE(x >= lo && x <= hi)
                            << label << ", level " << levels[k] << ", time " << t << ": " << x;
                }
            }
        }
}
