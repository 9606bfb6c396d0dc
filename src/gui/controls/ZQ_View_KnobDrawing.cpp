// The knob's position on its sweep, its three graphics and the modulation depth ring.
#include "gui/controls/ZQ_View_Knob.h"

#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>

using namespace ZQ_KnobCommon;

namespace
{
constexpr float radiansPerDegree = 0.017453294f;

enum GraphicSlot
{
    graphicBackground = 0,
    graphicForeground = 1,
    graphicPointer = 2,
};

int32_t nearestWhole(float value)
{
    return int32_t(value + 0.5f);
}

// The point at a sweep position (0..1) on a circle around the centre.
ZQ_Point onSweep(ZQ_Point centre, float position, float radius)
{
    const float angle = (position - 0.5f) * ZQ_View_Knob::sweepDegrees * radiansPerDegree;
    return {centre.x + std::sin(angle) * radius, centre.y - std::cos(angle) * radius};
}
} // namespace

float ZQ_View_Knob::drawnPosition()
{
    float r = span();
    const float v = value;
    const bool modulo = moduloOn();
    const float f = modulo ? r * v / quantizeStep : v;
    const float q = modulo ? 0.0f : dragStep();
    if (r == 0.0f) r = 1.0f;
    float p = (f - minValue) / r;
    float restRange = r;
    if (q != 0.0f && minValue > 0.0f)
    {
        float top = float(nearestWhole((r + maxValue) / q)) * q - float(int32_t(r));
        if (top > maxValue) top -= q;
        float bottom = float(nearestWhole((r + minValue) / q)) * q - float(int32_t(r));
        if (bottom < minValue) bottom += q;
        // An empty raster leaves the plain range.
        if (top != bottom) restRange = top - bottom;
    }
    else if (q != 0.0f)
    {
        const double steps = std::floor(double(r) / double(q));
        const int32_t n = int32_t(std::min(steps, double(INT32_MAX)));
        float s = minValue + q;
        // One step or none has no positions in between: the knob stands at either end.
        if (n <= 1)
            p = s < f ? 1.0f : 0.0f;
        else
        {
            p = 0.0f;
            for (int32_t counted = 0; s < f && counted < n; ++counted)
            {
                s += q;
                p += 1.0f / float(n - 1);
            }
        }
    }
    if (modulo && getParamInfo(portValue) && std::isfinite(p))
    {
        p -= std::floor(p);
        if (p <= 0.0f) p += 1.0f;
    }
    if (v == maxValue) p = 1.0f;
    if (v == minValue) p = 0.0f;
    if (!sourceActive) p = (defaultValue - minValue) / restRange;
    return p;
}

void ZQ_View_Knob::draw(ZQ_Context* context)
{
    const float p = drawnPosition();
    const ZQ_Rect& b = bounds;
    if (ZQ_Graphic* background = getGraphic(graphicBackground))
        background->drawSimple(*context, b, backgroundNeedsValue ? p : 1.0f);
    drawBlended(getGraphic(graphicForeground), *context, b, p, foreGroundBlend);
    if (ZQ_Graphic* pointer = getGraphic(graphicPointer))
    {
        if (pointerNeedsRotation)
        {
            const float size = b.w * pointerSize * 0.01f;
            const ZQ_Point at = onSweep({b.x + b.w / 2.0f, b.y + b.h / 2.0f}, p, b.w * pointerRadius * 0.005f);
            drawBlended(pointer, *context, {at.x - size / 2.0f, at.y - size / 2.0f, size, size}, 1.0f, pointerBlend);
        }
        else
            drawBlended(pointer, *context, b, p, pointerBlend);
    }
    drawMatrixSpot(context);
}

void ZQ_View_Knob::drawModulationRing(ZQ_Context* context, float depth, bool, ZQ_Colour* outer, ZQ_Colour* inner)
{
    float r = span();
    if (r == 0.0f) r = 1.0f;
    const float scale = maxValue == -minValue ? 0.5f : 1.0f;
    const float p0 = (value - minValue) / r;
    const float t = std::clamp(depth * 0.01f * scale + p0, 0.0f, 1.0f) - p0;
    if (t == 0.0f) return;
    const ZQ_Rect& b = bounds;
    const float radius = b.w * MatrixRingRadius * 0.005f;
    const float width = b.w * MatrixRingWidth * 0.01f;
    const auto count = int32_t(std::min(std::fabs(t) * radius * 3.0f, float(maxRingPoints)));
    if (count < 2) return;
    ZQ_Point points[maxRingPoints];
    const ZQ_Point centre{b.x + b.w / 2.0f, b.y + b.h / 2.0f};
    for (int32_t i = 0; i < count; ++i) points[i] = onSweep(centre, p0 + float(i) * t / float(count - 1), radius);
    context->setPaintColour(outer);
    context->strokePolyline(points, count, width, false);
    context->setPaintColour(inner);
    context->strokePolyline(points, count, width / 2.0f, false);
}
