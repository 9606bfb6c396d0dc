#include "engine/ZQ_SvfCoefficients.h"

#include <cmath>

namespace
{
struct Mix
{
    float m0, m1, m2;
};

Mix responseMix(int type, float k, float b)
{
    switch (type)
    {
    case 0:
        return {0.0f, 0.0f, b};
    case 1:
        return {0.0f, b, 0.0f};
    case 2:
        return {b, -k * b, -b};
    case 3:
        return {b, -k * b, 0.0f};
    case 4:
        return {b, -k * b, -2.0f * b};
    case 5:
        return {1.0f, (b - 1.0f) * k, b * b - 1.0f};
    case 6:
        return {b * b, (1.0f - b) * k * b, 1.0f - b * b};
    case 7:
        return {1.0f, (b * b - 1.0f) * k, 0.0f};
    case 8:
        return {b, 0.0f, 0.0f};
    case 9:
        return {0.0f, b, b};
    case 10:
        return {b, (1.0f - k) * b, -b};
    default:
        return {b, -2.0f * k * b, 0.0f}; // 11
    }
}
} // namespace

void calcSvfCoefficients(ZQ_SvfCoefficients& c, int type, const float& g, const float& q, const float& b)
{
    c.g = g;
    if (type >= 0 && type <= 11)
    {
        c.k = 1.0f / (type == 7 ? b * q : q);
        if (type == 5) c.g *= 1.0f / std::sqrt(b);
        if (type == 6) c.g *= std::sqrt(b);
        const Mix mix = responseMix(type, c.k, b);
        c.m0 = mix.m0;
        c.m1 = mix.m1;
        c.m2 = mix.m2;
    }
    c.a1 = 1.0f / ((c.g + c.k) * c.g + 1.0f);
    c.a2 = c.g * c.a1;
    c.a3 = c.g * c.a2;
}
