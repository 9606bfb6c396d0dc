#pragma once
// A column of square cells, each a frame with the graphic of the column's slot (a delete cross, say); a
// click fires the column's interaction, usually an AbstractTriggerColumnInteraction.
#include "gui/modulation/AbstractTableColumn.h"

class GenericTableColumn_Trigger : public AbstractTableColumn
{
  public:
    GenericTableColumn_Trigger(std::string name, int32_t dataIndex,
                               std::unique_ptr<AbstractTableColumnInteraction> interaction,
                               std::string graphicName);

    bool hasSquareCells() const override { return true; }
    // The frame in the border colour; the slot's graphic when the table has one for it.
    void drawCell(ZQ_Context* context, int32_t row, float rowTop, float rowHeight, ZQ_Colour* border,
                  ZQ_Colour* text, ZQ_Colour* background) override;

  private:
    int32_t graphicIndex = -1;
    std::string graphicName;
};
