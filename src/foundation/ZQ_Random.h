#pragma once
// The process-wide random generator shared by the script machine's rand and the LFOs: one state pair,
// both words 0 when the library is loaded, so every process draws the same sequence.
#include <cstdint>

class ZQ_Random
{
  public:
    struct State
    {
        uint32_t s0;
        uint32_t s1;
    };

    // The raw draw: a float in [1, 2) with 23 random mantissa bits.
    static float drawOneToTwo();
    // [0, 1), as the script machine's rand uses it.
    static float drawUnit() { return drawOneToTwo() - 1.0f; }
    // [-1, 1), as the LFOs use it.
    static float drawBipolar() { return (drawOneToTwo() - 1.0f) * 2.0f - 1.0f; }

    // For tests that need a known starting point in the shared sequence.
    static State getState();
    static void setState(State state);
};
