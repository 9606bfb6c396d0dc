#pragma once
// Coherent sampling for aliasing measurements: the sine completes an odd number of cycles in N samples,
// so every harmonic and every alias falls on its own bin (no window, no leakage) and the steady state
// repeats every N.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace AliasSpectrum
{
constexpr int N = 4096;
constexpr int cycles = 427; // 5004 Hz at 48 kHz

inline float sineAt(float drive, int n)
{
    return drive * static_cast<float>(std::sin(2.0 * std::numbers::pi * cycles * (n % N) / N));
}

inline bool isHarmonicBin(int bin)
{
    return bin % cycles == 0;
}

// Power outside DC and the in-band harmonics, by a direct DFT of one period.
inline double aliasPower(const std::vector<float>& period)
{
    std::vector<double> cosine(N), sine(N);
    for (int i = 0; i < N; ++i)
    {
        cosine[i] = std::cos(2.0 * std::numbers::pi * i / N);
        sine[i] = std::sin(2.0 * std::numbers::pi * i / N);
    }
    double power = 0.0;
    for (int bin = 1; bin < N / 2; ++bin)
    {
        if (isHarmonicBin(bin)) continue;
        double re = 0.0, im = 0.0;
        for (int n = 0; n < N; ++n)
        {
            const int k = static_cast<int>((static_cast<long>(bin) * n) % N);
            re += period[n] * cosine[k];
            im -= period[n] * sine[k];
        }
        power += re * re + im * im;
    }
    return power;
}

inline std::vector<float> naiveHardClip(float drive)
{
    std::vector<float> out(N);
    for (int n = 0; n < N; ++n)
        out[n] = std::clamp(sineAt(drive, n), -1.0f, 1.0f);
    return out;
}
} // namespace AliasSpectrum
