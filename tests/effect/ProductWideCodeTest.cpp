// The engine's AVX and AVX2 code, which fuses multiply-adds, must sound as its SSE2 code, which
// processors without AVX and FMA run: within the bound of the null test, where a lane out of place would
// stray by the signal's size. The product rendered both ways on this machine, on sounds that take the
// oversampler, the shapers, the filtered and plain writes and every read through their wide paths.
#include "WholeRender.h"
#include "support/ProductSounds.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "effect/ZOF_CpuFeatures.h"
#include "engine/ZQ_RenderContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ProductSounds::Setting;

constexpr int32_t frames = 24576;

WholeRender render(const std::vector<Setting>& settings, const std::vector<Setting>& later, int32_t block)
{
    ZOF2_AudioMan product(ZQ_FourCC("ZOF2"));
    ProductSounds::start(product, "wide code", 48000.0);
    EXPECT_TRUE(ProductSounds::apply(product, settings));
    std::vector<float> in[2], out[2];
    for (int32_t ch = 0; ch < 2; ++ch)
    {
        in[ch].resize(frames);
        out[ch].resize(frames);
        for (int32_t i = 0; i < frames; ++i)
        {
            uint32_t v = uint32_t(i * 2 + ch) * 2654435761u;
            v ^= v >> 15;
            const float noise = float(v >> 8) * (2.0f / 16777216.0f) - 1.0f;
            in[ch][size_t(i)] = std::exp(-0.001f * float(i % 9000)) * 0.6f * noise;
        }
    }
    for (int32_t start = 0; start < frames; start += block)
    {
        if (start == frames / 2)
        {
            EXPECT_TRUE(ProductSounds::apply(product, later));
        }
        ProductSounds::processFrames(product, in, out, size_t(start), size_t(block));
    }
    ProductSounds::finish(product);
    return {48000.0, {std::move(out[0]), std::move(out[1])}};
}
} // namespace

TEST(ProductWideCodeTest, SoundsAsTheSse2CodeWithinTheBound)
{
    if (!processorHasAvx2Fma()) GTEST_SKIP() << "no AVX2 and FMA";
    struct Case
    {
        const char* name;
        std::vector<Setting> settings, later;
    };
    const std::vector<Setting> shaped = {{"ZOF2", "InTr12", 70.0f}, {"ZOF2", "InTr34", -60.0f}};
    const Case cases[] = {
        {"default", {}, shaped},
        {"busy", ProductSounds::busySound(), {{"ZOFc2", "Flow", 0.0f}, {"ZOFc3", "FTyp", 0.0f}}},
        {"plain line", ProductSounds::plainLine(), shaped},
    };
    for (const Case& c : cases)
        for (const int32_t block : {16, 512})
        {
            const WholeRender wide = render(c.settings, c.later, block);
            useSse2Only(true);
            const WholeRender narrow = render(c.settings, c.later, block);
            useSse2Only(false);
            const NullDifference d = nullDifference(wide, narrow, {});
            std::printf("%-10s at block %3d: RMS %7.1f dBFS  peak %7.1f dBFS\n", c.name, block, d.rmsDb,
                        d.peakDb);
            EXPECT_LE(d.rmsDb, boundRmsDb) << c.name << " at block " << block;
            EXPECT_LE(d.peakDb, boundPeakDb) << c.name << " at block " << block;
        }
}
