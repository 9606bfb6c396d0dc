#pragma once
// How a source pixel combines with a destination pixel: 8-bit premultiplied 0xAARRGGBB words and
// integer arithmetic only. Every blended fill, blit and layer goes through these functions.
#include <cstdint>

enum ZQ_BlendMode : int32_t
{
    blendSelected = 0, // the destination's current mode; blendPixel treats it as normal
    blendNormal = 1,
    blendMultiply = 2,
    blendScreen = 3,
    blendOverlay = 4,
    blendDarken = 5,
    blendLighten = 6,
    blendColourDodge = 7,
    blendColourBurn = 8,
    blendDifference = 9,
    blendColour = 10,
    blendAlpha = 11, // destination kept where the source is
    blendErase = 12, // destination removed where the source is
};

inline constexpr int32_t numBlendModes = 13;

// The modes' names by number, ended by an empty entry.
extern const char blendModeNames[numBlendModes + 1][32];

// value * factor / 255 rounded, for bytes: what the normal mode keeps of a destination byte under a
// source of alpha 255 - factor. A clear source keeps every byte, an opaque one none.
constexpr uint32_t scaleByte(uint32_t value, uint32_t factor)
{
    const uint32_t product = value * factor + 128u;
    return (product + (product >> 8)) >> 8;
}

// Combines source into destination; a mode above 12 leaves it unchanged.
void blendPixel(uint32_t& destination, uint32_t source, int32_t mode);
// The same for a row of pixels, the mode chosen once.
void blendRow(uint32_t* destination, const uint32_t* source, int32_t count, int32_t mode);
// The normal mode over a row, four pixels at a time: the bytes of blendPixel's normal mode.
void blendNormalRow(uint32_t* destination, const uint32_t* source, int32_t count);
// The normal mode of one source pixel over count pixels.
void blendNormalFill(uint32_t* destination, uint32_t source, int32_t count);
