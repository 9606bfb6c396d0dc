#pragma once
// Pixels and graphics made for the AGG context's tests.
#include "ImageTestSupport.h"

#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_Context.h"
#include "platform/ZQ_PngFile.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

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

// Pixels 0xAARRGGBB from the function of x and y, through a PNG file of its own, decoded.
inline std::unique_ptr<ZQ_AGG_Graphic> makeGraphic(int32_t width, int32_t height,
                                                   const std::function<uint32_t(int32_t, int32_t)>& pixel)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] = pixel(x, y);
    const std::string name = uniqueFixtureName("made");
    const std::filesystem::path file = fixtureFolder() / name;
    writePng(file.string(), pixels.data(), width, height, width);
    auto graphic = std::make_unique<ZQ_AGG_Graphic>(nullptr, file, name.c_str(), 0);
    graphic->load();
    return graphic;
}

// Every pixel tells where it came from: red x, green y, opaque.
inline std::unique_ptr<ZQ_AGG_Graphic> makeCoordinateGraphic(int32_t width, int32_t height)
{
    return makeGraphic(width, height,
                       [](int32_t x, int32_t y)
                       { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8; });
}
