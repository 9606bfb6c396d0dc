#include "gui/modulation/ValueChooserMenuInteraction.h"

#include "gui/modulation/ZQ_View_AbstractTableControl.h"

bool ValueChooserMenuInteraction::onMouseDown(ZQ_Point point, int32_t, int32_t pressedRow)
{
    ZQ_ViewMan* viewMan = table ? table->getViewMan() : nullptr;
    if (!viewMan) return false;
    viewMan->beginMenu(table, point, 0);
    buildChoices(pressedRow);
    viewMan->showMenu(0, 0);
    return false;
}
