#pragma once
// The state record of one delay line copy, laid out in the engine's state memory. The ring itself is
// a tracked allocation of the line; the record holds the pointers to it.
#include "effect/SvfCoefficientRamp.h"
#include "engine/ZQ_SvfCoefficients.h"

#include <cstdint>

struct ReadHead;
struct ZQ_RenderContext;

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
    // How many of the samples written last are known to be +0: what lies within them reads as
    // silence without being read. 0 where that is not known.
    int32_t knownZeros;

    // Points head B at the delay of `seconds` (clamped to what the ring holds). An unchanged time copies
    // head A; a new one starts B warmed up on the ring; a restart also restarts the ring positions.
    void retarget(ReadHead& headB, float seconds, const ZQ_RenderContext& context, bool restart);
    // The period of a note (69 is 110 Hz), then the write gain of the run.
    void retargetToNote(ReadHead& headB, float note, const ZQ_RenderContext& context, bool restart);
    // Whether every sample written up to `distance` samples ago is known to be +0.
    bool knownSilentAt(int32_t distance) const { return distance <= knownZeros; }
    // A unit of +0 written, or of anything else.
    void wroteSilence() { knownZeros = knownZeros > mask - 16 ? mask + 1 : knownZeros + 16; }
    void wroteSound() { knownZeros = 0; }
    // The write gain of the run: 1 / follower once the follower exceeds 1, which holds runaway levels.
    void setRunWriteGain(ReadHead& headB) const;
    // End of run: head A takes head B, the RMS follower moves, non-finite and denormal values go.
    void commit(ReadHead& headB, float inverseSamples);

  private:
    void flushState();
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

// The filter targets of the last run and what they were worked out from: the same type, cutoff note,
// quality and rate give the same coefficients, bit for bit. A rate of 0 matches nothing.
struct LineFilterMemo
{
    int32_t type;
    float note;
    float q;
    float sampleRateInverse;
    ZQ_SvfCoefficients targets; // the integrators in it are not used
};

struct ZOFchannelState
{
    int32_t prepared; // set by prepare (and Panic): the line restarts at its next run
    LineDelay line;
    ReadHead headB;
    ZQ_SvfCoefficients filter;
    float* ringOwner; // the pointer the ring is freed through
    ZQ_SvfCoefficients* filterRef;
    SvfCoefficientRamp filterRamp;
    float sampleRateInverse;
    float semitoneRateOffset; // 12 log2(88200 / sr)
    float gainLeft;
    float gainRight;
    float gainLeftIncrement;
    float gainRightIncrement;
    float rmsMeter; // the "RMS" parameter, dB
    LineFilterMemo filterMemo;
};
