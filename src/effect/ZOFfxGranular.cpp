#include "effect/ZOFfxGranular.h"

#include "effect/ZOF_Unit.h"
#include "effect/ZQ_Granulator.h"

#include <algorithm>
#include <cmath>

namespace
{
using ZOF::unit;
} // namespace

// The granulator's window outgrows its table with grains below two samples, which 0.1 ms would give
// below 20 kHz; a hair over two samples survives the floor of the sample count.
double grainMilliseconds(const ZOFgrainSettings& settings, double ratio, double tempo, double sampleRate)
{
    const double size = settings.seconds ? std::pow(2.0, double(settings.size) / 10.0)
                                         : 60000.0 / tempo * double(settings.size) * 0.01 * ratio;
    const double twoSamples = sampleRate > 0.0 ? 2000.5 / sampleRate : 0.0;
    return std::max({size, 0.1, twoSamples});
}

void ZOFfxGranular::process(float* pair, const ZOFgrainSettings& settings,
                            ZQ_Granulator* const (&granulator)[2]) const
{
    const float ratio = std::pow(2.0f, settings.transpose / 12.0f);
    const double milliseconds = grainMilliseconds(settings, ratio, tempo, sampleRate);
    for (int k = 0; k < 2; ++k)
    {
        ZQ_Granulator& g = *granulator[k];
        g.setGrainSize(milliseconds, sampleRate);
        g.setRatio(settings.reverse ? -ratio : ratio);
        float* samples = pair + k * unit;
        for (int i = 0; i < unit; ++i)
            samples[i] = g.process(samples[i]);
    }
}
