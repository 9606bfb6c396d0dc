#pragma once
// A memoryless curve f with its first and second antiderivatives F1 and F2, applied plainly.
// The anti-aliased variants derive from it and replace process().

class StandardNL
{
  public:
    virtual ~StandardNL() = default;
    virtual void prepare() {}
    virtual void reset() {}
    virtual double process(double x) { return shape(x); }

    virtual double shape(double x) const = 0;
    virtual double shapeIntegral1(double x) const = 0;
    virtual double shapeIntegral2(double x) const = 0;
};
