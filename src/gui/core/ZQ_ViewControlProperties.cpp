// The control base's GUI-script properties: applying PROPERTY lines and writing its own.
#include "gui/core/ZQ_ViewControl.h"

#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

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

// Text properties are left alone: their records carry no capacity to copy into.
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
    default:
        break;
    }
}

void writePropertyLine(FILE* file, const char* control, const ZQ_ViewProperty& property)
{
    const char* prefix = "\nPROPERTY control='%s' name='%s' id='0' value=";
    switch (property.type)
    {
    case ZQ_ViewProperty::typeFloat:
    {
        const float value = *static_cast<const float*>(property.value);
        if (value == property.defaultValue) return;
        std::fprintf(file,
                     property.step < 0.01f ? "\nPROPERTY control='%s' name='%s' id='0' value='%.5f'"
                                           : "\nPROPERTY control='%s' name='%s' id='0' value='%.2f'",
                     control, property.name, double(value));
        return;
    }
    case ZQ_ViewProperty::typeInt:
    {
        const int value = *static_cast<const int*>(property.value);
        if (value == int(property.defaultValue)) return;
        std::fprintf(file, prefix, control, property.name);
        if (property.enumerationNames && value >= 0 && value <= int(property.maximum))
            std::fprintf(file, "'%s'", property.enumerationNames[value]);
        else
            std::fprintf(file, "'%d'", value);
        return;
    }
    case ZQ_ViewProperty::typeText:
        std::fprintf(file, prefix, control, property.name);
        std::fprintf(file, "'%s'", static_cast<const char*>(property.value));
        return;
    case ZQ_ViewProperty::typeBool:
    {
        const bool value = *static_cast<const bool*>(property.value);
        if (value == (property.defaultValue == 1.0f)) return;
        std::fprintf(file, prefix, control, property.name);
        std::fprintf(file, "'%s'", value ? "YES" : "NO");
        return;
    }
    default:
        return;
    }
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
    for (int i = 0; i < count; ++i)
        if (records[i].value) writePropertyLine(file, getName(), records[i]);
}
