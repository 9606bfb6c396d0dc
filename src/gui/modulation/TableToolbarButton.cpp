#include "gui/modulation/TableToolbarButton.h"

#include "gui/modulation/ZQ_View_AbstractTableControl.h"

TableToolbarButton::TableToolbarButton(std::string caption,
                                       std::unique_ptr<AbstractTriggerColumnInteraction> interaction,
                                       int32_t offsetXDefaultFlag)
    : offsetXDefaultFlag(offsetXDefaultFlag), offsetX(offsetXDefault()), caption(std::move(caption)),
      interaction(std::move(interaction))
{
}

int TableToolbarButton::getProperties(ZQ_ViewProperty* properties)
{
    properties[0] = makeViewProperty(getWidthPropertyName().c_str(), ZQ_ViewProperty::typeFloat, &width, 1.0f,
                                     200.0f, 100.0f, 1.0f);
    properties[1] = makeViewProperty(getOffsetXPropertyName().c_str(), ZQ_ViewProperty::typeFloat, &offsetX,
                                     1.0f, 200.0f, offsetXDefault(), 1.0f);
    return 2;
}

void TableToolbarButton::attachToTable(ZQ_View_AbstractTableControl* owner)
{
    table = owner;
    onAttach();
    if (interaction) interaction->attach(owner);
}

void TableToolbarButton::drawButton(ZQ_Context* context, int32_t state, float)
{
    if (!table) return;
    const ZQ_View_AbstractTableControl::RowColours colours =
        table->getToolbarColours(state == stateInactive ? ZQ_View_AbstractTableControl::rowInactive
                                                        : ZQ_View_AbstractTableControl::rowNormal);
    table->drawToolbarBox(context, caption.c_str(), posX, posY + table->getHeaderOffsetY(), width,
                          colours.border, colours.text, colours.background);
}
