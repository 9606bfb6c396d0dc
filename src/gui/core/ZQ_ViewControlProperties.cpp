// The control base's GUI-script properties: the type's table walked for the records and the PROPERTY
// lines read, with the base's own slot and prototype lines; the lines are written by the editor's
// script writer.
#include "gui/core/ZQ_ViewControl.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/base/ZQ_View_Property.h"
#include "gui/core/editing/ZQ_ControlScriptWriter.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cstring>

namespace
{
using ZQ_STD::same;
} // namespace

const char* ZQ_ViewControl::getColourName(int32_t slot) const
{
    return colourSlotNames && slot >= 0 && slot < numColours ? colourSlotNames[slot] : nullptr;
}

const char* ZQ_ViewControl::getGraphicName(int32_t slot) const
{
    return graphicSlotNames && slot >= 0 && slot < numGraphics ? graphicSlotNames[slot] : nullptr;
}

void ZQ_ViewControl::setColour(ZQ_Colour* colour, int32_t slot)
{
    if (slot < 0 || slot >= numColours)
    {
        ZQ_STD::logPrintf("Error! Index out of bounds in ZQ_ViewControl::setColour(colour*, index). Call will be "
                          "ignored. Still, please fix this!");
        return;
    }
    if (isSelected() && viewMan && viewMan->getFirstSelected())
    {
        viewMan->getFirstSelected()->setColourByName(colour, getColourName(slot));
        return;
    }
    colours[slot] = colour;
    redraw();
    if (viewMan && viewMan->isConstructionHistory())
        broadcastRepeatColour(*this, int32_t(flagControl), slot, colour);
}

void ZQ_ViewControl::setGraphic(ZQ_Graphic* graphic, int32_t slot)
{
    if (slot < 0 || slot >= numGraphics) return;
    if (isSelected() && viewMan && viewMan->getFirstSelected())
    {
        viewMan->getFirstSelected()->setGraphicByName(graphic, getGraphicName(slot));
        if (graphic) graphic->retain(this, slot);
        return;
    }
    graphics[slot] = graphic;
    if (graphic) graphic->retain(this, slot);
    redraw();
    if (viewMan && viewMan->isConstructionHistory())
        broadcastRepeatGraphic(*this, int32_t(flagControl), slot, graphic);
}

void ZQ_ViewControl::setColourByName(ZQ_Colour* colour, const char* slotName)
{
    for (ZQ_ViewControl* control = this; control; control = control->getNextSelected())
        for (int32_t slot = 0; slot < control->numColours; ++slot)
            if (same(control->getColourName(slot), slotName))
            {
                control->colours[slot] = colour;
                control->redraw();
            }
}

void ZQ_ViewControl::setGraphicByName(ZQ_Graphic* graphic, const char* slotName)
{
    for (ZQ_ViewControl* control = this; control; control = control->getNextSelected())
        for (int32_t slot = 0; slot < control->numGraphics; ++slot)
            if (same(control->getGraphicName(slot), slotName))
            {
                control->graphics[slot] = graphic;
                if (graphic) graphic->retain(control, slot);
                control->redraw();
                if (viewMan && viewMan->isConstructionHistory())
                    broadcastRepeatGraphic(*control, int32_t(flagControl), slot, graphic);
            }
}

int ZQ_ViewControl::getProperties(ZQ_ViewProperty* properties)
{
    return propertyTable().records(*this, properties);
}

bool ZQ_ViewControl::readRows(const char* propertyName, const ZQ_PropertyLine& line)
{
    const char* text = line.value ? line.value : "";
    bool taken = false;
    propertyTable().visit(
        [&](const ZQ_PropertyRow& row)
        {
            if ((!row.read && !row.isRecord) || !same(row.name, propertyName)) return true;
            bool used = true;
            if (row.read)
                used = row.read(*this, row, line);
            else
                ZQ_View_Property::readValueInRange(row.record(*this), text, getName());
            if (used && row.after) row.after(*this);
            taken = taken || used;
            return true;
        });
    if (taken) return true;
    // Records made at run time are found by name among all the records.
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const ZQ_ViewProperty* property = findViewProperty(records, getProperties(records), propertyName);
    if (property) ZQ_View_Property::readValueInRange(*property, text, getName());
    return property != nullptr;
}

void ZQ_ViewControl::setProperty(const char* propertyName, int32_t propertyId, const char* value)
{
    if (!propertyName || readRows(propertyName, {propertyId, value})) return;
    const char* text = value ? value : "";
    const bool none = std::strcmp(text, "none") == 0;
    if (same(propertyName, "colours"))
    {
        if (propertyId < 0 || propertyId >= numColours || !viewMan) return;
        ZQ_Colour* colour = none ? nullptr : viewMan->findColour(text);
        colours[propertyId] = none || colour ? colour : viewMan->findColour(nullptr);
        return;
    }
    if (same(propertyName, "graphics"))
    {
        if (propertyId < 0 || propertyId >= numGraphics || !viewMan) return;
        ZQ_Graphic* graphic = none ? nullptr : viewMan->findGraphicAnyPath(text);
        graphics[propertyId] = graphic;
        if (graphic) graphic->retain(this, propertyId);
        return;
    }
    if (isEditing() && same(propertyName, "prototype") && viewMan)
        if (auto* found = dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan->getRootControl(), text)))
        {
            prototype = found;
            return;
        }
    setUnknownProperty(propertyName);
}

void ZQ_ViewControl::outputProperties(FILE* file)
{
    if (file) ZQ_ControlScriptWriter(*this, file).writeProperties();
}

void ZQ_ViewControl::outputControl(FILE* file)
{
    ZQ_ControlScriptWriter(*this, file).writeControl();
}
