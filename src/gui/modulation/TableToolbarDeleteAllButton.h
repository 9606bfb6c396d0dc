#pragma once
// A toolbar button that looks active only while its table has a delete-all pane that is closed and the
// table has rows.
#include "gui/modulation/TableToolbarButton.h"

class TableToolbarDeleteAllButton : public TableToolbarButton
{
  public:
    using TableToolbarButton::TableToolbarButton;
    void drawButton(ZQ_Context* context, int32_t state, float rowHeight) override;
};
