#pragma once
// The engine's per-run glide of a value: a new target at the start of each run, reached by adding the
// increment once per sample over the run's N samples.
#include <cstdint>

struct ZOF_RunRamp
{
    float current;
    float increment;

    // Jumps on a reset run, an empty run or an unchanged target.
    void setTarget(float target, int32_t samples, bool reset)
    {
        if (reset || samples == 0 || target == current)
        {
            increment = 0.0f;
            current = target;
            return;
        }
        increment = (target - current) / float(samples);
        if (increment == 0.0f) current = target;
    }

    float step()
    {
        current += increment;
        return current;
    }
};
