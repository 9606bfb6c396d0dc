#pragma once
// The Parameter column of the MIDI assign table ("widthParamName"): the assignment's parameter, or the
// add row's " -not assigned- " in the highlight colour.
#include "gui/modulation/AbstractTableColumn.h"

class MidiAssignMenuTableColumn_Parameter : public AbstractTableColumn
{
  public:
    explicit MidiAssignMenuTableColumn_Parameter(std::unique_ptr<AbstractTableColumnInteraction> interaction)
        : AbstractTableColumn("Parameter", 0, 0, std::move(interaction))
    {
    }
    std::string getWidthPropertyName() const override { return "widthParamName"; }
    void drawCell(ZQ_Context* context, int32_t row, float rowTop, float rowHeight, ZQ_Colour* border,
                  ZQ_Colour* text, ZQ_Colour* background) override;
};
