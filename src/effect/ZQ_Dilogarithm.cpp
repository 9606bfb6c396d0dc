#include "effect/ZQ_Dilogarithm.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

namespace
{
constexpr double piSquaredOverSix = std::numbers::pi * std::numbers::pi / 6.0;

constexpr double factorial(int n)
{
    double f = 1.0;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

// B(2k) / (2k + 1)! for k = 1..9: the series Li2(x) = u - u^2/4 + sum of these times u^(2k+1),
// u = -ln(1 - x), converges fast for |x| <= 1/2 (|u| <= ln 2).
constexpr double seriesCoefficients[] = {
    (1.0 / 6.0) / factorial(3),   (-1.0 / 30.0) / factorial(5),      (1.0 / 42.0) / factorial(7),
    (-1.0 / 30.0) / factorial(9), (5.0 / 66.0) / factorial(11),      (-691.0 / 2730.0) / factorial(13),
    (7.0 / 6.0) / factorial(15),  (-3617.0 / 510.0) / factorial(17), (43867.0 / 798.0) / factorial(19),
};

double bernoulliSeries(double x)
{
    const double u = -std::log1p(-x);
    const double u2 = u * u;
    double sum = 0.0;
    for (int k = static_cast<int>(std::size(seriesCoefficients)) - 1; k >= 0; --k)
        sum = sum * u2 + seriesCoefficients[k];
    return u - u2 * 0.25 + sum * u2 * u;
}
} // namespace

double dilogarithm(double x)
{
    if (x > 1.0 || std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 1.0) return piSquaredOverSix;
    if (x < -1.0)
    {
        // Inversion: Li2(x) = -pi^2/6 - ln^2(-x)/2 - Li2(1/x).
        const double l = std::log(-x);
        return -piSquaredOverSix - l * l * 0.5 - dilogarithm(1.0 / x);
    }
    if (x < -0.5)
    {
        // Landen: Li2(x) = -Li2(x/(x - 1)) - ln^2(1 - x)/2, with x/(x - 1) in [1/3, 1/2].
        const double l = std::log1p(-x);
        return -bernoulliSeries(x / (x - 1.0)) - l * l * 0.5;
    }
    if (x <= 0.5) return bernoulliSeries(x);
    // Reflection: Li2(x) = pi^2/6 - ln(x) ln(1 - x) - Li2(1 - x).
    return piSquaredOverSix - std::log(x) * std::log1p(-x) - bernoulliSeries(1.0 - x);
}
