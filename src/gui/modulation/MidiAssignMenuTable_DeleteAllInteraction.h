#pragma once
// "Delete All": shows the table's delete-all pane, whose own buttons do the deleting.
#include "gui/modulation/AbstractTriggerColumnInteraction.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"

class MidiAssignMenuTable_DeleteAllInteraction : public AbstractTriggerColumnInteraction
{
  public:
    bool onMouseDown(ZQ_Point, int32_t, int32_t) override
    {
        static_cast<ZQ_View_MidiAssignMenu*>(table)->showDeleteAllPane();
        return false;
    }
};
