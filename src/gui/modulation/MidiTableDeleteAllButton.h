#pragma once
// The MIDI assign table's "Delete All" button, with its own property names.
#include "gui/modulation/MidiAssignMenuTable_DeleteAllInteraction.h"
#include "gui/modulation/TableToolbarDeleteAllButton.h"

class MidiTableDeleteAllButton : public TableToolbarDeleteAllButton
{
  public:
    MidiTableDeleteAllButton()
        : TableToolbarDeleteAllButton("Delete All",
                                      std::make_unique<MidiAssignMenuTable_DeleteAllInteraction>(), 1)
    {
    }
    std::string getWidthPropertyName() const override { return "widthDeleteAll"; }
    std::string getOffsetXPropertyName() const override { return "offsetXDeleteAll"; }
};
