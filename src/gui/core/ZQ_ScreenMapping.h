#pragma once
// How the editor's GUI coordinates map to the window's device pixels: the GUI scale, its inverse and
// the window origin.
#include "foundation/ZQ_Rect.h"

struct ZQ_ScreenMapping
{
    float guiScale = 1.0f;
    float inverseGUIScale = 1.0f;
    ZQ_Point windowOrigin;
};
