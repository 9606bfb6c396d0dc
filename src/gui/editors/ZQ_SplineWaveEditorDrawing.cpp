// The ordered spline editor's drawing: background, border, the curve by pixel columns and its points
// with the handles of free segments.
#include "gui/editors/ZQ_SplineWaveEditor.h"

#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

namespace
{
// A curve of unit extent in the rectangle, y up.
SplineCurve intoRect(const SplineCurve& curve, const ZQ_Rect& r)
{
    // Unit y 0 lands on the bottom edge, r.y + r.h, and 1 on the top edge, since view y grows
    // downwards.
    const auto map = [&r](ZQ_Point p) { return ZQ_Point(r.x + r.w * p.x, r.y + r.h - r.h * p.y); };
    return {map(curve.start), map(curve.control1), map(curve.control2), map(curve.end)};
}

// An empty colour slot falls back to the given opaque colour, so the context never keeps the paint
// of an earlier step.
void paint(ZQ_Context& context, ZQ_Colour* colour, float red, float green, float blue)
{
    if (colour)
        context.setPaintColour(colour);
    else
        context.setColour(red, green, blue, 1.0f);
}
} // namespace

// Later steps cover earlier ones, so the dots end up on top of the line. drawCurves sets no colour
// itself and relies on the paint call before it. drawPoints picks its own colours and uses the one
// painted here only where it finds none.
void ZQ_SplineWaveEditor::draw(ZQ_Context* context)
{
    drawSplineFrame(*context, bounds, getGraphic(0), getColour(colourBackground), getColour(colourBorder));
    paint(*context, getColour(colourLine), 0.0f, 0.0f, 0.0f);
    drawCurves(curveIndex, *context);
    paint(*context, getColour(colourDot), 0.0f, 1.0f, 0.0f);
    drawPoints(curveIndex, *context);
}

void ZQ_SplineWaveEditor::drawCurves(uint32_t curve, ZQ_Context& context)
{
    const ZQ_SplineView view = viewMapping();
    const int32_t first = curves.getCurve(curve);
    // A negative index means there is no such curve, and nothing may be read from the container.
    if (first < 0) return;
    const float length = curves.getCurveLength(curve);
    for (int32_t k = first; k < first + curves.getNumSegments(curve); ++k)
    {
        const SplineCurve mapped = view.toView(curves[k].curve, length);
        // strokeCurve expects a curve that meets the area, so segments outside the visible range
        // are dropped first.
        if (view.overlapsX(mapped)) view.strokeCurve(context, mapped, lineWidth);
    }
}

void ZQ_SplineWaveEditor::drawPoints(uint32_t curve, ZQ_Context& context)
{
    ZQ_Colour* dot = colourOrNamed(getColour(colourDot), viewMan, "green");
    ZQ_Colour* selected = colourOrNamed(getColour(colourDotSelect), viewMan, "orange");
    const auto fillDot = [&](ZQ_Point at, bool isSelected)
    {
        // Without a colour for this state the context's current paint stays in use.
        if (ZQ_Colour* colour = isSelected ? selected : dot) context.setPaintColour(colour);
        context.fillCircle(at, dotRadius);
    };
    const ZQ_SplineView view = viewMapping();
    const int32_t first = curves.getCurve(curve);
    if (first < 0) return;
    const float length = curves.getCurveLength(curve);
    for (int32_t k = first; k < first + curves.getNumSegments(curve); ++k)
    {
        const SplineSegment& segment = curves[k];
        const SplineCurve mapped = view.toView(segment.curve, length);
        if (!view.overlapsX(mapped)) continue;
        if (segment.kind() >= SplineSegment::kindFreeHandles)
        {
            // The dot filled before may have left the selection colour set; the handles are drawn
            // in the normal one.
            if (dot) context.setPaintColour(dot);
            drawSplineHandle(context, mapped.start, mapped.control1, lineWidth * 0.5f, dotRadius);
            drawSplineHandle(context, mapped.end, mapped.control2, lineWidth * 0.5f, dotRadius);
        }
        // An inner point belongs to two segments and is drawn once, as the start of the later one.
        // Only the last segment adds its end, so four visible segments give five dots.
        fillDot(mapped.start, segment.isStartSelected());
        if (segment.isEndOfCurve()) fillDot(mapped.end, segment.isEndSelected());
    }
}

// Sets no colour: the caller's current paint is used for the dots and the circles.
void ZQ_SplineWaveEditor::drawCurveControls(const SplineCurve& curve, const ZQ_Rect& rectangle,
                                            ZQ_Context& context)
{
    const SplineCurve mapped = intoRect(curve, rectangle);
    context.fillCircle(mapped.start, dotRadius);
    context.fillCircle(mapped.end, dotRadius);
    context.strokeCircle(mapped.control1, dotRadius, 1.0f);
    context.strokeCircle(mapped.control2, dotRadius, 1.0f);
}

void ZQ_SplineWaveEditor::drawCurveInRect(const SplineCurve& curve, const ZQ_Rect& rectangle,
                                          ZQ_Context& context)
{
    // The rectangle is the whole visible range.
    const ZQ_SplineView view{rectangle, 0.0f, 1.0f};
    // The curve is already in view coordinates, so strokeCurve uses only the rectangle, to keep
    // the sampled points inside it.
    view.strokeCurve(context, intoRect(curve, rectangle), lineWidth);
}
