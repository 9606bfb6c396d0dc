#pragma once
// What a control carries only for the GUI editor, made when the editor first needs it: its link in the
// selection chain and the bounds an edit-mode drag started from.
#include "foundation/ZQ_Rect.h"

class ZQ_ViewControl;

struct ZQ_ControlEditState
{
    ZQ_ViewControl* nextSelected = nullptr;
    ZQ_Rect dragStartBounds;
};
