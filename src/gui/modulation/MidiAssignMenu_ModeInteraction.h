#pragma once
// The Mode cell, chosen from the table's mode range; a row on the last clicked control offers only its
// own checked mode, which changes nothing.
#include "gui/modulation/ValueChooserMenuInteraction.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"
#include "params/ZQ_MidiAssignFile.h"

class MidiAssignMenu_ModeInteraction : public ValueChooserMenuInteraction
{
  public:
    int32_t getValue(int32_t at) override { return menu().itemAt(at).mode; }
    void setValue(int32_t at, int32_t value) override { menu().itemAt(at).mode = uint8_t(value); }

  protected:
    void buildChoices(int32_t at) override
    {
        const int32_t mode = getValue(at);
        if (mode == ZQ_View_MidiAssignMenu::modeSelected || mode == ZQ_View_MidiAssignMenu::modeFineSelected)
            menu().addChoiceMenuItems(ZQ_View_MidiAssignMenu::chooseMode, mode, mode, mode,
                                      ZQ_MidiAssign::modeNames());
        else
            menu().addChoiceMenuItems(ZQ_View_MidiAssignMenu::chooseMode, 1, menu().getModeLast(), mode,
                                      ZQ_MidiAssign::modeNames());
    }

  private:
    ZQ_View_MidiAssignMenu& menu() const { return *static_cast<ZQ_View_MidiAssignMenu*>(table); }
};
