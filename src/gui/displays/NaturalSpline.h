#pragma once
// The natural cubic spline through points of strictly rising x: second derivative 0 at both ends.
#include "foundation/ZQ_Point.h"

#include <vector>

class NaturalSpline
{
  public:
    // Fewer than two points give a spline of the one point's y (0 for none).
    explicit NaturalSpline(std::vector<ZQ_Point> knots);

    // Beyond the ends the end pieces go on.
    float at(float x) const;

  private:
    std::vector<ZQ_Point> knots;
    std::vector<float> curvature; // the second derivative at each knot
};
