// The multipoint editor's mouse: in the points modes selecting, moving and bending points and the rubber
// band; in the table mode drawing, line drawing and erasing samples.
#include "gui/editors/ZQ_View_Multipoint.h"

#include "gui/editors/ZQ_MultipointEdits.h"
#include "gui/editors/ZQ_MultipointOrderView.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>

namespace
{
// A bend changes by this for a pixel of vertical movement.
constexpr float bendPerPixel = 0.01f;

// std::clamp needs its low bound not to exceed its high one. The inner max ensures that for a
// negative size too: x 10 and width -3 give the range 10 to 10.
ZQ_Point clampedInto(ZQ_Point point, const ZQ_Rect& area)
{
    return {std::clamp(point.x, area.x, std::max(area.x, area.x + area.w)),
            std::clamp(point.y, area.y, std::max(area.y, area.y + area.h))};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The press

bool ZQ_View_Multipoint::mouseDown(ZQ_Point point, int32_t modifiers)
{
    // anchor is the reference from which drags measure their movement, while lastMouse only serves
    // to skip events that bring no movement.
    anchor = lastMouse = point;
    dragMode = dragMove;
    return inTableMode() ? pressTable(point, modifiers) : pressPoints(point, modifiers);
}

// Returns true where a drag may follow, on a dot or with the rubber band, and false after a shift
// click. The secondary button returns what the menu gives.
bool ZQ_View_Multipoint::pressPoints(ZQ_Point point, int32_t modifiers)
{
    int32_t dot = hitTestPoint(point);
    // The end dot stands for point 0, whose value it shows.
    if (dot == curveSet.numPoints) dot = 0;
    if (modifiers & modifierSecondary)
    {
        // dragTo ignores movement in this mode, so the mouse can't move points after the menu
        // press.
        dragMode = dragNone;
        return showPointsMenu(point, dot, modifiers);
    }
    if (dot < 0)
    {
        // With shift the old selection stays and the band adds to it, since selectInRubberBand
        // only ever sets points.
        if (!(modifiers & modifierShift)) selection.clear();
        rubberBand = true;
        dragRect = {point.x, point.y, 0.0f, 0.0f};
        redraw();
        return true;
    }
    if (modifiers & modifierShift)
    {
        selection.set(dot, !selection.has(dot));
        redraw();
        return false;
    }
    // Control and alt can be combined to bend both sides at once. Either flag makes dragPoints
    // bend instead of move.
    if (modifiers & modifierControl) dragMode |= dragInnerCurvature;
    if (modifiers & modifierAlt) dragMode |= dragOuterCurvature;
    return pressDot(dot);
}

bool ZQ_View_Multipoint::pressDot(int32_t dot)
{
    // Pressing a dot that is already selected keeps the whole selection, so the group can be
    // dragged together.
    if (!selection.has(dot))
    {
        selection.clear();
        selection.set(dot, true);
    }
    // The area in which the mouse keeps every selected point inside the wave.
    float u = 1.0f, v = -1.0f, t = 2.0f, w = -2.0f;
    // u and v gather the room to the right and left, t and w the room below and above; the
    // tightest point decides. A single point at x 0.25, y 0.5 gives u 0.75, v -0.25, t 0.5 and w
    // -1.5.
    for (int32_t j = 0; j < curveSet.numPoints; ++j)
    {
        if (!selection.has(j)) continue;
        const float x = curveSet.pointX[currentWave][j], y = curveSet.pointY[currentWave][j];
        // Point 0 never moves sideways, so it must not limit the others.
        if (j != 0)
        {
            u = std::min(u, 1.0f - x);
            v = std::max(v, -x);
        }
        t = std::min(t, 1.0f - y);
        w = std::max(w, -1.0f - y);
    }
    const ZQ_Rect r = innerRect();
    // Turns the room into pixels around the press; a y range of 2 spans the full height, hence the
    // half. With the point above in a 200 by 100 area, the mouse may go 50 left, 150 right, 75 up
    // and 25 down.
    dragRect = {anchor.x + v * r.w, anchor.y + w * r.h * 0.5f, (u - v) * r.w, (t - w) * r.h * 0.5f};
    redraw();
    return true;
}

bool ZQ_View_Multipoint::pressTable(ZQ_Point point, int32_t modifiers)
{
    // -1 means that the stroke has no sample yet. A press outside the area leaves it so, and
    // dragTable starts the stroke at the first sample it reaches.
    lastDrawIndex = -1;
    if (modifiers & modifierSecondary)
    {
        dragMode = dragNone;
        return showTableMenu(point);
    }
    // Alt wins over control when both are held.
    dragMode = modifiers & modifierAlt ? drawErase : modifiers & modifierControl ? drawLine : drawFree;
    if (!innerRect().contains(point)) return true;
    const int32_t k = sampleAt(point.x);
    if (k < 0) return true;
    waveTables.value[currentWave][k] = tableValueAt(point.y);
    lastDrawIndex = k;
    sendTables();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Drag steps

void ZQ_View_Multipoint::mouseDrag(ZQ_Point point, int32_t)
{
    // The rubber band is exempt, so that the call from mouseUp gives even a motionless click its
    // rectangle.
    if (point.x == lastMouse.x && point.y == lastMouse.y && !rubberBand) return;
    lastMouse = point;
    dragTo(point, true);
}

void ZQ_View_Multipoint::dragTo(ZQ_Point point, bool send)
{
    if (dragMode == dragNone) return;
    if (inTableMode())
        dragTable(point, send);
    else
        dragPoints(point, send);
}

void ZQ_View_Multipoint::dragPoints(ZQ_Point point, bool send)
{
    if (rubberBand)
    {
        // Grows the band by one pixel on each side. From 50,40 to 30,60 it starts at 29,39 and is
        // 22 wide and high, and a plain click still covers 2 by 2 pixels.
        dragRect = {std::min(point.x, anchor.x) - 1.0f, std::min(point.y, anchor.y) - 1.0f,
                    std::fabs(point.x - anchor.x) + 2.0f, std::fabs(point.y - anchor.y) + 2.0f};
        if (send) redraw();
        return;
    }
    if (dragMode != dragMove)
    {
        // Bending adds up step by step, so the anchor follows the mouse. Ten pixels upward lower
        // the curvature by 0.1.
        bendPoints(anchor.y - point.y);
        anchor = point;
    }
    else
    {
        const ZQ_Point clamped = clampedInto(point, dragRect);
        // Each selected point moves once, though the swaps carry it past others.
        bool moved[maxPoints] = {};
        for (int32_t i = 0; i < curveSet.numPoints;)
            if (selection.has(i) && !moved[i])
            {
                movePoint(i, anchor.x - clamped.x, anchor.y - clamped.y, moved);
                // Swaps may have put an unmoved point at a lower index, so the search starts over.
                // Each round marks one more point as moved, which ends the loop.
                i = 0;
            }
            else
                ++i;
        // The clamped position becomes the anchor, so a mouse outside the area moves nothing
        // further until it comes back in.
        anchor = clamped;
    }
    if (send) sendCurve();
    redraw();
}

// dx and dy are old minus new position, so they are positive for movement to the left and up. The
// x values stay sorted because the point is swapped past its neighbours.
void ZQ_View_Multipoint::movePoint(int32_t index, float dx, float dy, bool* moved)
{
    const ZQ_Rect r = innerRect();
    float* xs = curveSet.pointX[currentWave];
    float& y = curveSet.pointY[currentWave][index];
    // Height stands for a y range of 2: ten pixels down in an area 100 high raise y by 0.2.
    y = std::clamp(y - 2.0f * dy / r.h, -1.0f, 1.0f);
    int32_t k = index;
    if (index != 0 && dx != 0.0f)
    {
        const float x = xs[index] - dx / r.w;
        const auto swap = [&](int32_t a, int32_t b)
        {
            ZQ_MultipointEdits::swapPoints(curveSet, currentWave, a, b, &selection);
            // The flags travel with their points; otherwise a point could move twice or not at all
            // in one step.
            std::swap(moved[a], moved[b]);
        };
        if (x > xs[index])
        {
            xs[k] = std::min(x, 1.0f);
            // With x values 0, 0.3, 0.5 and 0.8, moving point 1 to 0.6 swaps it past 0.5, and it
            // ends as point 2. Equal positions are not swapped.
            for (; k + 1 < curveSet.numPoints && xs[k + 1] < xs[k]; ++k)
                swap(k, k + 1);
        }
        else
        {
            xs[k] = std::max(x, 0.0f);
            // Point 0 keeps its place at the start.
            for (; k > 1 && xs[k - 1] > xs[k]; --k)
                swap(k, k - 1);
        }
    }
    // k is the index at which the point ended up, which may differ from index.
    moved[k] = true;
}

void ZQ_View_Multipoint::bendPoints(float dy)
{
    for (int32_t i = 0; i < curveSet.numPoints; ++i)
    {
        if (!selection.has(i)) continue;
        if (dragMode & dragInnerCurvature)
            curveSet.inCurvature[currentWave][i] =
                std::clamp(curveSet.inCurvature[currentWave][i] - bendPerPixel * dy, -1.0f, 1.0f);
        if (dragMode & dragOuterCurvature)
            curveSet.outCurvature[currentWave][i] =
                std::clamp(curveSet.outCurvature[currentWave][i] - bendPerPixel * dy, -1.0f, 1.0f);
    }
}

int32_t ZQ_View_Multipoint::sampleAt(float x) const
{
    const ZQ_Rect r = innerRect();
    const float position = (x - r.x) * float(numValues - 1) / r.w;
    // Written as a negated test so that NaN, as a zero width can give, also returns -1. Positions
    // between -1 and 0 are accepted and truncate to sample 0.
    if (!(position > -1.0f && position < float(numValues))) return -1;
    return int32_t(position);
}

float ZQ_View_Multipoint::tableValueAt(float y) const
{
    if (dragMode == drawErase) return 0.0f;
    const ZQ_Rect r = innerRect();
    // The middle of the area is 0, its top 1 and its bottom -1, so values grow upward, unlike the
    // points' y.
    return std::clamp((r.y + r.h * 0.5f - y) / (r.h * 0.5f), -1.0f, 1.0f);
}

void ZQ_View_Multipoint::dragTable(ZQ_Point point, bool send)
{
    const int32_t k = sampleAt(point.x);
    if (k < 0) return;
    float* table = waveTables.value[currentWave];
    table[k] = tableValueAt(point.y);
    if (lastDrawIndex < 0) lastDrawIndex = k;
    // The samples skipped since the last step lie on a straight line.
    const int32_t from = std::min(lastDrawIndex, k), to = std::max(lastDrawIndex, k);
    // Both ends keep their values. From sample 10 at 0 to sample 14 at 1, the three between get
    // 0.25, 0.5 and 0.75.
    for (int32_t i = from + 1; i < to; ++i)
        table[i] = table[from] + (table[to] - table[from]) * float(i - from) / float(to - from);
    // Line drawing keeps the stroke's first sample, so each step draws the line from there again.
    // The other modes continue from the latest sample.
    if (dragMode != drawLine) lastDrawIndex = k;
    if (send) sendTables();
    redraw();
}

// ---------------------------------------------------------------------------------------------
// Release

void ZQ_View_Multipoint::mouseUp(ZQ_Point point)
{
    // Applies the release position first, so that the selection or the last edit includes it.
    mouseDrag(point, 0);
    if (!inTableMode() && rubberBand)
        selectInRubberBand();
    else if (orderView)
        orderView->markWaveDirty(currentWave);
    rubberBand = false;
    dragMode = dragMove;
    redraw();
}

void ZQ_View_Multipoint::selectInRubberBand()
{
    const ZQ_Rect& r = dragRect;
    // Runs one past the last point to include the end dot, which selects point 0.
    for (int32_t i = 0; i <= curveSet.numPoints; ++i)
    {
        const ZQ_Point dot = dotPosition(i);
        if (dot.x >= r.x && dot.x <= r.x + r.w && dot.y >= r.y && dot.y <= r.y + r.h)
            selection.set(i < curveSet.numPoints ? i : 0, true);
    }
}
