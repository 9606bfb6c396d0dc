// Images into the AGG drawing context: one-to-one blends and copies, fixed enlargements, and bilinear
// resampling through AGG.
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_AGG_Pipeline.h"

#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{
constexpr double graphicDegreesToRadians = 0.017453292519943295;
constexpr uint32_t transparentWhite = 0x00FFFFFF;


// How far a rectangle reaches beyond each side of the clip, in GUI units.
struct ClipCuts
{
    float left, top, right, bottom;
};

ClipCuts clipCuts(const ZQ_Rect& r, const ZQ_Rect& clip)
{
    return {std::max(0.0f, clip.x - r.x), std::max(0.0f, clip.y - r.y),
            std::max(0.0f, r.x + r.w - (clip.x + clip.w)), std::max(0.0f, r.y + r.h - (clip.y + clip.h))};
}

const ZQ_AGG_PixelMap* imageOf(const ZQ_AGG_Graphic* graphic)
{
    const ZQ_AGG_PixelMap* image = graphic ? graphic->getPixelMap() : nullptr;
    if (!image) ZQ_STD::logPrintf("Graphic is NULL");
    return image;
}

// A one-to-one copy: where it lands, where it reads, and its size in pixels.
struct Span
{
    int32_t destX, destY, sourceX, sourceY, columns, rows;
};

std::optional<Span> oneToOneSpan(const ZQ_Rect& r, const ZQ_Rect& clip, float scale, int32_t destWidth,
                                 int32_t destHeight, const ZQ_AGG_PixelMap& source)
{
    const ClipCuts cut = clipCuts(r, clip);
    Span span{aggInt((r.x + cut.left) * scale),
              aggInt((r.y + cut.top) * scale),
              aggInt(cut.left * scale),
              aggInt(cut.top * scale),
              aggInt((r.w - cut.left - cut.right) * scale),
              aggInt((r.h - cut.top - cut.bottom) * scale)};
    if (cut.right != 0.0f && cut.bottom != 0.0f)
    {
        ++span.columns;
        ++span.rows;
    }
    // A start left of or above the map skips as much of the source.
    auto skipBefore = [](int32_t& dest, int32_t& sourceStart, int32_t& length)
    {
        if (dest >= 0) return;
        sourceStart -= dest;
        length += dest;
        dest = 0;
    };
    skipBefore(span.destX, span.sourceX, span.columns);
    skipBefore(span.destY, span.sourceY, span.rows);
    span.columns = std::min({span.columns, destWidth - span.destX, source.stride() / 4 - span.sourceX});
    span.rows = std::min({span.rows, destHeight - span.destY, source.height() - span.sourceY});
    if (span.rows < 1 || span.columns < 1) return std::nullopt;
    return span;
}

uint8_t* pixelAt(uint32_t* pixels, int32_t stride, int32_t x, int32_t y)
{
    return reinterpret_cast<uint8_t*>(pixels + size_t(y) * size_t(stride) + size_t(x));
}

const uint8_t* pixelAt(const ZQ_AGG_PixelMap& map, int32_t x, int32_t y)
{
    return map.buf() + size_t(y) * size_t(map.stride()) + size_t(x) * 4;
}
} // namespace

void ZQ_AGG_Context::blendGraphic(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& rectangle)
{
    const ZQ_AGG_PixelMap* image = imageOf(graphic);
    if (!image || !pixels) return;
    const std::optional<Span> span =
        oneToOneSpan(inBufferFrame(rectangle), clipRect, scale, width, height, *image);
    if (!span) return;
    for (int32_t row = 0; row < span->rows; ++row)
    {
        const uint8_t* s = pixelAt(*image, span->sourceX, span->sourceY + row);
        uint8_t* d = pixelAt(pixels, stride, span->destX, span->destY + row);
        for (int32_t column = 0; column < span->columns; ++column, s += 4, d += 4)
        {
            // The source's straight alpha over the destination.
            const uint32_t a = s[3];
            for (int32_t c = 0; c < 3; ++c)
                d[c] = uint8_t(((d[c] * (255 - a) + 127) >> 8) + ((a * s[c] + 127) >> 8));
            d[3] = uint8_t(a + ((d[3] * (255 - a) + 127) >> 8));
        }
    }
}

void ZQ_AGG_Context::copyGraphic(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& rectangle)
{
    const ZQ_AGG_PixelMap* image = imageOf(graphic);
    if (!image || !pixels) return;
    const std::optional<Span> span =
        oneToOneSpan(inBufferFrame(rectangle), clipRect, scale, width, height, *image);
    if (!span) return;
    for (int32_t row = 0; row < span->rows; ++row)
        std::memcpy(pixelAt(pixels, stride, span->destX, span->destY + row),
                    pixelAt(*image, span->sourceX, span->sourceY + row), size_t(span->columns) * 4);
}

void ZQ_AGG_Context::copyGraphicDoubled(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& rectangle)
{
    const ZQ_Rect r = inBufferFrame(rectangle);
    const ZQ_AGG_PixelMap* image = imageOf(graphic);
    if (!image || !pixels) return;
    const ClipCuts cut = clipCuts(r, clipRect);
    const int32_t x = 2 * aggInt(r.x + cut.left);
    const int32_t y = 2 * aggInt(r.y + cut.top);
    int32_t doubledWidth = 2 * aggInt(r.w - cut.left - cut.right + 1.0f);
    int32_t doubledHeight = 2 * aggInt(r.h - cut.top - cut.bottom + 1.0f);
    if (x + doubledWidth >= width) doubledWidth -= 2;
    if (y + doubledHeight >= height) doubledHeight -= 2;
    const int32_t sourceX = aggInt(cut.left);
    const int32_t sourceY = aggInt(cut.top);
    const uint32_t* source = image->words();
    // Rows from the top of the rectangle; nothing is read beyond the image or written beyond the map.
    const int32_t rows = std::min(doubledHeight / 2, image->height() - sourceY);
    const int32_t columns = std::min(doubledWidth / 2, image->width() - sourceX);
    for (int32_t row = std::max(0, -sourceY); row < rows; ++row)
        for (int32_t column = std::max(0, -sourceX); column < columns; ++column)
        {
            const uint32_t pixel =
                source[size_t(sourceY + row) * size_t(image->width()) + size_t(sourceX + column)];
            for (int32_t k = 0; k < 4; ++k)
            {
                const int32_t px = x + 2 * column + (k & 1);
                const int32_t py = y + 2 * row + (k >> 1);
                if (px >= 0 && py >= 0 && px < width && py < height)
                    pixels[size_t(py) * size_t(stride) + size_t(px)] = pixel;
            }
        }
}

void ZQ_AGG_Context::copyGraphicTwoAndHalf(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& rectangle)
{
    const ZQ_Rect r = inBufferFrame(rectangle);
    const ZQ_AGG_PixelMap* image = imageOf(graphic);
    if (!image || !pixels) return;
    const ClipCuts cut = clipCuts(r, clipRect);
    const int32_t m = aggInt(r.x + cut.left) & 0xFFFE;
    const int32_t t = aggInt(r.y + cut.top) & 0xFFFE;
    int32_t l = aggInt(r.w - cut.left - cut.right + 2.0f) | 1;
    int32_t o = aggInt(r.h - cut.top - cut.bottom + 2.0f) | 1;
    if (float(l + m) * scale >= float(width)) l -= 2;
    if (float(o + t) * scale >= float(height)) o -= 2;
    const int32_t sourceX = aggInt(cut.left);
    const int32_t sourceY = aggInt(cut.top);
    // Each 2 x 2 block P Q / R S becomes these five rows of five.
    static constexpr uint8_t pattern[5][5] = {
        {0, 0, 0, 1, 1}, {0, 0, 1, 1, 1}, {0, 2, 0, 3, 1}, {2, 2, 3, 3, 3}, {2, 2, 2, 3, 3}};
    const uint32_t* source = image->words();
    for (int32_t i = 0; i < o / 2; ++i)
        for (int32_t j = 0; j < l / 2; ++j)
        {
            const int32_t sx = sourceX + 2 * j;
            const int32_t sy = sourceY + 2 * i;
            if (sx < 0 || sy < 0 || sx + 1 >= image->width() || sy + 1 >= image->height()) continue;
            const uint32_t* upper = source + size_t(sy) * size_t(image->width()) + size_t(sx);
            const uint32_t* lower = upper + image->width();
            const uint32_t block[4] = {upper[0], upper[1], lower[0], lower[1]};
            // Rows from the top of the rectangle; nothing is written beyond the map.
            const int32_t left = m * 5 / 2 + 5 * j;
            const int32_t top = t * 5 / 2 + 5 * i;
            for (int32_t row = 0; row < 5; ++row)
                for (int32_t column = 0; column < 5; ++column)
                {
                    const int32_t px = left + column;
                    const int32_t py = top + row;
                    if (px >= 0 && py >= 0 && px < width && py < height)
                        pixels[size_t(py) * size_t(stride) + size_t(px)] = block[pattern[row][column]];
                }
        }
}

ZQ_Rect ZQ_AGG_Context::resamplePolygon(float x, float y, float w, float h) const
{
    const float clipLeft = clipRect.x * scale;
    const float clipTop = clipRect.y * scale;
    const float left = x < clipLeft ? clipLeft - 1.0f : x;
    const float top = y < clipTop ? clipTop - 1.0f : y;
    const float right = std::min(x + w, (clipRect.x + clipRect.w) * scale + 1.0f) + 1.0f;
    const float bottom = std::min(y + h, (clipRect.y + clipRect.h) * scale + 1.0f) + 1.0f;
    return {left, top, right - left, bottom - top};
}

void ZQ_AGG_Context::resample(const ZQ_AGG_PixelMap& source, const double* toImage, const ZQ_Rect& polygon,
                              uint32_t outsideColour)
{
    using Interpolator = agg::span_interpolator_linear<>;
    setClipBox(clipRect);
    // AGG's reading format wants a writable buffer; nothing writes through it.
    agg::rendering_buffer sourceBuffer(const_cast<uint8_t*>(source.buf()), unsigned(source.width()),
                                       unsigned(source.height()), source.stride());
    ZQ_AGG_SourceFormat sourceFormat(sourceBuffer);
    agg::trans_affine matrix(toImage);
    Interpolator interpolator(matrix);
    agg::span_image_filter_rgba_bilinear_clip<ZQ_AGG_SourceFormat, Interpolator> filter(
        sourceFormat, toAggColour(outsideColour), interpolator);
    agg->rasterizer.reset();
    const float left = aggCoordinate(polygon.x), top = aggCoordinate(polygon.y);
    const float right = aggCoordinate(polygon.x + polygon.w), bottom = aggCoordinate(polygon.y + polygon.h);
    agg->rasterizer.move_to_d(left, top);
    agg->rasterizer.line_to_d(right, top);
    agg->rasterizer.line_to_d(right, bottom);
    agg->rasterizer.line_to_d(left, bottom);
    agg->rasterizer.close_polygon();
    agg::render_scanlines_aa(agg->rasterizer, agg->unpacked, agg->base, agg->spans, filter);
}

void ZQ_AGG_Context::drawGraphic(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& r)
{
    const ZQ_AGG_PixelMap* image = imageOf(graphic);
    if (!image || !pixels) return;
    const ZQ_Point corner = toDevice({r.x, r.y});
    const float dx = roundHalfUp(corner.x);
    const float dy = roundHalfUp(corner.y);
    const float dw = roundHalfUp(r.w * scale);
    const float dh = roundHalfUp(r.h * scale);
    const float gw = graphic->getWidth();
    const float gh = graphic->getHeight();
    if (std::fabs(gw - dw) <= 1.0f && std::fabs(gh - dh) <= 1.0f)
    {
        if (graphic->hasAlpha())
            blendGraphic(graphic, r);
        else
            copyGraphic(graphic, r);
        return;
    }
    if (!(dw > 0.0f && dh > 0.0f)) return;
    agg::trans_affine toImage = agg::trans_affine_translation(-dx, -dy);
    toImage *= agg::trans_affine_scaling(gw / dw, gh / dh);
    double matrix[6];
    toImage.store_to(matrix);
    resample(*image, matrix, {dx, dy, dw, dh}, transparentWhite);
}

void ZQ_AGG_Context::drawGraphicScaled(const ZQ_AGG_Graphic* graphic, const ZQ_Rect& r, float angle,
                                       float opacity)
{
    const ZQ_AGG_PixelMap* image = imageOf(graphic);
    if (!image || !pixels) return;
    const ZQ_Point corner = toDevice({r.x, r.y});
    const double fx = corner.x;
    const double fy = corner.y;
    const double fw = r.w * scale;
    const double fh = r.h * scale;
    if (!(fw > 0.0 && fh > 0.0)) return;
    const double gw = graphic->getWidth();
    const double gh = graphic->getHeight();
    agg::trans_affine toImage = agg::trans_affine_translation(-(fx + fw / 2.0), -(fy + fh / 2.0));
    toImage *= agg::trans_affine_scaling(gw / fw, gh / fh);
    toImage *= agg::trans_affine_rotation(angle * graphicDegreesToRadians);
    toImage *= agg::trans_affine_translation(gw / 2.0, gh / 2.0);
    double matrix[6];
    toImage.store_to(matrix);
    const auto grey = uint32_t(std::clamp(int32_t(opacity * 255.0f + 0.5f), 0, 255));
    resample(*image, matrix, resamplePolygon(float(fx), float(fy), float(fw), float(fh)),
             grey | grey << 8 | grey << 16);
}

void ZQ_AGG_Context::drawPixmapTransformed(const ZQ_AGG_PixelMap* pixelMapToDraw, const ZQ_Rect& r)
{
    if (!pixelMapToDraw)
    {
        ZQ_STD::logPrintf("Graphic is NULL");
        return;
    }
    if (!pixels) return;
    const ZQ_Point corner = toDevice({r.x, r.y});
    const double px = corner.x;
    const double py = corner.y;
    const double dw = r.w * scale;
    const double dh = r.h * scale;
    if (!(dw > 0.0 && dh > 0.0)) return;
    agg::trans_affine toImage = agg::trans_affine_translation(-px, -py);
    toImage *= agg::trans_affine_scaling(pixelMapToDraw->width() / dw, pixelMapToDraw->height() / dh);
    double matrix[6];
    toImage.store_to(matrix);
    resample(*pixelMapToDraw, matrix, resamplePolygon(float(px), float(py), float(dw), float(dh)),
             transparentWhite);
}
