#pragma once
// What the editor's mouse and key handlers keep between events: the control that takes the mouse, the
// one under it, the text control and the key anchor, the wheel gesture, the last mouse point and the
// modifier keys, and the guard that refuses events while one is handled.
#include "foundation/ZQ_Rect.h"

#include <cstdint>

class ZQ_ViewControl;

struct ZQ_InputState
{
    // A control that goes is no longer referred to.
    void forget(const ZQ_ViewControl* control)
    {
        for (ZQ_ViewControl** reference : {&activeControl, &hoverControl, &textControl, &keyAnchor, &wheelControl})
            if (*reference == control) *reference = nullptr;
    }

    ZQ_ViewControl* activeControl = nullptr;
    ZQ_ViewControl* textControl = nullptr;
    ZQ_ViewControl* keyAnchor = nullptr;
    int32_t keyDirection = 0;
    ZQ_ViewControl* wheelControl = nullptr;
    int32_t wheelCountdown = 0;
    // The active control tracks the mouse until the release.
    bool tracking = false;
    ZQ_Point mousePoint;
    int32_t modifiers = 0;
    ZQ_ViewControl* hoverControl = nullptr;
    ZQ_Point hoverPoint{-1.0f, -1.0f};
    bool hoverWantsMoves = false;
    bool busy = false;
};
