// The generic EQ display's painting: background, band areas summed into the curve, the metered curve,
// the band handles and the output-gain triangle.
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/displays/ZQ_View_GenericEQ_View.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float margin = 10.0f;          // design pixels left of the curve and below a filter's bottom line
constexpr float outlineThreshold = 0.3f; // pixels off the baseline where an outline starts and ends
const ZQ_Point gainTriangle[3] = {{0.0f, 0.5f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
constexpr float gainTriangleSize = 20.0f;

// An unselected band's outline: its alpha times the factor over the colour's luminance, so that dark
// outlines keep their weight, limited to 0..1; black (no luminance) gives 1.
float inactiveOutlineAlpha(const ZQ_Colour& colour, float factor)
{
    const float wanted = colour.getAlpha() * factor;
    const float luminance = 0.299f * colour.getRed() + 0.587f * colour.getGreen() + 0.114f * colour.getBlue();
    if (!(wanted > 0.0f)) return 0.0f;
    return wanted >= luminance ? 1.0f : wanted / luminance;
}

void paintWithAlpha(ZQ_Context* context, const ZQ_Colour& colour, float alpha)
{
    context->setColour(colour.getRed(), colour.getGreen(), colour.getBlue(), alpha);
}

// The colour, or opaque white when the slot is unset.
void paintOrWhite(ZQ_Context* context, ZQ_Colour* colour)
{
    if (colour)
        context->setPaintColour(colour);
    else
        context->setColour(1.0f, 1.0f, 1.0f, 1.0f);
}
} // namespace

float ZQ_View_GenericEQ_View::curveStart() const
{
    return bounds.x + margin * scaleX;
}

float ZQ_View_GenericEQ_View::baseline() const
{
    // Peak configurations are drawn about the middle, filter configurations up from the bottom line.
    return eqMode < 2 ? bounds.y + (bounds.h - 1.0f) / 2.0f : bounds.y + bounds.h - margin;
}

ZQ_Point ZQ_View_GenericEQ_View::handleCentre(int32_t band) const
{
    return {(2.0f * edited.frequency[size_t(band)] + margin) * scaleX + bounds.x,
            bounds.y + (bounds.h - 1.0f) / 2.0f - 2.0f * edited.gain[size_t(band)] * scaleY};
}

ZQ_Point ZQ_View_GenericEQ_View::handleTarget(int32_t band) const
{
    return {curveStart() + 2.0f * edited.frequency[size_t(band)] * scaleX,
            bounds.y + margin * scaleY + (bounds.h - 2.0f * margin * scaleY) / 2.0f -
                2.0f * edited.gain[size_t(band)] * scaleY};
}

float ZQ_View_GenericEQ_View::shownOutputGain() const
{
    return std::clamp(edited.outputGain, -24.0f, 24.0f);
}

void ZQ_View_GenericEQ_View::draw(ZQ_Context* context)
{
    if (!context) return;
    if (!configurationsBuilt) buildConfigurations();
    const int32_t blendMode = context->getBlendMode();
    context->pushClip();
    context->clipTo(bounds);
    ZQ_ControlDrawing::drawDisplayFrame(*context, getGraphic(graphicBackground), getColour(colourBackground),
                                        getColour(colourBorder), bounds);
    preparePoints();
    if (getColour(colourValue)) drawValueCurve(context);
    if (getColour(colourMeter)) drawMeteredCurve(context);
    for (int32_t band = 0; band < bandCount; ++band)
        drawBandHandle(context, band);
    drawOutputGainHandle(context);
    context->popClip();
    context->setBlendMode(blendMode);
}

void ZQ_View_GenericEQ_View::preparePoints()
{
    const int32_t n = getPointCount();
    if (bandPoints.empty() || int32_t(curve.size()) != n)
    {
        curve.assign(size_t(n), {});
        bandPoints.assign(size_t(n) + 2, {});
        handleSizes.fill(handleSize);
    }
    else if (getEditFlags() & editMode)
        handleSizes.fill(handleSize);
}

void ZQ_View_GenericEQ_View::drawValueCurve(ZQ_Context* context)
{
    const float xs = curveStart();
    const float yb = baseline();
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = {xs + 2.0f * float(i), yb};
    // The selected band's area lies on top.
    for (int32_t band = 0; band < bandCount; ++band)
        if (band != selected) drawBandArea(context, band);
    if (selected >= 0 && selected < bandCount) drawBandArea(context, selected);
    if (ZQ_Colour* neutral = getColour(colourNeutralLine))
    {
        context->setPaintColour(neutral);
        context->drawLine({xs, yb}, {xs + 201.0f * scaleX, yb}, neutralLineWidth);
    }
    context->setPaintColour(getColour(colourValue));
    context->strokePolyline(curve.data(), int32_t(curve.size()), meterLineWidth, false);
}

void ZQ_View_GenericEQ_View::drawBandArea(ZQ_Context* context, int32_t band)
{
    const int32_t n = int32_t(curve.size());
    const float xs = curveStart();
    const int32_t yb = int32_t(baseline());
    const int32_t xe = int32_t(xs + 2.0f * float(n));
    ZQ_Point* area = bandPoints.data();
    area[0] = {xs, float(yb)};
    area[n + 1] = {float(xe - 2), float(yb)};
    for (int32_t i = 1; i <= n; ++i)
        area[i].y = 0.0f;
    const size_t b = size_t(band);
    addBandShape(area + 1, n, edited.frequency[b] * scaleX, 2.0f * edited.gain[b], edited.q[b],
                 int32_t(bandTypes[b]));
    for (int32_t i = 0; i < n; ++i)
    {
        curve[size_t(i)].y += area[i + 1].y;
        area[i + 1] = {xs + 2.0f * float(i), float(yb) + area[i + 1].y};
    }
    if (ZQ_Colour* fill = getColour(colourFill + band))
    {
        context->setBlendMode(blendNormal);
        context->setPaintColour(fill);
        context->fillPolygon(area, n + 2, nullptr);
    }
    if (getColour(colourOutline + band)) outlineBand(context, band, yb);
}

void ZQ_View_GenericEQ_View::outlineBand(ZQ_Context* context, int32_t band, int32_t yb)
{
    ZQ_Colour* colour = getColour(colourOutline + band);
    context->setBlendMode(blendNormal);
    if (band == selected)
        context->setPaintColour(colour);
    else
        paintWithAlpha(context, *colour, inactiveOutlineAlpha(*colour, bandOutlineAlpha));
    const int32_t n = int32_t(curve.size());
    const ZQ_Point* area = bandPoints.data();
    if (bandOutlineCompleteEQ && band == selected)
    {
        context->strokePolyline(area + 1, n, bandOutlineWidth, false);
        return;
    }
    // Only the part that leaves the baseline.
    auto off = [&](int32_t i) { return std::fabs(area[i].y - float(yb)); };
    int32_t first = 0;
    while (first <= n + 1 && !(off(first) > outlineThreshold))
        ++first;
    if (first > n + 1) return;
    int32_t end = first + 1;
    while (end <= n + 1 && !(off(end) < outlineThreshold))
        ++end;
    const int32_t count = end > n + 1 ? n - first : end - first;
    context->strokePolyline(area + first + 1, count, bandOutlineWidth, false);
}

void ZQ_View_GenericEQ_View::drawMeteredCurve(ZQ_Context* context)
{
    const float xs = curveStart();
    const float yb = baseline() - (eqMode < 2 ? 2.0f * metered.outputGain : 0.0f);
    const int32_t n = int32_t(curve.size());
    for (int32_t i = 0; i < n; ++i)
        curve[size_t(i)] = {xs + 2.0f * float(i), yb};
    for (int32_t band = 0; band < bandCount; ++band)
    {
        const size_t b = size_t(band);
        addBandShape(curve.data(), n, metered.frequency[b] * scaleX, 2.0f * metered.gain[b], metered.q[b],
                     int32_t(bandTypes[b]));
    }
    context->setPaintColour(getColour(colourMeter));
    for (int32_t i = 0; i + 1 < n; ++i)
        context->drawLine(curve[size_t(i)], curve[size_t(i) + 1], meterLineWidth);
}

void ZQ_View_GenericEQ_View::drawBandHandle(ZQ_Context* context, int32_t band)
{
    const ZQ_Point centre = handleCentre(band);
    const float d = handleSizes[size_t(band)];
    ZQ_Colour* fill = getColour(colourHandle + band);
    paintOrWhite(context, fill);
    context->fillCircle(centre, 0.5f * d * scaleY);
    if (!fill) return;
    if (ZQ_Colour* outline = getColour(colourHandleOutline))
    {
        if (band == selected)
            context->setPaintColour(outline);
        else
            paintWithAlpha(context, *outline, outline->getAlpha() * handleInactiveAlpha);
        context->strokeCircle(centre, 0.45f * d * scaleY + 0.025f * scaleY, 0.05f * scaleY);
    }
    if (handleHighlightAlpha != 0.0f)
    {
        const float offset = 0.2f * d * scaleY;
        context->setColour(1.0f, 1.0f, 1.0f, handleHighlightAlpha);
        context->fillCircle({centre.x - offset, centre.y - offset}, offset);
    }
    if (ZQ_Colour* text = getColour(colourHandleText))
    {
        char number[12];
        std::snprintf(number, sizeof number, "%d", int(band + 1));
        const ZQ_Point target = handleTarget(band);
        const ZQ_Rect box{target.x - 0.575f * d * scaleX, target.y - 0.575f * d * scaleY + fontVOffset,
                          1.15f * d * scaleX, 1.15f * d * scaleY};
        context->setFont(font);
        context->setFontSize(fontSize);
        context->setPaintColour(text);
        context->drawText(number, box, fontAlignment, fontVAlignment);
    }
}

void ZQ_View_GenericEQ_View::drawOutputGainHandle(ZQ_Context* context)
{
    paintOrWhite(context, getColour(colourGainHandle));
    // Its tip points left at the shown level, 10 design pixels inside the right edge.
    const float level = 2.0f * shownOutputGain();
    ZQ_Point triangle[3];
    for (int32_t i = 0; i < 3; ++i)
        triangle[i] = {(gainTriangleSize * gainTriangle[i].x + margin) * scaleX + bounds.x + bounds.w -
                           gainTriangleSize * scaleX,
                       (gainTriangleSize * gainTriangle[i].y + margin) * scaleY + bounds.y +
                           (bounds.h - 1.0f) / 2.0f - gainTriangleSize * scaleY - level * scaleY};
    context->fillPolygon(triangle, 3, nullptr);
}
