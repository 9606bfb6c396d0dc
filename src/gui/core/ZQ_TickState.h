#pragma once
// What the editor's timer tick serves: the requests deferred to it, its countdowns, the preset steps
// still to take, the theme switch it owes, and whether it is running.
#include <cstdint>

struct ZQ_TickState
{
    bool timerListRebuildRequested = false;
    // The modulator usage is updated on the next tick; forced once a forced update was asked for.
    bool interfaceUpdateRequested = false;
    uint8_t interfaceUpdateArgument = 0;
    bool parameterRefreshPending = false;
    // The parameter that names the complex parameter pushed each tick; 0 for none.
    int32_t updateComplexIndex = 0;
    // The deferred redraw when it runs out.
    int32_t repaintCountdown = 0;
    // The scale is applied once more when it runs out.
    int32_t scaleReapplyCountdown = 5;
    // Positive: next presets, negative: previous ones.
    int32_t pendingPresetSteps = 0;
    // The theme switched to on the next tick; -1 for none.
    int32_t timedSetupTheme = -1;
    bool insideTimer = false;
    bool absolutelyNoDrawing = false;
};
