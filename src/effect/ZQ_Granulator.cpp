#include "effect/ZQ_Granulator.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace
{
// The rising half of a 2048-point raised cosine: entry i is sin^2(pi (i + 1) / 2048). A half grain
// reads entries 0 to 1024 and interpolates towards the next, hence 1026 entries.
constexpr int windowPoints = 2048;
constexpr int windowEntries = windowPoints / 2 + 2;

const std::array<float, windowEntries> grainWindow = []
{
    std::array<float, windowEntries> table{};
    for (int i = 0; i < windowEntries; ++i)
    {
        const double s = std::sin(std::numbers::pi * (i + 1) / windowPoints);
        table[i] = static_cast<float>(s * s);
    }
    return table;
}();

float windowGain(double phase)
{
    const double position = phase * windowPoints;
    const int i = static_cast<int>(position);
    const float fraction = static_cast<float>(position - i);
    return grainWindow[i] + (grainWindow[i + 1] - grainWindow[i]) * fraction;
}
} // namespace

ZQ_Granulator::ZQ_Granulator(uint64_t n)
{
    allocateRing(n);
}

ZQ_Granulator::~ZQ_Granulator()
{
    if (buffer) ZQ_FREE(buffer);
    buffer = nullptr;
    length = 0;
}

void ZQ_Granulator::allocateRing(uint64_t n)
{
    length = n;
    if (n == 0) return;
    // Zeroed by the system: a ring the sound never writes stays out of resident memory.
    buffer = static_cast<float*>(ZQ_ALLOC_ZEROED(sizeof(float) * (n + 2)));
    restart = 1;
}

uint64_t ZQ_Granulator::setGrainSize(double milliseconds, double sampleRate)
{
    const double samples = std::floor(milliseconds * sampleRate * 0.001);
    // fmax and fmin also turn a NaN size into 1 sample.
    targetGrainLength = std::fmin(std::fmax(samples, 1.0), static_cast<double>(length));
    return length;
}

void ZQ_Granulator::setRatio(double r)
{
    targetRatio = r;
    // A restart after a clear takes an upward ratio over itself; a lower one applies now.
    if (!(restart && ratio <= 1.0 && r > 1.0)) ratio = r;
}

float ZQ_Granulator::process(float x)
{
    return step<false>(x);
}

float ZQ_Granulator::processIndependent(float x)
{
    return step<true>(x);
}

void ZQ_Granulator::clear()
{
    if (buffer) std::fill_n(buffer, length + 2, 0.0f);
    restart = 1;
}

void ZQ_Granulator::resetPhase()
{
    phase = 0.5;
}

void ZQ_Granulator::resize(uint64_t n)
{
    if (buffer) ZQ_FREE(buffer);
    buffer = nullptr;
    allocateRing(n);
}

uint64_t ZQ_Granulator::getLength() const
{
    return length;
}

// Wraps the head into the ring and reads it by linear interpolation, the first sample following the
// last. A position that rounds up to length reads the spare zero after the ring.
float ZQ_Granulator::readHead(double& position) const
{
    const double ringLength = static_cast<double>(length);
    if (position >= ringLength)
        position -= ringLength;
    else if (position < 0.0)
        position += ringLength;
    const uint64_t i = static_cast<uint64_t>(position);
    const uint64_t next = i + 1 >= length ? 0 : i + 1;
    const float fraction = static_cast<float>(position - static_cast<double>(i));
    return buffer[i] + (buffer[next] - buffer[i]) * fraction;
}

template <bool IndependentSteps> float ZQ_Granulator::step(float x)
{
    const double ringLength = static_cast<double>(length);
    if (restart)
    {
        grainLength = targetGrainLength;
        ratio = targetRatio;
        phase = 0.0;
        // The first sample lands at 0 and both heads read the sample before it.
        writePos = static_cast<int>(length) - 1;
        readA = readB = writePos - 1.0;
    }

    if (grainLength < targetGrainLength)
        grainLength = std::min(grainLength + 0.5, targetGrainLength);
    else if (grainLength > targetGrainLength)
        grainLength -= 0.5;

    if (++writePos >= static_cast<int>(length)) writePos = 0;
    buffer[writePos] = x;

    readA += IndependentSteps ? stepA : ratio;
    readB += IndependentSteps ? stepB : ratio;
    // A head that would pass the newest sample (lying less than one step ahead of w) stops on w.
    const double w = writePos - 1.0;
    auto holdBehindWriter = [&](double& head)
    {
        double ahead = head - w;
        if (ahead < 0.0)
            ahead += ringLength;
        else if (ahead >= ringLength)
            ahead -= ringLength;
        if (ahead < ratio) head = w;
    };
    holdBehindWriter(readB);
    holdBehindWriter(readA);

    phase += 1.0 / grainLength;
    if (phase >= 0.5)
    {
        // A grain below 2 samples would carry the phase past the half grain; it is held at its end.
        phase = std::min(phase - 0.5, 0.5);
        ratio = targetRatio;
        readB = readA;
        readA = w;
        if (ratio > 1.0)
        {
            // Far enough back to reach the writer at the end of the grain.
            readA -= grainLength * (ratio - 1.0);
            while (readA < 0.0)
                readA += ringLength;
        }
        if constexpr (IndependentSteps)
        {
            stepB = stepA;
            stepA = targetRatio;
            if (readA >= ringLength) ZQ_STD::logPrintf("sampleIndex1 >= len %f, %f", readA, ringLength);
        }
    }

    const float g = windowGain(phase);
    const float a = readHead(readA);
    const float b = readHead(readB);
    restart = 0;
    return b + (a - b) * g;
}
