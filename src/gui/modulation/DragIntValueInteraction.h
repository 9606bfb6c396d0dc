#pragma once
// An integer per row, dragged vertically: up raises it. sensitivity × the vertical movement gives the
// steps; under one whole step nothing changes, and as the table moves its reference point only after a
// change, slow drags add up.
#include "gui/modulation/IntValueInteraction.h"

class DragIntValueInteraction : public IntValueInteraction
{
  public:
    DragIntValueInteraction(float sensitivity, int32_t min, int32_t max)
        : sensitivity(sensitivity), min(min), max(max)
    {
    }

    bool onMouseDown(ZQ_Point, int32_t, int32_t) override { return true; }
    bool onMouseDrag(ZQ_Point point, ZQ_Point delta) override;
    void onMouseUp() override {}
    void onDoubleClick() override {}

  protected:
    float sensitivity;
    int32_t min;
    int32_t max;
};
