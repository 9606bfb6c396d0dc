// The primitives' ray intersections: the ball, the cylinder standing on z = 0 with its top disc at the
// extrusion, the slab box with its bevelled border, and the normal of a top surface by its cap style.
#include "gui/core/ZQ_ViewPrimitive.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float slabHit = -100.0f;
constexpr float slabMiss = 100.0f;
constexpr float segmentLength = 4000.0f;
constexpr float nearlyFlat = 0.001f;
const ZQ_Vector3 up{0.0f, 0.0f, 1.0f};

// Where the ray meets the plane z = height: its parameter (not-a-number when it never does) and point.
bool planePoint(const ZQ_Vector3& origin, const ZQ_Vector3& direction, float height, float& t,
                ZQ_Vector3& point)
{
    if (std::fabs(direction.z) >= nearlyFlat)
    {
        t = (height - origin.z) / direction.z;
        point = origin + direction * t;
        return true;
    }
    if (origin.z == height)
    {
        t = 0.0f;
        point = origin;
        return true;
    }
    t = std::numeric_limits<float>::quiet_NaN();
    point = {};
    return false;
}

float horizontalDistance(const ZQ_Vector3& point, float x, float y, float z)
{
    return length(point - ZQ_Vector3{x, y, z});
}

bool strictlyBetween(float value, float a, float b)
{
    return (value > a && value < b) || (value > b && value < a);
}
} // namespace

ZQ_Vector3& ZQ_ViewPrimitive::capNormal(ZQ_Vector3& normal, const ZQ_Vector3& centre,
                                        const ZQ_Vector3& hit) const
{
    const ZQ_Vector3 d = centre - hit;
    normal = up;
    if (capStyle == capDish)
    {
        const float r = radius * bounds.w;
        const float reach = dot(d, d);
        if (r * r >= reach) normal = normalised({d.x, d.y, std::sqrt(r * r - reach)});
    }
    else if (capStyle == capRipples)
    {
        const float c = length(d);
        // The centre of the ripples faces straight up.
        if (c > 0.0f)
        {
            const float a = c * anisotropyDensity;
            const float lean = std::sin(a) / c;
            normal = normalised({d.x * lean, d.y * lean, (std::cos(a) + 1.0f) * anisotropyHeight});
        }
    }
    return normal;
}

bool ZQ_ViewPrimitive::intersect(const ZQ_Vector3& origin, const ZQ_Vector3& direction, ZQ_Vector3* normal,
                                 ZQ_Vector3& point, float& distance) const
{
    switch (baseShape)
    {
    case shapeCylinder:
        return intersectCylinder(origin, direction, normal, point, distance);
    case shapeSlab:
        return intersectSlab(origin, direction, normal, point, distance);
    default:
        return intersectBall(origin, direction, normal, point, distance);
    }
}

bool ZQ_ViewPrimitive::intersectBall(const ZQ_Vector3& origin, const ZQ_Vector3& direction,
                                     ZQ_Vector3* normal, ZQ_Vector3& point, float& distance) const
{
    const ZQ_Vector3 centre{centreX, centreY, top};
    const float r = radius * bounds.w;
    const float along = dot(direction, direction);
    const float u = along > 0.0f ? dot(centre - origin, direction) / along : 0.0f;
    const ZQ_Vector3 closest = origin + direction * u;
    const float d = length(centre - closest);
    distance = d - r;
    if (d > r)
    {
        point = closest;
        return false;
    }
    point = closest - direction * std::sqrt(r * r - d * d);
    if (normal) *normal = normalised(point - centre);
    return true;
}

bool ZQ_ViewPrimitive::intersectCylinder(const ZQ_Vector3& origin, const ZQ_Vector3& direction,
                                         ZQ_Vector3* normal, ZQ_Vector3& point, float& distance) const
{
    const float rc = extent2 * bounds.w;
    const ZQ_Vector3 disc{centreX, centreY, top};
    float t1 = 0.0f;
    ZQ_Vector3 topPoint;
    const bool hasTop = planePoint(origin, direction, top, t1, topPoint);
    const float topReach = horizontalDistance(topPoint, centreX, centreY, top);

    // Seen from straight above only the top disc shows.
    if (direction.x == 0.0f && direction.y == 0.0f && direction.z == -1.0f && hasTop && topReach <= rc)
    {
        if (normal) capNormal(*normal, disc, topPoint);
        distance = topReach - rc;
        point = topPoint;
        return true;
    }

    // The closest approach of the ray to the cylinder's axis.
    const ZQ_Vector3 w = origin - disc;
    const float a = dot(direction, direction);
    const float b = dot(direction, w);
    const float n = a - direction.z * direction.z;
    float s = 0.0f;
    float u = w.z;
    if (n >= nearlyFlat)
    {
        s = (w.z * direction.z - b) / n;
        u = (w.z * a - b * direction.z) / n;
    }
    else if (direction.z > 1.0f)
        u = b / direction.z;
    const ZQ_Vector3 closest = origin + direction * s;
    const float h = length(closest - (disc + up * u));
    distance = h - rc;
    point = closest;

    if (!hasTop)
    {
        const float height = std::fabs(top);
        if (u <= 0.0f && height + u >= 0.0f && h < rc)
        {
            point = closest - direction * std::sqrt(rc * rc - h * h);
            if (normal) *normal = normalised({point.x - centreX, point.y - centreY, 0.0f});
            return true;
        }
        if (height + u < 0.0f)
            distance = std::max(-(height + u), h);
        else if (u > 0.0f)
            distance = h;
        return false;
    }

    float t2 = 0.0f;
    ZQ_Vector3 bottomPoint;
    planePoint(origin, direction, 0.0f, t2, bottomPoint);
    const float bottomReach = horizontalDistance(bottomPoint, centreX, centreY, 0.0f);
    const bool goesDown = direction.z < 0.0f;
    const bool intoTop = topReach <= rc && goesDown;
    const bool intoBottom = bottomReach <= rc && !goesDown;
    if (intoTop)
    {
        point = topPoint;
        if (normal) capNormal(*normal, disc, topPoint);
        if (t1 > s && distance != 0.0f) distance = topReach - rc;
        return true;
    }
    if (intoBottom)
    {
        point = bottomPoint;
        if (normal) *normal = up * -1.0f;
        if (s < t2 && distance != 0.0f) distance = bottomReach - rc;
        return true;
    }
    if (strictlyBetween(s, t1, t2) && h < rc)
    {
        point = closest - direction * std::sqrt(rc * rc - h * h);
        if (normal) *normal = normalised({point.x - centreX, point.y - centreY, 0.0f});
        return true;
    }
    distance = farAway;
    return false;
}

ZQ_Vector3 ZQ_ViewPrimitive::slabTopNormal(const ZQ_Vector3& origin, const ZQ_Vector3& hit) const
{
    ZQ_Vector3 normal;
    capNormal(normal, {centreX, centreY, extrusion}, hit);
    // The border band leans outwards linearly.
    if (band > 0.0f)
    {
        if (origin.x - left < band)
        {
            normal.z = (origin.x - left) / band;
            normal.x = normal.z - 1.0f;
        }
        if (right - origin.x < band)
        {
            normal.z = (right - origin.x) / band;
            normal.x = 1.0f - normal.z;
        }
        if (origin.y - topEdge < band)
        {
            normal.z *= (origin.y - topEdge) / band;
            normal.y = (origin.y - topEdge) / band - 1.0f;
        }
        if (bottomEdge - origin.y < band)
        {
            normal.z *= (bottomEdge - origin.y) / band;
            normal.y = 1.0f - (bottomEdge - origin.y) / band;
        }
    }
    return normal.z != 1.0f ? normalised(normal) : normal;
}

bool ZQ_ViewPrimitive::intersectSlabSegment(const ZQ_Vector3& origin, const ZQ_Vector3& direction,
                                            ZQ_Vector3* normal, ZQ_Vector3& point) const
{
    const float low[3] = {0.0f, left, topEdge};
    const float high[3] = {extrusion, right, bottomEdge};
    auto component = [](const ZQ_Vector3& v, int32_t axis) {
        return axis == 0 ? v.z : axis == 1 ? v.x : v.y;
    };
    auto within = [&](const ZQ_Vector3& p, int32_t axis)
    { return component(p, axis) > low[axis] && component(p, axis) < high[axis]; };
    if (within(origin, 0) && within(origin, 1) && within(origin, 2))
    {
        point = origin;
        if (normal) *normal = up;
        return true;
    }
    const ZQ_Vector3 run = direction * segmentLength;
    // One face per axis, in the order z, x, y: the lower one when the segment climbs on that axis.
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        const float step = component(run, axis);
        if (step == 0.0f) continue;
        const bool climbs = step > 0.0f;
        const float face = climbs ? low[axis] : high[axis];
        const float t = (face - component(origin, axis)) / step;
        if (t < 0.0f || t > 1.0f) continue;
        const ZQ_Vector3 crossing = origin + run * t;
        const int32_t other1 = (axis + 1) % 3;
        const int32_t other2 = (axis + 2) % 3;
        if (!within(crossing, other1) || !within(crossing, other2)) continue;
        point = crossing;
        if (normal)
        {
            const float outward = climbs ? -1.0f : 1.0f;
            *normal = axis == 0   ? ZQ_Vector3{0, 0, outward}
                      : axis == 1 ? ZQ_Vector3{outward, 0, 0}
                                  : ZQ_Vector3{0, outward, 0};
        }
        return true;
    }
    return false;
}

bool ZQ_ViewPrimitive::intersectSlab(const ZQ_Vector3& origin, const ZQ_Vector3& direction,
                                     ZQ_Vector3* normal, ZQ_Vector3& point, float& distance) const
{
    if (direction.z != -1.0f)
    {
        const bool hit = intersectSlabSegment(origin, direction, normal, point);
        distance = hit ? slabHit : slabMiss;
        return hit;
    }
    const bool hit = left < origin.x && origin.x < right && topEdge < origin.y && origin.y < bottomEdge;
    distance = hit ? slabHit : slabMiss;
    point = {origin.x, origin.y, extrusion};
    if (hit && normal) *normal = slabTopNormal(origin, point);
    return hit;
}
