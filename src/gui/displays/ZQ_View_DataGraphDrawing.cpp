// The data graph's off-screen image (after-glow, path, mask) and its composition with the background,
// the border and the scales.
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/displays/ZQ_View_DataGraph.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Geometry.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/graphics/ZQ_Stroke.h"
#include "platform/ZQ_Clock.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
using DG = ZQ_View_DataGraph;

// The longest draw per Graph Mode in microseconds (statistics only).
int64_t longestDraw[GraphAfterGlow::modeCount] = {};

// Takes one 8-bit channel out of a packed pixel. In the layout that pack writes, alpha is at shift
// 24, red at 16, green at 8 and blue at 0.
uint32_t channel(uint32_t pixel, int32_t shift)
{
    return (pixel >> shift) & 0xffu;
}

// Each channel is capped at 255 before it is shifted; a larger value would spill its upper bits
// into the neighbouring channel.
uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    auto byte = [](uint32_t v) { return std::min(v, 255u); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The scope's after-glow per mode; products are integer, shifted right by 8.
uint32_t scopeGlow(uint32_t pixel, int32_t mode, bool variant)
{
    const uint32_t a = channel(pixel, 24);
    const uint32_t r = channel(pixel, 16);
    const uint32_t g = channel(pixel, 8);
    struct Factors
    {
        uint32_t alpha, green, red; // red 0: red follows alpha
    };
    // The factors count in 256ths: with alpha factor 225, an alpha of 200 becomes 200 * 225 >> 8 =
    // 175. As they are all below 256 and the shift rounds down, a non-zero value loses at least
    // one step per pass and ends at 0 instead of lingering.
    static constexpr Factors plain[] = {{225, 160, 0}, {230, 180, 0}, {230, 200, 230}};
    static constexpr uint32_t variantAlpha[] = {220, 240, 220};
    // Both tables have three rows and the first belongs to the glow mode, so mode must be glow or
    // one of the two values after it.
    const size_t row = size_t(mode - GraphAfterGlow::glow);
    if (variant)
    {
        // The variant derives its channels from the faded alpha alone: green equals it, red and
        // blue are half of it, whatever colour the pixel had.
        const uint32_t faded = (a * variantAlpha[row]) >> 8;
        return pack(faded, faded >> 1, faded, faded >> 1);
    }
    const Factors& f = plain[row];
    const uint32_t faded = (a * f.alpha) >> 8;
    const uint32_t green = (g * f.green) >> 8;
    // Wind is the one mode that fades red by its own factor; it also drops blue. The other modes
    // set red to the faded alpha and blue to an eighth of it.
    if (mode == GraphAfterGlow::wind) return pack(faded, (r * f.red) >> 8, green, 0);
    return pack(faded, faded, green, faded >> 3);
}
} // namespace

ZQ_Colour* ZQ_View_DataGraph::curveColour(int32_t curve) const
{
    // The curve colours are not consecutive in the Colour enum (2, 3, 6, 7), hence the table
    // instead of an addition.
    static constexpr int32_t slots[] = {colourValue, colourValue2, colourValue3, colourValue4};
    return getColour(slots[std::clamp(curve, 0, maxCurves - 1)]);
}

void ZQ_View_DataGraph::renderOffscreen(bool full)
{
    if (!full) return;
    // The calculations may return early without writing a count. Clearing first makes such a
    // return count as no points, instead of reusing the counts of the previous pass.
    curvePoints.fill(0);
    curveStarts.fill(0);
    calculatePath();
    // With nothing to show, the image keeps its content: neither the after-glow nor the mask runs
    // in this pass.
    if (std::all_of(curvePoints.begin(), curvePoints.end(), [](int32_t n) { return n <= 0; }))
    {
        idle = true;
        return;
    }
    idle = false;
    if (!offscreen) offscreen = GraphAfterGlow::createImage(viewMan, bounds.w, bounds.h);
    if (!offscreen) return;
    const float scale = viewMan->getGUIScale();
    offscreen->setClipRect({0.0f, 0.0f, bounds.w, bounds.h});
    // Must come before afterGlow, which branches on graphMode. The glow in turn must come before
    // the path, so that only older traces are faded and the new one is drawn at full strength.
    readGraphModePreference();
    afterGlow();
    offscreen->setOrigin(0.0f, 0.0f);
    if (ZQ_Colour* value = getColour(colourValue)) offscreen->setPaintColour(value);
    if (pathKind == 1)
        drawSinglePath(offscreen);
    else if (pathKind == 2)
        drawCurves(offscreen);
    else
    {
        // A point cloud is written straight into the pixels, one opaque device pixel per point, so
        // neither the paint colour nor the clip rectangle applies. The points are in view units,
        // so they are multiplied by the GUI scale and checked against the device size here.
        uint32_t* pixels = offscreen->getPixels();
        const int32_t stride = offscreen->getDeviceStride();
        for (int32_t k = 0; pixels && k < pointCount; ++k)
        {
            const int32_t x = int32_t(points[size_t(k)].x * scale);
            const int32_t y = int32_t(points[size_t(k)].y * scale);
            if (x >= 0 && y >= 0 && x < offscreen->getDeviceWidth() && y < offscreen->getDeviceHeight())
                pixels[y * stride + x] = 0xFF64FF64u;
        }
    }
    // Applied last, so that it covers the faded traces and the new path alike.
    mask.apply(viewMan, *offscreen, getGraphic(graphicAlphaMask));
}

void ZQ_View_DataGraph::afterGlow()
{
    // A mode that keeps no trace starts each pass from an empty image.
    if (!GraphAfterGlow::keepsTrace(graphMode))
    {
        offscreen->clear();
        return;
    }
    // Graphs without a scope port use one fixed fade and smear for every trace-keeping mode; the
    // tables of scopeGlow serve the scope only.
    if (!getParamInfo(portOscilloscope))
    {
        offscreen->fade(0.75f);
        offscreen->smear(0.5f, 0.5f, 0.5f, 0.5f);
        return;
    }
    const int32_t mode = graphMode;
    const bool variant = variantColours;
    GraphAfterGlow::rewritePixels(
        *offscreen, mode, 2, [mode, variant](uint32_t pixel) { return scopeGlow(pixel, mode, variant); });
    GraphAfterGlow::smearForMode(*offscreen, mode);
}

void ZQ_View_DataGraph::strokeRange(ZQ_Context* context, int32_t from, int32_t to, float width)
{
    // The end index is exclusive, and a line needs at least two points; shorter ranges are
    // skipped.
    if (to - from >= 2) context->strokePolyline(&points[size_t(from)], to - from, width, false);
}

// With a second value colour and a meter port, the path is split at the highlight indices that
// calcLines derives from the meters. With 100 points and a highlight from 25 to 75, points 0 to 25
// and 74 to 99 are drawn thin in colourValue2 and points 25 to 74 in colourValue. Neighbouring
// ranges share a point, so the line has no gaps.
void ZQ_View_DataGraph::drawSinglePath(ZQ_Context* context)
{
    ZQ_Colour* value2 = getColour(colourValue2);
    if (!value2 || !getParamInfo(portMeterOn))
    {
        forEachCurve(context, [this, context](int32_t start, int32_t count)
                     { strokeRange(context, start, start + count, lineWidthGraph); });
        return;
    }
    const int32_t count = curvePoints[0];
    int32_t start = std::max(highlightStart, 0);
    int32_t end = std::max(highlightEnd, 0);
    if (start > end) std::swap(start, end);
    end = std::min(end, count - 1);
    // An empty highlight becomes 0 to 0, which the last branch below takes as: the whole path in
    // colourValue2 at graph width.
    if (start >= end) start = end = 0;
    ZQ_Colour* value = getColour(colourValue);
    // A highlight that begins at the first point goes to the second branch, which sets no colour
    // because renderOffscreen has already set colourValue.
    if (start > 0)
    {
        context->setPaintColour(value2);
        strokeRange(context, 0, start + 1, 1.0f);
        if (start < end)
        {
            if (value) context->setPaintColour(value);
            strokeRange(context, start, std::min(end, count), lineWidthGraph);
        }
    }
    else if (end > 0)
        strokeRange(context, 0, end, lineWidthGraph);
    if (end < count - 2)
    {
        context->setPaintColour(value2);
        if (end < 1)
            strokeRange(context, 0, count, lineWidthGraph);
        else
            strokeRange(context, end - 1, count, 1.0f);
    }
}

void ZQ_View_DataGraph::forEachCurve(ZQ_Context* context, const std::function<void(int32_t, int32_t)>& paint)
{
    // The graph counts as idle until a curve with at least two points turns up. The loop runs from
    // the last curve down, so curve 0 is painted on top.
    idle = true;
    for (int32_t curve = curveCount - 1; curve >= 0; --curve)
    {
        const int32_t count = curvePoints[size_t(curve)];
        if (ZQ_Colour* colour = curveColour(curve)) context->setPaintColour(colour);
        if (count <= 1) continue;
        idle = false;
        const float reference = curveReference[size_t(curve)];
        // A negative reference means that the curve has no reference line; calcHorizontalPath
        // stores -1 for that.
        if (reference >= 0.0f) context->drawLine({0.0f, reference}, {bounds.w, reference}, 0.5f);
        paint(curveStarts[size_t(curve)], count);
    }
}

void ZQ_View_DataGraph::drawCurves(ZQ_Context* context)
{
    forEachCurve(context,
                 [this, context](int32_t start, int32_t count)
                 {
                     // Thinning works on a copy, so the calculated points that getPoint hands out
                     // stay as they are. The copy buffer is as large as the point buffer, so every
                     // curve fits.
                     std::copy_n(points.begin() + start, count, thinned.begin());
                     const int32_t kept = optimizePath(thinned.data(), count, 0.3f, 0.005f);
                     context->fillPolygon(thinned.data(), kept, nullptr);
                 });
}

void ZQ_View_DataGraph::formatFrequency(float hz, char (&text)[16])
{
    text[0] = '\0';
    // The negated comparison also turns away NaN.
    if (!(hz > 0.0f) || hz >= 20000.0f) return;
    if (hz >= 1000.0f)
    {
        const int32_t thousands = int32_t(hz * 0.001f);
        // The decimal is cut off, not rounded: 1500 Hz gives 15000 - 10000 = 5000, thus "1.5k",
        // and 1999 Hz gives "1.9k".
        std::snprintf(text, sizeof text, "%d.%dk", thousands,
                      int32_t(hz * 10.0f - float(thousands) * 10000.0f) / 1000);
    }
    else
        std::snprintf(text, sizeof text, "%d", int32_t(hz));
}

void ZQ_View_DataGraph::formatLevel(float rangeDb, int32_t row, char (&text)[16])
{
    // For a range of 48, row 0 gives +24, row 1 gives +18, row 4 gives 0 and row 8 gives -24.
    // Fractions are cut off towards zero.
    const int32_t level = int32_t(rangeDb * 0.5f - float(row) * rangeDb / 8.0f);
    std::snprintf(text, sizeof text, level > 0 ? "+%d" : "%d", level);
}

void ZQ_View_DataGraph::drawScale(ZQ_Context* context)
{
    ZQ_Colour* marks = getColour(colourMarks);
    ZQ_Colour* grid = getColour(colourGrid);
    if (!marks || !getParamInfo(portSpectrum)) return;
    const float size = getFontSize();
    context->setFontSize(size);
    const float labelRow = bounds.h - float(int32_t(size * 0.5f));
    char text[16];
    for (int32_t i = 0; i < markCount; ++i)
    {
        formatFrequency(markFrequencies[size_t(i)], text);
        // A mark without a text gets no grid line either.
        if (!text[0]) continue;
        const float x = bounds.x + float(markPositions[size_t(i)]);
        const ZQ_Rect box{x - 20.0f, bounds.y + labelRow - size + 2.0f, 40.0f, size};
        context->setPaintColour(marks);
        context->drawText(text, box, 1, 0);
        if (!grid) continue;
        context->setPaintColour(grid);
        // A line of width 1 centred on a half coordinate fills one whole unit column instead of
        // two halves.
        const float gx = roundHalfUp(x) + 0.5f;
        // The vertical grid line is drawn in two parts, above and below the label box, so that it
        // does not run through the text.
        if (box.y > bounds.y) context->drawLine({gx, bounds.y}, {gx, box.y}, 1.0f);
        if (box.y + box.h < bounds.y + bounds.h)
            context->drawLine({gx, box.y + box.h}, {gx, bounds.y + bounds.h}, 1.0f);
    }
    // All levels share one column as wide as the widest text, which is why the widths are measured
    // before the first label is drawn.
    float widest = 0.0f;
    for (int32_t row = 0; row < 9; ++row)
    {
        formatLevel(rangeDb, row, text);
        widest = std::max(widest, context->getTextWidth(text));
    }
    float previousBottom = -1e9f;
    for (int32_t row = 0; row < 8; ++row)
    {
        const float y = bounds.y + float(int32_t(size * 0.75f)) + float(row) * (labelRow / 9.0f);
        if (grid)
        {
            context->setPaintColour(grid);
            context->drawLine({bounds.x + 2.0f, y}, {bounds.x + bounds.w - 2.0f, y}, 1.0f);
        }
        // A label that would overlap the one above it is left out, while its grid line stays. This
        // thins the labels when the view is low or the font large.
        if (y - size * 0.5f < previousBottom) continue;
        formatLevel(rangeDb, row, text);
        context->setPaintColour(marks);
        context->drawText(text, {bounds.x + bounds.w - 2.0f - widest, y - size * 0.5f, widest, size}, 2, 0);
        previousBottom = y + size * 0.5f;
    }
}

void ZQ_View_DataGraph::drawCurveLabels(ZQ_Context* context)
{
    if (!getParamInfo(portValue)) return;
    context->setFontSize(getFontSize());
    for (int32_t curve = curveCount - 1; curve >= 0; --curve)
    {
        ZQ_Colour* colour = curveColour(curve);
        if (!colour || curvePoints[size_t(curve)] <= 1 || !curveNames[curve][0]) continue;
        context->setPaintColour(colour);
        context->drawText(
            curveNames[curve],
            {bounds.x + 20.0f, curveReference[size_t(curve)] - 16.0f + bounds.y, bounds.w - 40.0f, 12.0f},
            labelPosition, 0);
    }
}

void ZQ_View_DataGraph::draw(ZQ_Context* context)
{
    const int64_t started = ZQ_Clock::getNanoseconds();
    context->setFont(getFont());
    context->setFontSize(getFontSize());
    // Once an image exists, the border is painted into it, in coordinates relative to the image,
    // and reaches the screen with drawInto. Before that it goes straight to the context at the
    // view's own bounds.
    ZQ_Context* target = offscreen ? offscreen : context;
    const ZQ_Rect local = offscreen ? ZQ_Rect{0.0f, 0.0f, bounds.w, bounds.h} : bounds;
    if (ZQ_Colour* background = getColour(colourBackground))
    {
        context->setPaintColour(background);
        context->fillRect(bounds);
    }
    if (ZQ_Graphic* graphic = getGraphic(graphicBackground)) graphic->drawSimple(*context, bounds, 1.0f);
    if (ZQ_Colour* border = getColour(colourBorder))
    {
        target->setPaintColour(border);
        target->strokeRect({local.x + 0.5f, local.y + 0.5f, local.w - 1.0f, local.h - 1.0f}, 1.0f);
    }
    // The scale is drawn before the image and the curve names after it, so the trace lies above
    // the grid and below the names.
    drawScale(context);
    if (offscreen) offscreen->drawInto(context, bounds, 0);
    drawCurveLabels(context);
    if ((editFlags & editMode) && hexagonClip > 0.0f) drawHexagonOutline(context);
    const int64_t micros = (ZQ_Clock::getNanoseconds() - started) / 1000;
    // setGraphMode stores any number, so the mode is checked before it is used as an index.
    if (graphMode >= 0 && graphMode < GraphAfterGlow::modeCount)
        longestDraw[graphMode] = std::max(longestDraw[graphMode], micros);
}

// Shown while the editor is in edit mode: where a hexagonal frame around the graph would cut it.
void ZQ_View_DataGraph::drawHexagonOutline(ZQ_Context* context)
{
    ZQ_STD::logPrintf("if ( editMode & ZQ_EditMode_enabled && hexagonClip > 0.f )");
    std::vector<ZQ_Point> outline;
    const int32_t numPoints = appendHexaRectOutline(outline, hexagonClip, bounds);
    if (numPoints > 0)
    {
        context->setColourRGBA(hexagonOutlineColour);
        context->strokePath(outline, 2.0f, true);
    }
    ZQ_STD::logPrintf("numPoints %d", numPoints);
}
