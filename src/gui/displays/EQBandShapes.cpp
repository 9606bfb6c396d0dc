#include "gui/displays/EQBandShapes.h"

#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = 3.14159265f;

// Truncation towards zero, safe for any float (NaN gives 0).
int32_t whole(float v)
{
    if (!(v == v)) return 0;
    return int32_t(std::clamp(v, -1.0e7f, 1.0e7f));
}

// The odd Taylor polynomial of sin to the ninth power; exact enough within -pi/2..pi/2.
float polySin(float u)
{
    const float u2 = u * u;
    return u * (1.0f - u2 * (0.16666667f - u2 * (0.008333334f - u2 * (0.0001984127f - u2 * 2.7557319e-6f))));
}

// (1 + sin u) / 2
float raisedSine(float u)
{
    return 0.5f * (1.0f + polySin(u));
}

// The bell's profile: 1 at t = 1, 0 at t = 0.
float bell(float t)
{
    return raisedSine(pi * t * t - pi / 2.0f);
}

float squaredPercent(float q)
{
    return 0.01f * q * (0.01f * q);
}
} // namespace

EQBandShapes EQBandShapes::scaled(int32_t n, float scaleX, float scaleY)
{
    return EQBandShapes(n, n, scaleX, scaleY, false, false);
}

EQBandShapes EQBandShapes::fixed(bool checkIndexes)
{
    return EQBandShapes(fixedPoints, fixedPoints - 1, 1.0f, 1.0f, true, checkIndexes);
}

EQBandShapes::EQBandShapes(int32_t n, int32_t span, float scaleX, float scaleY, bool truncateBeforeMirror,
                           bool checkIndexes)
    : n(std::max(n, 0)), span(span), sX(scaleX), sY(scaleY), truncateBeforeMirror(truncateBeforeMirror),
      checkIndexes(checkIndexes)
{
}

void EQBandShapes::add(ZQ_Point* points, int32_t i, float v) const
{
    if (i < 0 || i >= n)
    {
        if (checkIndexes) ZQ_STD::logPrintf("SETPOINT OUT OF BOUNDS");
        return;
    }
    points[i].y += v * sY;
}

int32_t EQBandShapes::clampIndex(int32_t i) const
{
    return std::clamp(i, 0, n);
}

float EQBandShapes::shelfStep(float t)
{
    return raisedSine(pi / 3.0f * t * t + 2.0f * pi / 3.0f * t - pi / 2.0f);
}

void EQBandShapes::peak(ZQ_Point* points, float c, float g, float q) const
{
    const float k = 1.0f + 0.06f * q;
    const int32_t w = whole(0.5f * float(span) / k);
    const float s = 0.02f * k / sX;
    const int32_t i0 = clampIndex(whole(c));
    for (int32_t i = i0; i < std::min(i0 + w, n); ++i)
        raise(points, i, bell(1.0f - s * float(i - i0)) * g);
    // The left half starts part way up the bell where it is cut off by the array's start.
    int32_t j0 = i0 - w;
    float t0 = 0.0f;
    if (j0 < 0)
    {
        t0 = float(-j0) * s;
        j0 = 0;
    }
    for (int32_t i = j0; i < i0; ++i)
        raise(points, i, bell(t0 + s * float(i - j0)) * g);
}

void EQBandShapes::lowShelf(ZQ_Point* points, float c, float g, float q) const
{
    const float d = 1.0f / (1.0f + 0.0005f * q * q);
    const float o = 0.15f * float(span) * d;
    const int32_t length = whole(0.8f * float(span) * d + 5.0f);
    const int32_t i1 = clampIndex(whole(c - 5.0f - o));
    for (int32_t i = 0; i < i1; ++i)
        raise(points, i, g);
    for (int32_t i = i1; i < std::min(i1 + length, n); ++i)
        raise(points, i, shelfStep(1.0f - float(i - i1) / float(length)) * g);
}

void EQBandShapes::highShelf(ZQ_Point* points, float c, float g, float q) const
{
    const float d = 1.0f / (1.0f + 0.0005f * q * q);
    const float o = 0.15f * float(span) * d;
    const int32_t length = whole(0.8f * float(span) * d + 5.0f);
    const int32_t e = clampIndex(span - whole(o + c + 5.0f));
    for (int32_t p = 0; p < e; ++p)
        raise(points, n - 1 - p, g);
    for (int32_t p = e; p < std::min(e + length, n); ++p)
        raise(points, n - 1 - p, shelfStep(1.0f - float(p - e) / float(length)) * g);
}

void EQBandShapes::lowpass(ZQ_Point* points, float c, float g, float q) const
{
    ramp(points, c, g, q, false);
}

void EQBandShapes::highpass(ZQ_Point* points, float c, float g, float q) const
{
    ramp(points, c, g, q, true);
}

void EQBandShapes::ramp(ZQ_Point* points, float c, float g, float q, bool mirrored) const
{
    float centre = c;
    if (mirrored) centre = truncateBeforeMirror ? float(span - whole(c)) : float(whole(float(span) - c));
    const int32_t h = whole(0.3f * float(span));
    const int32_t ic = whole(centre);
    const int32_t resonance = whole(0.26f * q);
    const int32_t a = clampIndex(ic + resonance - h);
    const int32_t m = clampIndex(ic);
    const int32_t b = clampIndex(ic - resonance + h);
    const float pass = -48.0f - g;
    const float corner = pass + 6.0f - 24.0f * squaredPercent(q);
    auto put = [&](int32_t p, float v) { add(points, mirrored ? span - p : p, v); };

    for (int32_t p = 0; p < a; ++p)
        put(p, pass);
    if (m - a > 1)
    {
        // From the pass level with a flat start to the corner level.
        const float A = 2.0f * (pass - corner) - 0.5f * pass;
        const float B = pass - corner + A;
        for (int32_t p = a; p < m; ++p)
        {
            const float u = float(p - a) / float(m - a);
            put(p, A * u * u * u - B * u * u + pass);
        }
    }
    if (b - m >= 2)
    {
        // From the corner level down to nothing.
        const float G = -0.5f * pass;
        const float C = corner + G;
        const float D = 2.0f * corner + 2.0f * G;
        for (int32_t p = m; p < b; ++p)
        {
            const float u = float(p - m) / float(b - m);
            put(p, C * u * u * u - D * u * u + G * u + corner);
        }
    }
}

void EQBandShapes::bandpass(ZQ_Point* points, float c, float g, float q) const
{
    const int32_t h = whole(0.3f * float(span));
    const int32_t ic = whole(c);
    const int32_t narrowing = whole(0.24f * q);
    const int32_t m = clampIndex(ic);
    const int32_t a = clampIndex(ic - h + narrowing);
    const int32_t b = clampIndex(ic + h - narrowing);
    const float top = -48.0f - g - 24.0f * squaredPercent(q);
    if (m - a > 1)
        for (int32_t i = a; i < m; ++i)
        {
            const float u = float(i - a) / float(m - a);
            add(points, i, top * (3.0f * u * u - 2.0f * u * u * u));
        }
    if (b - m >= 2)
        for (int32_t i = m; i < b; ++i)
        {
            const float u = float(i - m) / float(b - m);
            add(points, i, top * (1.0f - 3.0f * u * u + 2.0f * u * u * u));
        }
}
