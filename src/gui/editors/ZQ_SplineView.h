#pragma once
// What the two spline editors share: the mapping between curve coordinates (x along the curve's length,
// y in 0..1 from the bottom) and the view, over the visible part rangeStart..rangeEnd of the length,
// and the stroking of a curve by pixel columns.
#include "foundation/ZQ_Rect.h"

#include <cstdint>

class ZQ_Colour;
class ZQ_Context;
class ZQ_Graphic;
class ZQ_ViewMan;
struct SplineCurve;

struct ZQ_SplineView
{
    // At most this many points per stroked curve.
    static constexpr int32_t maxCurvePoints = 2048;

    ZQ_Rect area;
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;

    ZQ_Point toView(ZQ_Point curve, float length) const;
    ZQ_Point toCurve(ZQ_Point view, float length) const;
    SplineCurve toView(const SplineCurve& curve, float length) const;
    bool overlapsX(const SplineCurve& view) const;
    bool containsX(ZQ_Point view) const { return area.x <= view.x && view.x <= area.x + area.w; }

    // A curve in view coordinates whose x range meets the area: from 2 pixels wide a polyline through
    // its ends and one point per whole pixel column between them, all inside the area; narrower, the
    // straight line between its ends.
    void strokeCurve(ZQ_Context& context, const SplineCurve& view, float lineWidth) const;
};

// A slot's colour, or the view manager's colour of that name when the slot is empty.
ZQ_Colour* colourOrNamed(ZQ_Colour* colour, ZQ_ViewMan* viewMan, const char* name);

// What lies under a spline editor's curve: its graphic, its fill and its border, each where set.
void drawSplineFrame(ZQ_Context& context, const ZQ_Rect& bounds, ZQ_Graphic* graphic, ZQ_Colour* fill,
                     ZQ_Colour* border);

// A handle: its line from the point and a circle around it.
void drawSplineHandle(ZQ_Context& context, ZQ_Point point, ZQ_Point handle, float lineWidth, float radius);
