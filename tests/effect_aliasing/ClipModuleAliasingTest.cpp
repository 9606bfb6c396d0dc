// End to end through the output clipper module as the main loop runs it: a loud sine through "CLIP"
// ("Hard", "0 dB") must fold far less energy back into the band than clipping it at the base rate.
#include "effect/ZQ_ClipperImpl.h"

#include "../engine/ModuleTestHost.h"
#include "AliasMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace AliasSpectrum;

constexpr float moduleDrive = 4.0f;

// Two periods settle the oversampler and the curve; the third is measured.
std::vector<float> renderThroughClipModule(double sampleRate, int32_t algorithm)
{
    ModuleTestHost host;
    auto* clip = new ZQ_ClipperImpl(&host, "CLIP: Clipper", nullptr);
    host.addModule(clip);
    clip->levelOwner = host.root;
    host.context.setSampleRate(sampleRate);
    host.engage();
    host.setParameterValue(host.findParameterIndex("CLIP", "Algo"), float(algorithm), false);
    host.setParameterValue(host.findParameterIndex("CLIP", "Thresh"), ZQ_ClipperImpl::k_0dB, false);

    std::vector<float> out(N);
    for (int start = 0; start < 3 * N; start += 64)
    {
        for (int i = 0; i < 64; ++i)
            host.context.channel(0)[i] = host.context.channel(1)[i] = sineAt(moduleDrive, start + i);
        host.renderChunk(4);
        if (start >= 2 * N) std::copy_n(host.context.channel(0), 64, out.begin() + (start - 2 * N));
    }
    return out;
}
} // namespace

TEST(ClipModuleAliasingTest, HardClipModuleAliasesAtLeast40DbLessThanNaiveClipping)
{
    const double naive = aliasPower(naiveHardClip(moduleDrive));
    for (double sampleRate : {48000.0, 96000.0})
    {
        const double module = aliasPower(renderThroughClipModule(sampleRate, ZQ_ClipperImpl::hard));
        const double improvementDb = 10.0 * std::log10(naive / module);
        RecordProperty("improvement_dB_" + std::to_string(int(sampleRate)), std::to_string(improvementDb));
        EXPECT_GE(improvementDb, 40.0) << sampleRate << " Hz: naive " << naive << ", module " << module;
    }
}
