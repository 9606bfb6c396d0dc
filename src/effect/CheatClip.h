#pragma once
// Linear up to magnitude 1, a quadratic knee up to 3, then flat at magnitude 2. The decimal constants
// of the antiderivatives are the curve's own and are kept as they are.
#include "effect/ClipCurve.h"

#include <cmath>

struct CheatCurve
{
    static double shape(double x)
    {
        const double a = std::abs(x);
        if (a <= 1.0) return x;
        if (a < 3.0) return std::copysign(a - (a - 1.0) * (a - 1.0) * 0.25, x);
        return std::copysign(2.0, x);
    }

    static double integral1(double x)
    {
        const double a = std::abs(x);
        if (a <= 1.0) return x * 0.5 * x;
        if (a < 3.0) return x * 0.5 * x - (a - 1.0) * (a - 1.0) * ((a - 1.0) * 0.08333333333);
        return 2.0 * a - 2.166666667;
    }

    static double integral2(double x)
    {
        const double a = std::abs(x);
        if (a <= 1.0) return std::copysign(a * a * a * 0.1666666667, x);
        if (a < 3.0)
        {
            const double knee = (a - 1.0) * (a - 1.0);
            return std::copysign(a * a * a * 0.1666666667 - knee * knee * 0.02083333333, x);
        }
        return std::copysign(x * x - 2.166666667 * a + 1.666666668, x);
    }
};

template <class NL> using CheatClip = ClipCurve<CheatCurve, NL>;
