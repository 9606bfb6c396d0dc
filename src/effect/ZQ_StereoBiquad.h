#pragma once
// A stereo biquad in the transposed second form with a slight leak on the first state, as the
// compressor's side chain runs it. The coefficient steps are part of the record's layout; nothing
// here ramps them.
#include <cmath>
#include <cstdint>
#include <initializer_list>

struct ZQ_StereoBiquad
{
    float s1Left, s2Left, s1Right, s2Right;
    float steps[5]; // per-sample steps of b0, b1, b2, a1, a2
    float b0, b1, b2, a1, a2;

    void setPassThrough()
    {
        b0 = 1.0f;
        b1 = b2 = a1 = a2 = 0.0f;
    }

    void clearStates() { s1Left = s2Left = s1Right = s2Right = 0.0f; }

    // Denormal, infinite or undefined states restart from 0.
    void sanitizeStates()
    {
        for (float* s : {&s1Left, &s2Left, &s1Right, &s2Right})
            if (!std::isnormal(*s)) *s = 0.0f;
    }

    void copyCoefficientsFrom(const ZQ_StereoBiquad& other)
    {
        b0 = other.b0;
        b1 = other.b1;
        b2 = other.b2;
        a1 = other.a1;
        a2 = other.a2;
    }

    float runLeft(float x) { return run(x, s1Left, s2Left); }
    float runRight(float x) { return run(x, s1Right, s2Right); }

  private:
    float run(float x, float& s1, float& s2) const
    {
        const float y = b0 * x + 0.99999f * s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};
static_assert(sizeof(ZQ_StereoBiquad) == 56);
