#pragma once
// Asked by a control before it handles a press itself: owning code takes presses it wants.
#include "foundation/ZQ_Rect.h"

#include <cstdint>

class ZQ_ViewControl;

class ZQ_View_MouseDelegate
{
  public:
    struct Answer
    {
        bool handled = false; // the control's own handling is skipped
        bool result = false;  // what the control's mouseDown then answers
    };
    virtual ~ZQ_View_MouseDelegate() = default;
    virtual Answer delegateMouseDown(ZQ_ViewControl* control, ZQ_Point point, int32_t modifiers) = 0;
};
