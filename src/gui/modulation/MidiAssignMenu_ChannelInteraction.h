/*
 * Reads and writes the channel of a row's assignment, while the base class does the dragging.
 */
#pragma once
// The Channel cell: 1..16 dragged, shown as the index of its text ("1" at 0).
#include "gui/modulation/DragIntValueInteraction.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"

class MidiAssignMenu_ChannelInteraction : public DragIntValueInteraction
{
  public:
    // At 2/17 of a step per pixel, 8 pixels give 16/17 and change nothing; 9 give 18/17, one step.
    MidiAssignMenu_ChannelInteraction() : DragIntValueInteraction(2.0f / 17.0f, 1, 16) {}
    int32_t getValue(int32_t at) override { return menu().itemAt(at).channel; }
    // A drag clamps to 1..16 before this call, so the narrowing loses nothing.
    void setValue(int32_t at, int32_t value) override { menu().itemAt(at).channel = uint8_t(value); }
    int32_t getShownValue(int32_t at) override { return getValue(at) - 1; }

  private:
    ZQ_View_MidiAssignMenu& menu() const { return *static_cast<ZQ_View_MidiAssignMenu*>(table); }
};
