#include "engine/ZQ_RenderContext.h"

#include "platform/ZQ_Debugger.h"

#include <cmath>
#include <cstdio>

const double ZQ_RenderContext::syncRates[numSyncRates] = {
    16.0,      8.0,       4.0,        2.0,        1.0,        0.5,        0.25,       16.0 / 3.0,
    8.0 / 3.0, 4.0 / 3.0, 2.0 / 3.0,  1.0 / 3.0,  6.0,        3.0,        1.5,        0.75,
    0.375,     1.0 / 8.0, 1.0 / 12.0, 1.0 / 16.0, 1.0 / 20.0, 1.0 / 24.0, 1.0 / 28.0, 1.0 / 32.0};

namespace
{
constexpr int maxBarSteps = 100000;

double floorToMicro(double value)
{
    return std::floor(value * 1000000.0) / 1000000.0;
}

// The grid point origin - k * cycle (k a whole number) at or below position, for an origin above it,
// in one step however far apart they are; a distance too large for a double leaves the position.
double swingGridPointAtOrBelow(double origin, double position, double cycle)
{
    const double distance = origin - position;
    if (!std::isfinite(distance)) return position;
    const double past = std::fmod(distance, cycle);
    return past > 0.0 ? position - (cycle - past) : position;
}
} // namespace

void ZQ_RenderContext::setSampleRate(double rate)
{
    sampleRate = float(rate);
    sampleRateInverse = float(1.0 / rate);
    sampleRateD = rate;
    sampleRateInverseD = 1.0 / rate;
    sampleRateInt = int32_t(rate);
}

void ZQ_RenderContext::setCurrentQuarter(double inQuarter, double upBeatQuarter, bool playing)
{
    previousUpBeatQuarter = UpBeatQuarter;
    previousHostQuarter = hostQuarter;
    hostQuarter = inQuarter;
    UpBeatQuarter = upBeatQuarter;
    if (playing && HostPlaying == 0)
    {
        if (ZQ_Platform::debugOutputActive())
        {
            char note[128];
            std::snprintf(note, sizeof note,
                          "HostPlaying changed: inQuarter: %.6f, lastQuarter %.6f currentQuarter %.6f \n",
                          inQuarter, lastQuarter, currentQuarter);
            ZQ_Platform::debugOutput(note);
        }
        positionJumped = true;
    }
    if (int32_t(playing) != HostPlaying)
    {
        lastBarQuarter = upBeatQuarter;
        previousUpBeatQuarter = upBeatQuarter;
        previousHostQuarter = inQuarter;
    }
    HostPlaying = playing ? 1 : 0;

    if (inQuarter == lastQuarter && !positionJumped)
    {
        // The host stands still: keep the engine's own running position.
        UpBeatQuarter = std::floor(currentQuarter / QuartersPerBar) * QuartersPerBar;
        return;
    }
    currentQuarter = lastQuarter = inQuarter;
    if (QuartersPerBar <= 0.0f) QuartersPerBar = 4.0f;
    for (int steps = 0; UpBeatQuarter > inQuarter; ++steps)
    {
        if (steps >= maxBarSteps)
        {
            std::printf("setCurrentQuarter - this must be endless\n");
            std::printf("UpBeatQuarter %f\n", UpBeatQuarter);
            std::printf("inQuarter %f\n", inQuarter);
            std::printf("QuartersPerBar %f\n", double(QuartersPerBar));
            break;
        }
        UpBeatQuarter -= QuartersPerBar;
    }
}

void ZQ_RenderContext::setLoop(double start, double end, bool active)
{
    loopStart = start;
    loopEnd = end;
    loopActive = active ? 1 : 0;
}

void ZQ_RenderContext::advance(uint32_t samples)
{
    int32_t units = int32_t(samples / unitSamples);
    blockUnits = blockUnits > units ? blockUnits - units : 0;
    chunkUnits = units;
    double adv = double(samples) * sampleRateInverseD * tempo / 60.0;

    double nextBar = UpBeatQuarter + QuartersPerBar;
    if (currentQuarter > nextBar) nextBar = currentQuarter + 16.0;
    // An unchanged bar start rounds to the same value: only a new one is rounded and compared.
    bool barStartChanged = false;
    if (UpBeatQuarter != previousUpBeatQuarter)
    {
        double U = floorToMicro(UpBeatQuarter);
        double V = floorToMicro(previousUpBeatQuarter);
        barStartChanged =
            U != V &&
            ((V < U && currentQuarter >= lastBarQuarter && U > lastBarQuarter) ||
             (V > U && hostQuarter <= previousHostQuarter && currentQuarter >= 0.0 && V >= lastBarQuarter));
    }
    if (HostPlaying && currentQuarter + adv >= nextBar)
    {
        if (!positionJumped) barPassed = true;
        lastBarQuarter = nextBar;
    }
    else if (barStartChanged && HostPlaying)
    {
        if (!positionJumped) barPassed = true;
        lastBarQuarter = UpBeatQuarter;
    }

    chunkQuarters = adv;
    if (Swing <= 0.0f)
    {
        swingTempo = tempo;
        swingPhase = swungPhase = 0.5;
        swingPosition = currentQuarter;
        SwingLight = 1.0f;
    }
    else
    {
        int32_t base = SwingBase >= 0 && SwingBase < numSyncRates ? SwingBase : 4;
        double rate = syncRates[base] * 0.5;
        double p = currentQuarter;
        if (SwingTrigger)
        {
            if (currentQuarter < swingOrigin)
            {
                swingOrigin = swingGridPointAtOrBelow(swingOrigin, currentQuarter, 1.0 / rate);
                swingPosition = currentQuarter;
            }
            p = currentQuarter - swingOrigin;
        }
        double x = (p + adv) * rate;
        double cycles = std::floor(x);
        double phase = x - cycles;
        if (phase < 0.0) phase += 1.0;
        swingPhase = phase;
        double k = ((0.5 - double(Swing) * 0.005) * 0.5 + 0.25 - 0.5) * -4.0;
        double swung = (k * phase + (1.0 - k)) * phase;
        SwingLight = swung > 0.5 ? 1.0f : 0.0f;
        swungPhase = swung;
        if (swingPosition < cycles) swingPosition = cycles;
        chunkQuarters = swung + cycles - swingPosition;
        double tempoOfChunk = chunkQuarters * 60.0 / (double(samples) * sampleRateInverseD * rate);
        swingTempo = tempoOfChunk < 1.0 ? 1.0 : tempoOfChunk;
    }
    nextQuarter = currentQuarter + adv;
}

void ZQ_RenderContext::endChunk()
{
    currentQuarter = nextQuarter;
    swingPosition += chunkQuarters;
    unitsRendered += chunkUnits;
    previousUpBeatQuarter = UpBeatQuarter;
    firstChunkOfBlock = false;
    positionJumped = false;
    barPassed = false;
}
