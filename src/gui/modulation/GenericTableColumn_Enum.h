#pragma once
// A column that prints, for each row, the text of its list at the interaction's shown value; a value
// outside the list prints nothing. The list is the caller's and outlives the column.
#include "gui/modulation/AbstractTableColumn.h"
#include "gui/modulation/IntValueInteraction.h"

class GenericTableColumn_Enum : public AbstractTableColumn
{
  public:
    GenericTableColumn_Enum(std::string name, int32_t alignment, int32_t dataIndex,
                            std::unique_ptr<IntValueInteraction> interaction, const char (*texts)[32],
                            int32_t numTexts);

    void drawCell(ZQ_Context* context, int32_t row, float rowTop, float rowHeight, ZQ_Colour* border,
                  ZQ_Colour* text, ZQ_Colour* background) override;
    const char (*getTexts() const)[32] { return texts; }
    int32_t getNumTexts() const { return numTexts; }

  private:
    IntValueInteraction* values;
    const char (*texts)[32];
    int32_t numTexts;
};
