#pragma once
// The add row's Parameter cell opens the chooser of free selectors; the cell has no value of its own.
#include "gui/modulation/ValueChooserMenuInteraction.h"

class ModulationTableTableColumn_ParameterInteraction : public ValueChooserMenuInteraction
{
  public:
    int32_t getValue(int32_t) override { return 1; }
    void setValue(int32_t, int32_t) override {}
    bool onMouseDown(ZQ_Point point, int32_t modifiers, int32_t pressedRow) override;

  protected:
    void buildChoices(int32_t row) override;
};
