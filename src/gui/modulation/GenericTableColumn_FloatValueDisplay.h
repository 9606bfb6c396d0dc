#pragma once
// A column that prints its interaction's float value of each row ("%f"), or "-" for a disabled row.
#include "gui/modulation/AbstractTableColumn.h"
#include "gui/modulation/DragFloatValueInteraction.h"

class GenericTableColumn_FloatValueDisplay : public AbstractTableColumn
{
  public:
    GenericTableColumn_FloatValueDisplay(std::string name, int32_t alignment, int32_t dataIndex,
                                         std::unique_ptr<DragFloatValueInteraction> interaction);

    void drawCell(ZQ_Context* context, int32_t row, float rowTop, float rowHeight, ZQ_Colour* border,
                  ZQ_Colour* text, ZQ_Colour* background) override;

  private:
    DragFloatValueInteraction* values;
};
