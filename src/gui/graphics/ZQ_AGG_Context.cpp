#include "gui/graphics/ZQ_AGG_Context.h"

#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_AGG_Pipeline.h"
#include "platform/ZQ_NativeWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double degreesToRadians = 0.017453294;
// Large enough for any editor; keeps sizes and coordinates from NaN or overflow when cast.
constexpr float largestSize = 16384.0f;

} // namespace

ZQ_AGG_Context::ZQ_AGG_Context()
{
    setUp();
}

ZQ_AGG_Context::ZQ_AGG_Context(int32_t newWidth, int32_t newHeight)
{
    setUp();
    boundsWidth = float(newWidth);
    boundsHeight = float(newHeight);
    clipRect = {0.0f, 0.0f, float(newWidth), float(newHeight)};
    setBounds({0.0f, 0.0f, float(newWidth), float(newHeight)});
}

ZQ_AGG_Context::~ZQ_AGG_Context() = default;

void ZQ_AGG_Context::setUp()
{
    agg = std::make_unique<ZQ_AGG_Pipeline>();
    setColour(0.0f, 0.0f, 0.0f, 1.0f);
}

void ZQ_AGG_Context::setBounds(const ZQ_Rect& bounds)
{
    const int32_t w = aggInt(std::clamp(bounds.w, 0.0f, largestSize));
    const int32_t h = aggInt(std::clamp(bounds.h, 0.0f, largestSize));
    if (!pixelMap || pixelMap->width() != std::max(w, 1) || pixelMap->height() != std::max(h, 1))
    {
        pixelMap = std::make_unique<ZQ_AGG_PixelMap>(w, h);
        agg->attach(*pixelMap);
    }
    bindPixels(pixelMap->words(), pixelMap->width(), pixelMap->height());
    boundsOrigin = {bounds.x, bounds.y};
    boundsWidth = bounds.w;
    boundsHeight = bounds.h;
    clipRect = {bounds.x, bounds.y, bounds.w / scale, bounds.h / scale};
    clipStack[0] = clipRect;
    pixelMap->clear();
    target = nullptr;
}

void ZQ_AGG_Context::setSize(int32_t newWidth, int32_t newHeight)
{
    setBounds({boundsOrigin.x, boundsOrigin.y, float(newWidth), float(newHeight)});
}

void ZQ_AGG_Context::setScale(float newScale, float newWidth, float newHeight)
{
    scale = newScale;
    if (newWidth != 0.0f && newHeight != 0.0f)
        setSize(aggInt(std::ceil(std::clamp(newWidth, 0.0f, largestSize))),
                aggInt(std::ceil(std::clamp(newHeight, 0.0f, largestSize))));
}

void ZQ_AGG_Context::beginDraw()
{
    if (!target && window) target = window;
    clipDepth = 0;
    clipRect = {-boundsOrigin.x, -boundsOrigin.y, float(width) / scale, float(height) / scale};
}

void ZQ_AGG_Context::setWindow(ZQ_NativeWindow* newWindow)
{
    // A window that goes away must not stay the target of presents.
    if (newWindow != window) target = nullptr;
    window = newWindow;
}

void ZQ_AGG_Context::setColour(float red, float green, float blue, float alpha)
{
    ZQ_Context::setColour(red, green, blue, alpha);
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
    colour[3] = alpha;
}

uint32_t ZQ_AGG_Context::colourBytes() const
{
    auto byte = [](double value) { return uint32_t(std::clamp(value * 255.0 + 0.5, 0.0, 255.0)); };
    return byte(colour[0]) | byte(colour[1]) << 8 | byte(colour[2]) << 16 | byte(colour[3]) << 24;
}

void ZQ_AGG_Context::setClipBox(const ZQ_Rect& r)
{
    agg->base.clip_box(aggInt(r.x * scale), aggInt(r.y * scale), aggInt(std::ceil((r.x + r.w) * scale)),
                       aggInt(std::ceil((r.y + r.h) * scale)));
    // The rasteriser makes cells only about the box: a shape reaching far outside (up to the coordinate
    // limit) would otherwise make millions of cells for the box to throw away. With a pixel of margin
    // every cell inside the box is made as before.
    agg->rasterizer.clip_box(agg->base.xmin() - 1, agg->base.ymin() - 1, agg->base.xmax() + 2,
                             agg->base.ymax() + 2);
}

ZQ_AGG_Context::ClipBox ZQ_AGG_Context::getClipBox() const
{
    return {agg->base.xmin(), agg->base.ymin(), agg->base.xmax(), agg->base.ymax()};
}

void ZQ_AGG_Context::drawLine(ZQ_Point from, ZQ_Point to, float lineWidth)
{
    setClipBox(clipRect);
    agg->path.remove_all();
    const ZQ_Point start = toDevice(from);
    const ZQ_Point end = toDevice(to);
    agg->path.move_to(aggCoordinate(start.x), aggCoordinate(start.y));
    agg->path.line_to(aggCoordinate(end.x), aggCoordinate(end.y));
    agg->stroke.width(aggCoordinate(lineWidth * scale));
    agg->rasterizer.reset();
    agg->rasterizer.add_path(agg->stroke);
    agg->solid.color(toAggColour(colourBytes()));
    agg::render_scanlines(agg->rasterizer, agg->packed, agg->solid);
}

void ZQ_AGG_Context::strokeRectFast(const ZQ_Rect& r)
{
    setClipBox(clipRect);
    const ZQ_Point topLeft = toDevice({r.x, r.y});
    const ZQ_Point bottomRight = toDevice({r.x + r.w, r.y + r.h});
    const int32_t x1 = aggInt(topLeft.x);
    const int32_t y1 = aggInt(topLeft.y);
    const int32_t x2 = aggInt(bottomRight.x);
    const int32_t y2 = aggInt(bottomRight.y);
    agg->primitives.line_color(toAggColour(colourBytes()));
    agg->primitives.rectangle(x1, y1, x2, y2);
}

int32_t ZQ_AGG_Context::makeArcPolygon(ZQ_Point c, float innerRadius, float outerRadius, float startDegrees,
                                       float endDegrees, ZQ_Point* out, int32_t capacity)
{
    const int32_t n = aggInt(std::fabs(endDegrees - startDegrees) / 2.0f);
    const int32_t needed = n >= 2 ? 2 * n + 1 : 3;
    if (!out || capacity < needed) return 0;
    int32_t count = 0;
    auto add = [&](double degrees, float radius)
    {
        const double a = degrees * degreesToRadians;
        out[count++] = {float(c.x + std::sin(a) * radius), float(c.y - std::cos(a) * radius)};
    };
    add(startDegrees, innerRadius);
    add(startDegrees, outerRadius);
    const double step = n >= 2 ? (double(endDegrees) - startDegrees) / (n - 1) : 0.0;
    for (int32_t k = 1; n >= 2 && k < n; ++k)
        add(startDegrees + k * step, outerRadius);
    add(endDegrees, innerRadius);
    for (int32_t k = 1; n >= 2 && k < n; ++k)
        add(endDegrees - k * step, innerRadius);
    return count;
}

void ZQ_AGG_Context::fillArc(ZQ_Point centre, float innerRadius, float outerRadius, float startDegrees,
                             float endDegrees)
{
    const ZQ_Point mapped = toDevice(centre);
    const ZQ_Point device{aggCoordinate(mapped.x), aggCoordinate(mapped.y)};
    innerRadius = aggCoordinate(innerRadius);
    outerRadius = aggCoordinate(outerRadius);
    setClipBox(clipRect);
    const agg::rgba8 fill = toAggColour(colourBytes());
    // AGG's aliased disc works in int with the radius cubed: larger discs take the polygon.
    constexpr float largestAliasedRadius = 1000.0f;
    if (innerRadius == 0.0f && std::fabs(startDegrees - endDegrees) >= 359.6f &&
        std::fabs(outerRadius * scale) <= largestAliasedRadius)
    {
        const int32_t radius = aggInt(outerRadius * scale);
        agg->primitives.fill_color(fill);
        agg->primitives.solid_ellipse(aggInt(device.x), aggInt(device.y), radius, radius);
        return;
    }
    // Two degrees a step, so a whole turn fits the scratch points.
    const float sweep = std::clamp(endDegrees - startDegrees, -3600.0f, 3600.0f);
    const int32_t count = makeArcPolygon(device, innerRadius * scale, outerRadius * scale, startDegrees,
                                         startDegrees + sweep, scratchPoints, scratchSize);
    if (count < 3) return;
    agg->path.remove_all();
    agg->path.move_to(scratchPoints[0].x, scratchPoints[0].y);
    for (int32_t k = 1; k < count; ++k)
        agg->path.line_to(scratchPoints[k].x, scratchPoints[k].y);
    agg->path.close_polygon();
    agg->rasterizer.reset();
    agg->rasterizer.add_path(agg->path);
    agg->solid.color(fill);
    agg::render_scanlines(agg->rasterizer, agg->packed, agg->solid);
}

void ZQ_AGG_Context::drawInto(ZQ_Context* destination, const ZQ_Rect& rectangle, int32_t mode)
{
    if (!destination || !pixels) return;
    const float m = destination->getScale();
    const ZQ_Rect moved{(rectangle.x - boundsOrigin.x) * m, (rectangle.y - boundsOrigin.y) * m,
                        rectangle.w * m, rectangle.h * m};
    ZQ_Context::drawInto(destination, moved, mode);
}

void ZQ_AGG_Context::toDeviceRect(const ZQ_Rect& r, ZQ_Rect& out) const
{
    if (scale == 1.0f)
    {
        out = {r.x + deviceOffset.x, r.y + deviceOffset.y, r.w, r.h};
        return;
    }
    out = {float(aggInt(scale * r.x + deviceOffset.x + 0.5f)),
           float(aggInt(scale * r.y + deviceOffset.y + 0.5f)), float(aggInt(scale * r.w + 0.5f)),
           float(aggInt(scale * r.h + 0.5f))};
}

void ZQ_AGG_Context::present(const ZQ_Rect& rectangle, bool quiet)
{
    if (!target) return;
    if (!pixelMap || pixels != pixelMap->words()) ZQ_STD::logPrintf("ALERT! bitmapData != pixel_map->buf()");
    if (!pixelMap) return;
    float x = std::max(rectangle.x * scale, 0.0f);
    float y = std::max(rectangle.y * scale, 0.0f);
    float w = std::min(rectangle.w * scale, boundsWidth - x);
    float h = std::min(rectangle.h * scale, boundsHeight - y);
    if (h > boundsHeight - 1.0f) h = boundsHeight;
    if (w > boundsWidth - 1.0f) w = boundsWidth;
    if (!(w > 0.0f && h > 0.0f)) return;

    // Window and map rectangles as left, top, right, bottom; the map's rows count from its top.
    const auto ox = aggInt(boundsOrigin.x);
    const auto oy = aggInt(boundsOrigin.y);
    int32_t windowLeft = aggInt(x);
    int32_t windowTop = std::max(0, aggInt(y) - oy) + oy;
    int32_t windowRight = windowLeft + aggInt(w);
    int32_t windowBottom = windowTop + aggInt(h);
    int32_t mapLeft = aggInt(x) - ox;
    int32_t mapTop = std::max(0, aggInt(y) - oy);
    int32_t mapRight = mapLeft + aggInt(w);
    int32_t mapBottom = mapTop + aggInt(h);
    if (!quiet && y + h > float(pixelMap->height()))
        ZQ_STD::logPrintf(
            "Warning: The target rect is too big for the pixmap, this shouldn't happen. Clipping "
            "for now but that's not cool, right? targetRect.h %f + targetRect.y %f < "
            "pixel_map->height() %d",
            double(h), double(y), pixelMap->height());
    if (mapLeft < 0)
    {
        windowLeft -= mapLeft;
        mapLeft = 0;
        ZQ_STD::logPrintf("ALERT! Adjusted in.left");
    }
    if (mapTop < 0)
    {
        windowTop -= mapTop;
        mapTop = 0;
        ZQ_STD::logPrintf("ALERT! Adjusted in.top");
    }
    if (mapBottom > pixelMap->height())
    {
        windowBottom -= mapBottom - pixelMap->height();
        mapBottom = pixelMap->height();
        ZQ_STD::logPrintf("ALERT! Adjusted in.bottom");
    }
    if (mapRight > pixelMap->width())
    {
        windowRight -= mapRight - pixelMap->width();
        mapRight = pixelMap->width();
        ZQ_STD::logPrintf("ALERT! Adjusted in.right");
    }
    // Equal sizes after the cuts: an unscaled copy, never beyond the map or the window.
    const int32_t copyWidth = std::min(mapRight - mapLeft, windowRight - windowLeft);
    const int32_t copyHeight = std::min(mapBottom - mapTop, windowBottom - windowTop);
    if (copyWidth <= 0 || copyHeight <= 0) return;
    target->presentAt(pixelMap->words(), pixelMap->width(), pixelMap->height(), mapLeft, mapTop, copyWidth,
                      copyHeight, windowLeft, windowTop);
}
