#include "effect/SoftClip.h"

#include "effect/ZQ_Dilogarithm.h"

namespace
{
// The integration constant uses pi in single precision, so F2(0) is 2.3e-8 rather than 0.
constexpr double singlePi = static_cast<float>(std::numbers::pi);
constexpr double integrationConstant = singlePi * singlePi / 24.0;
} // namespace

// F2(x) = (Li2(-e^(-2x)) - x (2 ln(e^(-2x) + 1) + x - 2 ln cosh x)) / 2 + pi^2/24, which simplifies to
// x^2/2 - x ln 2 + Li2(-e^(-2x))/2 + pi^2/24. For x < 0 the inversion formula of Li2 turns the argument
// into -e^(2x), so the exponential never overflows and Li2 is always taken on [-1, 0].
double SoftCurve::integral2(double x)
{
    const double quadratic = x * x * 0.5;
    const double linear = x * std::numbers::ln2;
    if (x >= 0.0) return quadratic - linear + dilogarithm(-std::exp(-2.0 * x)) * 0.5 + integrationConstant;
    return -quadratic - linear - std::numbers::pi * std::numbers::pi / 12.0 -
           dilogarithm(-std::exp(2.0 * x)) * 0.5 + integrationConstant;
}
