#pragma once
// An interaction on one integer per row; the shown value may differ from the stored one (an index
// into a column's texts, say).
#include "gui/modulation/AbstractTableColumnInteraction.h"

class IntValueInteraction : public AbstractTableColumnInteraction
{
  public:
    virtual int32_t getValue(int32_t row) = 0;
    virtual void setValue(int32_t row, int32_t value) = 0;
    virtual int32_t getShownValue(int32_t row) { return getValue(row); }
};
