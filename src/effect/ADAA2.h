#pragma once
// Second-order antiderivative anti-aliasing: the difference of two successive first-order
// differences of F2, divided by the span of the three inputs they cover.
#include "effect/ADAA1.h"

#include <cmath>

class ADAA2 : public ADAA1
{
  public:
    void reset() override
    {
        ADAA1::reset();
        x2 = 0.0;
        integral2AtX1 = 0.0;
        previousDifference = 0.0;
    }

    double process(double x) override
    {
        const double integral2 = shapeIntegral2Of(x);
        const double step = x - x1;
        const double difference = std::abs(step) >= minimumStep ? (integral2 - integral2AtX1) / step
                                                                : shapeIntegral1Of((x1 + x) * 0.5);
        const double span = x - x2;
        const double y = std::abs(span) >= minimumStep ? 2.0 * (difference - previousDifference) / span
                                                       : closeSpan(x);
        integral2AtX1 = integral2;
        x2 = x1;
        x1 = x;
        previousDifference = difference;
        return y;
    }

    double shapeIntegral2Of(double x) const { return shapeIntegral2(x); }

  private:
    // x and x2 too close for their quotient: its limit, the slope of F2's divided difference from x1
    // as it reaches their midpoint, which still depends on x1; where x1 is that close too, the curve
    // near the midpoint.
    double closeSpan(double x) const
    {
        const double middle = (x + x2) * 0.5;
        const double reach = middle - x1;
        if (std::abs(reach) >= minimumStep)
        {
            const double quotient = (shapeIntegral2Of(middle) - integral2AtX1) / reach;
            return 2.0 * (shapeIntegral1Of(middle) - quotient) / reach;
        }
        return shapeOf((x + middle) * 0.5);
    }

    double x2 = 0.0;
    double integral2AtX1 = 0.0;
    double previousDifference = 0.0;
};
