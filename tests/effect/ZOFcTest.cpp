#include "effect/ZOFc.h"

#include "../engine/ModuleTestHost.h"
#include "foundation/ZQ_Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace
{
using Signal = std::function<float(int)>;

// The compressor as the 'ZOFc' tree holds it: the one module under the main loop. With `outputChannel`
// other than 0 it reads channels 0 and 1 and writes the pair from there on.
struct CompressorRig
{
    ModuleTestHost host;
    ZOFc* compressor;
    int32_t outputChannel;

    explicit CompressorRig(int32_t outputChannel = 0) : host(4), outputChannel(outputChannel)
    {
        compressor = new ZOFc(&host, "ZOFc: ZOFc1");
        compressor->setChannelOffsets(0, outputChannel);
        host.addModule(compressor);
        host.engage();
    }

    void set(const char* key, float value)
    {
        const int32_t index = host.findParameterIndex("ZOFc", key);
        ASSERT_GE(index, 0) << key;
        host.setParameterValue(index, value, false);
    }

    ZQ_CompressorVoice& voice() { return *static_cast<ZQ_CompressorVoice*>(compressor->getChannelData(0)); }
    float outMeter() { return *static_cast<float*>(compressor->getParameterPointer(ZOFc::outMeterIndex)); }

    // Renders 64-sample calls; `fill` is written to the output pair first when it is not the input.
    void run(const Signal& left, const Signal& right, int samples, std::vector<float>* outLeft = nullptr,
             std::vector<float>* outRight = nullptr, float fill = 0.0f)
    {
        for (int start = 0; start < samples; start += 64)
        {
            for (int i = 0; i < 64; ++i)
            {
                if (outputChannel != 0)
                    host.context.channel(outputChannel)[i] = host.context.channel(outputChannel + 1)[i] =
                        fill;
                host.context.channel(0)[i] = left(start + i);
                host.context.channel(1)[i] = right(start + i);
            }
            host.renderChunk(4);
            const float* l = host.context.channel(outputChannel);
            const float* r = host.context.channel(outputChannel + 1);
            if (outLeft) outLeft->insert(outLeft->end(), l, l + 64);
            if (outRight) outRight->insert(outRight->end(), r, r + 64);
        }
    }
};

Signal lineSine(float amplitude, double frequency = 440.0)
{
    return [=](int n)
    { return amplitude * float(std::sin(2.0 * std::numbers::pi * frequency * n / 48000.0)); };
}

Signal lineConstant(float value)
{
    return [=](int) { return value; };
}

float decibels(float linear)
{
    return fastLog2(linear) * 6.0377364f;
}
} // namespace

TEST(ZOFcTest, DeclaresFifteenParametersAndTheTypeNames)
{
    CompressorRig rig;
    ZOFc& c = *rig.compressor;
    EXPECT_EQ(c.getNumParameters(false), 15);
    EXPECT_EQ(c.getDataSize(), 144);
    EXPECT_EQ(c.getParamBlockSize(), 60);
    EXPECT_EQ(c.getFlags() & 0x1000010, 0x1000010);
    const char* keys[] = {"Type", "Rat", "Thres", "Att",  "Rel",   "Input", "Output", "InM",
                          "OutM", "Sat", "LCut",  "Wind", "SCRng", "Knee",  "AMU"};
    for (int i = 0; i < 15; ++i)
    {
        ASSERT_NE(c.getParameterInfo(i), nullptr);
        EXPECT_STREQ(c.getParameterInfo(i)->key, keys[i]);
        EXPECT_EQ(c.getParameterPointer(i), static_cast<char*>(c.getParamBlock()) + 4 * i);
    }
    EXPECT_EQ(c.getParameterInfo(15), nullptr);
    EXPECT_STREQ(c.getParameterInfo(1)->name, "Compression");
    EXPECT_EQ(c.getParameterInfo(1)->flags, 0xfu);
    EXPECT_EQ(c.getParameterInfo(2)->defaultValue, -20.0f);
    EXPECT_EQ(c.getParameterInfo(8)->type, ZQ_PARAM_METER);

    const ZQ_ValueName* names = nullptr;
    ASSERT_EQ(c.getValueStrings(0, &names), 4);
    EXPECT_STREQ(names[0], "Peak FB");
    EXPECT_STREQ(names[3], "RMS FW");
    EXPECT_EQ(c.getValueStrings(1, &names), 0);
}

TEST(ZOFcTest, CompressionZeroPassesInputTimesInputAndOutputGains)
{
    // Below the saturation onset (10^(-0.025) = 0.944 with SatRange 1) every detector type is 1:1 and
    // the automatic make-up adds nothing.
    for (int type = 0; type < 4; ++type)
    {
        CompressorRig rig;
        rig.set("Type", float(type));
        rig.host.root->receiveMessage(nullptr, ZQ_Message_RefreshCallbacks, 0, nullptr);
        rig.set("Rat", 0.0f);
        rig.set("Input", 6.0f);
        rig.set("Output", -4.0f);
        rig.set("Thres", -40.0f);
        const float gains = std::pow(10.0f, 6.0f * 0.025f) * std::pow(10.0f, -4.0f * 0.025f);
        std::vector<float> left, right;
        rig.run(lineSine(0.6f), lineSine(-0.5f, 300.0), 4800, &left, &right);
        for (int n = 0; n < 4800; ++n)
        {
            ASSERT_NEAR(left[n], lineSine(0.6f)(n) * gains, 1e-6f) << type << " " << n;
            ASSERT_NEAR(right[n], lineSine(-0.5f, 300.0)(n) * gains, 1e-6f) << type << " " << n;
        }
        EXPECT_EQ(rig.outMeter(), 0.0f);
    }
}

TEST(ZOFcTest, GainComputerFollowsThresholdKneeAndRatio)
{
    // Peak feed-forward without low cut: the envelope settles on the level of a steady input.
    struct Case
    {
        float level;     // dB of the input
        float reduction; // expected OutMeter
    } cases[] = {
        {-30.0f, 0.0f},  {-21.5f, 0.0f}, {-20.0f, 0.25f}, // middle of the knee: 0.25 / k (d - (t - k))^2
        {-10.0f, 10.0f}, {0.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        CompressorRig rig;
        rig.set("Type", ZOFc::peakFeedForward);
        rig.host.root->receiveMessage(nullptr, ZQ_Message_RefreshCallbacks, 0, nullptr);
        rig.set("Rat", 10.0f);
        rig.set("Thres", -20.0f);
        rig.set("Knee", 1.0f);
        rig.set("Att", 1.0f);
        const float x = std::pow(10.0f, c.level / 20.0f);
        rig.run(lineConstant(x), lineConstant(-x), 9600);
        const float d = decibels(rig.voice().envelope);
        ASSERT_NEAR(d, c.level, 0.15f) << "fastLog2 is within about 0.1 dB";
        float expected = 0.0f;
        if (d > -19.0f)
            expected = d + 20.0f;
        else if (d >= -21.0f)
            expected = 0.25f * (d + 21.0f) * (d + 21.0f);
        EXPECT_NEAR(rig.outMeter(), expected, 1e-4f) << c.level;
        EXPECT_NEAR(rig.outMeter(), c.reduction, 0.15f) << c.level;
    }
}

TEST(ZOFcTest, SaturationBendsLeftAndRightWithMirroredCurves)
{
    // Sat 100 and SatRange 6: m = 10^(-0.15), j = 1 - m. The gentle curve flattens at 0.836 j.
    CompressorRig rig;
    rig.set("Rat", 0.0f);
    rig.set("Sat", 100.0f);
    rig.set("SCRng", 6.0f);
    const float m = std::pow(10.0f, -0.15f);
    const float gentle = m + 0.83594f * (1.0f - m);
    std::vector<float> left, right;
    rig.run(lineConstant(4.0f), lineConstant(4.0f), 64, &left, &right);
    EXPECT_NEAR(left.back(), gentle, 1e-4f);
    EXPECT_NEAR(right.back(), 1.0f, 1e-5f);
    left.clear();
    right.clear();
    rig.run(lineConstant(-4.0f), lineConstant(-4.0f), 64, &left, &right);
    EXPECT_NEAR(left.back(), -1.0f, 1e-5f);
    EXPECT_NEAR(right.back(), -gentle, 1e-4f);
    left.clear();
    rig.run(lineConstant(0.5f), lineConstant(0.5f), 64, &left);
    EXPECT_EQ(left.back(), 0.5f) << "below m the signal is untouched";
}

TEST(ZOFcTest, SilenceStopsProcessingOnceTheEnvelopeHasDecayed)
{
    CompressorRig rig(2);
    rig.set("Rel", 5.0f);
    rig.run(lineSine(0.8f), lineSine(0.8f), 4800);
    EXPECT_EQ(rig.voice().silence, 0);

    std::vector<float> left;
    rig.run(lineConstant(0.0f), lineConstant(0.0f), 64, &left, nullptr, 7.0f);
    EXPECT_EQ(rig.voice().silence, 1) << "the tail is still decaying";
    EXPECT_EQ(left.back(), 0.0f);
    rig.run(lineConstant(0.0f), lineConstant(0.0f), 48000);
    EXPECT_EQ(rig.voice().silence, 2);
    EXPECT_LE(rig.voice().envelope, 2e-10f);

    left.clear();
    rig.run(lineConstant(0.0f), lineConstant(0.0f), 64, &left, nullptr, 7.0f);
    EXPECT_EQ(left.front(), 0.0f) << "a stopped compressor clears an output pair of its own";
    EXPECT_EQ(left.back(), 0.0f);

    rig.run(lineConstant(0.5f), lineConstant(0.5f), 64);
    EXPECT_EQ(rig.voice().silence, 0);
}

TEST(ZOFcTest, StoppedInPlaceLeavesTheBufferAsItIs)
{
    CompressorRig rig;
    rig.run(lineConstant(0.0f), lineConstant(0.0f), 48000);
    ASSERT_EQ(rig.voice().silence, 2);
    // Quiet enough for the sparse silence test, but not zero.
    std::vector<float> left;
    rig.run(lineConstant(1e-7f), lineConstant(-1e-7f), 64, &left);
    EXPECT_EQ(rig.voice().silence, 2);
    for (float x : left)
        ASSERT_EQ(x, 1e-7f);
}

TEST(ZOFcTest, TypeSelectionGateOnAndPrepareRequestAReset)
{
    CompressorRig rig;
    ZOFc& c = *rig.compressor;
    struct Case
    {
        int32_t type;
        ZQ_ProcessFunction function;
    } cases[] = {{0, &ZOFc::compressPeakFeedback},
                 {1, &ZOFc::compressRmsFeedback},
                 {2, &ZOFc::compressPeakFeedForward},
                 {3, &ZOFc::compressRmsFeedForward}};
    for (const Case& k : cases)
    {
        rig.set("Type", float(k.type));
        rig.run(lineSine(0.5f), lineSine(0.5f), 64);
        ASSERT_EQ(rig.voice().reset, 0);
        EXPECT_EQ(c.getProcessFunction(&rig.host.context), k.function) << k.type;
        EXPECT_EQ(rig.voice().reset, 1);
    }

    rig.run(lineSine(0.5f), lineSine(0.5f), 64);
    ASSERT_GT(rig.voice().envelope, 0.0f);
    int32_t voice = 0, gate = 0;
    float velocity = 1.0f;
    c.handleGateEvent(&voice, &gate, &velocity);
    EXPECT_EQ(rig.voice().reset, 0) << "a gate-off changes nothing";
    gate = 1;
    c.handleGateEvent(&voice, &gate, &velocity);
    EXPECT_EQ(rig.voice().reset, 1);
    rig.run(lineConstant(0.0f), lineConstant(0.0f), 64);
    EXPECT_EQ(rig.voice().envelope, 0.0f) << "the next call starts from a zero envelope";

    c.prepare();
    EXPECT_EQ(rig.voice().reset, 1);
}

TEST(ZOFcTest, LiveCountFollowsConstructionAndDestruction)
{
    const int32_t before = ZOFc::getLiveCount();
    {
        CompressorRig rig;
        EXPECT_EQ(ZOFc::getLiveCount(), before + 1);
    }
    EXPECT_EQ(ZOFc::getLiveCount(), before);
}

TEST(ZOFcTest, FastPitchAndSineCosine)
{
    EXPECT_FLOAT_EQ(ZOFc::pitchToFrequencyFast(69.0f), 110.0f);
    EXPECT_FLOAT_EQ(ZOFc::pitchToFrequencyFast(81.0f), 220.0f);
    EXPECT_NEAR(ZOFc::pitchToFrequencyFast(0.0f), 110.0 * std::exp2(-69.0 / 12.0), 0.02);
    for (double x = -1.6; x <= 1.6; x += 0.05)
    {
        double cosine = 0.0;
        EXPECT_NEAR(ZOFc::fastSinCos(x, &cosine), std::sin(x), 1e-5) << x;
        EXPECT_NEAR(cosine, std::cos(x), 1e-5) << x;
    }
}
