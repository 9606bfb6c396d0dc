// The engine's AVX and AVX2 code must give the bits of its SSE2 code, which processors without them
// run: the product rendered both ways on this machine, on sounds that take the shapers, the filtered and
// plain writes and every read through their wide paths.
#include "support/ProductSounds.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "effect/ZOF_CpuFeatures.h"
#include "engine/ZQ_RenderContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using ProductSounds::Setting;

constexpr int32_t frames = 24576;

std::vector<float> render(const std::vector<Setting>& settings, const std::vector<Setting>& later,
                          int32_t block)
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
    out[0].insert(out[0].end(), out[1].begin(), out[1].end());
    return out[0];
}
} // namespace

TEST(ProductWideCodeTest, RendersAsTheSse2CodeDoes)
{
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
            const std::vector<float> wide = render(c.settings, c.later, block);
            useSse2Only(true);
            const std::vector<float> narrow = render(c.settings, c.later, block);
            useSse2Only(false);
            ASSERT_EQ(wide.size(), narrow.size());
            size_t differing = 0;
            for (size_t i = 0; i < wide.size(); ++i)
                differing += std::memcmp(&wide[i], &narrow[i], sizeof(float)) != 0;
            EXPECT_EQ(differing, 0u) << c.name << " at block " << block;
        }
}
