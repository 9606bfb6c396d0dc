#include "gui/modulation/WirePainting.h"

#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Stroke.h"
#include "gui/modulation/WirePath.h"
#include "gui/modulation/WireShader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using WirePainting::Colour;

// The two edge points of the tube's cross-section at point i.
struct Section
{
    ZQ_Point a, b;
};

ZQ_Point pointAt(const ZQ_Point* p, int32_t n, int32_t i)
{
    if (i < 0) return {2.0f * p[0].x - p[1].x, 2.0f * p[0].y - p[1].y};
    if (i >= n) return {2.0f * p[n - 1].x - p[n - 2].x, 2.0f * p[n - 1].y - p[n - 2].y};
    return p[i];
}

Section sectionAt(const ZQ_Point* p, int32_t n, int32_t i, float half)
{
    const ZQ_Point before = pointAt(p, n, i - 1), after = pointAt(p, n, i + 1);
    const float dx = after.x - before.x, dy = after.y - before.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float nx = length > 0.0f ? -dy / length * half : 0.0f;
    const float ny = length > 0.0f ? dx / length * half : 0.0f;
    return {{p[i].x + nx, p[i].y + ny}, {p[i].x - nx, p[i].y - ny}};
}

ZQ_Point between(ZQ_Point a, ZQ_Point b, float f)
{
    return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
}

// From the base colour in the middle of the tube to the edge colour at its sides.
void setTubeColour(ZQ_Context& context, const Colour& base, const Colour& edge, float f)
{
    const float m = std::fabs(2.0f * f - 1.0f);
    context.setColour(base.red + (edge.red - base.red) * m, base.green + (edge.green - base.green) * m,
                      base.blue + (edge.blue - base.blue) * m, base.alpha + (edge.alpha - base.alpha) * m);
}

void paintTube(ZQ_Context& context, const ZQ_Point* p, int32_t n, int32_t first, int32_t last, float w,
               const Colour& base, const Colour& edge, float lineWidth)
{
    const int32_t k = std::max(int32_t(w), 1);
    const float half = w / 2.0f;
    auto fraction = [k](int32_t j) { return (float(j) + 0.5f) / float(k); };
    for (int32_t j = 0; j < k; ++j)
    {
        setTubeColour(context, base, edge, fraction(j));
        if (first == 0) context.strokeCircle(p[0], half * fraction(j), lineWidth);
        if (last == n - 1) context.strokeCircle(p[n - 1], half * fraction(j), lineWidth);
    }
    Section previous = sectionAt(p, n, first, half);
    for (int32_t i = first + 1; i <= last; ++i)
    {
        const Section next = sectionAt(p, n, i, half);
        for (int32_t j = 0; j < k; ++j)
        {
            setTubeColour(context, base, edge, fraction(j));
            context.drawLine(between(previous.a, previous.b, fraction(j)), between(next.a, next.b, fraction(j)),
                             lineWidth);
        }
        previous = next;
    }
}

// An outline of the path, every point moved by the offset; empty when it does not fit.
std::vector<ZQ_Point> outlineOf(const ZQ_Point* points, int32_t n, float halfWidth, ZQ_Point offset = {0, 0})
{
    std::vector<ZQ_Point> outline(WirePainting::outlineCapacity);
    int32_t count = 0;
    makeOutlinePath(points, n, halfWidth, outline.data(), WirePainting::outlineCapacity, count);
    outline.resize(size_t(count));
    for (ZQ_Point& point : outline)
        point = {point.x + offset.x, point.y + offset.y};
    return outline;
}

void fill(ZQ_Context& context, const std::vector<ZQ_Point>& outline, PathShader* shader = nullptr)
{
    if (!outline.empty()) context.fillPolygon(outline.data(), int32_t(outline.size()), shader);
}
} // namespace

namespace WirePainting
{
Colour colourOf(const ZQ_Colour* colour)
{
    if (!colour) return {};
    return {colour->getRed(), colour->getGreen(), colour->getBlue(), colour->getAlpha()};
}

Look currentLook()
{
    return {WireSettings::transparency(), WireSettings::shading()};
}

void paintWire(const ZQ_Rect& clip, ZQ_Context& context, const ZQ_Point* points, int32_t n, const ZQ_Colour* colour)
{
    int32_t first = 0, last = 0;
    if (!WirePath::findPathRangeInRect(clip, points, n, first, last)) return;
    if (last - first < 5)
    {
        first = 0;
        last = n - 1;
    }
    const int32_t weight = WireSettings::weight();
    if (weight == WireSettings::natural)
    {
        paintWireUsingFillPath(context, points, n, colourOf(colour), false, WireSettings::widthOf(weight),
                               currentLook());
        return;
    }
    const int32_t transparency = WireSettings::transparency();
    const bool solid = transparency == WireSettings::solid;
    const float factor = WireSettings::alphaOf(transparency);
    Colour base = colourOf(colour);
    base.alpha = solid ? base.alpha : factor;
    const Colour edge{0.0f, 0.0f, 0.0f, solid ? 1.0f : factor};
    const float lineWidth = solid ? 2.0f : 1.0f;
    const float w = WireSettings::widthOf(weight);
    if (weight == WireSettings::line || weight == WireSettings::hair)
    {
        if (weight == WireSettings::hair) base.alpha = std::sqrt(base.alpha);
        context.setColour(base.red, base.green, base.blue, base.alpha);
        context.strokePolyline(points, n, w, false);
        return;
    }
    paintTube(context, points, n, first, last, w, base, edge, lineWidth);
}

void paintWireUsingFillPath(ZQ_Context& context, const ZQ_Point* points, int32_t n, const Colour& colour,
                            bool shaded, float w, const Look& look)
{
    if (n < 2)
    {
        ZQ_STD::logPrintf("paintWireUsingFillPath with just %d points", int(n));
        return;
    }
    const float alpha = WireSettings::alphaOf(look.transparency);
    const std::vector<ZQ_Point> tube = outlineOf(points, n, 0.94f * w);
    if (shaded)
    {
        context.setColour(colour.red, colour.green, colour.blue, alpha);
        WireShader shader(points, n, 0.94f * w, look.shading);
        fill(context, tube, &shader);
        return;
    }
    context.setColour(colour.red * 0.4f, colour.green * 0.4f, colour.blue * 0.4f, alpha);
    fill(context, tube);
    context.setColour(colour.red * 0.8f, colour.green * 0.8f, colour.blue * 0.8f, alpha);
    fill(context, outlineOf(points, n, 0.4f * w, {-0.5f, -0.5f}));
    const std::vector<ZQ_Point> shine = outlineOf(points, n, 0.9f * w, {0.2f, 0.0f});
    context.setColour(colour.red * 0.08f, colour.green * 0.08f, colour.blue * 0.08f, alpha * 0.8f);
    if (!shine.empty()) context.strokePolyline(shine.data(), int32_t(shine.size()), 0.13f * w, true);
}
} // namespace WirePainting
