#pragma once
// tanh with its antiderivatives, written so that no intermediate overflows for large |x|.
#include "effect/ClipCurve.h"

#include <cmath>
#include <numbers>

struct SoftCurve
{
    static double shape(double x) { return std::tanh(x); }

    // ln(cosh(x)) as |x| + ln(1 + e^(-2|x|)) - ln 2: cosh itself overflows beyond |x| = 710.
    static double integral1(double x)
    {
        const double a = std::abs(x);
        return a + std::log1p(std::exp(-2.0 * a)) - std::numbers::ln2;
    }

    static double integral2(double x);
};

template <class NL> using SoftClip = ClipCurve<SoftCurve, NL>;
