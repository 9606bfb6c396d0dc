/*
 * Maps spline curves between curve units and view pixels and strokes them, along with the frame
 * and handles that go with them. A caller maps a curve with toView, tests it with overlapsX and
 * only then hands the mapped curve to strokeCurve, which works in view coordinates alone. The
 * colour for curves and handles is whatever the caller has set on the context.
 */
#include "gui/editors/ZQ_SplineView.h"

#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/BezierPath.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <array>
#include <cmath>

// With length 4 and the range 0.25 to 0.75, x = 2 is 0.5 of the length and lands in the middle of
// the area. toCurve undoes this, so the two must change together.
ZQ_Point ZQ_SplineView::toView(ZQ_Point curve, float length) const
{
    return {(curve.x / length - rangeStart) * area.w / (rangeEnd - rangeStart) + area.x,
            (1.0f - curve.y) * area.h + area.y};
}

ZQ_Point ZQ_SplineView::toCurve(ZQ_Point view, float length) const
{
    return {((view.x - area.x) / area.w * (rangeEnd - rangeStart) + rangeStart) * length,
            1.0f - (view.y - area.y) / area.h};
}

SplineCurve ZQ_SplineView::toView(const SplineCurve& curve, float length) const
{
    return {toView(curve.start, length), toView(curve.control1, length), toView(curve.control2, length),
            toView(curve.end, length)};
}

bool ZQ_SplineView::overlapsX(const SplineCurve& view) const
{
    return view.end.x >= area.x && view.start.x <= area.x + area.w;
}

void ZQ_SplineView::strokeCurve(ZQ_Context& context, const SplineCurve& view, float lineWidth) const
{
    const float width = view.end.x - view.start.x;
    if (width < 2.0f)
    {
        context.drawLine(view.start, view.end, lineWidth);
        return;
    }
    std::array<ZQ_Point, maxCurvePoints> points;
    int32_t count = 0;
    if (containsX(view.start)) points[size_t(count++)] = view.start;
    const float firstColumn = std::floor(view.start.x);
    const auto columns = int32_t(width);
    // Columns lie strictly between the ends: from 10.4 to 14.9 they are 11, 12 and 13. One place
    // in the array stays free for the end point.
    for (int32_t m = 1; m < columns && count < maxCurvePoints - 1; ++m)
    {
        const float column = firstColumn + float(m);
        if (column < area.x) continue;
        if (column > area.x + area.w) break;
        points[size_t(count++)] = view.pointAt(view.tForX(column, -1.0f));
    }
    if (containsX(view.end)) points[size_t(count++)] = view.end;
    if (count >= 2) context.strokePolyline(points.data(), count, lineWidth, false);
}

void drawSplineHandle(ZQ_Context& context, ZQ_Point point, ZQ_Point handle, float lineWidth, float radius)
{
    context.drawLine(point, handle, lineWidth);
    context.strokeCircle(handle, radius, 1.0f);
}

ZQ_Colour* colourOrNamed(ZQ_Colour* colour, ZQ_ViewMan* viewMan, const char* name)
{
    // The result is null when the slot is empty and there is no view manager.
    return colour || !viewMan ? colour : viewMan->findColour(name);
}

void drawSplineFrame(ZQ_Context& context, const ZQ_Rect& bounds, ZQ_Graphic* graphic, ZQ_Colour* fill,
                     ZQ_Colour* border)
{
    if (graphic) graphic->drawSimple(context, bounds, 1.0f);
    if (fill)
    {
        context.setPaintColour(fill);
        context.fillRect(bounds);
    }
    if (border)
    {
        context.setPaintColour(border);
        // Half a pixel inwards, a line of width 1 covers whole pixels inside the bounds.
        context.strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f}, 1.0f);
    }
}
