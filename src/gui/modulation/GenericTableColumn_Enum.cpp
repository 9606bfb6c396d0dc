/*
 * Draws a cell as text picked from a fixed list by the interaction's shown value.
 */
#include "gui/modulation/GenericTableColumn_Enum.h"

#include "gui/modulation/ZQ_View_AbstractTableControl.h"

// The base is first given null, so the typed pointer can be read from the parameter before the
// body moves ownership to the base. A null list gets length 0, which makes the range check in
// drawCell reject every index.
GenericTableColumn_Enum::GenericTableColumn_Enum(std::string name, int32_t alignment, int32_t dataIndex,
                                                 std::unique_ptr<IntValueInteraction> interaction,
                                                 const char (*texts)[32], int32_t numTexts)
    : AbstractTableColumn(std::move(name), alignment, dataIndex, nullptr), values(interaction.get()),
      texts(texts), numTexts(texts ? numTexts : 0)
{
    this->interaction = std::move(interaction);
}

void GenericTableColumn_Enum::drawCell(ZQ_Context* context, int32_t row, float rowTop, float,
                                       ZQ_Colour* border, ZQ_Colour* text, ZQ_Colour* background)
{
    if (!table || !values) return;
    const int32_t shown = values->getShownValue(row);
    // With 3 texts, 0 to 2 pick an entry, while -1 or 3 gives the empty string.
    const char* cellText = shown >= 0 && shown < numTexts ? texts[shown] : "";
    table->drawCellText(context, cellText, posX, rowTop, width, border, text, background, alignment);
}
