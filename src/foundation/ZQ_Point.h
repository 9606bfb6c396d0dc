#pragma once
// The editor's point in pixels.

struct ZQ_Point
{
    float x = 0.0f;
    float y = 0.0f;

    ZQ_Point() = default;
    ZQ_Point(float x, float y) : x(x), y(y) {}
    ZQ_Point(const ZQ_Point& other) = default;
    ZQ_Point& operator=(const ZQ_Point& other) = default;
};
