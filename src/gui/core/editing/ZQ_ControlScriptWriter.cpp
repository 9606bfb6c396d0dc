#include "gui/core/editing/ZQ_ControlScriptWriter.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/base/ZQ_View_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_ValueToStringObject.h"

#include <memory>

namespace
{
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

void writeSlotLine(FILE* file, const char* control, const char* slotKind, int32_t slot, const ZQ_GuiObject* object)
{
    std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='%d' value='%s'", control, slotKind, int(slot),
                 object ? object->getName() : "none");
}
} // namespace

void ZQ_ControlScriptWriter::writeRowLines(ZQ_PropertyRow::Place place)
{
    ZQ_PropertyWriter out(file, control.getName());
    control.propertyTable().visit(
        [&](const ZQ_PropertyRow& row)
        {
            if (row.write && row.place == place && (!row.shown || row.shown(control, row)))
                row.write(control, row, out);
            return true;
        });
}

void ZQ_ControlScriptWriter::writeProperties()
{
    const char* name = control.getName();
    writeRowLines(ZQ_PropertyRow::Place::beforeRecords);
    if (const ZQ_ViewControl* prototype = control.getPrototype())
        std::fprintf(file, "\nPROPERTY control='%s' name='prototype' id='0' value='%s'", name, prototype->getName());
    for (int32_t i = 0; i < control.getNumListenerPorts(); ++i)
    {
        const ZQ_ControlPort* provider = control.getListener(i);
        if (!provider || !provider->owner) continue;
        const ZQ_PortDefinition* definition = control.getListenerPortDefinition(i);
        std::fprintf(file, "\nLISTENER control='%s' port='%s' listento='%s' extport='%s'", name,
                     definition ? definition->name : "", provider->owner->getName(),
                     provider->definition ? provider->definition->name : "");
    }
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int count = control.getProperties(records);
    ZQ_ViewProperty ownLines[ZQ_ViewProperty::maxProperties];
    const int ownLineCount = control.propertyTable().ownLineRecords(control, ownLines);
    ZQ_ViewProperty freshRecords[ZQ_ViewProperty::maxProperties];
    ZQ_ViewMan* viewMan = control.getViewMan();
    std::unique_ptr<ZQ_ViewControl> fresh =
        viewMan && control.factory ? viewMan->makeReferenceControl(control.factory) : nullptr;
    const int freshCount = fresh ? fresh->getProperties(freshRecords) : 0;
    for (int i = 0; i < count; ++i)
        if (records[i].value && !holdsSameField(ownLines, ownLineCount, records[i]))
            writePropertyLine(file, name, records[i], findViewProperty(freshRecords, freshCount, records[i].name));
    writeRowLines(ZQ_PropertyRow::Place::afterRecords);
}

void ZQ_ControlScriptWriter::writeControl()
{
    const char* name = control.getName();
    if (control.isDisposed()) std::printf("%s OUTPUTTING DESPITE DISPOSEFLAG!!!!\n", name);
    const char* type = control.getControlType();
    if (!type)
    {
        std::printf("\n# unspecified control %s", name);
        return;
    }
    if (!file) return;
    const ZQ_Rect& bounds = control.getBounds();
    std::fprintf(file, "\n\nCONTROL type='%s' name='%s'", type, name);
    std::fprintf(file, " bounds='%.2f %.2f %.2f %.2f'", double(control.getRelativeX()), double(control.getRelativeY()),
                 double(bounds.w), double(bounds.h));
    if (const ZQ_ViewControl* parent = control.getParentControl()) std::fprintf(file, " parent='%s'", parent->getName());
    std::fprintf(file, " layerMask='%x'", control.getLayerMask());
    for (int32_t i = 0; i < control.getNumColours(); ++i)
        writeSlotLine(file, name, "colours", i, control.getColour(i));
    for (int32_t i = 0; i < control.getNumGraphics(); ++i)
        writeSlotLine(file, name, "graphics", i, control.getGraphic(i));
    writeParameterLines();
    writeRowLines(ZQ_PropertyRow::Place::withControl);
}

void ZQ_ControlScriptWriter::writeParameterLines()
{
    ZQ_ViewMan* viewMan = control.getViewMan();
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    for (int32_t i = 0; i < control.getNumPorts(); ++i)
    {
        const ZQ_ControlPort& port = *control.getPort(i);
        if (!port.parameter) continue;
        // Scripts keep the base parameter: a paged port comes back on its first page.
        const ZQ_ParameterInfo* base = bridge->getParamInfo(port.parameter->ParamID - port.parameterOffset, false);
        if (!base) continue;
        const ZQ_ModuleInfo* module = bridge->getModuleInfo(base->moduleID);
        std::fprintf(file, "\nPARAMETER control='%s' port='%s' module='%s' parameter='%s'", control.getName(),
                     port.definition ? port.definition->name : "", module ? module->shortID : "", base->key);
        if (port.valueToString) std::fprintf(file, " valuestring='%s'", port.valueToString->getName());
    }
}

void ZQ_ControlScriptWriter::writeControls(ZQ_ViewControl* first, FILE* file)
{
    for (ZQ_ViewControl* control = first; control; control = control->getNextControl())
    {
        if (!control->isPersistent()) continue;
        control->outputControl(file);
        if (ZQ_ViewControl* child = control->getFirstChildControl()) writeControls(child, file);
    }
}

void ZQ_ControlScriptWriter::writeAllProperties(ZQ_ViewControl* first, FILE* file)
{
    for (ZQ_ViewControl* control = first; control; control = control->getNextControl())
    {
        if (!control->isPersistent()) continue;
        control->outputProperties(file);
        if (ZQ_ViewControl* child = control->getFirstChildControl()) writeAllProperties(child, file);
    }
}
