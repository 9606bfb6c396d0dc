#pragma once
// The trapezoidal (zero-delay-feedback) state-variable filter: its record, the coefficients of its
// twelve response types and its one-sample step. The caller prewarps the cutoff (g = tan(pi f / sr)).

struct ZQ_SvfCoefficients
{
    float s1 = 0.0f; // integrator states
    float s2 = 0.0f;
    float g = 0.0f; // prewarped cutoff, rescaled by the shelf types
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float k = 0.0f;  // damping
    float m0 = 0.0f; // output mix of input, band and low
    float m1 = 0.0f;
    float m2 = 0.0f;
};

// Types: 0 low-pass, 1 band-pass, 2 high-pass, 3 band-reject, 4 peak, 5 low shelf, 6 high shelf,
// 7 bell, 8 gain, 9 band + low, 10 first-order high-pass mix, 11 allpass; b scales the response (shelf
// and bell types take the square root of their linear gain). Any other type only replaces g and keeps
// the previous k. Writes g onwards; leaves the integrators alone. No division, no library call but
// the square root of the high shelf.
void calcSvfCoefficients(ZQ_SvfCoefficients& coefficients, int type, const float& g, const float& q,
                         const float& b);

inline float processSvfSample(ZQ_SvfCoefficients& c, float x)
{
    const float d = x - c.s2;
    const float band = c.a1 * c.s1 + c.a2 * d;
    const float low = c.s2 + c.a2 * c.s1 + c.a3 * d;
    c.s1 = 2.0f * band - c.s1;
    c.s2 = 2.0f * low - c.s2;
    return c.m0 * x + c.m1 * band + c.m2 * low;
}
