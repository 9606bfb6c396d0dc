// The spline EQ's painting: each band's response filled to the zero line and outlined, the handles with
// the hovered band's frequency, the zero line and the mixed curve.
#include "gui/displays/ZQ_View_SplineEQ.h"
#include "gui/graphics/ZQ_Context.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr float labelMargin = 20.0f;
} // namespace

// The bands must be drawn before the mixed curve, because drawBand fills the bandCurves that
// drawMixedCurve adds up. Handles get their own pass after the bands, so that no band's fill
// covers another's handle.
void ZQ_View_SplineEQ::draw(ZQ_Context* context)
{
    if (!context) return;
    bandCurves.resize(bands.size());
    for (int32_t k = 0; k < int32_t(bands.size()); ++k)
        drawBand(context, k);
    for (int32_t k = 0; k < int32_t(bands.size()); ++k)
        drawHandle(context, k);
    const ZQ_Rect plot = getPlot();
    const float zero = plot.y + plot.h / 2.0f + globalGainOffset;
    if (ZQ_Colour* colour = getColour(colourZeroLine))
    {
        context->setPaintColour(colour);
        context->drawLine({plot.x, zero}, {plot.x + plot.w, zero}, 2.0f);
    }
    drawMixedCurve(context);
}

void ZQ_View_SplineEQ::drawBand(ZQ_Context* context, int32_t k)
{
    const Band& band = bands[size_t(k)];
    std::vector<ZQ_Point>& curve = bandCurves[size_t(k)];
    ZQ_Point handle;
    computeBandCurve(curve, handle, band);
    if (curve.empty()) return;
    // getHoveredBand gives -1 while nothing is hovered, which matches no band's index.
    const bool hovered = band.index == getHoveredBand();
    const ZQ_Rect plot = getPlot();
    const float zero = plot.y + plot.h / 2.0f + globalGainOffset;
    // The curve in editor coordinates between its two ends on the zero line.
    std::vector<ZQ_Point> area;
    area.reserve(curve.size() + 2);
    // The two extra points on the zero line close the area, so a boost is filled downwards to the
    // line and a cut upwards.
    area.push_back({plot.x, zero});
    for (const ZQ_Point& p : curve)
        area.push_back({p.x + plot.x, p.y + plot.y + globalGainOffset});
    area.push_back({plot.x + plot.w, zero});
    if (ZQ_Colour* fill = getColour((hovered ? colourHoveredFill : colourFill) + k))
    {
        context->setPaintColour(fill);
        context->fillPolygon(area.data(), int32_t(area.size()), nullptr);
    }
    if (ZQ_Colour* stroke = getColour((hovered ? colourHoveredCurve : colourCurve) + k))
    {
        context->setPaintColour(stroke);
        // Starts at the second point and takes the curve's own count, which leaves both zero line
        // ends out of the outline.
        context->strokePolyline(area.data() + 1, int32_t(curve.size()), 1.0f, false);
    }
}

// Without a colour the handle is left out together with its label. The label comes after
// setPaintColour, so it uses the handle's colour. The ring's radius, handleSize, is also the reach
// that bandAt tests around the centre.
void ZQ_View_SplineEQ::drawHandle(ZQ_Context* context, int32_t k)
{
    const Band& band = bands[size_t(k)];
    const bool hovered = band.index == getHoveredBand();
    ZQ_Colour* colour = getColour((hovered ? colourHoveredHandle : colourHandle) + k);
    if (!colour) return;
    const ZQ_Point handle = handleOf(band);
    context->setPaintColour(colour);
    if (hovered) drawFrequencyLabel(context, band, handle);
    context->fillCircle(handle, handleSize - 4.0f);
    context->strokeCircle(handle, handleSize, 2.0f);
}

void ZQ_View_SplineEQ::drawFrequencyLabel(ZQ_Context* context, const Band& band, ZQ_Point handle)
{
    const ZQ_Rect plot = getPlot();
    char text[32];
    // Adding a half before truncating rounds to the nearest whole number: 632.46 shows as "632
    // Hz".
    std::snprintf(text, sizeof text, "%d Hz", int(std::trunc(band.frequency + 0.5f)));
    // Beside the handle, on the side with room, away from the plot's top and bottom.
    const float x = handle.x + 40.0f > plot.x + plot.w ? handle.x - 20.0f : handle.x + 20.0f;
    // In the lower half the label starts below the handle, otherwise above it, and is then pushed
    // back if it comes too near an edge. With a plot from 8 to 109 and a handle at 105, y is first
    // 110; its bottom at 120 passes the edge, so y becomes 90, above the handle.
    float y = handle.y > plot.y + plot.h / 2.0f ? handle.y + 5.0f : handle.y - 20.0f;
    if (y < plot.y + 10.0f)
        y += 10.0f;
    else if (y + 10.0f > plot.y + plot.h)
        y -= 20.0f;
    context->setFont(font);
    context->setFontSize(fontSize);
    // Centred on the 20 x 10 place beside the handle, wide enough for the whole text.
    context->drawText(text, {x - labelMargin, y, 20.0f + 2.0f * labelMargin, 10.0f}, 1, fontVAlignment);
}

void ZQ_View_SplineEQ::drawMixedCurve(ZQ_Context* context)
{
    ZQ_Colour* colour = getColour(colourMixedCurve);
    if (!colour) return;
    const ZQ_Rect plot = getPlot();
    const float half = plot.h / 2.0f;
    std::vector<ZQ_Point> mixed;
    for (int32_t i = 0; float(i) < plot.w; ++i)
    {
        // Sums the curves' distances from the middle line. As the heights are in dB, this
        // corresponds to multiplying the responses, as for filters in series. On a plot 120 high,
        // two curves at 45 lie 15 above the middle, giving 60 - 15 - 15 = 30, so +3 dB twice reads
        // as +6 dB. The global gain is added once, after the sum.
        float y = half;
        for (const std::vector<ZQ_Point>& curve : bandCurves)
            if (size_t(i) < curve.size()) y -= half - curve[size_t(i)].y;
        mixed.push_back({float(i) + plot.x, y + plot.y + globalGainOffset});
    }
    context->setPaintColour(colour);
    context->strokePolyline(mixed.data(), int32_t(mixed.size()), 2.0f, false);
}
