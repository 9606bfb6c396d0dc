#pragma once
// The Type cell, chosen from the four controller types.
#include "gui/modulation/ValueChooserMenuInteraction.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"
#include "params/ZQ_MidiAssignFile.h"

class MidiAssignMenu_TypeInteraction : public ValueChooserMenuInteraction
{
  public:
    int32_t getValue(int32_t at) override { return menu().itemAt(at).controllerType; }
    void setValue(int32_t at, int32_t value) override { menu().itemAt(at).controllerType = uint8_t(value); }

  protected:
    void buildChoices(int32_t at) override
    {
        menu().addChoiceMenuItems(ZQ_View_MidiAssignMenu::chooseType, 0,
                                  ZQ_MidiAssign::numControllerTypeNames - 1, getValue(at),
                                  ZQ_MidiAssign::controllerTypeNames());
    }

  private:
    ZQ_View_MidiAssignMenu& menu() const { return *static_cast<ZQ_View_MidiAssignMenu*>(table); }
};
