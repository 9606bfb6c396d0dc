#include "effect/ZOFfxDecimate.h"

#include <algorithm>
#include <cmath>

void ZOFfxDecimate::setUp(float newAmount)
{
    amount = std::clamp(newAmount, 0.0f, 100.0f);
    steps = std::pow(2.0f, 9.0f - amount * 0.07f);
}

// Rounds by truncating x s + 0.5 toward zero, so negative samples land half a step nearer zero than
// a true rounding would put them. trunc, not an integer cast, keeps huge or non-finite samples defined.
void ZOFfxDecimate::process(float* pair) const
{
    const float s = steps;
    for (int i = 0; i < 32; ++i)
        pair[i] = std::trunc(pair[i] * s + 0.5f) / s;
}
