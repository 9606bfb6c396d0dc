#pragma once
// Binds a curve (static shape, integral1, integral2) to one way of applying it (StandardNL, ADAA1 or
// ADAA2) behind the float sample interface. HardClip, SoftClip and CheatClip name the three curves.
#include "effect/BaseNL.h"

template <class Curve, class NL> class ClipCurve final : public BaseNL, public NL
{
  public:
    void reset() override { NL::reset(); }
    float processSample(float x) override { return static_cast<float>(NL::process(static_cast<double>(x))); }

    double shape(double x) const override { return Curve::shape(x); }
    double shapeIntegral1(double x) const override { return Curve::integral1(x); }
    double shapeIntegral2(double x) const override { return Curve::integral2(x); }
};
