// The control base's GUI-script properties: applying PROPERTY lines and writing its own.
#include "gui/core/ZQ_ViewControl.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_ValueToStringObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
bool same(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

// An enumerated value: the position of its name, else the text as a decimal number (-1 when
// something follows the digits); outside the range, the default.
int enumeratedValue(const ZQ_ViewProperty& property, const char* text)
{
    int found = -1;
    bool named = false;
    for (int i = 0; property.enumerationNames[i][0] != '\0'; ++i)
        if (std::strcmp(property.enumerationNames[i], text) == 0)
        {
            found = i;
            named = true;
            break;
        }
    if (!named)
    {
        char* end = nullptr;
        const long number = std::strtol(text, &end, 10);
        found = end != text && *end == '\0' ? int(number) : -1;
    }
    if (found < property.minimum || found > property.maximum) return int(property.defaultValue);
    return found;
}

// A text value longer than its buffer is cut at a character boundary.
void copyText(const ZQ_ViewProperty& property, const char* text)
{
    if (property.capacity == 0) return;
    size_t length = std::min(std::strlen(text), property.capacity - 1);
    if (length < std::strlen(text))
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    auto* buffer = static_cast<char*>(property.value);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

void applyPropertyText(const ZQ_ViewProperty& property, const char* text)
{
    if (!property.value) return;
    switch (property.type)
    {
    case ZQ_ViewProperty::typeFloat:
        *static_cast<float*>(property.value) = std::strtof(text, nullptr);
        break;
    case ZQ_ViewProperty::typeInt:
        *static_cast<int*>(property.value) =
            property.enumerationNames ? enumeratedValue(property, text) : int(std::strtol(text, nullptr, 10));
        break;
    case ZQ_ViewProperty::typeBool:
        *static_cast<bool*>(property.value) = std::strcmp(text, "YES") == 0;
        break;
    case ZQ_ViewProperty::typeText:
        copyText(property, text);
        break;
    default:
        break;
    }
}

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

bool equalsDefault(const ZQ_ViewProperty& property)
{
    switch (property.type)
    {
    case ZQ_ViewProperty::typeFloat: return *static_cast<const float*>(property.value) == property.defaultValue;
    case ZQ_ViewProperty::typeInt: return *static_cast<const int*>(property.value) == int(property.defaultValue);
    case ZQ_ViewProperty::typeBool:
        return *static_cast<const bool*>(property.value) == (property.defaultValue == 1.0f);
    default: return false;
    }
}

// A property is left out only when it holds both its record default and the value a new control of
// its type starts with: the reader starts from the latter, so the record default alone loses settings.
bool leftOut(const ZQ_ViewProperty& property, const ZQ_ViewProperty* fresh)
{
    if (!equalsDefault(property)) return false;
    return !fresh || !fresh->value || fresh->type != property.type || sameValue(property, fresh->value);
}

void writePropertyLine(FILE* file, const char* control, const ZQ_ViewProperty& property, const ZQ_ViewProperty* fresh)
{
    if (property.type != ZQ_ViewProperty::typeText && leftOut(property, fresh)) return;
    const char* prefix = "\nPROPERTY control='%s' name='%s' id='0' value=";
    std::fprintf(file, prefix, control, property.name);
    switch (property.type)
    {
    case ZQ_ViewProperty::typeFloat:
        std::fprintf(file, property.step < 0.01f ? "'%.5f'" : "'%.2f'", double(*static_cast<const float*>(property.value)));
        return;
    case ZQ_ViewProperty::typeInt:
    {
        const int value = *static_cast<const int*>(property.value);
        if (property.enumerationNames && value >= 0 && value <= int(property.maximum))
            std::fprintf(file, "'%s'", property.enumerationNames[value]);
        else
            std::fprintf(file, "'%d'", value);
        return;
    }
    case ZQ_ViewProperty::typeText:
        std::fprintf(file, "'%s'", static_cast<const char*>(property.value));
        return;
    case ZQ_ViewProperty::typeBool:
        std::fprintf(file, "'%s'", *static_cast<const bool*>(property.value) ? "YES" : "NO");
        return;
    default:
        return;
    }
}

void writeSlotLines(FILE* file, const char* control, const char* slotKind, int32_t count,
                    const ZQ_GuiObject* const* slots)
{
    for (int32_t i = 0; i < count; ++i)
        std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='%d' value='%s'", control, slotKind, int(i),
                     slots[i] ? slots[i]->getName() : "none");
}
} // namespace

void ZQ_ViewControl::setProperty(const char* propertyName, int32_t propertyId, const char* value)
{
    if (!propertyName) return;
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
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int count = getProperties(records);
    if (const ZQ_ViewProperty* property = findViewProperty(records, count, propertyName))
    {
        applyPropertyText(*property, text);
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
    if (!file) return;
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
    ZQ_ViewProperty freshRecords[ZQ_ViewProperty::maxProperties];
    std::unique_ptr<ZQ_ViewControl> fresh = viewMan && factory ? viewMan->makeReferenceControl(factory) : nullptr;
    const int freshCount = fresh ? fresh->getProperties(freshRecords) : 0;
    for (int i = 0; i < count; ++i)
        if (records[i].value)
            writePropertyLine(file, getName(), records[i], findViewProperty(freshRecords, freshCount, records[i].name));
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
