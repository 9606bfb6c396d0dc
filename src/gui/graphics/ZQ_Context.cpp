#include "gui/graphics/ZQ_Context.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "gui/graphics/ZQ_PolygonScanner.h"
#include "gui/graphics/ZQ_TileCoverage.h"
#include "gui/graphics/ZQ_ContextLight.h"
#include "gui/graphics/ZQ_ContextPrimitive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

const char resamplingFilterNames[numResamplingFilters][32] = {
    "Nearest Neighbour", "Bilinear",    "Cubic",        "Catrom",
    "Mitchell",          "Cubic 2pass", "Catrom 2pass", "Mitchell 2pass",
};

namespace
{
constexpr ZQ_UnpremultiplyTable buildUnpremultiplyTable()
{
    ZQ_UnpremultiplyTable table{};
    int32_t offset = 1; // row 0 is the single entry 0
    for (int32_t alpha = 1; alpha < 256; ++alpha)
    {
        table.rowOffsets[alpha] = uint16_t(offset);
        for (int32_t k = 0; k <= alpha; ++k)
            table.values[offset + k] = uint8_t((255 * k + k / 2) / alpha);
        offset += alpha + 1;
    }
    return table;
}

constexpr ZQ_UnpremultiplyTable unpremultiplied = buildUnpremultiplyTable();

// The tracked allocator's tag of every context's own buffer.
constexpr const char* bufferTag = "ZQ_ViewGraphic";
} // namespace

const ZQ_UnpremultiplyTable& unpremultiplyTable()
{
    return unpremultiplied;
}

ZQ_Context::ZQ_Context() = default;

ZQ_Context::~ZQ_Context()
{
    releasePixels();
}

void ZQ_Context::releasePixels()
{
    if (ownsPixels && pixels) ZQ_MemoryRecord::deallocate(pixels, bufferTag, __LINE__);
    pixels = nullptr;
    ownsPixels = false;
}

void ZQ_Context::setSize(int32_t newWidth, int32_t newHeight)
{
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    const int64_t oldPixels = int64_t(height) * int64_t(stride);
    const int64_t newPixels = int64_t(newWidth) * int64_t(newHeight);
    clipRect = {0.0f, 0.0f, float(newWidth), float(newHeight)};
    width = newWidth;
    height = newHeight;
    stride = newWidth;
    if (pixels && oldPixels >= newPixels) return;
    releasePixels();
    if (newPixels == 0) return;
    const size_t bytes = size_t(newPixels) * sizeof(uint32_t);
    pixels = static_cast<uint32_t*>(ZQ_MemoryRecord::allocate(bytes, bufferTag, __LINE__));
    ownsPixels = true;
    std::memset(pixels, 0, bytes);
}

void ZQ_Context::bindPixels(uint32_t* buffer, int32_t bufferWidth, int32_t bufferHeight)
{
    releasePixels();
    const bool bound = buffer && bufferWidth > 0 && bufferHeight > 0;
    pixels = bound ? buffer : nullptr;
    width = stride = bound ? bufferWidth : 0;
    height = bound ? bufferHeight : 0;
    clipStack[0] = {0.0f, 0.0f, float(width) / scale, float(height) / scale};
    clipRect = clipStack[0];
}

void ZQ_Context::setName(const char* text)
{
    std::snprintf(name, sizeof name, "%s", text ? text : "");
}

void ZQ_Context::setOrigin(float x, float y)
{
    origin = {x, y};
}

ZQ_Rect ZQ_Context::inBufferFrame(const ZQ_Rect& r) const
{
    return {r.x + origin.x / scale, r.y + origin.y / scale, r.w, r.h};
}

ZQ_Rect ZQ_Context::getClipRect() const
{
    return {clipRect.x - origin.x / scale, clipRect.y - origin.y / scale, clipRect.w, clipRect.h};
}

void ZQ_Context::setScale(float newScale, float, float)
{
    scale = newScale;
}

void ZQ_Context::setBlendMode(int32_t mode)
{
    if (mode != 0) blendMode = mode;
}

void ZQ_Context::setColour(float red, float green, float blue, float alpha)
{
    plainColour.setRGBAFloat(red, green, blue, alpha);
    paintColour = &plainColour;
}

void ZQ_Context::setColourRGBA(uint32_t rgba)
{
    constexpr float byteScale = 0.003921569f;
    setColour(float(rgba >> 24) * byteScale, float((rgba >> 16) & 0xFF) * byteScale,
              float((rgba >> 8) & 0xFF) * byteScale, float(rgba & 0xFF) * byteScale);
}

void ZQ_Context::setColourFromGradient(const ZQ_Colour* gradient, float at)
{
    if (!gradient)
    {
        setColour(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    plainColour.setFromGradient(gradient, at);
    setColour(plainColour.getRed(), plainColour.getGreen(), plainColour.getBlue(), plainColour.getAlpha());
}

void ZQ_Context::setPaintColour(ZQ_Colour* colour)
{
    if (!colour)
    {
        setColour(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    plainColour.copyRGBA(colour);
    setColour(plainColour.getRed(), plainColour.getGreen(), plainColour.getBlue(), plainColour.getAlpha());
    paintColour = colour;
}

ZQ_Colour* ZQ_Context::getTintedColour(const ZQ_Colour* colour)
{
    tintedColour.copyRGBA(colour);
    if (tintColour) tintedColour.tint(tintColour);
    return &tintedColour;
}

ZQ_Colour* ZQ_Context::fillColour()
{
    if (!paintColour)
    {
        ZQ_STD::logPrintf("PaintColour is NULL");
        setPaintColour(&plainColour);
    }
    return paintColour;
}

void ZQ_Context::fillPolygonWithColour(const ZQ_Point* points, int32_t count, ZQ_Colour* colour)
{
    ZQ_Colour* previous = paintColour;
    paintColour = colour;
    fillPolygon(points, count, nullptr);
    paintColour = previous;
}

namespace
{
// The clip rectangle in device pixels: left and top truncated, right and bottom rounded up.
void deviceClip(ZQ_ScanSetup& setup, const ZQ_Rect& clip, float scale)
{
    auto toInt = [](float value) { return int32_t(std::clamp(value, -1.0e9f, 1.0e9f)); };
    setup.x0 = toInt(clip.x * scale);
    setup.y0 = toInt(clip.y * scale);
    setup.x1 = toInt(std::ceil((clip.x + clip.w) * scale));
    setup.y1 = toInt(std::ceil((clip.y + clip.h) * scale));
}

// The outline fillRect gives: top left, bottom left, bottom right, top right and back to the start.
bool isRectangleOutline(const ZQ_Point* p, int32_t count)
{
    return p && count == 5 && p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y &&
           p[4].x == p[0].x && p[4].y == p[0].y && p[0].x < p[2].x && p[0].y < p[1].y;
}
} // namespace

void ZQ_Context::fillPolygon(const ZQ_Point* points, int32_t count, PathShader* shader)
{
    if (!pixels) return;
    ZQ_ScanSetup setup{pixels, stride, width, height};
    deviceClip(setup, clipRect, getScale());
    setup.scale = getScale();
    setup.originX = origin.x;
    setup.originY = origin.y;
    setup.blendMode = blendMode;
    setup.paint = fillColour();
    setup.shader = shader;
    setup.mayHandOver = !shader && !setup.paint->isGradient();
    if (isRectangleOutline(points, count) && scanRectangle(setup, points)) return;
    if (!scanPolygon(setup, points, count)) fillPolygonColumns(points, count);
}

void ZQ_Context::fillPolygonColumns(const ZQ_Point* points, int32_t count)
{
    if (!pixels) return;
    ZQ_ScanSetup setup{pixels, stride, width, height, true};
    deviceClip(setup, clipRect, getScale());
    setup.scale = getScale();
    setup.originX = origin.x;
    setup.originY = origin.y;
    setup.blendMode = blendMode;
    setup.paint = fillColour();
    scanPolygon(setup, points, count);
}

void ZQ_Context::fillPolygonAccumulated(const ZQ_Point* points, int32_t count)
{
    if (!pixels || !points || count < 2) return;
    ZQ_Colour colour;
    colour.copyRGBA(fillColour());
    const float a255 = colour.getAlpha() * 255.0f;
    float* cells = tileCoverage();
    const int32_t tilesAcross = (width + tileSize - 1) / tileSize;
    const int32_t tilesDown = (height + tileSize - 1) / tileSize;
    for (int32_t tx = 0; tx < tilesAcross; ++tx)
        for (int32_t ty = 0; ty < tilesDown; ++ty)
        {
            const int32_t left = tx * tileSize;
            const int32_t top = ty * tileSize;
            std::fill_n(cells, size_t(tileSize) * size_t(tileStride), 0.0f);
            accumulateCoverage(points, count, cells, {origin.x - float(left), origin.y - float(top)},
                               tileStride, tileSize);
            const int32_t rows = std::min(tileSize, height - top);
            const int32_t columns = std::min(tileSize, width - left);
            for (int32_t y = 0; y < rows; ++y)
            {
                const float* row = cells + size_t(y) * size_t(tileStride);
                uint32_t* target = pixels + size_t(top + y) * size_t(stride) + size_t(left);
                float sum = row[0];
                for (int32_t x = 0; x < columns; ++x)
                {
                    sum += row[x + 1];
                    const float cov = std::min(std::fabs(sum * a255), 255.0f);
                    if (cov >= 1.0f) paintCoverage(target[x], colour, cov);
                }
            }
        }
}

void ZQ_Context::pushClip()
{
    // Pushes beyond the stack are counted, so every pop still meets its own push.
    if (clipDepth + 1 < clipStackSize) clipStack[clipDepth + 1] = clipRect;
    ++clipDepth;
}

void ZQ_Context::popClip()
{
    if (clipDepth < clipStackSize) clipRect = clipStack[clipDepth];
    if (clipDepth > 0) --clipDepth;
}

void ZQ_Context::clear()
{
    if (pixels) std::memset(pixels, 0, size_t(height) * size_t(stride) * sizeof(uint32_t));
}

void ZQ_Context::addLight(ZQ_ContextLight* light)
{
    if (!light || numLights >= maxLights) return;
    lights[numLights++] = light;
    light->prepare();
}

ZQ_ContextLight* ZQ_Context::getLight(int32_t index) const
{
    return index >= 0 && index < numLights ? lights[index] : nullptr;
}

void ZQ_Context::addPrimitive(ZQ_ContextPrimitive* primitive)
{
    if (!primitive || numPrimitives >= maxPrimitives) return;
    primitives[numPrimitives++] = primitive;
    primitive->prepare();
}

ZQ_ContextPrimitive* ZQ_Context::getPrimitive(int32_t index) const
{
    return index >= 0 && index < numPrimitives ? primitives[index] : nullptr;
}
