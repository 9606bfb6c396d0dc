#pragma once
// Outlines the polygon tests fill: a point list and the rectangle traced clockwise on the screen.
#include "foundation/ZQ_Point.h"

#include <vector>

using Points = std::vector<ZQ_Point>;

inline Points rectangle(float left, float top, float right, float bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}
