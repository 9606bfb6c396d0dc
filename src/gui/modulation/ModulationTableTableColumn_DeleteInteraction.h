#pragma once
// The delete trigger of a modulation table row: the selector goes to 0; the add row's trigger cancels it.
#include "gui/modulation/AbstractTriggerColumnInteraction.h"
#include "gui/modulation/ZQ_View_ModulationTable.h"

class ModulationTableTableColumn_DeleteInteraction : public AbstractTriggerColumnInteraction
{
  public:
    bool onMouseDown(ZQ_Point, int32_t, int32_t pressedRow) override
    {
        static_cast<ZQ_View_ModulationTable*>(table)->deleteRow(pressedRow);
        return false;
    }
};
