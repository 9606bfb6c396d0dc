// Whole-buffer pixel filters of the drawing context, in place on the premultiplied pixels.
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
uint32_t byteAt(uint32_t pixel, int32_t shift)
{
    return (pixel >> shift) & 0xFFu;
}

uint32_t heldByte(float value)
{
    return truncToByte(value);
}

// The noise generator: two wrapping words; each step gives a float in [1, 2).
struct NoiseState
{
    uint32_t s1 = 0;
    uint32_t s2 = 0;

    float next()
    {
        s2 += 859219139u;
        s1 ^= 574767u;
        s1 += s2;
        const uint32_t bits = 0x3F800000u | (s1 & 0x7FFFFFu);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

// addNoise's running generator, one for the process; kept per row.
std::atomic<uint32_t> noiseS1{0};
std::atomic<uint32_t> noiseS2{0};

// One line of a one-pole pass over all four bytes: s += (value - s) * coefficient, the state starting
// at 0, the pixel taking its integer part.
template <typename Coefficient>
void onePoleLine(uint32_t* first, ptrdiff_t step, int32_t count, Coefficient coefficient)
{
    float state[4] = {};
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t& pixel = first[ptrdiff_t(i) * step];
        const float k = coefficient();
        uint32_t result = 0;
        for (int32_t c = 0; c < 4; ++c)
        {
            state[c] += (float(byteAt(pixel, 8 * c)) - state[c]) * k;
            result |= heldByte(state[c]) << (8 * c);
        }
        pixel = result;
    }
}
// The buffer of a context as the passes walk it.
struct Surface
{
    uint32_t* pixels;
    int32_t width, height, stride;

    explicit Surface(ZQ_Context& context)
        : pixels(context.getPixels()), width(context.getWidth()), height(context.getHeight()),
          stride(context.getStride())
    {
    }

    // Every line in one direction: 0 rows rightwards, 1 rows leftwards, 2 columns downwards, 3 upwards.
    template <typename Pass> void forEachLine(int32_t direction, Pass pass) const
    {
        const auto s = ptrdiff_t(stride);
        for (int32_t line = 0; line < (direction < 2 ? height : width); ++line)
            switch (direction)
            {
            case 0:
                pass(pixels + line * s, 1, width);
                break;
            case 1:
                pass(pixels + line * s + width - 1, -1, width);
                break;
            case 2:
                pass(pixels + line, s, height);
                break;
            default:
                pass(pixels + (height - 1) * s + line, -s, height);
                break;
            }
    }

    template <typename Visit> void forEachPixel(Visit visit) const
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                visit(pixels[size_t(y) * size_t(stride) + size_t(x)]);
    }

    // Changes every pixel's plain colour; the pixel is rebuilt from it (clear pixels stay clear).
    template <typename Change> void forEachPlainColour(Change change) const
    {
        ZQ_Colour colour;
        forEachPixel(
            [&](uint32_t& pixel)
            {
                colour.setFromPixel(pixel);
                change(colour);
                const uint32_t alpha = heldByte(colour.getAlpha() * 255.0f);
                const float a = float(alpha);
                pixel = alpha << 24 | heldByte(colour.getRed() * a) << 16 |
                        heldByte(colour.getGreen() * a) << 8 | heldByte(colour.getBlue() * a);
            });
    }
};
} // namespace

void ZQ_Context::fade(float alpha)
{
    if (!pixels) return;
    const auto b = int32_t(std::clamp(alpha * 255.0f, -1.0f, 256.0f));
    if (b < 1)
    {
        clear();
        return;
    }
    if (b > 254) return;
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    const size_t count = size_t(height) * size_t(stride) * 4;
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((uint32_t(bytes[i]) * uint32_t(b)) >> 8);
}

void ZQ_Context::applyMask(ZQ_Context* mask, float opacity, bool invert)
{
    if (!pixels || !mask || !mask->getPixels()) return;
    const uint32_t o = heldByte(opacity * 255.0f);
    const int32_t w = std::min(width, mask->getWidth());
    const int32_t h = std::min(height, mask->getHeight());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            uint32_t& pixel = pixels[size_t(y) * size_t(stride) + size_t(x)];
            const uint32_t ma = mask->getPixels()[size_t(y) * size_t(mask->getStride()) + size_t(x)] >> 24;
            uint32_t result = 0;
            for (int32_t shift = 0; shift < 32; shift += 8)
            {
                const uint32_t byte = byteAt(pixel, shift);
                uint32_t value;
                if (invert)
                    value = (((255 - ma) * o + 255) * byte + 255) >> 16;
                else if (o == 255)
                    value = (byte * ma + 255) >> 8;
                else
                    value = ((ma * o + 255) * byte + 255) >> 16;
                result |= std::min(value, 255u) << shift;
            }
            pixel = result;
        }
}

void ZQ_Context::alphaToAllChannels(ZQ_Context* source)
{
    if (!pixels || !source || !source->getPixels()) return;
    const int32_t w = std::min(width, source->getWidth());
    const int32_t h = std::min(height, source->getHeight());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const uint32_t a = source->getPixels()[size_t(y) * size_t(source->getStride()) + size_t(x)] >> 24;
            pixels[size_t(y) * size_t(stride) + size_t(x)] = a * 0x01010101u;
        }
}

void ZQ_Context::greyByMagnitude()
{
    if (!pixels) return;
    Surface(*this).forEachPixel(
        [&](uint32_t& pixel)
        {
            if ((pixel >> 24) == 0) return;
            const auto r = float(byteAt(pixel, 16)), g = float(byteAt(pixel, 8)), b = float(byteAt(pixel, 0));
            // Mixed colours can reach 441: held at 255.
            const uint32_t grey = heldByte(std::sqrt(r * r + g * g + b * b));
            pixel = (pixel & 0xFF000000u) | grey * 0x010101u;
        });
}

void ZQ_Context::blueToAlpha()
{
    if (!pixels) return;
    Surface(*this).forEachPixel(
        [&](uint32_t& pixel)
        {
            if ((pixel >> 24) != 0) pixel = (pixel & 0x00FFFFFFu) | byteAt(pixel, 0) << 24;
        });
}

void ZQ_Context::smear(float rightwards, float leftwards, float downwards, float upwards)
{
    if (!pixels) return;
    const float amounts[4] = {rightwards, leftwards, downwards, upwards};
    for (int32_t direction = 0; direction < 4; ++direction)
    {
        if (!(amounts[direction] > 0.0f)) continue;
        const float k = 1.0f - amounts[direction];
        Surface(*this).forEachLine(direction, [&](uint32_t* first, ptrdiff_t step, int32_t count)
                                   { onePoleLine(first, step, count, [k] { return k; }); });
    }
}

void ZQ_Context::smearRamped(float r0, float l0, float d0, float u0, float r1, float l1, float d1, float u1)
{
    if (!pixels) return;
    const float starts[4] = {r0, l0, d0, u0};
    const float ends[4] = {r1, l1, d1, u1};
    for (int32_t direction = 0; direction < 4; ++direction)
    {
        if (!(starts[direction] > 0.0f) && !(ends[direction] > 0.0f)) continue;
        const float first = 1.0f - starts[direction];
        const int32_t length = direction < 2 ? width : height;
        const float growth = ((1.0f - ends[direction]) - first) / float(length);
        Surface(*this).forEachLine(direction,
                                   [&](uint32_t* line, ptrdiff_t step, int32_t count)
                                   {
                                       float k = first;
                                       onePoleLine(line, step, count,
                                                   [&]
                                                   {
                                                       const float now = k;
                                                       k += growth;
                                                       return now;
                                                   });
                                   });
    }
}

void ZQ_Context::blur(float amount, float direction)
{
    if (!pixels) return;
    const float k = 1.0f - amount;
    const int32_t n = std::min(int32_t(std::clamp(direction * 3.0f, 0.0f, 3.0f)), 2);
    auto both = [&](int32_t forwards, int32_t backwards)
    {
        for (int32_t pass : {forwards, backwards})
            Surface(*this).forEachLine(pass, [&](uint32_t* first, ptrdiff_t step, int32_t count)
                                       { onePoleLine(first, step, count, [k] { return k; }); });
    };
    if (n % 2 == 0) both(0, 1);
    if (n < 2) both(2, 3);
}

void ZQ_Context::brightnessContrast(float brightness, float contrast)
{
    if (pixels)
        Surface(*this).forEachPlainColour(
            [&](ZQ_Colour& colour)
            {
                auto transfer = [&](float v)
                { return std::clamp((v - 0.5f) * (contrast + 1.0f) + brightness + 0.5f, 0.0f, 1.0f); };
                colour.setRGBAFloat(transfer(colour.getRed()), transfer(colour.getGreen()),
                                    transfer(colour.getBlue()), colour.getAlpha());
            });
}

void ZQ_Context::applyGamma(float gamma)
{
    if (!pixels) return;
    uint32_t curve[256];
    for (int32_t i = 0; i < 256; ++i)
        curve[i] = heldByte(float(std::pow(double(i) / 255.0, 1.0 / double(gamma)) * 255.0 + 0.5));
    const ZQ_UnpremultiplyTable& table = unpremultiplyTable();
    Surface(*this).forEachPixel(
        [&](uint32_t& pixel)
        {
            const uint32_t a = pixel >> 24;
            uint32_t result = pixel & 0xFF000000u;
            for (int32_t shift = 0; shift < 24; shift += 8)
            {
                // A colour byte above its alpha (not premultiplied) is read as the alpha.
                const uint32_t q = std::min(byteAt(pixel, shift), a);
                const uint32_t plain = table.values[table.rowOffsets[a] + q];
                result |= std::min((curve[plain] * a + 127) >> 8, 255u) << shift;
            }
            pixel = result;
        });
}

void ZQ_Context::gaussianBlur(float radius)
{
    if (!pixels) return;
    constexpr float largestRadius = 15.0f;
    const float r = std::clamp(radius, 1.0f, largestRadius);
    const auto e = int32_t(r + 0.5f);
    const float variance = r * r * 0.11111112f;
    float taps[2 * 15 + 1];
    float sum = 0.0f;
    for (int32_t k = -e; k <= e; ++k)
    {
        taps[k + e] = std::exp(-float(k * k) / (2.0f * variance)) / std::sqrt(2.0f * 3.14159265f * variance);
        sum += taps[k + e];
    }
    for (int32_t k = 0; k <= 2 * e; ++k)
        taps[k] *= 1.0f / sum;
    // Lines of any length: the line buffer grows to the longest met.
    thread_local std::vector<uint32_t> line;
    auto pass = [&](uint32_t* first, ptrdiff_t step, int32_t count)
    {
        line.resize(std::max(line.size(), size_t(count)));
        for (int32_t i = 0; i < count; ++i)
        {
            float sums[4] = {};
            for (int32_t j = 0; j <= 2 * e; ++j)
            {
                const int32_t at = i - e + j;
                if (at < 0 || at >= count) continue;
                const uint32_t pixel = first[ptrdiff_t(at) * step];
                for (int32_t c = 0; c < 4; ++c)
                    sums[c] += taps[j] * float(byteAt(pixel, 8 * c));
            }
            const float alpha = std::min(sums[3], 255.0f);
            uint32_t result = heldByte(alpha) << 24;
            for (int32_t c = 0; c < 3; ++c)
                result |= heldByte(std::min(sums[c], alpha)) << (8 * c);
            line[size_t(i)] = result;
        }
        for (int32_t i = 0; i < count; ++i)
            first[ptrdiff_t(i) * step] = line[size_t(i)];
    };
    Surface(*this).forEachLine(0, pass);
    Surface(*this).forEachLine(2, pass);
}

void ZQ_Context::highPass(float amount)
{
    if (!pixels) return;
    auto pass = [&](uint32_t* first, ptrdiff_t step, int32_t count)
    {
        float previous[3] = {};
        for (int32_t i = 0; i < count; ++i)
        {
            uint32_t& pixel = first[ptrdiff_t(i) * step];
            uint32_t result = pixel & 0xFF000000u;
            for (int32_t c = 0; c < 3; ++c)
            {
                previous[c] = float(byteAt(pixel, 8 * c)) * (1.0f - amount) - amount * previous[c];
                result |= heldByte(previous[c]) << (8 * c); // held within 0..255
            }
            pixel = result;
        }
    };
    for (int32_t direction = 0; direction < 4; ++direction)
        Surface(*this).forEachLine(direction, pass);
}

void ZQ_Context::addNoiseSeeded(float amount, float seed)
{
    if (!pixels) return;
    const float gain = amount * amount * 0.36f;
    NoiseState noise{0, uint32_t(int32_t(std::clamp(seed, -2.0e9f, 2.0e9f))) * 286734u};
    Surface(*this).forEachPixel(
        [&](uint32_t& pixel)
        {
            const float u = noise.next() - 1.5f;
            const float a = float(pixel >> 24);
            uint32_t result = pixel & 0xFF000000u;
            for (int32_t shift = 0; shift < 24; shift += 8)
                result |= heldByte(float(byteAt(pixel, shift)) + gain * u * a) << shift;
            pixel = result;
        });
}

void ZQ_Context::addNoise(float amount)
{
    if (!pixels) return;
    NoiseState noise{noiseS1.load(std::memory_order_relaxed), noiseS2.load(std::memory_order_relaxed)};
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            uint32_t& pixel = pixels[size_t(y) * size_t(stride) + size_t(x)];
            const float u = (noise.next() - 1.0f) * 2.0f * amount - amount;
            const float a = float(pixel >> 24);
            uint32_t result = pixel & 0xFF000000u;
            for (int32_t shift = 0; shift < 24; shift += 8)
                result |= heldByte(float(byteAt(pixel, shift)) + u * a) << shift;
            pixel = result;
        }
        noiseS1.store(noise.s1, std::memory_order_relaxed);
        noiseS2.store(noise.s2, std::memory_order_relaxed);
    }
}

void ZQ_Context::colorize(float hue, float saturation)
{
    if (pixels)
        Surface(*this).forEachPlainColour(
            [&](ZQ_Colour& colour)
            {
                colour.updateHSV();
                colour.setHSV(hue, saturation, colour.getValue());
                colour.updateRGB();
            });
}

void ZQ_Context::shiftHSV(float dHue, float dSaturation, float dValue)
{
    if (pixels)
        Surface(*this).forEachPlainColour(
            [&](ZQ_Colour& colour)
            {
                colour.updateHSV();
                colour.shiftHSV(dHue, dSaturation, dValue);
                colour.updateRGB();
            });
}
