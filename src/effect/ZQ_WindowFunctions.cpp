/*
 * Evaluates cosine-sum window curves at a position x, where 0 and 1 are the ends and 0.5 is the
 * peak, and tests their shape once while static objects are initialised. The windows are stateless
 * and mostly share one summing helper. The load-time test samples each listed window and logs a
 * failure, but does not stop the program.
 */
#include "effect/ZQ_WindowFunctions.h"

#include "foundation/ZQ_Log.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

// a0 - a1 cos 2 pi x + a2 cos 4 pi x - a3 cos 6 pi x + a4 cos 8 pi x
double cosineSum(double x, double a0, double a1, double a2 = 0.0, double a3 = 0.0, double a4 = 0.0)
{
    const double w = twoPi * x;
    // At x = 0.5 the cosines alternate between -1 and +1, so all terms add up: Blackman gives 0.42
    // + 0.5 + 0.08 = 1. Outside 0 to 1 the curve repeats instead of falling to zero.
    return a0 - a1 * std::cos(w) + a2 * std::cos(2.0 * w) - a3 * std::cos(3.0 * w) + a4 * std::cos(4.0 * w);
}

// Makes the flat-top centre (the sum of its coefficients) exactly 1.
constexpr double flatTopScale = 1.0 / (1.0 + 1.93 + 1.29 + 0.388 + 0.028);

[[maybe_unused]] const bool windowsCheckedAtLoad = ZQ_math::checkAllWindows();
} // namespace

namespace ZQ_math
{
double window_hann(double x)
{
    return (1.0 - std::cos(twoPi * x)) * 0.5;
}
double window_hamming(double x)
{
    return cosineSum(x, 0.54, 0.46);
}
double window_blackman(double x)
{
    return cosineSum(x, 0.42, 0.5, 0.08);
}
double window_nuttall(double x)
{
    return cosineSum(x, 0.355768, 0.487396, 0.144232, 0.012604);
}
double window_blackmann_nuttall(double x)
{
    return cosineSum(x, 0.3635819, 0.4891775, 0.1365995, 0.0106411);
}
double window_blackmann_harris(double x)
{
    return cosineSum(x, 0.35875, 0.48829, 0.14128, 0.01168);
}
double window_flatTop(double x)
{
    return cosineSum(x, 1.0, 1.93, 1.29, 0.388, 0.028) * flatTopScale;
}

bool checkWindow(WindowFunction window)
{
    // A null window is tested as Hann.
    if (!window) window = window_hann;
    constexpr int points = 201;
    constexpr int centre = points / 2;
    float w[points];
    // Index 100 lands on x = 0.5, index 200 on x = 1.
    for (int i = 0; i < points; ++i)
        w[i] = static_cast<float>(window(i * 0.005));

    if (std::abs(w[centre] - 1.0f) >= 1e-7f)
    {
        ZQ_STD::logPrintf("Window center not 1, but %.10f instead", w[centre]);
        return false;
    }
    for (int j = 0; j < centre; ++j)
    {
        // Mirror pairs such as 0 and 200 are compared after rounding to float, which absorbs tiny
        // double-precision differences.
        if (std::abs(w[j] - w[points - 1 - j]) >= 1e-7f)
        {
            ZQ_STD::logPrintf("Window not symmetric - pos %d is %.7f vs %.7f", j, w[j], w[points - 1 - j]);
            return false;
        }
    }
    return true;
}

bool checkAllWindows()
{
    struct NamedWindow
    {
        WindowFunction window;
        const char* name;
    };
    // A new window is tested only once it is listed here.
    static constexpr NamedWindow windows[] = {
        {window_hann, "window_hann"},
        {window_hamming, "window_hamming"},
        {window_blackman, "window_blackman"},
        {window_nuttall, "window_nuttall"},
        {window_blackmann_nuttall, "window_blackmann_nuttall"},
        {window_blackmann_harris, "window_blackmann_harris"},
        {window_flatTop, "window_flatTop"},
    };
    for (const NamedWindow& entry : windows)
    {
        if (!checkWindow(entry.window))
        {
            ZQ_STD::logPrintf("ALERT: ZQ_math::%s window broken", entry.name);
            // The first failure ends the run, leaving later entries untested.
            return false;
        }
    }
    return true;
}
} // namespace ZQ_math
