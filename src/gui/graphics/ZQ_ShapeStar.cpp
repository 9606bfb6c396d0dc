/*
 * Builds the outline of a star or rounded polygon, then fills it and strokes its edge.
 * makeStarPoints does the geometry; makePoints feeds it pixels and radians derived from the
 * percentages, the degrees and the value. draw and makeOutline both go through makePoints, so the
 * picture and the outline handed out have the same shape. Both pass a local array of
 * maxOutlinePoints, because the capacity is not checked on the way.
 */
#include "gui/graphics/ZQ_ShapeStar.h"

#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

int32_t makeStarPoints(ZQ_Point* points, float cx, float cy, float R, float rc, float f, float rot, int32_t N)
{
    if (N <= 0) return 0;
    constexpr float pi = 3.1415927f;
    const float step = 2.0f * pi / float(N);
    // This equals step, so with f 1 the arcs of neighbouring corners end on parallel normals and a
    // straight edge joins them: 72 degrees each for N 5.
    const float exterior = pi - float(N - 2) * pi / float(N);
    const int32_t n = truncatedWithin(rc * f, 0, maxStarArcPoints);
    const float sweep = exterior * f;
    // An arc needs two points, since arcStep divides by n - 1. With fewer, the corner becomes one
    // point at the full radius R and gets no bow.
    const bool sharp = n <= 1;
    if (sharp) rc = 0.0f;
    const float arcStep = sharp ? 0.0f : sweep / float(n - 1);
    const float halfSweep = sweep / 2.0f;
    int32_t count = 0;
    for (int32_t k = 0; k < N; ++k)
    {
        const float tk = float(k) * step;
        const ZQ_Point corner{cx + std::cos(tk + rot) * (R - rc), cy + std::sin(tk + rot) * (R - rc)};
        if (sharp)
        {
            points[count++] = corner;
            continue;
        }
        for (int32_t j = 0; j < n; ++j)
        {
            const float a = tk - halfSweep + float(j) * arcStep + rot;
            points[count++] = {corner.x + std::cos(a) * rc, corner.y + std::sin(a) * rc};
        }
        // With f 1 there is no overreach: e equals mid and the divisor of L would be zero.
        if (!(f > 1.0f)) continue;
        // The concave edge: an arc about the point where the corner's end normal meets the middle line
        // between this corner and the next, from this corner's last point to the next one's first.
        const ZQ_Point p = points[count - 1];
        const float e = tk + halfSweep + rot;
        const float mid = tk + step / 2.0f + rot;
        const float L = ((p.x - cx) * std::sin(mid) - (p.y - cy) * std::cos(mid)) /
                        (std::sin(e) * std::cos(mid) - std::cos(e) * std::sin(mid));
        const ZQ_Point q{p.x + L * std::cos(e), p.y + L * std::sin(e)};
        // Negative here, so the arc runs backwards. For N 5 and f 1.5, sweep is 108 degrees and
        // gap -36: u goes from 18 degrees past the middle direction to 18 before it, plus pi.
        const float gap = step - sweep;
        for (int32_t j = 0; j < n; ++j)
        {
            const float u = rot + pi + (float(k) + 0.5f) * step - gap / 2.0f + float(j) * gap / float(n - 1);
            points[count++] = {q.x + L * std::cos(u), q.y + L * std::sin(u)};
        }
    }
    return count;
}

ZQ_ShapeStar::ZQ_ShapeStar(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Shape(owner, themeIndex)
{
    char text[nameSize];
    std::snprintf(text, sizeof text, "%s %d", "Star Shape", int(id));
    setName(text);
}

int32_t ZQ_ShapeStar::getOwnParams(OwnParam* out)
{
    out[0] = {"minAngle", "minAngle", "minAngle", -1, &minAngle, 1.0f, -360.0f, 360.0f};
    out[1] = {"maxAngle", "maxAngle", "maxAngle", -1, &maxAngle, 1.0f, -360.0f, 360.0f};
    out[2] = {"numEdges", "numEdges", "numEdges", -1, &numEdges, 1.0f, 3.0f, 23.0f};
    out[3] = {"cornerRadius", "cornerRadius", "cornerRadius", -1, &cornerRadius, 1.0f, 0.0f, 50.0f};
    out[4] = {"edgeBow", "edgeBow", "edgeBow", -1, &edgeBow, 1.0f, 0.0f, 100.0f};
    out[5] = {"outline", "outline", "outlineWidth", -1, &outlineWidth, 1.0f, 0.0f, 100.0f};
    return 6;
}

void ZQ_ShapeStar::readProperty(const char* propertyName, int32_t propertyId, const char* valueText)
{
    // The base call comes first because the clamp works on what numEdges holds after it; 40
    // becomes 30.
    ZQ_Shape::readProperty(propertyName, propertyId, valueText);
    if (propertyName && std::strcmp(propertyName, "numEdges") == 0)
        numEdges = std::clamp(numEdges, float(minEdges), float(maxEdges));
}

int32_t ZQ_ShapeStar::makePoints(ZQ_Point* points, const ZQ_Rect& rect, float value) const
{
    const float R = rect.w / 2.0f;
    const float rc = R * cornerRadius * 0.01f;
    // The factor numEdges cancels the division by N in the sweep, so for whole counts an edgeBow
    // of 100 adds 72 degrees to each corner arc.
    const float f = 1.0f + edgeBow * 0.002f * numEdges;
    const float rot = (minAngle + (maxAngle - minAngle) * value) * shapeRadians;
    // The edit and script ranges keep the corners within the outline's points.
    const int32_t N = truncatedWithin(numEdges, 0, maxEdges);
    return makeStarPoints(points, rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f, R, rc, f, rot, N);
}

int32_t ZQ_ShapeStar::makeOutline(ZQ_Point* points, const ZQ_Rect* rect, float value, float,
                                  int32_t maxPoints)
{
    if (!points || !rect || numEdges > float(maxPoints)) return 0;
    ZQ_Point outline[maxOutlinePoints];
    const int32_t count = makePoints(outline, *rect, value);
    // The count is known only after building, hence the local array. One entry must stay free:
    // five sharp corners need maxPoints of at least 6.
    if (count >= maxPoints) return 0;
    std::copy(outline, outline + count, points);
    return count;
}

void ZQ_ShapeStar::draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float, float opacity,
                        const ZQ_Colour* fillColour, const ZQ_Colour*)
{
    ZQ_Point outline[maxOutlinePoints];
    const int32_t count = makePoints(outline, rect, value);
    if (const ZQ_ShapePaint fill(context, pick(fillColour, 0), opacity); fill.apply())
        context.fillPolygon(outline, count, nullptr);
    // The outline is drawn even when nothing was filled; a null colour skips it.
    if (ZQ_Colour* line = colours[1])
    {
        context.setPaintColour(line);
        context.strokePolyline(outline, count, outlineWidth, true);
    }
}
