#pragma once
// The state record of one delay line copy, laid out in the engine's state memory. The ring itself is
// a tracked allocation of the line; the record holds the pointers to it.
#include "effect/ZQ_SvfCoefficients.h"

#include <cstdint>

// The line's ring with its persistent read head A, DC blocker and write gain.
struct LineDelay
{
    float previousInputA;
    float previousOutputA;
    float coefficientA; // allpass of the fractional delay
    float dcPreviousInput;
    float dcPreviousOutput;
    float writeGainA;
    float rmsFollower;
    float targetDelay;      // samples, minus 0.3
    float requestedSeconds; // the last delay asked for
    float maxDelay;         // ring length - 3
    float minDelay;         // 17 samples
    int32_t writePosition;
    int32_t readPositionA;
    int32_t mask; // ring length - 1 (a power of two)
    float* ring;
};

// The head a run fades to; between runs head A carries the line.
struct ReadHead
{
    float previousInput;
    float previousOutput;
    float coefficient;
    float crossfade;
    float sumOfSquares;
    float rms;
    float writeGain;
    int32_t readPosition;
    float requestedDelay;
};

struct ZOFchannelState
{
    int32_t prepared; // set by prepare (and Panic): the line restarts at its next run
    LineDelay line;
    ReadHead headB;
    ZQ_SvfCoefficients filter;
    float* ringOwner; // the pointer the ring is freed through
    ZQ_SvfCoefficients* filterRef;
    float gainLeft;
    float gainRight;
    float gainLeftIncrement;
    float gainRightIncrement;
    float rmsMeter; // the "RMS" parameter, dB
};
