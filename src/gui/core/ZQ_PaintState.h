#pragma once
// The painting's state beside the dirty store and the overlays: the rectangle never painted over (the
// place of a native child window), the depth of the drawing lock, and the timing of the first paint.
#include "foundation/ZQ_Rect.h"

#include <chrono>
#include <cstdint>

struct ZQ_PaintState
{
    ZQ_Rect exclusionRect;
    int32_t drawingLock = 0;
    // The first paint logs how long after the view manager's start it came.
    bool firstDrawTiming = true;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};
