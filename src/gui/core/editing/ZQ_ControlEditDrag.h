#pragma once
// The GUI editor's mouse on a control in edit mode: a press picks a move or the edges of the resize
// handle under it, the drag moves or resizes the selection from the bounds the press found.
#include "foundation/ZQ_Rect.h"

#include <cstdint>

class ZQ_ViewControl;

class ZQ_ControlEditDrag
{
  public:
    // False when the press opened the edit menu or the control is locked.
    static bool press(ZQ_ViewControl& control, ZQ_Point point, int32_t modifiers);
    static void drag(ZQ_ViewControl& control, ZQ_Point point);
    // The control's bounds in the second status record, in edit mode.
    static void showBoundsStatus(ZQ_ViewControl& control);
};
