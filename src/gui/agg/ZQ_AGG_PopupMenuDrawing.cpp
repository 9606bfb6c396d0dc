// Drawing the menu's levels: frame, rows, separators, ticks, icons, greyed texts and submenu arrows,
// into each pop-up's pixels or over the editor's image in the fallback window.
#include "gui/agg/ZQ_AGG_PopupMenuMetrics.h"

#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"
#include "platform/ZQ_NativeWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Colours = ZQ_AGG_PopupMenuColours;

void setColour(ZQ_AGG_Context& context, const Colours::RGB& colour)
{
    context.setColour(colour.r, colour.g, colour.b, 1.0f);
}

// The premultiplied icon over the context's pixels, its top-left corner at the device pixel (x, y).
void compositeIcon(ZQ_AGG_Context& context, const ZQ_AGG_PopupMenu::IconBitmap& icon, int32_t x, int32_t y)
{
    constexpr int32_t size = ZQ_AGG_PopupMenu::iconSize;
    for (int32_t row = std::max(0, -y); row < size && y + row < context.getHeight(); ++row)
        for (int32_t column = std::max(0, -x); column < size && x + column < context.getWidth(); ++column)
        {
            const uint32_t source = icon[size_t(row * size + column)];
            const uint32_t alpha = source >> 24;
            uint32_t& target = context.getPixels()[size_t(y + row) * size_t(context.getStride()) + size_t(x + column)];
            uint32_t blended = 0xFF000000u;
            for (int32_t shift = 0; shift < 24; shift += 8)
            {
                const uint32_t under = (target >> shift) & 0xFFu;
                const uint32_t over = (source >> shift) & 0xFFu;
                blended |= std::min(255u, over + (under * (255u - alpha) + 127u) / 255u) << shift;
            }
            target = blended;
        }
}
} // namespace

std::optional<ZQ_AGG_PopupMenu::IconBitmap> ZQ_AGG_PopupMenu::makeIconBitmap(ZQ_AGG_Graphic& graphic)
{
    if (!graphic.isLoaded() && graphic.loadImage("", graphic.getScreenGamma())) return std::nullopt;
    const ZQ_AGG_PixelMap* image = graphic.getPixelMap();
    if (!image) return std::nullopt;
    // Each icon pixel averages the image pixels it covers (at least one), weighted by their alpha, so
    // the colours come out premultiplied: channel * alpha >> 8 for an image of the icon's size. Drawing
    // through a context would blend against the bitmap's clear pixels and premultiply twice.
    const int32_t width = image->width(), height = image->height();
    auto span = [](int32_t at, int32_t length, int32_t& from, int32_t& to)
    {
        from = at * length / iconSize;
        to = std::max(from + 1, (at + 1) * length / iconSize);
    };
    IconBitmap icon{};
    for (int32_t y = 0; y < iconSize; ++y)
        for (int32_t x = 0; x < iconSize; ++x)
        {
            int32_t top, bottom, left, right;
            span(y, height, top, bottom);
            span(x, width, left, right);
            uint64_t alpha = 0, weighted[3] = {};
            for (int32_t row = top; row < bottom; ++row)
                for (int32_t column = left; column < right; ++column)
                {
                    const uint32_t pixel = image->words()[size_t(row) * size_t(width) + size_t(column)];
                    const uint32_t a = pixel >> 24;
                    alpha += a;
                    for (int32_t channel = 0; channel < 3; ++channel)
                        weighted[channel] += ((pixel >> (8 * channel)) & 0xFFu) * a;
                }
            const uint64_t count = uint64_t(bottom - top) * uint64_t(right - left);
            uint32_t premultiplied = uint32_t(alpha / count) << 24;
            for (int32_t channel = 0; channel < 3; ++channel)
                premultiplied |= uint32_t((weighted[channel] / count) >> 8) << (8 * channel);
            icon[size_t(y * iconSize + x)] = premultiplied;
        }
    return icon;
}

void ZQ_AGG_PopupMenu::drawLevel(ZQ_AGG_Context& context, const Level& level, float x, float y) const
{
    const Metrics m = metrics();
    const float width = level.bounds.w, height = level.bounds.h;
    setColour(context, Colours::border);
    context.fillRect({x, y, width, height});
    setColour(context, Colours::background);
    context.fillRect({x + m.line, y + m.line, width - 2.0f * m.line, height - 2.0f * m.line});
    for (int32_t i = level.firstRow; i < int32_t(level.rows.size()); ++i)
    {
        const std::optional<float> top = shownTop(level, i);
        if (!top) break;
        drawRow(context, level, level.rows[size_t(i)], i == level.highlighted, x, y + *top);
    }
    if (!level.scrolls) return;
    drawArrow(context, level, true, x, y);
    drawArrow(context, level, false, x, y);
}

void ZQ_AGG_PopupMenu::drawArrow(ZQ_AGG_Context& context, const Level& level, bool up, float x, float y) const
{
    const Metrics m = metrics();
    const bool more = up ? level.firstRow > 0 : level.firstRow < level.lastFirstRow;
    const float middle = y + (up ? m.frame + m.scrollArrowHeight / 2.0f
                                 : level.bounds.h - m.frame - m.scrollArrowHeight / 2.0f);
    const float centre = x + level.bounds.w / 2.0f, half = 4.0f * m.line, tip = up ? -half : half;
    const ZQ_Point arrow[3] = {{centre - half, middle - tip / 2.0f},
                               {centre + half, middle - tip / 2.0f},
                               {centre, middle + tip / 2.0f}};
    setColour(context, more ? Colours::text : Colours::greyedText);
    context.fillPolygon(arrow, 3, nullptr);
}

void ZQ_AGG_PopupMenu::drawRow(ZQ_AGG_Context& context, const Level& level, const Row& row, bool highlighted,
                               float x, float top) const
{
    const Metrics m = metrics();
    const float width = level.bounds.w;
    const float middle = top + row.height / 2.0f;
    if (row.kind == RowKind::Separator)
    {
        setColour(context, Colours::separator);
        context.fillRect({x + m.leftMargin, std::floor(middle), width - 2.0f * m.leftMargin, m.line});
        return;
    }
    if (highlighted)
    {
        setColour(context, Colours::highlight);
        context.fillRect({x + 2.0f * m.line, top, width - 4.0f * m.line, row.height});
    }
    const Colours::RGB& ink = !row.enabled ? Colours::greyedText : highlighted ? Colours::highlightedText : Colours::text;
    if (row.checked)
    {
        const float left = x + m.leftMargin, size = m.tickColumn;
        setColour(context, ink);
        const ZQ_Point bend{left + 0.40f * size, middle + 0.22f * size};
        context.drawLine({left + 0.18f * size, middle - 0.02f * size}, bend, 1.6f * m.line);
        context.drawLine(bend, {left + 0.80f * size, middle - 0.30f * size}, 1.6f * m.line);
    }
    if (row.icon)
    {
        const float cell = x + m.leftMargin + m.tickColumn;
        compositeIcon(context, *row.icon, int32_t(std::lround(cell + (m.iconColumn - float(iconSize)) / 2.0f)),
                      int32_t(std::lround(top + (row.height - float(iconSize)) / 2.0f)));
    }
    setColour(context, ink);
    context.setFontSize(m.fontSize);
    context.setTextAntialiasing(true);
    const float textLeft = x + m.textLeft(level.hasIcons);
    context.drawText(row.text.c_str(), {textLeft, top, x + width - m.arrowColumn - textLeft, row.height}, 0, 1);
    if (row.kind == RowKind::SubMenu)
    {
        const float tip = x + width - m.frame - 5.0f * m.line, half = 4.0f * m.line;
        const ZQ_Point arrow[3] = {{tip - half, middle - half}, {tip - half, middle + half}, {tip, middle}};
        context.fillPolygon(arrow, 3, nullptr);
    }
}

void ZQ_AGG_PopupMenu::refreshLevel(Level& level)
{
    const int32_t width = int32_t(level.bounds.w), height = int32_t(level.bounds.h);
    if (!level.window) return;
    if (!level.surface || level.surface->getWidth() != width || level.surface->getHeight() != height)
        level.surface = std::make_unique<ZQ_AGG_Context>(width, height);
    level.surface->beginDraw();
    drawLevel(*level.surface, level, 0.0f, 0.0f);
    level.window->present(level.surface->getPixels(), width, height, 0, 0, width, height);
}

void ZQ_AGG_PopupMenu::refreshEditorOverlay()
{
    const int32_t width = int32_t(editorArea.w), height = int32_t(editorArea.h);
    if (!overlay || width <= 0 || height <= 0) return;
    if (!overlaySurface) overlaySurface = std::make_unique<ZQ_AGG_Context>(width, height);
    overlaySurface->beginDraw();
    // The editor's own image under the levels, as it was last drawn.
    if (ZQ_Context* editor = viewMan.getDrawingContext(); editor && editor->getPixels())
        for (int32_t y = 0; y < std::min(height, editor->getHeight()); ++y)
            std::copy_n(editor->getPixels() + size_t(y) * size_t(editor->getStride()),
                        std::min(width, editor->getWidth()),
                        overlaySurface->getPixels() + size_t(y) * size_t(overlaySurface->getStride()));
    for (const Level& level : levels)
        drawLevel(*overlaySurface, level, level.bounds.x, level.bounds.y);
    overlay->present(overlaySurface->getPixels(), width, height, 0, 0, width, height);
}

void ZQ_AGG_PopupMenu::refresh()
{
    if (insideEditor)
        refreshEditorOverlay();
    else
        for (Level& level : levels)
            refreshLevel(level);
}
