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
        integral2AtX1 = integral2;

        const double span = x - x2;
        double y;
        if (std::abs(span) >= minimumStep)
            y = 2.0 * (difference - previousDifference) / span;
        else
            y = shapeOf((x + (x + x2) * 0.5) * 0.5);

        x2 = x1;
        x1 = x;
        previousDifference = difference;
        return y;
    }

    double shapeIntegral2Of(double x) const { return shapeIntegral2(x); }

  private:
    double x2 = 0.0;
    double integral2AtX1 = 0.0;
    double previousDifference = 0.0;
};
