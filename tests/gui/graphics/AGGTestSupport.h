#pragma once
// Pixels and graphics made in memory for the AGG context's tests.
#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_Context.h"

#include <functional>
#include <memory>
#include <set>

inline uint32_t& pixelAt(ZQ_Context& context, int32_t x, int32_t y)
{
    return context.getPixels()[size_t(y) * size_t(context.getStride()) + size_t(x)];
}

inline uint32_t pixelAt(const ZQ_Context& context, int32_t x, int32_t y)
{
    return context.getPixels()[size_t(y) * size_t(context.getStride()) + size_t(x)];
}

inline std::set<uint32_t> distinctPixels(const ZQ_Context& context)
{
    std::set<uint32_t> seen;
    for (int32_t y = 0; y < context.getHeight(); ++y)
        for (int32_t x = 0; x < context.getWidth(); ++x)
            seen.insert(pixelAt(context, x, y));
    return seen;
}

// Pixels 0xAARRGGBB from the function of x and y.
inline std::unique_ptr<ZQ_AGG_Graphic> makeGraphic(int32_t width, int32_t height, bool alpha,
                                                   const std::function<uint32_t(int32_t, int32_t)>& pixel)
{
    auto map = std::make_unique<ZQ_AGG_PixelMap>(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            map->words()[size_t(y) * size_t(width) + size_t(x)] = pixel(x, y);
    auto graphic = std::make_unique<ZQ_AGG_Graphic>(nullptr, 0);
    graphic->setPixelMap(std::move(map), alpha);
    return graphic;
}

// Every pixel tells where it came from: red x, green y, opaque.
inline std::unique_ptr<ZQ_AGG_Graphic> makeCoordinateGraphic(int32_t width, int32_t height)
{
    return makeGraphic(width, height, false,
                       [](int32_t x, int32_t y)
                       { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8; });
}
