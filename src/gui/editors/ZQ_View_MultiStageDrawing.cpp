// The MSEG view's drawing: background and loop bar, mode icons, the fill and the time grid, the shaded
// envelopes, the current envelope with its points, and the playback pointer.
#include "gui/editors/ZQ_View_MultiStage.h"

#include "engine/ZQ_SegmentCubic.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/graphics/BezierPath.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr float loopBarHeight = 12.0f;
constexpr float gridFontSize = 9.0f;
constexpr int32_t maxNumberedUnits = 24;
constexpr float triangleHalfWidth = 8.0f;
constexpr float minimumLoopWidth = 2.0f;

ZQ_Point along(ZQ_Point from, ZQ_Point to, float fraction)
{
    return {from.x + (to.x - from.x) * fraction, from.y + (to.y - from.y) * fraction};
}

// A straight piece as a cubic element, its inner points at the thirds.
SplineCurve straightPiece(ZQ_Point from, ZQ_Point to)
{
    return {from, along(from, to, 0.33333334f), along(from, to, 1.0f - 0.33333334f), to};
}

void strokeLine(ZQ_Context& context, ZQ_Colour* colour, ZQ_Point from, ZQ_Point to, float width)
{
    if (!colour) return;
    context.setPaintColour(colour);
    context.drawLine(from, to, width);
}
} // namespace

SplineCurve ZQ_View_MultiStage::segmentCurve(const ZQ_MultiStageEnvelope& envelope, int32_t segment) const
{
    const ZQ_MultiStagePoint& start = envelope.points[segment];
    const ZQ_MultiStagePoint& end = envelope.points[segment + 1];
    // The pixel mapping is affine, so the module's inner points map onto the drawn curve's.
    const ZQ_SegmentInnerPoints inner = segmentInnerPoints(start, end);
    return {{pixelX(start.x), pixelY(start.level)},
            {pixelX(inner.x1), pixelY(inner.y1)},
            {pixelX(inner.x2), pixelY(inner.y2)},
            {pixelX(end.x), pixelY(end.level)}};
}

void ZQ_View_MultiStage::strokeSegments(ZQ_Context& context, const ZQ_MultiStageEnvelope& envelope,
                                        ZQ_Colour* colour, int32_t highlighted)
{
    for (int32_t segment = 0; segment < envelope.numSegments; ++segment)
    {
        ZQ_Colour* ink = segment == highlighted ? colours[colourSelectDot] : colour;
        if (!ink) continue;
        BezierPath path;
        path.segments.push_back(segmentCurve(envelope, segment));
        context.setPaintColour(ink);
        context.strokeBezierPath(path, lineWidth, false);
    }
}

void ZQ_View_MultiStage::draw(ZQ_Context* context)
{
    if (!context) return;
    ZQ_Context& c = *context;
    c.pushClip();
    c.clipTo(bounds);
    ZQ_ControlDrawing::drawGraphic(c, graphics[graphicBackground], bounds, 1.0f);
    for (int32_t mode = 0; mode < numEditModes; ++mode)
        if (mode != editMode) drawModeIcon(c, mode, alphaIconOff * 0.01f);
    drawLoopBar(c);
    if (ZQ_Colour* border = colours[colourBorder])
    {
        c.setPaintColour(border);
        c.strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f}, 0.8f);
    }
    drawModeIcon(c, editMode, 1.0f);
    drawFill(c);
    drawTimeGrid(c);
    for (int32_t envelope = 0; envelope < numEnvelopes; ++envelope)
        if (envelope != currentEnvelope && isConnected(envelope) && inUse[envelope])
            strokeSegments(c, envelopes[envelope], colours[colourShadeEnv], -1);
    ZQ_Colour* offLine = colours[colourOffLine];
    strokeSegments(c, current(), inUse[currentEnvelope] || !offLine ? colours[colourLine] : offLine,
                   selectedSegment);
    drawPoints(c);
    c.popClip();
}

void ZQ_View_MultiStage::drawModeIcon(ZQ_Context& context, int32_t mode, float opacity)
{
    ZQ_Graphic* icon = graphics[graphicEnvDrag0 + mode];
    if (!icon) return;
    const float w = icon->getWidth(), h = icon->getHeight();
    modeIconRects[mode] = {bounds.x + 10.0f + float(mode) * w, bounds.y + bounds.h - h - 3.0f, w, h};
    icon->draw(context, modeIconRects[mode], 1.0f, 0.0f, opacity, nullptr, nullptr);
}

void ZQ_View_MultiStage::drawLoopBar(ZQ_Context& context)
{
    if (ZQ_Colour* background = colours[colourBackground])
    {
        ZQ_Colour* region = colours[colourLoopRegion];
        ZQ_Colour* selected = colours[colourSelectLoop];
        if (!region)
            ZQ_ControlDrawing::fill(context, background, bounds);
        else
            drawLoopStrip(context, (dragMode == dragLoopStart || dragMode == dragLoopEnd) && selected
                                       ? selected
                                       : region);
        ZQ_Colour* grid = colours[colourGrid];
        const float right = bounds.x + bounds.w - 0.5f;
        strokeLine(context, grid, {bounds.x + 1.5f, bounds.y + 11.5f}, {right, bounds.y + 11.5f}, 0.5f);
        ZQ_ControlDrawing::fill(context, background,
                                {bounds.x, bounds.y + loopBarHeight, bounds.w, bounds.h - loopBarHeight});
        const float bottom = bounds.y + bounds.h - 15.5f;
        strokeLine(context, grid, {bounds.x + 1.5f, bottom}, {right, bottom}, 0.5f);
    }
    drawPointer(context);
}

void ZQ_View_MultiStage::drawLoopStrip(ZQ_Context& context, ZQ_Colour* region)
{
    const ZQ_MultiStageEnvelope& envelope = current();
    ZQ_Colour* background = colours[colourBackground];
    const float left = bounds.x, right = bounds.x + bounds.w, top = bounds.y;
    const float xs = pixelX(envelope.points[envelope.loopStart].x);
    if (envelope.loopStart == envelope.loopEnd)
    {
        ZQ_ControlDrawing::fill(context, background, {left, top, bounds.w, loopBarHeight});
        if (xs <= left - triangleHalfWidth || xs >= right + triangleHalfWidth) return;
        context.setPaintColour(region);
        context.fillPath(
            {{xs - triangleHalfWidth, top + 2.0f}, {xs, top + 11.0f}, {xs + triangleHalfWidth, top + 2.0f}});
        return;
    }
    const float xe = pixelX(envelope.points[envelope.loopEnd].x);
    float rest = left;
    if (xs > left)
    {
        rest = std::min(xs, right);
        ZQ_ControlDrawing::fill(context, background, {left, top, rest - left, loopBarHeight});
    }
    if (xe >= left && xs <= right)
    {
        const float from = std::max(left, xs);
        rest = std::max(std::min(right, xe), from + minimumLoopWidth);
        ZQ_ControlDrawing::fill(context, region, {from, top, rest - from, loopBarHeight});
    }
    if (rest < right) ZQ_ControlDrawing::fill(context, background, {rest, top, right - rest, loopBarHeight});
}

void ZQ_View_MultiStage::drawPointer(ZQ_Context& context)
{
    if (pointerMode == pointerOff || lastPhase < 0.0f) return;
    const ZQ_Rect plot = plotArea();
    const float x = std::trunc(pixelX(lastPhase)) + 0.5f;
    strokeLine(context, colours[colourPhaseLine], {x, plot.y + 1.5f}, {x, plot.y - 3.0f + bounds.h - 28.0f},
               1.0f);
}

void ZQ_View_MultiStage::drawFill(ZQ_Context& context)
{
    ZQ_Colour* fill = colours[colourFill];
    const ZQ_MultiStageEnvelope& envelope = current();
    const int32_t last = envelope.numSegments;
    if (!fill || !(envelope.points[0].x < envelope.points[last].x)) return;
    BezierPath path;
    for (int32_t segment = 0; segment < last; ++segment)
        path.segments.push_back(segmentCurve(envelope, segment));
    const ZQ_Rect plot = plotArea();
    const float bottom = plot.y + plot.h;
    const ZQ_Point start = path.segments.front().start, end = path.segments.back().end;
    if (end.y != bottom) path.segments.push_back(straightPiece(end, {end.x, bottom}));
    path.segments.push_back(straightPiece({end.x, bottom}, {start.x, bottom}));
    if (start.y != bottom) path.segments.push_back(straightPiece({start.x, bottom}, start));
    context.setPaintColour(fill);
    context.fillBezierPath(path);
}

void ZQ_View_MultiStage::drawTimeGrid(ZQ_Context& context)
{
    const ZQ_Rect plot = plotArea();
    const auto first = int32_t(std::trunc(viewStart)), last = int32_t(std::trunc(viewStart + viewSpan));
    int32_t units = last - first, step = 1;
    while (units > maxNumberedUnits)
    {
        units /= 2;
        step *= 2;
    }
    context.setFontSize(gridFontSize);
    ZQ_Colour* grid = colours[colourGrid];
    ZQ_Colour* text = colours[colourText];
    for (int32_t unit = first; unit <= last; ++unit)
    {
        const float x = pixelX(float(unit));
        const bool numbered = unit % step == 0;
        const float top = numbered ? plot.y - 11.5f : plot.y + 0.5f;
        strokeLine(context, grid, {x + 0.5f, plot.y + plot.h + 0.5f}, {x + 0.5f, top}, 0.5f);
        if (!numbered || !text || x > plot.x + plot.w - 16.0f) continue;
        char label[16];
        std::snprintf(label, sizeof label, "%d", int(unit + 1));
        context.setPaintColour(text);
        context.drawText(label, {x + 3.5f, plot.y - 12.0f, 32.0f, 12.0f}, 0, 0);
    }
}

void ZQ_View_MultiStage::drawPoints(ZQ_Context& context)
{
    const ZQ_MultiStageEnvelope& envelope = current();
    const ZQ_Rect plot = plotArea();
    for (int32_t i = 0; i <= envelope.numSegments; ++i)
    {
        const ZQ_Rect dot = {pixelX(envelope.points[i].x) - dotSize * 0.5f,
                             pixelY(envelope.points[i].level) - dotSize * 0.5f, dotSize, dotSize};
        ZQ_Colour* colour = colours[colourDot];
        if (i == envelope.loopStart || i == envelope.loopEnd) colour = colours[colourLoopPoint];
        if (i == hoverPoint) colour = colours[colourSelectDot];
        if (!colour || !dot.intersects(plot)) continue;
        context.setPaintColour(colour);
        if (dotShape == 0)
            context.fillRect(dot);
        else
            context.fillCircle({dot.x + dotSize * 0.5f, dot.y + dotSize * 0.5f}, dotSize * 0.5f);
    }
}
