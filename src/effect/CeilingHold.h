#pragma once
// The output clipper's ceiling gain. The down-sampling filters ring after every edge the curve leaves (a
// sixth of the edge's height, and more where edges crowd as in noise), so the curve alone does not hold
// the ceiling. A second clip at the base rate would fold its harmonics back; a gain that falls at once
// to hold the frame's peak, stays while peaks keep coming and then recovers slowly only modulates the
// level. Both channels share it, so the image stays.
#include <cstdint>

// The gain that holds the down-sampled output within the ceiling, and the frames it stays before
// recovering towards 1.
struct CeilingHold
{
    float gain;
    int32_t remaining;
};

// The hold's timing at a sample rate, worked out when the rate changes.
struct CeilingTiming
{
    float recovery;     // of the way to 1 per frame
    int32_t holdFrames; // before the recovery starts
    float sampleRate;   // that it is for; 0 for none
};

// Scales n frames (a multiple of 4) of both channels by the hold's gain, moved on frame by frame, and
// clamps them to +-ceiling (which takes off the rounding of peak x ceiling / peak).
void holdCeiling(float* left, float* right, int32_t n, float ceiling, CeilingHold& hold,
                 const CeilingTiming& timing);
// A hold that silence leaves as it is, and leaves silent: at 1 and holding, or where its recovery no
// longer moves it. (Silence only raises the gain and runs the hold down, so what four frames leave as it
// was, one frame does.)
bool holdRestsOnSilence(const CeilingHold& hold, float ceiling, const CeilingTiming& timing);
