#include "foundation/ZQ_FloatFlush.h"
#include "effect/ZOFchannelState.h"
#include "foundation/ZQ_FastMath.h"
#include "engine/ZQ_RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// NaN goes to the minimum, infinity to the maximum.
float clampDelay(float samples, float minimum, float maximum)
{
    samples = samples >= minimum ? samples : minimum;
    return samples <= maximum ? samples : maximum;
}

void allpassStep(float x, float coefficient, float& previousInput, float& previousOutput)
{
    const float y = (x - previousOutput) * coefficient + previousInput;
    previousInput = x;
    previousOutput = y;
}
} // namespace

void LineDelay::retarget(ReadHead& headB, float seconds, const ZQ_RenderContext& context, bool restart)
{
    if (seconds == requestedSeconds && !restart)
    {
        headB.previousInput = previousInputA;
        headB.previousOutput = previousOutputA;
        headB.readPosition = readPositionA;
        headB.coefficient = coefficientA;
    }
    else
    {
        requestedSeconds = seconds;
        const float delay = clampDelay(seconds * context.sampleRate, minDelay, maxDelay);
        // The integer part is read n samples back, the rest (0.3 to 1.3 samples) by the allpass.
        targetDelay = delay - 0.3f;
        const int32_t n = int32_t(targetDelay);
        const float fraction = targetDelay - float(n - 1) - 0.7f;
        headB.requestedDelay = delay;
        headB.readPosition = (writePosition - n) & mask;
        headB.previousInput = 0.0f;
        headB.previousOutput = 0.0f;
        headB.coefficient = (1.0f - fraction) / (1.0f + fraction);
        // Settled on samples known to be +0, through a finite allpass, the head stays at rest.
        if (!restart && !(knownSilentAt(n + 10) && std::isfinite(headB.coefficient)))
        {
            // Settle the new head on the eight samples before its first read.
            // Kept in locals: the ring's floats might otherwise be the head's own, for all the compiler
            // knows, and every step would go through memory.
            const int32_t p = headB.readPosition;
            const float coefficient = headB.coefficient;
            float before[10]; // ring[p - 10] to ring[p - 1]
            if (p >= 10)
                std::copy_n(ring + p - 10, 10, before);
            else
                for (int32_t j = 0; j < 10; ++j)
                    before[j] = ring[(p - 10 + j) & mask];
            float previousInput = before[1];
            float previousOutput = before[0];
            for (int32_t j = 2; j < 10; ++j)
                allpassStep(before[j], coefficient, previousInput, previousOutput);
            headB.previousInput = previousInput;
            headB.previousOutput = previousOutput;
        }
        else if (restart)
        {
            writePosition = n;
            headB.readPosition = 0;
            readPositionA = 0;
            coefficientA = headB.coefficient;
            previousInputA = 0.0f;
            previousOutputA = 0.0f;
            dcPreviousInput = 0.0f;
            dcPreviousOutput = 0.0f;
            rmsFollower = 1.0f;
            writeGainA = 1.0f;
            std::fill_n(ring, std::min(3 * n / 2, mask - 1), 0.0f);
            wroteSound();
        }
    }
    headB.crossfade = 0.0f;
    headB.sumOfSquares = 0.0f;
}

void LineDelay::retargetToNote(ReadHead& headB, float note, const ZQ_RenderContext& context, bool restart)
{
    retarget(headB, 1.0f / (110.0f * fastExp2((note - 69.0f) * (1.0f / 12.0f))), context, restart);
    setRunWriteGain(headB);
}

void LineDelay::setRunWriteGain(ReadHead& headB) const
{
    headB.writeGain = rmsFollower > 1.0f ? 1.0f / rmsFollower : 1.0f;
}

// The nine values from previousInputA to requestedSeconds lie side by side: flushNonNormal on four
// lanes at a time.
void LineDelay::flushState()
{
    static_assert(offsetof(LineDelay, requestedSeconds) == offsetof(LineDelay, previousInputA) + 8 * sizeof(float));
    float* values = &previousInputA;
    for (int32_t i = 0; i < 8; i += 4)
        _mm_storeu_ps(values + i, flushNonNormal(_mm_loadu_ps(values + i)));
    requestedSeconds = flushNonNormal(requestedSeconds);
}

void LineDelay::commit(ReadHead& headB, float inverseSamples)
{
    // Flushing keeps a flushed value as it is, so the one flush at the end serves every value but the
    // follower, which is flushed before it moves too.
    rmsFollower = flushNonNormal(rmsFollower);
    writeGainA = headB.writeGain;
    readPositionA = headB.readPosition;
    previousInputA = headB.previousInput;
    previousOutputA = headB.previousOutput;
    coefficientA = headB.coefficient;
    headB.rms = std::sqrt(std::max(headB.sumOfSquares * inverseSamples, 0.0f));
    rmsFollower = (rmsFollower + 0.01f * (headB.rms - rmsFollower)) * 0.999f;
    flushState();
}
