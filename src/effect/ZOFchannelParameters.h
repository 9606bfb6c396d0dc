#pragma once
// The parameter block of a delay line as the block process reads it: parameter i in slot i, selectors
// as integers, the rest as floats. Source selectors hold the index of a modulation source.
#include <cstdint>

struct ZOFchannelParameters
{
    int32_t input;    // "Inp": Left, Right, Monosum, None
    int32_t flow;     // "Flow": where the line filter sits
    int32_t timeBase; // "Tbse"
    int32_t sync;     // "Sync1": index into the note-value table
    float ratio;      // "Rto", percent of the synced time
    int32_t ratioSource;
    float ratioDepth;
    float milliseconds; // "MS"
    int32_t millisecondsSource;
    float millisecondsDepth;
    int32_t keySource;
    float tune;
    int32_t tuneSource;
    float tuneDepth;
    float feedback[4]; // "FB1" to "FB4": the user matrix row of this line
    float pan;
    int32_t panSource;
    float panDepth;
    float output; // "Out"
    int32_t outputSource;
    float outputDepth;
    int32_t filterType; // "FTyp"
    float cutoff;       // "Cut", a note
    float resonance;
    int32_t filterSource;
    float filterDepth;
    float keyFollow;
};
static_assert(sizeof(ZOFchannelParameters) == 30 * 4);

// Values of "Flow".
enum ZOFlineFlow : int32_t
{
    flowDelayInput = 0,
    flowDelayFeedback = 1,
    flowDelayOutput = 2,
    flowInputLeft = 3,
    flowInputRight = 4,
    flowDryLeft = 5,
    flowDryRight = 6,
};
