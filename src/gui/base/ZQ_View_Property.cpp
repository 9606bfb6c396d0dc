#include "gui/base/ZQ_View_Property.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_ScriptNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace
{
// The position of the name in the list, else the text as a decimal number (-1 when characters follow
// it); outside the range, the default.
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
    if (float(found) < property.minimum || float(found) > property.maximum) return int(std::trunc(property.defaultValue));
    return found;
}

// Controls index and size with their records, so a number from a script stays within the range that
// the inspector offers.
template <class Number>
void limitToRange(const ZQ_ViewProperty& property, Number& value, const char* text, const char* owner)
{
    if (!(property.minimum < property.maximum)) return;
    const Number low =
        std::is_integral_v<Number> ? Number(std::ceil(property.minimum)) : Number(property.minimum);
    const Number high =
        std::is_integral_v<Number> ? Number(std::floor(property.maximum)) : Number(property.maximum);
    if (value >= low && value <= high) return;
    value = value < low ? low : high;
    // The log's formatter has no shortest form of a number.
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g: %g", double(property.minimum), double(property.maximum),
                  double(value));
    ZQ_STD::logPrintf("Warning: %s: property '%s' value '%s' is outside %s is used", owner, property.name,
                      text, range);
}

// The text as a float, as the scanner's "%f" stores it (0 when it holds no number), exponents included.
float floatOf(const char* text)
{
    return float(ZQ_STD::scanScriptNumber(text).value);
}

int countNamed(const ZQ_ViewProperty* records, int count, const char* propertyName)
{
    int named = 0;
    for (int i = 0; i < count; ++i)
        named += std::strcmp(records[i].name, propertyName) == 0 ? 1 : 0;
    return named;
}

// A value longer than its buffer is cut at a character boundary; a record without capacity takes none.
void copyText(const ZQ_ViewProperty& property, const char* text)
{
    if (property.capacity == 0) return;
    const size_t full = std::strlen(text);
    size_t length = std::min(full, property.capacity - 1);
    if (length < full)
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    auto* buffer = static_cast<char*>(property.value);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}
} // namespace

namespace ZQ_View_Property
{
bool equalsDefault(const ZQ_ViewProperty& property)
{
    switch (property.type)
    {
    case ZQ_ViewProperty::typeFloat: return *static_cast<const float*>(property.value) == property.defaultValue;
    case ZQ_ViewProperty::typeInt:
        return *static_cast<const int*>(property.value) == int(std::trunc(property.defaultValue));
    case ZQ_ViewProperty::typeBool:
        return *static_cast<const bool*>(property.value) == (property.defaultValue == 1.0f);
    default: return false;
    }
}

void writeValueLine(FILE* file, const char* keyword, const char* ownerAttribute, const char* owner, int32_t id,
                    const ZQ_ViewProperty& property)
{
    std::fprintf(file, "\n%s %s='%s' name='%s' id='%d' value=", keyword, ownerAttribute, owner, property.name, int(id));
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
    case ZQ_ViewProperty::typeText: std::fprintf(file, "'%s'", static_cast<const char*>(property.value)); return;
    case ZQ_ViewProperty::typeBool:
        std::fprintf(file, "'%s'", *static_cast<const bool*>(property.value) ? "YES" : "NO");
        return;
    default: return;
    }
}

bool readValue(const ZQ_ViewProperty& property, const char* text)
{
    if (!property.value || !text) return false;
    switch (property.type)
    {
    case ZQ_ViewProperty::typeFloat:
        // Not a number nor an infinity is any setting's value: the one before stays.
        if (const float number = floatOf(text); std::isfinite(number)) *static_cast<float*>(property.value) = number;
        return true;
    case ZQ_ViewProperty::typeInt:
        if (property.enumerationNames)
            *static_cast<int*>(property.value) = enumeratedValue(property, text);
        else
            ZQ_STD::SScanf(text, "%d", static_cast<int*>(property.value));
        return true;
    case ZQ_ViewProperty::typeText: copyText(property, text); return true;
    case ZQ_ViewProperty::typeBool: *static_cast<bool*>(property.value) = std::strcmp(text, "YES") == 0; return true;
    default: return false;
    }
}

bool readValueInRange(const ZQ_ViewProperty& property, const char* text, const char* owner)
{
    if (property.type == ZQ_ViewProperty::typeFloat && property.value && text)
    {
        float number = floatOf(text);
        if (!std::isnan(number)) limitToRange(property, number, text, owner);
        if (std::isfinite(number))
            *static_cast<float*>(property.value) = number;
        else
            ZQ_STD::logPrintf("Warning: %s: property '%s' value '%s' is not a finite number, the value before is kept",
                              owner, property.name, text);
        return true;
    }
    if (!readValue(property, text)) return false;
    if (property.type == ZQ_ViewProperty::typeInt && !property.enumerationNames)
        limitToRange(property, *static_cast<int*>(property.value), text, owner);
    return true;
}

void writeScriptLine(FILE* out, iView_PropertyInterface* object, const char* graphicName, int32_t id,
                     bool repeatedNames)
{
    if (!out || !object || !graphicName) return;
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int count = object->getProperties(records);
    for (int i = 0; i < count; ++i)
    {
        const ZQ_ViewProperty& property = records[i];
        ZQ_STD::logPrintf("%d %s Property %s", i, graphicName, property.name);
        const bool known = property.type >= ZQ_ViewProperty::typeFloat && property.type <= ZQ_ViewProperty::typeBool;
        if (!known || !property.value) continue;
        const bool repeated = repeatedNames && countNamed(records, count, property.name) > 1;
        if (property.type != ZQ_ViewProperty::typeText && !repeated && equalsDefault(property)) continue;
        writeValueLine(out, "GR_PROPERTY", "graphic", graphicName, id, property);
    }
}

// The records are fetched for every line: a remembered object could be gone, and another one made at
// its address would be handed records that point into freed memory.
void Property_string(iView_PropertyInterface* object, const char* propertyName, const char* valueText)
{
    if (!object || !propertyName || !valueText) return;
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int count = object->getProperties(records);
    for (int i = 0; i < count; ++i)
    {
        const ZQ_ViewProperty& property = records[i];
        if (std::strcmp(property.name, propertyName) != 0) continue;
        if (property.type == ZQ_ViewProperty::typeText)
            ZQ_STD::logPrintf("ZQ_View_Property::Property_string %s - %s", propertyName, valueText);
        if (!readValue(property, valueText)) continue;
        if (property.type == ZQ_ViewProperty::typeInt || property.type == ZQ_ViewProperty::typeBool) return;
    }
}

void setNthProperty(iView_PropertyInterface* object, const char* propertyName, const char* valueText,
                    int32_t occurrence)
{
    if (!object || !propertyName || !valueText) return;
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int count = object->getProperties(records);
    const ZQ_ViewProperty* chosen = nullptr;
    for (int i = 0, seen = 0; i < count && seen <= occurrence; ++i)
        if (std::strcmp(records[i].name, propertyName) == 0)
        {
            chosen = &records[i];
            ++seen;
        }
    if (!chosen) return;
    if (chosen->type == ZQ_ViewProperty::typeText)
        ZQ_STD::logPrintf("ZQ_View_Property::Property_string %s - %s", propertyName, valueText);
    readValue(*chosen, valueText);
}
} // namespace ZQ_View_Property
