#include "gui/modulation/TableToolbarDeleteAllButton.h"

#include "gui/modulation/ZQ_View_AbstractTableControl.h"

void TableToolbarDeleteAllButton::drawButton(ZQ_Context* context, int32_t, float rowHeight)
{
    ZQ_View_AbstractTableControl* table = getTable();
    const ZQ_ViewControl* pane = table ? table->getDeleteAllPane() : nullptr;
    const bool active = pane && !pane->isVisible() && table->getNumRows() > 0;
    TableToolbarButton::drawButton(context, active ? stateNormal : stateInactive, rowHeight);
}
