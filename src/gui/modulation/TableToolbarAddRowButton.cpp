#include "gui/modulation/TableToolbarAddRowButton.h"

#include "gui/modulation/ZQ_View_AbstractTableControl.h"

void TableToolbarAddRowButton::drawButton(ZQ_Context* context, int32_t, float rowHeight)
{
    const ZQ_View_AbstractTableControl* table = getTable();
    TableToolbarButton::drawButton(context, table && table->isAddRowShown() ? stateInactive : stateNormal,
                                   rowHeight);
}
