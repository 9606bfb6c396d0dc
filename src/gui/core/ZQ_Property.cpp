#include "gui/core/ZQ_Property.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_ScriptNumber.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewControl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
bool isPropertyText(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

bool readsHexadecimal(const ZQ_PropertyRow& row)
{
    return std::strchr(row.text, 'X') != nullptr;
}

// A flag's field holds a bool, a setting's an int32.
bool flagIsOn(const ZQ_PropertyRow& row, const void* value)
{
    if (row.type == ZQ_ViewProperty::typeBool) return *static_cast<const bool*>(value);
    return *static_cast<const int32_t*>(value) == row.onValue;
}

void switchFlag(const ZQ_PropertyRow& row, void* value, bool on)
{
    if (row.type == ZQ_ViewProperty::typeBool)
        *static_cast<bool*>(value) = on;
    else
        *static_cast<int32_t*>(value) = on ? row.onValue : 0;
}
// As the row's scanner reads it: the framework's stores 0 for text without a number, the library's
// nothing, and the library's takes no decimal comma. Both take an exponent here; a number that is not
// finite is no setting and leaves the value as it was.
void readFloat(ZQ_ViewControl& control, const ZQ_PropertyRow& row, const char* text, float& value)
{
    const ZQ_STD::ScriptNumber number = ZQ_STD::scanScriptNumber(text, !row.cScan);
    if (!number.read)
    {
        if (!row.cScan) value = 0.0f;
        return;
    }
    if (const float read = float(number.value); std::isfinite(read))
    {
        value = read;
        return;
    }
    ZQ_STD::logPrintf("Warning: %s: property '%s' value '%s' is not a finite number, the value before is kept",
                      control.getName(), row.name, text);
}
} // namespace

namespace ZQ_Property
{
bool readNumber(ZQ_ViewControl& control, const ZQ_PropertyRow& row, const ZQ_PropertyLine& line)
{
    if (!line.value) return true;
    void* value = row.field(control);
    const bool isFloat = row.type == ZQ_ViewProperty::typeFloat;
    if (row.zeroFirst)
    {
        if (isFloat)
            *static_cast<float*>(value) = 0.0f;
        else
            *static_cast<int32_t*>(value) = 0;
    }
    if (isFloat)
    {
        readFloat(control, row, line.value, *static_cast<float*>(value));
        return true;
    }
    const char* format = readsHexadecimal(row) ? "%X" : "%d";
    if (row.cScan)
        std::sscanf(line.value, format, value);
    else
        ZQ_STD::SScanf(line.value, format, value);
    return true;
}

void writeNumber(ZQ_ViewControl& control, const ZQ_PropertyRow& row, ZQ_PropertyWriter& out)
{
    const void* value = row.field(control);
    if (row.type == ZQ_ViewProperty::typeFloat)
        out.number(row.name, row.id, row.text, double(*static_cast<const float*>(value)));
    else
        out.number(row.name, row.id, row.text, int(*static_cast<const int32_t*>(value)));
}

bool readFlag(ZQ_ViewControl& control, const ZQ_PropertyRow& row, const ZQ_PropertyLine& line)
{
    void* value = row.field(control);
    switch (row.match)
    {
    case Match::onText:
        if (isPropertyText(line.value, row.text)) switchFlag(row, value, true);
        break;
    case Match::offText:
        if (isPropertyText(line.value, row.offText)) switchFlag(row, value, false);
        break;
    case Match::anyLine: switchFlag(row, value, true); break;
    case Match::exactly:
        if (line.value) switchFlag(row, value, isPropertyText(line.value, row.text));
        break;
    case Match::everyLine: switchFlag(row, value, isPropertyText(line.value, row.text)); break;
    }
    return true;
}

void writeFlag(ZQ_ViewControl& control, const ZQ_PropertyRow& row, ZQ_PropertyWriter& out)
{
    const char* text = flagIsOn(row, row.field(control)) ? row.text : row.offText;
    if (text) out.line(row.name, row.id, text);
}
} // namespace ZQ_Property
