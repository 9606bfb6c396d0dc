#pragma once
// A toolbar button that looks inactive while its table shows the add row.
#include "gui/modulation/TableToolbarButton.h"

class TableToolbarAddRowButton : public TableToolbarButton
{
  public:
    using TableToolbarButton::TableToolbarButton;
    void drawButton(ZQ_Context* context, int32_t state, float rowHeight) override;
};
