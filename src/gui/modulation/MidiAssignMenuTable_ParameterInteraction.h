/*
 * Ties the menu choice to the parameter field of a row's assignment, reading and writing it
 * directly in the attached table's item.
 */
#pragma once
// The Parameter cell, chosen from the table's parameter menu.
#include "gui/modulation/ValueChooserMenuInteraction.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"

class MidiAssignMenuTable_ParameterInteraction : public ValueChooserMenuInteraction
{
  public:
    int32_t getValue(int32_t at) override { return menu().itemAt(at).parameter; }
    void setValue(int32_t at, int32_t value) override { menu().itemAt(at).parameter = value; }

  protected:
    // The row is not passed on to the table.
    void buildChoices(int32_t) override { menu().buildParameterMenu(); }

  private:
    // Unchecked: the interaction must already be attached, and to a ZQ_View_MidiAssignMenu.
    ZQ_View_MidiAssignMenu& menu() const { return *static_cast<ZQ_View_MidiAssignMenu*>(table); }
};
