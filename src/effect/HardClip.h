#pragma once
// Hard clipping at +-1 with its antiderivatives (continuous in value and slope at the corners).
#include "effect/ClipCurve.h"

#include <algorithm>
#include <cmath>

struct HardCurve
{
    static double shape(double x) { return std::clamp(x, -1.0, 1.0); }

    static double integral1(double x)
    {
        const double a = std::abs(x);
        return a <= 1.0 ? x * x * 0.5 : a - 0.5;
    }

    static double integral2(double x)
    {
        if (std::abs(x) <= 1.0) return x * x * x / 6.0;
        return std::copysign(x * x * 0.5 + 1.0 / 6.0, x) - x * 0.5;
    }
};

template <class NL> using HardClip = ClipCurve<HardCurve, NL>;
