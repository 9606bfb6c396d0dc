/*
 * Reads one field of a parameter as float or int, giving 0 when the index is negative or the host
 * has no record. Each function serves the selectors of its own type and hands the rest to the
 * other with a conversion, so the selector must be one of ZQ_FieldSelector for the exchange to
 * end.
 */
#include "script/ZQ_ParameterFields.h"

#include "script/ZQ_ObjectNames.h"
#include "script/ZQ_ScriptConvert.h"
#include "script/ZQ_ScriptParamHost.h"

float readParameterFloat(ZQ_ScriptParamHost& host, int index, int selector)
{
    ZQ_ScriptParameter info;
    if (index < 0 || !host.getParamInfo(index, info)) return 0.0f;
    switch (selector)
    {
    case FIELD_VALUE:
        return host.getParameterValue(index, 0);
    case FIELD_MIN:
        return info.minValue;
    case FIELD_MAX:
        return info.maxValue;
    default:
        return static_cast<float>(readParameterInt(host, index, selector));
    }
}

int readParameterInt(ZQ_ScriptParamHost& host, int index, int selector)
{
    ZQ_ScriptParameter info;
    if (index < 0 || !host.getParamInfo(index, info)) return 0;
    switch (selector)
    {
    case FIELD_TYPE:
        return info.type & 0xFF;
    case FIELD_ID:
        return info.index;
    case FIELD_MODULE_ID:
        return info.moduleID;
    case FIELD_MOD_SOURCE:
        // Gives 1 only for type 0 with bit 0x10 set and both bits of 0x900000 clear: flags 0x10
        // pass, 0x100010 do not.
        return (info.type & 0xFF) == 0 && (info.flags & 0x900010u) == 0x10u ? 1 : 0;
    default:
        return scriptTruncate(readParameterFloat(host, index, selector));
    }
}
