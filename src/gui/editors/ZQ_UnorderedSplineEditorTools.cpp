// The unordered spline editor's curve tools: what a click and a drag on a segment do to its two knots.
#include "gui/editors/ZQ_UnorderedSplineEditor.h"

#include "foundation/ZQ_Log.h"

#include <algorithm>

namespace
{
float unit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

void setOutgoing(SplineKnot& knot, float x, float y)
{
    knot.outX = x;
    knot.outY = y;
}

void setIncoming(SplineKnot& knot, float x, float y)
{
    knot.inX = x;
    knot.inY = y;
}

// Part of the way from value to target.
float toward(float value, float target, float amount)
{
    return unit(value + (target - value) * amount);
}
} // namespace

void ZQ_UnorderedSplineEditor::cutSegment(SplineKnot& a, SplineKnot& b)
{
    // Handles reshaped for a knot that a full list refuses would bend the segment.
    if (knots.getCount() >= SplineKnotList::capacity) return;
    SplineCurve left, right;
    getSegmentCurve(a.id, b.id, true).split(hitT, left, right);
    const ZQ_Point at = viewToCurve(left.end, 0.0f);
    left.toHandleFractions();
    right.toHandleFractions();
    setOutgoing(a, left.control1.x, left.control1.y);
    setIncoming(b, right.control2.x, right.control2.y);
    SplineKnot added;
    added.x = at.x;
    added.y = at.y;
    setIncoming(added, left.control2.x, left.control2.y);
    setOutgoing(added, right.control1.x, right.control1.y);
    knots.addKnot(added);
}

void ZQ_UnorderedSplineEditor::applyToolClick(int32_t ia, int32_t ib)
{
    SplineKnot& a = knots[ia];
    SplineKnot& b = knots[ib];
    switch (tool)
    {
    case toolCut:
        cutSegment(a, b);
        break;
    case toolL:
    {
        const float m = (b.inX + a.outX) / 4.0f + 0.5f - (a.outY + b.inY) / 4.0f;
        setOutgoing(a, m, 1.0f - m);
        setIncoming(b, m, 1.0f - m);
        break;
    }
    case toolS:
    {
        const float e = (a.outX + b.inY) / 2.0f;
        const float m = (a.outY + b.inX) / 2.0f;
        setOutgoing(a, e, m);
        setIncoming(b, m, e);
        break;
    }
    case toolQuadric:
    {
        const float x = (a.outX + b.inX) / 2.0f;
        const float y = (a.outY + b.inY) / 2.0f;
        setOutgoing(a, x, y);
        setIncoming(b, x, y);
        break;
    }
    default:
        break;
    }
    redraw();
}

void ZQ_UnorderedSplineEditor::dragMergedHandle(SplineKnot& a, SplineKnot& b, int32_t ia, int32_t ib)
{
    SplineCurve curve = getSegmentCurve(ia, ib, true);
    const ZQ_Point merged((curve.control1.x + curve.control2.x) / 2.0f + mouseView.x - pressView.x,
                          (curve.control1.y + curve.control2.y) / 2.0f + mouseView.y - pressView.y);
    curve.control1 = curve.control2 = merged;
    curve.toHandleFractions();
    setOutgoing(a, curve.control1.x, curve.control1.y);
    setIncoming(b, curve.control2.x, curve.control2.y);
}

void ZQ_UnorderedSplineEditor::dragBothHandles(SplineKnot& a, SplineKnot& b, int32_t ia, int32_t ib)
{
    SplineCurve curve = getSegmentCurve(ia, ib, true);
    curve.control1 = curve.control2 = mouseView;
    curve.toHandleFractions();
    const ZQ_Point target = curve.control1;
    // The handle nearer the grab point follows more.
    setOutgoing(a, toward(a.outX, target.x, 1.0f - hitT), toward(a.outY, target.y, 1.0f - hitT));
    setIncoming(b, toward(b.inX, target.x, hitT), toward(b.inY, target.y, hitT));
}

void ZQ_UnorderedSplineEditor::dragTool(ZQ_Point delta, int32_t ia, int32_t ib)
{
    SplineKnot& a = knots[ia];
    SplineKnot& b = knots[ib];
    switch (tool)
    {
    case toolVertical:
    {
        const float dy = viewToCurve(mouseView, 0.0f).y - pressCurve.y;
        a.y = unit(a.y + dy);
        b.y = unit(b.y + dy);
        break;
    }
    case toolL:
    {
        const float f = unit(a.y > b.y ? a.outX - delta.y : a.outX + delta.y);
        ZQ_STD::logPrintf("curve_Tool_Simple_L %f -> %d %d", double(f), int(ia), int(ib));
        setOutgoing(a, f, 1.0f - f);
        setIncoming(b, f, 1.0f - f);
        break;
    }
    case toolS:
    {
        const float h = unit(a.outX + delta.y);
        setOutgoing(a, h, 1.0f - h);
        setIncoming(b, 1.0f - h, h);
        break;
    }
    case toolQuadric:
        dragMergedHandle(a, b, ia, ib);
        break;
    case toolCubic:
        dragBothHandles(a, b, ia, ib);
        break;
    case toolHandles:
        ZQ_STD::logPrintf("handles not implemented yet");
        break;
    default:
        break;
    }
}
