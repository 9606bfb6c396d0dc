// Host blocks smaller than a unit, or of irregular sizes, against blocks of one unit: the same runs,
// so the same samples, with a parameter change or a controller move made between two blocks.
#include "support/ProductSounds.h"

#include "effect/ZOF2_AudioMan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

struct HostRender
{
    std::vector<float> channel[2];
};

enum class BlockChange
{
    none,
    parameters, // feedback and a line's delay time
    controllers // the modulation wheel and channel pressure, which move the lines' delay times
};

// The busy sound on short lines, so its echoes and their modulation sound within the render; the
// change is made before the first block that starts at or after `changeAt`.
HostRender renderInBlocks(const std::vector<int32_t>& blocks, int32_t frames, int32_t changeAt,
                          BlockChange change)
{
    ZOF2_AudioMan product(ZQ_FourCC("ZOF2"));
    ProductSounds::start(product, "small blocks", 48000.0);
    std::vector<ProductSounds::Setting> sound = ProductSounds::busySound();
    for (int k = 0; k < 4; ++k)
    {
        const std::string line = ProductSounds::line(k);
        sound.insert(sound.end(), {{line, "Tbse", 2.0f},
                                   {line, "MS", 15.0f + 6.0f * float(k)},
                                   {line, "MSSrc", float(1 + k)},
                                   {line, "MSMod", 50.0f}});
    }
    EXPECT_TRUE(ProductSounds::apply(product, sound));

    std::vector<float> in[2], out[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        in[ch].resize(size_t(frames));
        out[ch].resize(size_t(frames));
        for (int32_t i = 0; i < frames; ++i)
            in[ch][size_t(i)] = i % 997 < 40 ? 0.5f * float(i * (ch + 3) % 7) / 7.0f : 0.0f;
    }
    bool changed = change == BlockChange::none;
    size_t next = 0;
    for (int32_t start = 0; start < frames;)
    {
        const int32_t count = std::min(blocks[next++ % blocks.size()], frames - start);
        if (!changed && start >= changeAt)
        {
            changed = true;
            if (change == BlockChange::parameters)
            {
                EXPECT_TRUE(ProductSounds::apply(product, {{"ZOF2", "FBM", 20.0f}, {"ZOFc2", "MS", 40.0f}}));
            }
            else
            {
                const uint8_t wheel[] = {0xb0, 1, 90}, pressure[] = {0xd0, 70, 0};
                product.processMidiBytes(wheel, 0);
                product.processMidiBytes(pressure, 0);
            }
        }
        ProductSounds::processFrames(product, in, out, size_t(start), size_t(count));
        start += count;
    }
    ProductSounds::finish(product);
    HostRender rendered;
    for (int ch = 0; ch < 2; ++ch)
        rendered.channel[ch] = std::move(out[ch]);
    return rendered;
}

// The first frame where the two differ, or -1.
int32_t firstDifferingFrame(const HostRender& a, const HostRender& b)
{
    for (size_t i = 0; i < a.channel[0].size(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (a.channel[ch][i] != b.channel[ch][i]) return int32_t(i);
    return -1;
}
} // namespace

TEST(SmallBlockRenderTest, BlocksOfOneThreeOrMixedSizesRenderAsBlocksOfOneUnit)
{
    const int32_t frames = 16 * 600, changeAt = 16 * 300; // 4800 is a multiple of 1, 3 and 32
    for (BlockChange change : {BlockChange::parameters, BlockChange::controllers})
    {
        const HostRender units = renderInBlocks({16}, frames, changeAt, change);
        const int32_t heard =
            firstDifferingFrame(units, renderInBlocks({16}, frames, changeAt, BlockChange::none));
        EXPECT_GE(heard, changeAt) << int(change);
        EXPECT_LT(heard, frames) << int(change) << ": the change is heard";
        for (const std::vector<int32_t>& blocks :
             std::vector<std::vector<int32_t>>{{1}, {3}, {1, 3, 16, 5, 7}, {4, 12}})
            EXPECT_EQ(firstDifferingFrame(renderInBlocks(blocks, frames, changeAt, change), units), -1)
                << int(change) << " in blocks from " << blocks[0];
    }
}
