#pragma once
// An interaction that acts once, in onMouseDown (delete a row, add a row, delete all). It is never
// active, so drags never reach it.
#include "gui/modulation/AbstractTableColumnInteraction.h"

class AbstractTriggerColumnInteraction : public AbstractTableColumnInteraction
{
  public:
    bool onMouseDrag(ZQ_Point, ZQ_Point) override { return false; }
    void onMouseUp() override {}
    void onDoubleClick() override {}
    bool isActive() const override { return false; }
};
