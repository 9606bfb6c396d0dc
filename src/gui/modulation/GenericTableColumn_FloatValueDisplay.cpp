/*
 * Formats a row's float as text and lets the table draw it in the cell.
 */
#include "gui/modulation/GenericTableColumn_FloatValueDisplay.h"

#include "gui/modulation/ZQ_View_AbstractTableControl.h"

#include <cstdio>

GenericTableColumn_FloatValueDisplay::GenericTableColumn_FloatValueDisplay(
    std::string name, int32_t alignment, int32_t dataIndex,
    std::unique_ptr<DragFloatValueInteraction> interaction)
    : AbstractTableColumn(std::move(name), alignment, dataIndex, nullptr), values(interaction.get())
{
    // From here the base owns the interaction; values is a typed pointer to the same object, taken
    // before this move emptied the parameter.
    this->interaction = std::move(interaction);
}

void GenericTableColumn_FloatValueDisplay::drawCell(ZQ_Context* context, int32_t row, float rowTop, float,
                                                    ZQ_Colour* border, ZQ_Colour* text, ZQ_Colour* background)
{
    if (!table || !values) return;
    // A disabled row keeps this dash and its value is not read. The largest float needs 39 digits
    // before the point and 6 after it, so 96 bytes hold it with room to spare.
    char cellText[96] = "-";
    if (!values->isRowDisabled(row))
        std::snprintf(cellText, sizeof cellText, "%f", double(values->getValue(row)));
    table->drawCellText(context, cellText, posX, rowTop, width, border, text, background, alignment);
}
