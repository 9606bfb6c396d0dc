#include "gui/modulation/ModulationTableTableColumn_ParameterInteraction.h"

#include "foundation/ZQ_Log.h"
#include "gui/modulation/ZQ_View_ModulationTable.h"

bool ModulationTableTableColumn_ParameterInteraction::onMouseDown(ZQ_Point point, int32_t modifiers,
                                                                  int32_t pressedRow)
{
    ZQ_STD::logPrintf("ModulationTableTableColumn_ParameterInteraction::onMouseDown");
    auto* modulation = static_cast<ZQ_View_ModulationTable*>(table);
    if (!modulation || !modulation->isAddRow(pressedRow) || !modulation->isAddRowShown()) return false;
    ZQ_STD::logPrintf("ModulationTableTableColumn_ParameterInteraction::onMouseDown hier");
    return ValueChooserMenuInteraction::onMouseDown(point, modifiers, pressedRow);
}

void ModulationTableTableColumn_ParameterInteraction::buildChoices(int32_t)
{
    static_cast<ZQ_View_ModulationTable*>(table)->buildParameterChooser();
}
