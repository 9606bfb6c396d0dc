// Copies of a context's whole buffer into a rectangle of another, scaled where the sizes differ.
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>

namespace
{
// A pixel of a buffer, 0 outside it.
uint32_t pixelOrClear(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride, int32_t x,
                      int32_t y)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[size_t(y) * size_t(stride) + size_t(x)];
}

int32_t toSpan(float value)
{
    return int32_t(std::clamp(value, -1.0e9f, 1.0e9f));
}

constexpr int32_t blitChunk = 256;

// A buffer blitted with its top left corner at (ix, iy) of the destination, fx and fy source pixels to
// a destination pixel.
struct BlitSource
{
    const uint32_t* pixels;
    int32_t width, height, stride;
    int32_t ix, iy;
    float fx, fy;

    uint32_t at(int32_t x, int32_t y) const { return pixelOrClear(pixels, width, height, stride, x, y); }

    // Bilinear, the neighbours beyond the source counting as clear.
    void bilinearRow(uint32_t* out, int32_t x0, int32_t count, int32_t y) const
    {
        const float sy = float(y - iy) * fy;
        const auto yi = int32_t(sy);
        const auto ay = uint32_t(std::clamp((sy - float(yi)) * 255.0f, 0.0f, 255.0f));
        for (int32_t i = 0; i < count; ++i)
        {
            const float sx = float(x0 + i - ix) * fx;
            const auto xi = int32_t(sx);
            const auto ax = uint32_t(std::clamp((sx - float(xi)) * 255.0f, 0.0f, 255.0f));
            const uint32_t neighbours[4] = {at(xi, yi), at(xi + 1, yi), at(xi, yi + 1), at(xi + 1, yi + 1)};
            const uint32_t weights[4] = {((255 - ax) * (255 - ay)) >> 8, (ax * (255 - ay)) >> 8,
                                         (ay * (255 - ax)) >> 8, (ax * ay) >> 8};
            uint32_t sample = 0;
            for (int32_t shift = 0; shift < 32; shift += 8)
            {
                uint32_t sum = 0;
                for (int32_t k = 0; k < 4; ++k)
                    sum += (((neighbours[k] >> shift) & 0xFFu) * weights[k] + 127u) >> 8;
                sample |= std::min(sum, 255u) << shift;
            }
            out[i] = sample;
        }
    }

    void nearestRow(uint32_t* out, int32_t x0, int32_t count, int32_t y) const
    {
        const auto sy = int32_t(float(y - iy) * fy + 0.5f);
        for (int32_t i = 0; i < count; ++i)
            out[i] = at(int32_t(float(x0 + i - ix) * fx + 0.5f), sy);
    }

    // One to one, premultiplied source over the destination.
    void overRow(uint32_t* row, int32_t left, int32_t right, int32_t y) const
    {
        const int32_t sy = y - iy;
        if (sy < 0 || sy >= height) return;
        const int32_t from = std::max(left, ix), to = std::min(right, ix + width);
        if (from >= to) return;
        blendNormalRow(row + from, pixels + size_t(sy) * size_t(stride) + size_t(from - ix), to - from);
    }
};
} // namespace

void ZQ_Context::drawInto(ZQ_Context* destination, const ZQ_Rect& rectangle, int32_t mode)
{
    if (!destination) return;
    if (mode == 0) mode = destination->getBlendMode();
    if (pixels && destination->getPixels()) blitInto(destination, rectangle, mode);
}

void ZQ_Context::blitInto(ZQ_Context* destination, const ZQ_Rect& rectangle, int32_t mode)
{
    if (!destination || !pixels || !destination->getPixels()) return;
    if (!(rectangle.w > 0.0f && rectangle.h > 0.0f)) return;
    if (mode == 0) mode = destination->getBlendMode();
    const float m = destination->getScale();
    const ZQ_Rect& clip = destination->clipRect; // device pixels over the scale, as the rectangle
    const ZQ_Point at = destination->getOrigin();
    const float dx = at.x + rectangle.x;
    const float dy = at.y + rectangle.y;
    // The span under the clip, then inside the destination buffer (nothing is written outside it).
    const int32_t dw = destination->getWidth();
    const int32_t dh = destination->getHeight();
    const int32_t left = std::max(toSpan(std::floor(std::max(dx, clip.x * m))), 0);
    const int32_t top = std::max(toSpan(std::floor(std::max(dy, clip.y * m))), 0);
    const int32_t right = std::min(toSpan(std::ceil(std::min(dx + rectangle.w, (clip.x + clip.w) * m))), dw);
    const int32_t bottom = std::min(toSpan(std::ceil(std::min(dy + rectangle.h, (clip.y + clip.h) * m))), dh);
    if (right - left <= 0 || bottom - top <= 0) return;

    const float fx = float(width) / rectangle.w;
    const float fy = float(height) / rectangle.h;
    const BlitSource source{pixels, width, height, stride, toSpan(dx), toSpan(dy), fx, fy};
    uint32_t* target = destination->getPixels();
    const int32_t targetStride = destination->getStride();
    const bool scaled =
        std::fabs(rectangle.w - float(width)) > 0.2f || std::fabs(rectangle.h - float(height)) > 0.2f;
    const bool sampled =
        std::fabs(fx - 1.0f) >= 0.01f || std::fabs(fy - 1.0f) >= 0.01f || mode != blendNormal;
    // The kind of copy and the blend mode are chosen once; rows go in chunks of samples.
    uint32_t samples[blitChunk];
    for (int32_t y = top; y < bottom; ++y)
    {
        uint32_t* row = target + size_t(y) * size_t(targetStride);
        if (!scaled && !sampled)
        {
            source.overRow(row, left, right, y);
            continue;
        }
        for (int32_t x = left; x < right; x += blitChunk)
        {
            const int32_t count = std::min(blitChunk, right - x);
            if (scaled)
                source.bilinearRow(samples, x, count, y);
            else
                source.nearestRow(samples, x, count, y);
            blendRow(row + x, samples, count, mode);
        }
    }
}
