#pragma once
// First-order antiderivative anti-aliasing: the divided difference of F1 between successive inputs,
// which averages f over the segment the signal crossed instead of sampling it at one point.
#include "effect/StandardNL.h"

#include <cmath>

class ADAA1 : public StandardNL
{
  public:
    // Below this step the divided difference loses its precision; the midpoint rule takes over.
    static constexpr double minimumStep = 1e-5;

    void reset() override
    {
        x1 = 0.0;
        integral1AtX1 = 0.0;
    }

    double process(double x) override
    {
        const double integral1 = shapeIntegral1Of(x);
        const double step = x - x1;
        const double y =
            std::abs(step) >= minimumStep ? (integral1 - integral1AtX1) / step : shapeOf((x1 + x) * 0.5);
        x1 = x;
        integral1AtX1 = integral1;
        return y;
    }

    double shapeOf(double x) const { return shape(x); }
    double shapeIntegral1Of(double x) const { return shapeIntegral1(x); }

  protected:
    double x1 = 0.0;
    double integral1AtX1 = 0.0;
};
