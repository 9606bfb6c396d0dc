#pragma once
// The soft clipper's fast stand-ins for ln(cosh(x)) and tanh(x) on [-8, 8].
#include "foundation/ZQ_Simd.h"

#include <cmath>

// Within 3e-7 of ln(cosh(x)) for |x| <= 8: two rational fits joined at |x| = 2.505979191.
inline double softIntegral1Approx(double x)
{
    const double a = std::abs(x);
    const double b = x * x;
    if (a > 2.505979191)
        return 4.074371312e-8 * (b - 116.0675923 * a + 9304.94163) * (b - 2.174470184 * a + 2.44574324) *
               (a - 0.5943931405) * (a + 74.02229184) /
               (0.02831249129 * b - 0.05984169003 * a + 0.06898166703);
    return 129.2922785 * (b - 4.001983745e-5 * a + 4.186946809e-7) * (b + 2.151271888 * a + 5.03987375) /
           ((b + 0.4763146588 * a + 3.2202794) * (a + 3.652859212) * (a + 110.7189499));
}

// Within 2e-5 of tanh(x) for |x| <= 8: an odd polynomial p bent by p / sqrt(p^2 + 1).
inline float tanhApprox(float x)
{
    const float x2 = x * x;
    const float x3 = x2 * x;
    const float x5 = x3 * x2;
    const float x7 = x5 * x2;
    const float p = ((0.9999729f * x + 0.16679619f * x3) + 0.008205501f * x5) + 0.00023443934f * x7;
    const float s = p * p + 1.0f;
    return p * simdFirstLane(vec4Rsqrt(simdSplat(s)));
}
