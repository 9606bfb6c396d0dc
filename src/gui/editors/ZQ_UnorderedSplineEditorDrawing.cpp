// The unordered spline editor's drawing: background, border, the segments through the knots in x order,
// the knots with the handles of selected ones, and the selection rectangle.
#include "gui/editors/ZQ_UnorderedSplineEditor.h"

#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>

namespace
{
// Paints the editor from back to front: frame, segments, knots and, during a rectangle drag, the
// selection rectangle. It reads the state the mouse code leaves (the hit ids, dragMode, the press
// and mouse positions) and changes none of it. The list keeps insertion order, so the curve and
// knot passes each sort a copy by x to find neighbours, and both leave out what lies outside the
// visible range.
constexpr float selectRectRGBA[] = {0.0f, 0.7f, 0.3f, 0.2f};
} // namespace

void ZQ_UnorderedSplineEditor::draw(ZQ_Context* context)
{
    // Zoomed in, handles of visible knots can reach beyond the control.
    context->pushClip();
    context->clipTo(bounds);
    drawContent(*context);
    context->popClip();
}

void ZQ_UnorderedSplineEditor::drawContent(ZQ_Context& context)
{
    drawSplineFrame(context, bounds, getGraphic(0), getColour(colourBackground), getColour(colourBorder));
    drawCurves(context);
    drawKnots(context);
    if (dragMode != dragRectangle) return;
    // The mouse may be on either side of the press: going from (80, 50) to (30, 70) gives x 30, y
    // 50, width 50 and height 20.
    ZQ_Rect rectangle{std::min(pressView.x, mouseView.x), std::min(pressView.y, mouseView.y),
                      std::fabs(mouseView.x - pressView.x), std::fabs(mouseView.y - pressView.y)};
    intersectRect(rectangle, bounds);
    if (ZQ_Colour* colour = getColour(colourSelectRect))
        context.setPaintColour(colour);
    else
        context.setColour(selectRectRGBA[0], selectRectRGBA[1], selectRectRGBA[2], selectRectRGBA[3]);
    context.fillRect(rectangle);
}

void ZQ_UnorderedSplineEditor::drawCurves(ZQ_Context& context)
{
    ZQ_Colour* line = colourOrNamed(getColour(colourLine), viewMan, "green");
    ZQ_Colour* selected = colourOrNamed(getColour(colourLineSelect), viewMan, "orange");
    ZQ_Colour* hilite = colourOrNamed(getColour(colourLineHilite), viewMan, "white");
    SplineKnotList sorted;
    knots.sortedByX(sorted);
    const ZQ_SplineView view = viewMapping();
    for (int32_t i = 0; i + 1 < sorted.getCount(); ++i)
    {
        const SplineKnot& a = sorted[i];
        const SplineKnot& b = sorted[i + 1];
        const SplineCurve curve = viewCurve(a, b);
        if (!view.overlapsX(curve)) continue;
        // The hit ids were stored in x order, so a must match the first and b the second. The
        // highlight wins over the selection colour, which needs both ends selected.
        ZQ_Colour* colour =
            a.id == hitIdA && b.id == hitIdB ? hilite : (a.selected && b.selected ? selected : line);
        if (colour) context.setPaintColour(colour);
        view.strokeCurve(context, curve, lineWidth);
    }
}

void ZQ_UnorderedSplineEditor::drawKnots(ZQ_Context& context)
{
    ZQ_Colour* dot = colourOrNamed(getColour(colourDot), viewMan, "green");
    ZQ_Colour* selected = colourOrNamed(getColour(colourDotSelect), viewMan, "orange");
    ZQ_Colour* handles = colourOrNamed(getColour(colourKnots), viewMan, "trans white");
    SplineKnotList sorted;
    knots.sortedByX(sorted);
    const ZQ_SplineView view = viewMapping();
    const float length = knots.getLength();
    const int32_t count = sorted.getCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const SplineKnot& knot = sorted[i];
        const ZQ_Point at = view.toView(knot.point(), length);
        // A knot outside the visible range is skipped together with its handles, even if one of
        // them would reach into view.
        if (!view.containsX(at)) continue;
        if (handlesMode && knot.selected)
        {
            if (handles) context.setPaintColour(handles);
            const auto drawSide = [&](const SplineKnot& from, const SplineKnot& to, bool outgoing)
            {
                // A segment flat in x or y has no handle worth showing.
                if (from.x == to.x || from.y == to.y) return;
                const SplineCurve curve = viewCurve(from, to);
                drawSplineHandle(context, at, outgoing ? curve.control1 : curve.control2, lineWidth * 0.5f,
                                 dotRadius);
            };
            // The first knot in x order has no segment before it and the last none after it, so
            // each shows one handle at most.
            if (i > 0) drawSide(sorted[i - 1], knot, false);
            if (i + 1 < count) drawSide(knot, sorted[i + 1], true);
        }
        // Set after the handles, which change the paint colour; the dot then covers whatever they
        // drew at the knot.
        if (ZQ_Colour* colour = knot.selected ? selected : dot) context.setPaintColour(colour);
        context.fillCircle(at, dotRadius);
    }
}
