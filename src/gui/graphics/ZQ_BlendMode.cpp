#include "gui/graphics/ZQ_BlendMode.h"

#include <algorithm>
#include <utility>

const char blendModeNames[numBlendModes + 1][32] = {
    "selected",    "normal",     "multiply",   "screen", "overlay", "darken", "lighten",
    "colourdodge", "colourburn", "difference", "colour", "alpha",   "erase",  ""};

namespace
{
int32_t byteOf(uint32_t pixel, int shift)
{
    return int32_t((pixel >> shift) & 0xFF);
}

// Input that is not premultiplied (a colour byte above its alpha) could leave 0..255.
uint32_t clampedByte(int64_t value)
{
    return uint32_t(std::clamp<int64_t>(value, 0, 255));
}

int64_t unionAlpha(int64_t da, int64_t sa)
{
    return std::min<int64_t>(da + sa - ((da * sa + 127) >> 8), 255);
}

// One colour channel of the separable modes 4 to 9.
int64_t blendChannel(int32_t mode, int64_t d, int64_t da, int64_t s, int64_t sa)
{
    const int64_t nsa = 255 - sa, nda = 255 - da;
    switch (mode)
    {
    case blendOverlay:
        if (2 * d < da) return (d * nsa + 2 * s * d + s * nda) >> 8;
        return (2 * (da - d) * (s - sa) + 127 + d * nsa + s * nda + da * sa) >> 8;
    case blendDarken:
        return (d * nsa + std::min(da * s, sa * d) + nda * s + 127) >> 8;
    case blendLighten:
        return (d * nsa + std::max(da * s, sa * d) + nda * s + 127) >> 8;
    case blendColourDodge:
    {
        const int64_t rest = d * nsa + nda * s;
        if (sa * d + da * s < sa * da)
        {
            // A source byte at or above its alpha would make the divisor 0 or negative.
            const int64_t divisor = std::max<int64_t>(255 - (s * 256) / sa, 1);
            return (sa * d) / divisor + ((rest + 127) >> 8);
        }
        return (sa * da + rest + 127) >> 8;
    }
    case blendColourBurn:
    {
        const int64_t f = sa * d + da * s;
        // The first form divides by the source byte; with S = 0 the second form serves.
        if (sa * da < f && s > 0) return ((f - sa * da) * sa / s + nda * s + d * nsa + 127) >> 8;
        return (d * nsa + nda * s) >> 8;
    }
    default: // difference
        return s + d - ((2 * std::min(da * s, sa * d) + 127) >> 8);
    }
}

// The mode is a constant of each instance, so that a row of pixels chooses it once.
template <int32_t mode> void blendAs(uint32_t& destination, uint32_t source)
{
    const uint32_t dst = destination;
    const int64_t sa = byteOf(source, 24), da = byteOf(dst, 24);
    const int64_t nsa = 255 - sa;
    if (mode >= blendOverlay && mode <= blendColour && sa == 0) return;

    int64_t grey = 0;
    if (mode == blendColour) grey = (byteOf(dst, 16) + byteOf(dst, 0) + 2 * byteOf(dst, 8)) >> 2;

    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int64_t s = byteOf(source, shift), d = byteOf(dst, shift);
        int64_t value;
        switch (mode)
        {
        case blendSelected:
        case blendNormal:
            value = s + scaleByte(uint32_t(d), uint32_t(nsa));
            break;
        case blendMultiply:
            value = ((s + nsa) * d + 127) >> 8;
            break;
        case blendScreen:
            value = (d * (255 - s) + s * da + 127) >> 8;
            break;
        case blendColour:
            value = (d * nsa + s * grey) >> 8;
            break;
        case blendAlpha:
            value = (d * sa + 127) >> 8;
            break;
        case blendErase:
            value = (d * nsa + 127) >> 8;
            break;
        default:
            value = blendChannel(mode, d, da, s, sa);
        }
        result |= clampedByte(value) << shift;
    }

    int64_t alpha;
    switch (mode)
    {
    case blendSelected:
    case blendNormal:
        alpha = sa + scaleByte(uint32_t(da), uint32_t(nsa));
        break;
    case blendMultiply:
    case blendScreen:
        alpha = (255 * da + 127) >> 8;
        break;
    case blendColour:
        alpha = da;
        break;
    case blendAlpha:
        alpha = (da * sa + 127) >> 8;
        break;
    case blendErase:
        alpha = (da * nsa + 127) >> 8;
        break;
    default:
        alpha = unionAlpha(da, sa);
    }
    destination = result | (clampedByte(alpha) << 24);
}

template <int32_t mode> void blendRowAs(uint32_t* destination, const uint32_t* source, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        blendAs<mode>(destination[i], source[i]);
}

template <int32_t... modes>
void blendRowIn(std::integer_sequence<int32_t, modes...>, uint32_t* destination, const uint32_t* source,
                int32_t count, int32_t mode)
{
    using Row = void (*)(uint32_t*, const uint32_t*, int32_t);
    static constexpr Row rows[] = {&blendRowAs<modes>...};
    rows[mode](destination, source, count);
}
} // namespace

void blendPixel(uint32_t& destination, uint32_t source, int32_t mode)
{
    blendRow(&destination, &source, 1, mode);
}

void blendRow(uint32_t* destination, const uint32_t* source, int32_t count, int32_t mode)
{
    if (mode < 0 || mode >= numBlendModes) return;
    blendRowIn(std::make_integer_sequence<int32_t, numBlendModes>(), destination, source, count, mode);
}
