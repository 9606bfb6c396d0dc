// The render procedures through the instance context: channels, transport, bypass and MIDI thru, and
// the samples against the engine linked in as `--format engine` drives it.
#include "AaxTestHost.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_RenderContext.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace
{
// Shares only the library and its scan. The tests open instances themselves, as mono or stereo and
// often a new one for each case, and these are destroyed before the collection and the library.
class AaxRender : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(library.scan(collection), AAX_SUCCESS); }
    std::unique_ptr<AaxInstance> open(bool stereo)
    {
        return std::make_unique<AaxInstance>(onlyEffect(collection), stereo);
    }

    AaxLibrary library{zqBuiltPluginLibrary()};
    TestCollection collection;
};

// Two channels of `frames` samples.
struct Block
{
    // The vectors are filled with zeros, so a new block is silence.
    explicit Block(int32_t frames) : left(size_t(frames)), right(size_t(frames)) {}
    float* const* pointers() { return channels; }
    std::vector<float> left, right;
    // Has to be declared after the vectors, because members are initialised in this order and the
    // pointers are taken from their storage. They stay valid only while the vectors are not
    // resized, and a copied Block would still point at the samples of its source.
    float* channels[2] = {left.data(), right.data()};
};

// The fixed seed repeats the same samples in each run, and different seeds give the channels
// different contents. Amplitudes lie from -0.5 up to, but not including, 0.5.
std::vector<float> noise(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> amplitude(-0.5f, 0.5f);
    std::vector<float> samples(count);
    for (float& sample : samples)
        sample = amplitude(random);
    return samples;
}
} // namespace

TEST_F(AaxRender, MonoReadsAndWritesTheOneHostChannelStereoBoth)
{
    for (const bool stereo : {false, true})
    {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        auto instance = open(stereo);
        Block in(64), out(64);
        instance->render(in.pointers(), out.pointers(), 64);
        // The context still holds the block's pointers after the render. Comparing addresses shows
        // that the engine works directly on the host's buffers.
        const ZQ_RenderContext* context = instance->audioMan()->getRenderContext();
        EXPECT_EQ(context->numSamples, 64u);
        EXPECT_EQ(context->inputs[0], in.left.data());
        // In mono the engine still sees two channels, but both point at the one host buffer; the
        // outputs are paired in the same way.
        EXPECT_EQ(context->inputs[1], stereo ? in.right.data() : in.left.data());
        EXPECT_EQ(context->outputs[0], out.left.data());
        EXPECT_EQ(context->outputs[1], stereo ? out.right.data() : out.left.data());
        EXPECT_EQ(context->inputs[2], nullptr);
        EXPECT_EQ(context->sideChainInputs[0], nullptr) << "one input bus: no side chain";
    }
}

TEST_F(AaxRender, TheTransportBecomesTheRenderContextsTime)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        const char* name;
        // A tempo of 0, 5 or NaN is replaced by 120, while 140 is taken as it is.
        double tempo;
        // Converts ticks to quarters: 1920 ticks at 960 are quarter 2. Where the host reports 0,
        // the expected quarter 10 for 1920 ticks means that 192 is used instead.
        uint32_t ticksPerQuarter;
        // The quarters of a bar are numerator * 4 / denominator: six eighths give 6 * 4 / 8 = 3. A
        // denominator of 0 counts as 1, so 3 over 0 gives 12.
        int32_t numerator, denominator;
        // The loop bounds use the same ticks as the position. At 480 per quarter, 960 and 1920
        // become the quarters 2 and 4.
        int64_t ticks, loopStart, loopEnd;
        double expectedTempo, quartersPerBar, quarter, loopStartQuarter, loopEndQuarter;
    };
    const Row rows[] = {
        {"plain", 140, 960, 4, 4, 1920, 0, 0, 140, 4, 2, 0, 0},
        {"tempo 0", 0, 960, 4, 4, 0, 0, 0, 120, 4, 0, 0, 0},
        {"tempo 5", 5, 960, 4, 4, 0, 0, 0, 120, 4, 0, 0, 0},
        {"tempo NaN", nan, 960, 4, 4, 0, 0, 0, 120, 4, 0, 0, 0},
        {"0 ticks per quarter", 120, 0, 4, 4, 1920, 0, 0, 120, 4, 10, 0, 0},
        {"denominator 0", 120, 960, 3, 0, 0, 0, 0, 120, 12, 0, 0, 0},
        {"six eighths", 120, 960, 6, 8, 0, 0, 0, 120, 3, 0, 0, 0},
        {"loop in the host's ticks", 120, 480, 4, 4, 480, 960, 1920, 120, 4, 1, 2, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new instance for each row, so no tempo or position of an earlier row can linger in the
        // context.
        auto instance = open(true);
        TestTransport& transport = instance->transport;
        transport.tempo = row.tempo;
        transport.ticksPerQuarter = row.ticksPerQuarter;
        transport.numerator = row.numerator;
        transport.denominator = row.denominator;
        transport.ticks = row.ticks;
        transport.loopStart = row.loopStart;
        transport.loopEnd = row.loopEnd;
        // Only the row with a loop end above 0 loops; the others expect an inactive loop.
        transport.looping = row.loopEnd > 0;
        transport.playing = true;
        // An arbitrary but recognisable position, compared below with the one that the render
        // procedure passes back to the transport.
        transport.sampleLocation = 12345;
        Block in(64), out(64);
        // The transport is read during this call, so it has to be set up completely before.
        instance->render(in.pointers(), out.pointers(), 64);
        const ZQ_RenderContext* context = instance->audioMan()->getRenderContext();
        EXPECT_EQ(context->tempo, row.expectedTempo);
        EXPECT_EQ(context->QuartersPerBar, float(row.quartersPerBar));
        EXPECT_DOUBLE_EQ(context->hostQuarter, row.quarter);
        EXPECT_DOUBLE_EQ(context->loopStart, row.loopStartQuarter);
        EXPECT_DOUBLE_EQ(context->loopEnd, row.loopEndQuarter);
        EXPECT_EQ(context->loopActive, row.loopEnd > 0 ? 1 : 0);
        EXPECT_EQ(context->HostPlaying, 1);
        EXPECT_EQ(transport.askedSampleLocation, 12345) << "bar and beat at the block's sample";
    }
}

TEST_F(AaxRender, BypassGivesTheInputDelayedByTheLatency)
{
    auto instance = open(true);
    const int32_t latency = instance->audioMan()->getInstanceInfo()->latencySamples;
    // With no latency the test could not tell a delayed signal from an undelayed one.
    ASSERT_GT(latency, 0);
    instance->setBypass(true);
    Block in(256), out(256);
    // The impulses differ in position, height and sign, so swapped channels would show. Both come
    // out within the 256 frames as long as the latency is at most 252.
    in.left[0] = 1.0f;
    in.right[3] = -0.5f;
    // Filled with a value that is never expected, so a sample the bypass leaves unwritten cannot
    // pass as silence.
    std::fill(out.left.begin(), out.left.end(), 9.0f);
    instance->render(in.pointers(), out.pointers(), 256);
    for (int32_t i = 0; i < 256; ++i)
    {
        EXPECT_EQ(out.left[size_t(i)], i == latency ? 1.0f : 0.0f) << i;
        EXPECT_EQ(out.right[size_t(i)], i == latency + 3 ? -0.5f : 0.0f) << i;
    }
}

TEST_F(AaxRender, MidiPassesThruWithEveryPacket)
{
    auto instance = open(true);
    Block in(64), out(64);
    instance->render(in.pointers(), out.pointers(), 64);
    EXPECT_TRUE(instance->midiOut.packets.empty()) << "a block without MIDI posts nothing";

    // A note on, a controller change and a note off at the frames 0, 10 and 20. Each message has
    // three bytes, and the fourth byte of the packet is unused.
    instance->midiIn.setPackets({{0, 3, {0x90, 60, 100, 0}, false},
                                 {10, 3, {0xB0, 7, 64, 0}, false},
                                 {20, 3, {0x80, 60, 0, 0}, false}});
    instance->render(in.pointers(), out.pointers(), 64);
    const std::vector<AAX_CMidiPacket>& thru = instance->midiOut.packets;
    ASSERT_EQ(thru.size(), 3u);
    EXPECT_EQ(instance->midiOut.GetNodeBuffer()->mBufferSize, 3u) << "the stream counts all three";
    for (size_t i = 0; i < 3; ++i)
    {
        // Checked packet by packet, so order and timing have to survive as well as the bytes.
        EXPECT_EQ(thru[i].mTimestamp, instance->midiIn.packets[i].mTimestamp);
        EXPECT_EQ(std::memcmp(thru[i].mData, instance->midiIn.packets[i].mData, 4), 0);
    }
}

TEST_F(AaxRender, BlocksMatchTheEngineSampleForSample)
{
    constexpr int32_t frames = 512, blocks = 8;
    // One run of 4096 samples for each channel, cut into eight blocks, so state that is carried
    // from block to block is compared too.
    const std::vector<float> left = noise(frames * blocks, 1), right = noise(frames * blocks, 2);

    auto instance = open(true);
    ZOF2_AudioMan engine(ZQ_FourCC("ZOF2"));
    engine.setHostName("zof2-host");
    engine.setPluginAPI("engine");
    engine.engage();
    // Has to equal the rate at which AaxInstance opens by default, or the two engines would
    // compute different samples. The reset follows once the rate is known.
    engine.getRenderContext()->setSampleRate(48000.0);
    engine.reset();

    size_t mismatches = 0;
    for (int32_t b = 0; b < blocks; ++b)
    {
        // Each side has its own buffers, so nothing that one engine writes can reach the other.
        Block hostIn(frames), hostOut(frames), engineIn(frames), engineOut(frames);
        const size_t start = size_t(b) * frames;
        for (Block* in : {&hostIn, &engineIn})
        {
            std::copy_n(left.begin() + long(start), frames, in->left.begin());
            std::copy_n(right.begin() + long(start), frames, in->right.begin());
        }
        instance->render(hostIn.pointers(), hostOut.pointers(), frames);

        ZQ_RenderContext* context = engine.getRenderContext();
        context->numSamples = frames;
        context->inputs[0] = engineIn.left.data();
        context->inputs[1] = engineIn.right.data();
        context->outputs[0] = engineOut.left.data();
        context->outputs[1] = engineOut.right.data();
        // Sets by hand what the render procedure derives from the transport. Tempo, bar and
        // position have to agree with the test transport's defaults, which stay untouched here,
        // and the position remains at quarter 0 for each block.
        context->tempo = 120.0;
        context->QuartersPerBar = 4.0f;
        context->setCurrentQuarter(0.0, 0.0, false);
        engine.process();

        // Samples are compared exactly, without a tolerance. Counting them yields one figure at
        // the end instead of up to 4096 separate failures, and a frame that differs in both
        // channels counts once.
        for (int32_t i = 0; i < frames; ++i)
            mismatches += hostOut.left[size_t(i)] != engineOut.left[size_t(i)] ||
                          hostOut.right[size_t(i)] != engineOut.right[size_t(i)];
        // Two silent outputs would match as well; the peak of the last block rules that out.
        if (b == blocks - 1)
        {
            float peak = 0;
            for (float sample : hostOut.left)
                peak = std::max(peak, std::fabs(sample));
            EXPECT_GT(peak, 0.0f) << "the effect is heard";
        }
    }
    // The blocks ended with their loop pass, so the context still points at freed samples. The
    // pointers are cleared before the engine is called again.
    for (float** pointers : {engine.getRenderContext()->inputs, engine.getRenderContext()->outputs})
        std::fill(pointers, pointers + ZQ_RenderContext::maxChannels, nullptr);
    engine.beforeDelete();
    EXPECT_EQ(mismatches, 0u);
}
