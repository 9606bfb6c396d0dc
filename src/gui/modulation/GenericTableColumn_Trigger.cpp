/*
 * Draws a framed square with one graphic in it and leaves the click to the interaction it is
 * given.
 */
#include "gui/modulation/GenericTableColumn_Trigger.h"

#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/modulation/ZQ_View_AbstractTableControl.h"

GenericTableColumn_Trigger::GenericTableColumn_Trigger(
    std::string name, int32_t dataIndex, std::unique_ptr<AbstractTableColumnInteraction> interaction,
    std::string graphic)
    : AbstractTableColumn(std::move(name), 1, dataIndex, std::move(interaction)),
      graphicName(std::move(graphic))
{
    // Uses the member, as the parameter was emptied by the move into it.
    addGraphicSlot(graphicName.c_str(), &graphicIndex);
}

void GenericTableColumn_Trigger::drawCell(ZQ_Context* context, int32_t, float rowTop, float,
                                          ZQ_Colour* border, ZQ_Colour*, ZQ_Colour*)
{
    if (!table) return;
    const ZQ_Rect& area = table->getBounds();
    // The column width serves as both sides and the row height is ignored; the square fits the row
    // because the layout sets the width to the row height. A width of 20 gives a box of 19 by 19.
    const ZQ_Rect box{area.x + posX + 0.5f, area.y + rowTop + 0.5f, width - 1.0f, width - 1.0f};
    if (border) context->setPaintColour(border);
    context->strokeRect(box, 1.0f);
    if (ZQ_Graphic* graphic = table->getGraphic(graphicIndex)) graphic->drawSimple(*context, box, 1.0f);
}
