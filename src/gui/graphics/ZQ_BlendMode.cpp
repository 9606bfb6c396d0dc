#include "gui/graphics/ZQ_BlendMode.h"

#include <emmintrin.h>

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

// The normal mode on four pixels in 16-bit lanes: scaleByte(d, 255 - alpha) + s per byte, saturated.
// Every product fits a lane (255 * 255 + 128 < 65536), and (p + (p >> 8)) >> 8 is (p * 257) >> 16 for
// every such p, so the bytes are the scalar ones.
__m128i keepOf(__m128i source16)
{
    const __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(source16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_sub_epi16(_mm_set1_epi16(255), alpha);
}

__m128i scaleBytes(__m128i value16, __m128i factor16)
{
    const __m128i product = _mm_add_epi16(_mm_mullo_epi16(value16, factor16), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(product, _mm_set1_epi16(257));
}

__m128i overFour(__m128i destination, __m128i source, __m128i keepLow, __m128i keepHigh)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = scaleBytes(_mm_unpacklo_epi8(destination, zero), keepLow);
    const __m128i high = scaleBytes(_mm_unpackhi_epi8(destination, zero), keepHigh);
    return _mm_adds_epu8(_mm_packus_epi16(low, high), source);
}

__m128i overFour(__m128i destination, __m128i source)
{
    const __m128i zero = _mm_setzero_si128();
    return overFour(destination, source, keepOf(_mm_unpacklo_epi8(source, zero)),
                    keepOf(_mm_unpackhi_epi8(source, zero)));
}

__m128i loadFour(const uint32_t* pixels)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

void storeFour(uint32_t* pixels, __m128i value)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), value);
}

uint32_t overOne(uint32_t destination, uint32_t source)
{
    const auto d = _mm_cvtsi32_si128(int32_t(destination));
    return uint32_t(_mm_cvtsi128_si32(overFour(d, _mm_cvtsi32_si128(int32_t(source)))));
}

// The mode is a constant of each instance, so that a row of pixels chooses it once.
template <int32_t mode> void blendAs(uint32_t& destination, uint32_t source)
{
    static_assert(mode > blendNormal, "the normal mode has its own row");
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
    if constexpr (mode <= blendNormal)
        blendNormalRow(destination, source, count);
    else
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

void blendNormalRow(uint32_t* destination, const uint32_t* source, int32_t count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi32(-1);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = loadFour(source + i);
        // Four opaque pixels replace, four clear ones (all bytes 0) keep: the blend's own results.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(s, ones)) & 0x8888) == 0x8888)
            storeFour(destination + i, s);
        else if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) != 0xFFFF)
            storeFour(destination + i, overFour(loadFour(destination + i), s));
    }
    for (; i < count; ++i)
        destination[i] = overOne(destination[i], source[i]);
}

void blendNormalFill(uint32_t* destination, uint32_t source, int32_t count)
{
    if (source == 0u) return;
    const __m128i s = _mm_set1_epi32(int32_t(source));
    int32_t i = 0;
    if (source >= 0xFF000000u)
    {
        for (; i + 4 <= count; i += 4)
            storeFour(destination + i, s);
    }
    else
    {
        const __m128i keep = keepOf(_mm_unpacklo_epi8(s, _mm_setzero_si128()));
        for (; i + 4 <= count; i += 4)
            storeFour(destination + i, overFour(loadFour(destination + i), s, keep, keep));
    }
    for (; i < count; ++i)
        destination[i] = overOne(destination[i], source);
}
