/*
 * Draws a cell by asking the assign menu for the row's item and the text of its parameter.
 */
#include "gui/modulation/MidiAssignMenuTableColumn_Parameter.h"

#include "gui/modulation/ZQ_View_MidiAssignMenu.h"

void MidiAssignMenuTableColumn_Parameter::drawCell(ZQ_Context* context, int32_t row, float rowTop, float,
                                                   ZQ_Colour* border, ZQ_Colour* text, ZQ_Colour* background)
{
    // The cast is unchecked, so this column belongs only in a ZQ_View_MidiAssignMenu. A null table
    // stays null through it.
    auto* menu = static_cast<ZQ_View_MidiAssignMenu*>(table);
    if (!menu) return;
    if (menu->isAddRow(row))
    {
        // The highlight replaces the border colour as well as the text colour.
        ZQ_Colour* highlight = menu->getTextHighlightColour();
        menu->drawCellText(context, " -not assigned- ", posX, rowTop, width, highlight, highlight, background,
                           menu->getFontAlignment());
        return;
    }
    menu->drawCellText(context, menu->parameterText(menu->itemAt(row)).c_str(), posX, rowTop, width, border,
                       text, background, 0);
}
