#pragma once
// An integer per row chosen from a pop-up menu: a press opens the table's own menu (menu type 0) at the
// point, filled by buildChoices, typically with the table's addChoiceMenuItems. The chosen entry reaches
// the table's menuCommand, where the concrete table sets the value. It is never active, so drags never
// reach it.
#include "gui/modulation/IntValueInteraction.h"

class ValueChooserMenuInteraction : public IntValueInteraction
{
  public:
    // Shows the menu; the press is not kept.
    bool onMouseDown(ZQ_Point point, int32_t modifiers, int32_t pressedRow) override;
    bool onMouseDrag(ZQ_Point, ZQ_Point) override { return false; }
    void onMouseUp() override {}
    void onDoubleClick() override {}
    bool isActive() const override { return false; }

  protected:
    // Adds the entries for the row to the menu being built.
    virtual void buildChoices(int32_t row) = 0;
};
