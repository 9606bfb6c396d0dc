#include "gui/modulation/ModulationTableTableColumn_Parameter.h"

#include "gui/modulation/ZQ_View_ModulationTable.h"

void ModulationTableTableColumn_Parameter::drawCell(ZQ_Context* context, int32_t row, float rowTop, float,
                                                    ZQ_Colour* border, ZQ_Colour* text, ZQ_Colour* background)
{
    auto* modulation = static_cast<ZQ_View_ModulationTable*>(table);
    if (!modulation) return;
    const std::string cell = modulation->isAddRow(row) ? "-click to assign-" : modulation->rowText(row);
    modulation->drawCellText(context, cell.c_str(), posX, rowTop, width, border, text, background, alignment);
}
