#include "gui/displays/NaturalSpline.h"

#include <algorithm>

NaturalSpline::NaturalSpline(std::vector<ZQ_Point> given) : knots(std::move(given)), curvature(knots.size(), 0.0f)
{
    const size_t n = knots.size();
    if (n < 3) return;
    // The tridiagonal system of the inner second derivatives, solved forwards and back.
    std::vector<float> upper(n, 0.0f);
    for (size_t i = 1; i + 1 < n; ++i)
    {
        const float left = knots[i].x - knots[i - 1].x;
        const float right = knots[i + 1].x - knots[i].x;
        const float slopes =
            6.0f * ((knots[i + 1].y - knots[i].y) / right - (knots[i].y - knots[i - 1].y) / left);
        const float pivot = 2.0f * (left + right) - left * upper[i - 1];
        upper[i] = right / pivot;
        curvature[i] = (slopes - left * curvature[i - 1]) / pivot;
    }
    for (size_t i = n - 2; i > 0; --i)
        curvature[i] -= upper[i] * curvature[i + 1];
}

float NaturalSpline::at(float x) const
{
    if (knots.empty()) return 0.0f;
    if (knots.size() == 1) return knots[0].y;
    const auto after = std::upper_bound(knots.begin() + 1, knots.end() - 1, x,
                                        [](float v, const ZQ_Point& knot) { return v < knot.x; });
    const size_t i = size_t(after - knots.begin()) - 1;
    const ZQ_Point& a = knots[i];
    const ZQ_Point& b = knots[i + 1];
    const float h = b.x - a.x;
    const float u = (b.x - x) / h, t = (x - a.x) / h;
    return u * a.y + t * b.y +
           ((u * u * u - u) * curvature[i] + (t * t * t - t) * curvature[i + 1]) * h * h / 6.0f;
}
