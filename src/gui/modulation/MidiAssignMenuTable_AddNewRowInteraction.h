/*
 * Does its whole work at the press, through the table's base class, so it needs no cast to the
 * MIDI menu.
 */
#pragma once
// "Add": shows the add row.
#include "gui/modulation/AbstractTriggerColumnInteraction.h"
#include "gui/modulation/ZQ_View_AbstractTableControl.h"

class MidiAssignMenuTable_AddNewRowInteraction : public AbstractTriggerColumnInteraction
{
  public:
    bool onMouseDown(ZQ_Point, int32_t, int32_t) override
    {
        // attach must have run first, as table is null until then.
        table->showAddRow(true);
        return false;
    }
};
