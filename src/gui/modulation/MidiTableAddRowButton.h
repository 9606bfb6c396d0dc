#pragma once
// The MIDI assign table's "Add" button, with its own property names.
#include "gui/modulation/MidiAssignMenuTable_AddNewRowInteraction.h"
#include "gui/modulation/TableToolbarAddRowButton.h"

class MidiTableAddRowButton : public TableToolbarAddRowButton
{
  public:
    MidiTableAddRowButton()
        : TableToolbarAddRowButton("Add", std::make_unique<MidiAssignMenuTable_AddNewRowInteraction>(), 0)
    {
    }
    std::string getWidthPropertyName() const override { return "widthAddButton"; }
    std::string getOffsetXPropertyName() const override { return "offsetXAddButton"; }
};
