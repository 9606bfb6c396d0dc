// The control base's GUI-script properties: the type's table walked for the records, the PROPERTY lines
// read and the lines written, with the base's own slot, prototype and LISTENER lines.
#include "gui/core/ZQ_ViewControl.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/base/ZQ_View_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_ValueToStringObject.h"

#include <cstring>
#include <memory>

namespace
{
using ZQ_STD::same;

// Equal values of one property in two records of the same kind.
bool sameValue(const ZQ_ViewProperty& property, const void* other)
{
    switch (property.type)
    {
    case ZQ_ViewProperty::typeFloat: return *static_cast<const float*>(property.value) == *static_cast<const float*>(other);
    case ZQ_ViewProperty::typeInt: return *static_cast<const int*>(property.value) == *static_cast<const int*>(other);
    case ZQ_ViewProperty::typeBool: return *static_cast<const bool*>(property.value) == *static_cast<const bool*>(other);
    default: return false;
    }
}

// A property is left out only when it holds both its record default and the value a new control of
// its type starts with: the reader starts from the latter, so the record default alone loses settings.
bool leftOut(const ZQ_ViewProperty& property, const ZQ_ViewProperty* fresh)
{
    if (!ZQ_View_Property::equalsDefault(property)) return false;
    return !fresh || !fresh->value || fresh->type != property.type || sameValue(property, fresh->value);
}

void writePropertyLine(FILE* file, const char* control, const ZQ_ViewProperty& property, const ZQ_ViewProperty* fresh)
{
    if (property.type != ZQ_ViewProperty::typeText && leftOut(property, fresh)) return;
    ZQ_View_Property::writeValueLine(file, "PROPERTY", "control", control, 0, property);
}

// A record for the same field as one of the others.
bool holdsSameField(const ZQ_ViewProperty* records, int count, const ZQ_ViewProperty& property)
{
    for (int i = 0; i < count; ++i)
        if (records[i].value == property.value) return true;
    return false;
}

void writeSlotLines(FILE* file, const char* control, const char* slotKind, int32_t count,
                    const ZQ_GuiObject* const* slots)
{
    for (int32_t i = 0; i < count; ++i)
        std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='%d' value='%s'", control, slotKind, int(i),
                     slots[i] ? slots[i]->getName() : "none");
}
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

void ZQ_ViewControl::writeRowLines(FILE* file, ZQ_PropertyRow::Place place)
{
    ZQ_PropertyWriter out(file, getName());
    propertyTable().visit(
        [&](const ZQ_PropertyRow& row)
        {
            if (row.write && row.place == place && (!row.shown || row.shown(*this, row))) row.write(*this, row, out);
            return true;
        });
}

void ZQ_ViewControl::outputProperties(FILE* file)
{
    if (!file) return;
    writeRowLines(file, ZQ_PropertyRow::Place::beforeRecords);
    if (prototype)
        std::fprintf(file, "\nPROPERTY control='%s' name='prototype' id='0' value='%s'", getName(),
                     prototype->getName());
    for (int32_t i = 0; i < numListenerPorts; ++i)
    {
        const ZQ_ControlPort* provider = listeners[i];
        if (!provider || !provider->owner) continue;
        std::fprintf(file, "\nLISTENER control='%s' port='%s' listento='%s' extport='%s'", getName(),
                     listenerPortDefinitions ? listenerPortDefinitions[i].name : "",
                     provider->owner->getName(), provider->definition ? provider->definition->name : "");
    }
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int count = getProperties(records);
    ZQ_ViewProperty ownLines[ZQ_ViewProperty::maxProperties];
    const int ownLineCount = propertyTable().ownLineRecords(*this, ownLines);
    ZQ_ViewProperty freshRecords[ZQ_ViewProperty::maxProperties];
    std::unique_ptr<ZQ_ViewControl> fresh = viewMan && factory ? viewMan->makeReferenceControl(factory) : nullptr;
    const int freshCount = fresh ? fresh->getProperties(freshRecords) : 0;
    for (int i = 0; i < count; ++i)
        if (records[i].value && !holdsSameField(ownLines, ownLineCount, records[i]))
            writePropertyLine(file, getName(), records[i], findViewProperty(freshRecords, freshCount, records[i].name));
    writeRowLines(file, ZQ_PropertyRow::Place::afterRecords);
}

void ZQ_ViewControl::outputControl(FILE* file)
{
    if (isDisposed()) std::printf("%s OUTPUTTING DESPITE DISPOSEFLAG!!!!\n", getName());
    const char* type = getControlType();
    if (!type)
    {
        std::printf("\n# unspecified control %s", getName());
        return;
    }
    if (!file) return;
    std::fprintf(file, "\n\nCONTROL type='%s' name='%s'", type, getName());
    std::fprintf(file, " bounds='%.2f %.2f %.2f %.2f'", double(getRelativeX()), double(getRelativeY()),
                 double(bounds.w), double(bounds.h));
    if (const ZQ_ViewControl* parent = getParentControl()) std::fprintf(file, " parent='%s'", parent->getName());
    std::fprintf(file, " layerMask='%x'", layerMask);
    writeSlotLines(file, getName(), "colours", numColours, reinterpret_cast<const ZQ_GuiObject* const*>(colours));
    writeSlotLines(file, getName(), "graphics", numGraphics, reinterpret_cast<const ZQ_GuiObject* const*>(graphics));
    writeParameterLines(file);
    writeRowLines(file, ZQ_PropertyRow::Place::withControl);
}

void ZQ_ViewControl::writeParameterLines(FILE* file)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    for (int32_t i = 0; i < numPorts; ++i)
    {
        const ZQ_ControlPort& port = ports[i];
        if (!port.parameter) continue;
        // Scripts keep the base parameter: a paged port comes back on its first page.
        const ZQ_ParameterInfo* base = bridge->getParamInfo(port.parameter->ParamID - port.parameterOffset, false);
        if (!base) continue;
        const ZQ_ModuleInfo* module = bridge->getModuleInfo(base->moduleID);
        std::fprintf(file, "\nPARAMETER control='%s' port='%s' module='%s' parameter='%s'", getName(),
                     port.definition ? port.definition->name : "", module ? module->shortID : "", base->key);
        if (port.valueToString) std::fprintf(file, " valuestring='%s'", port.valueToString->getName());
    }
}

void ZQ_ViewControl::outputControls(FILE* file)
{
    for (ZQ_ViewControl* control = this; control; control = control->getNextControl())
    {
        if (!control->isPersistent()) continue;
        control->outputControl(file);
        if (ZQ_ViewControl* child = control->getFirstChildControl()) child->outputControls(file);
    }
}

void ZQ_ViewControl::outputAllProperties(FILE* file)
{
    for (ZQ_ViewControl* control = this; control; control = control->getNextControl())
    {
        if (!control->isPersistent()) continue;
        control->outputProperties(file);
        if (ZQ_ViewControl* child = control->getFirstChildControl()) child->outputAllProperties(file);
    }
}
