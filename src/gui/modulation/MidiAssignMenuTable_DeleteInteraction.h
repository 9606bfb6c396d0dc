#pragma once
// The delete trigger of a row; the add row's trigger cancels the add row.
#include "gui/modulation/AbstractTriggerColumnInteraction.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"

class MidiAssignMenuTable_DeleteInteraction : public AbstractTriggerColumnInteraction
{
  public:
    bool onMouseDown(ZQ_Point, int32_t, int32_t pressedRow) override
    {
        static_cast<ZQ_View_MidiAssignMenu*>(table)->deleteRow(pressedRow);
        return false;
    }
};
