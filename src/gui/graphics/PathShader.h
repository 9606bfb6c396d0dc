#pragma once
// A per-pixel colour of a polygon fill: asked for every covered pixel with the pixel's centre in
// logical units and the fill's colour there, which it may change.
#include "foundation/ZQ_Point.h"

class ZQ_Colour;

class PathShader
{
  public:
    virtual ~PathShader() = default;
    virtual void shadePixel(ZQ_Point position, ZQ_Colour& colour) = 0;
};
