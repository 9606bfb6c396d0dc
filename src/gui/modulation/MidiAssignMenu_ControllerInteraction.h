/*
 * Drags the controller number of a row's assignment and works out which text of the column's list
 * shows it.
 */
#pragma once
// The Controller cell: 1..127 dragged; a 14-bit row's controller below 32 shows as its pair ("07+39").
#include "gui/modulation/DragIntValueInteraction.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"

class MidiAssignMenu_ControllerInteraction : public DragIntValueInteraction
{
  public:
    // Indices 0 to 126 are the single controllers 1 to 127, so the pair texts start at 127.
    static constexpr int32_t firstPairText = 127;
    static constexpr int32_t pairs = 32;

    MidiAssignMenu_ControllerInteraction() : DragIntValueInteraction(2.0f / 17.0f, 1, 127) {}
    int32_t getValue(int32_t at) override { return menu().itemAt(at).controller; }
    void setValue(int32_t at, int32_t value) override { menu().itemAt(at).controller = uint8_t(value); }
    int32_t getShownValue(int32_t at) override
    {
        const MidiAssignItem& item = menu().itemAt(at);
        // Controller 7 gives index 134 in a 14-bit row and 6 in other rows. A 14-bit row with
        // controller 32 or above falls through to the single text.
        if (item.controllerType == ZQ_View_MidiAssignMenu::typeContinuous14bit && item.controller < pairs)
            return item.controller + firstPairText;
        return item.controller - 1;
    }

  private:
    ZQ_View_MidiAssignMenu& menu() const { return *static_cast<ZQ_View_MidiAssignMenu*>(table); }
};
