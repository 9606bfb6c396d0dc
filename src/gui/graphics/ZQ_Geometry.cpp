/*
 * Float-only plane geometry that keeps no state between calls. The root solver drops to the
 * quadratic or linear formula when the leading coefficients are near zero and otherwise works on
 * the depressed cubic. The outline builder uses the intersection routine on edges taken as endless
 * lines, first to place the tips of the pointed sides and then to cut them off where they leave
 * the rectangle.
 */
#include "gui/graphics/ZQ_Geometry.h"

#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <cmath>

int32_t solveCubic(float a, float b, float c, float d, float* roots)
{
    if (std::fabs(a) < 0.001f)
    {
        if (std::fabs(b) >= 0.001f)
        {
            const float disc = c * c - 4.0f * b * d;
            if (disc < 0.0f) return 0;
            const float root = std::sqrt(disc);
            roots[0] = (root - c) / (2.0f * b);
            roots[1] = (-c - root) / (2.0f * b);
            return 2;
        }
        if (std::fabs(c) >= 0.001f)
        {
            roots[0] = -d / c;
            return 1;
        }
        return 0;
    }
    // Substituting t = x - A / 3 removes the square term, and subtracting shift undoes that in
    // each root. The sign of D picks the case: three distinct real roots below 0, a repeated one
    // at 0, a single one above.
    const float A = b / a;
    const float B = c / a;
    const float C = d / a;
    const float p3 = 3.0f * B - A * A; // three times the depressed cubic's p
    const float q = 0.074074075f * A * A * A - 0.33333334f * A * B + C;
    const float D = p3 * p3 * p3 * 0.0013717425f + q * q / 4.0f;
    const float shift = A / 3.0f;
    // For t^3 - 6t^2 + 11t - 6, p3 is -3 and q is 0, so theta is 30 degrees, r about 1.155 and
    // shift -2. The roots come out as 3, 1, 2: they are not sorted.
    if (D < 0.0f)
    {
        const float rho = std::sqrt(-p3 * p3 * p3 * 0.0013717425f);
        // Rounding can push the quotient just past 1, where acos would give NaN.
        const float cosPhi = std::clamp(-q / (2.0f * rho), -1.0f, 1.0f);
        const float r = 2.0f * std::cbrt(rho);
        const float theta = std::acos(cosPhi) / 3.0f;
        roots[0] = r * std::cos(theta) - shift;
        roots[1] = r * std::cos(theta + 2.0943952f) - shift;
        roots[2] = r * std::cos(theta + 4.1887903f) - shift;
        return 3;
    }
    if (D == 0.0f)
    {
        const float u = q / 2.0f >= 0.0f ? -std::cbrt(q / 2.0f) : std::cbrt(-q / 2.0f);
        roots[0] = 2.0f * u - shift;
        roots[1] = -u - shift;
        return 2;
    }
    const float s = std::sqrt(D);
    roots[0] = std::cbrt(s - q / 2.0f) - std::cbrt(s + q / 2.0f) - shift;
    return 1;
}

int32_t vec2RayIntersect(ZQ_Point a, ZQ_Point b, ZQ_Point c, ZQ_Point d, ZQ_Point& out)
{
    const float g = (a.y - c.y) * (d.x - c.x) - (a.x - c.x) * (d.y - c.y);
    const float den = (d.y - c.y) * (b.x - a.x) - (d.x - c.x) * (b.y - a.y);
    const float u = (a.y - c.y) * (b.x - a.x) - (a.x - c.x) * (b.y - a.y);
    const bool parallel = std::fabs(double(den)) < 1e-5;
    if (parallel && std::fabs(double(g)) < 1e-5 && std::fabs(double(u)) < 1e-5)
    {
        out = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        return 0;
    }
    if (parallel)
    {
        out = {0.0f, 0.0f};
        return 0;
    }
    // t runs along a-b and v along c-d. For (0,0)-(2,0) and (1,-1)-(1,1) both are 0.5, so out is
    // (1, 0) and the answer 1.
    const float t = g / den;
    const float v = u / den;
    out = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    return t >= 0.0f && t <= 1.0f && v >= 0.0f && v <= 1.0f ? 1 : 2;
}

namespace
{
// An answer of 2 is expected here, because edges are extended on purpose; on 0 the fallback point
// is still returned after the log line.
ZQ_Point crossing(ZQ_Point a, ZQ_Point b, ZQ_Point c, ZQ_Point d)
{
    ZQ_Point out;
    if (vec2RayIntersect(a, b, c, d, out) == 0) ZQ_STD::logPrintf("ZQ_ShapeHexaRect !vec2RayIntersect");
    return out;
}
} // namespace

int32_t appendHexaRectOutline(std::vector<ZQ_Point>& out, float percent, const ZQ_Rect& r)
{
    // The negated test turns away NaN as well.
    if (!(percent > 0.0f)) return 0;
    const float left = r.x + 1.0f;
    const float top = r.y + 1.0f;
    const float width = r.w - 2.0f;
    const float height = r.h - 2.0f;
    const float right = left + width;
    const float bottom = top + height;
    const float centreY = top + height / 2.0f;
    const float cut = percent * 0.01f * width;
    const ZQ_Point topLeft(left + cut, top), topRight(right - cut, top);
    const ZQ_Point bottomLeft(left + cut, bottom), bottomRight(right - cut, bottom);
    // 60 degrees below the horizontal, towards the left.
    const ZQ_Point slant(topLeft.x + std::sin(-2.617994f), topLeft.y - std::cos(-2.617994f));
    // The tip lies at cut minus about 0.289 of the height from the left side. With width 100 and
    // height 40, 20 percent gives 20 - 11.5 = 8.5 and 6 points; 10 percent gives -1.5, so each tip
    // is cut into two corners and 8 points result.
    const ZQ_Point middle = crossing(topLeft, slant, {left, centreY}, {right, centreY});
    const ZQ_Point mirrored(left + right - middle.x, middle.y);
    if (middle.x >= left && middle.x <= right && middle.y >= top && middle.y <= bottom)
    {
        out.insert(out.end(), {topLeft, middle, bottomLeft, bottomRight, mirrored, topRight});
        return 6;
    }
    const ZQ_Point leftTop(left, top), leftBottom(left, bottom), rightTop(right, top),
        rightBottom(right, bottom);
    out.insert(out.end(), {crossing(middle, topLeft, leftTop, leftBottom),
                           crossing(middle, bottomLeft, leftTop, leftBottom), bottomLeft, bottomRight,
                           crossing(mirrored, bottomRight, rightTop, rightBottom),
                           crossing(mirrored, topRight, rightTop, rightBottom), topRight, topLeft});
    return 8;
}
