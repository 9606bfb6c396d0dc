#pragma once
// The Parameter column of the modulation table: "<module>:<selector>" of a row, "-click to assign-" on
// the add row.
#include "gui/modulation/AbstractTableColumn.h"

class ModulationTableTableColumn_Parameter : public AbstractTableColumn
{
  public:
    explicit ModulationTableTableColumn_Parameter(std::unique_ptr<AbstractTableColumnInteraction> interaction)
        : AbstractTableColumn("Parameter", 0, 0, std::move(interaction))
    {
    }
    void drawCell(ZQ_Context* context, int32_t row, float rowTop, float rowHeight, ZQ_Colour* border,
                  ZQ_Colour* text, ZQ_Colour* background) override;
};
