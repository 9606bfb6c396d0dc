/*
 * Formats parameter values as text for display and looks up formatters by name in an object tree.
 * valueToString checks its arguments, then picks the text by parameter type; references take an
 * extra route through the editor's parameter provider to get readable names. Conversions to
 * integers share one saturating helper, so extreme values cannot overflow.
 */
#include "params/ZQ_ValueToStringObject.h"

#include "engine/ZQ_IParameterProvider.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "params/ZQ_ValueToStringContext.h"

#include <cmath>
#include <cstring>

namespace
{
// Visits a node, then its children, then its next sibling, and returns the first match, so with
// duplicate names the earliest in that order wins.
ZQ_ValueToStringObject* findFormatterIn(ZQ_Tree* first, const char* wanted)
{
    for (ZQ_Tree* node = first; node; node = node->getNext())
    {
        auto* formatter = dynamic_cast<ZQ_ValueToStringObject*>(node);
        if (formatter && formatter->isValueToString() &&
            std::strncmp(formatter->getName(), wanted, ZQ_ValueToStringObject::nameSize) == 0)
            return formatter;
        if (ZQ_ValueToStringObject* found = findFormatterIn(node->getFirstChild(), wanted)) return found;
    }
    return nullptr;
}

// Converting an out-of-range float to an integer is undefined in C++, hence the limits. The
// literal 2147483647.0f is really 2147483648, so >= is needed; the next lower float, 2147483520,
// still converts normally. NaN gives 0.
int32_t saturated(float whole)
{
    if (std::isnan(whole)) return 0;
    if (whole >= 2147483647.0f) return INT32_MAX;
    if (whole <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(whole);
}
} // namespace

ZQ_ValueToStringObject::ZQ_ValueToStringObject(const char* newName)
{
    const char* source = newName ? newName : "noSetATValueToStringObject";
    std::strncpy(name, source, nameSize - 1);
    // strncpy adds no zero when the source fills the space, so a long name is cut and terminated
    // here.
    name[nameSize - 1] = 0;
}

ZQ_ValueToStringObject* ZQ_ValueToStringObject::findValueToString(const char* wanted)
{
    // The search starts at this object and also covers its following siblings, but not its
    // parents.
    return wanted ? findFormatterIn(this, wanted) : nullptr;
}

void ZQ_ValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info,
                                           const float* value, char* text, std::size_t size)
{
    // With unusable arguments the buffer is left untouched.
    if (!canWrite(info, value, text, size)) return;
    if (isInteger(info))
        ZQ_STD::snprintf(text, size, "%d", truncated(*value));
    else if (isContinuous(info))
        ZQ_STD::snprintf(text, size, "%.2f", static_cast<double>(*value));
    else if (info->type == ZQ_PARAM_REFERENCE)
        referenceToString(viewMan, *value, text, size);
    else
        ZQ_STD::snprintf(text, size, "unknown value");
}

// Writes "module: parameter" for the parameter the value points to, or "none" for -1. If the
// provider, the parameter or its module is missing, the buffer keeps its old content, so callers
// should not assume it was written.
void ZQ_ValueToStringObject::referenceToString(ZQ_ValueToStringContext* viewMan, float value, char* text,
                                               std::size_t size)
{
    const int32_t index = truncated(value);
    if (index == -1)
    {
        ZQ_STD::snprintf(text, size, "none");
        return;
    }
    ZQ_IParameterProvider* provider = viewMan ? viewMan->getParameterProvider() : nullptr;
    if (!provider) return;
    const ZQ_ParameterInfo* target = provider->getParamInfo(index, false);
    if (!target) return;
    const ZQ_ModuleInfo* module = provider->getModuleInfo(target->moduleID);
    if (!module) return;
    ZQ_STD::snprintf(text, size, "%s: %s", module->displayName, target->name);
}

bool ZQ_ValueToStringObject::canWrite(const ZQ_ParameterInfo* info, const float* value, const char* text,
                                      std::size_t size)
{
    return info && value && text && size > 0;
}

bool ZQ_ValueToStringObject::isInteger(const ZQ_ParameterInfo* info)
{
    return info->type == ZQ_PARAM_INTEGER;
}

bool ZQ_ValueToStringObject::isContinuous(const ZQ_ParameterInfo* info)
{
    return info->type == ZQ_PARAM_FLOAT || info->type == ZQ_PARAM_META;
}

// Without a context the mode counts as normal, not fine.
bool ZQ_ValueToStringObject::isFineMode(ZQ_ValueToStringContext* viewMan)
{
    return viewMan && (viewMan->getActiveClickModifiers() & ZQ_ValueToStringContext::fineAdjustBit) != 0;
}

// Drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
int32_t ZQ_ValueToStringObject::truncated(float value)
{
    return saturated(std::trunc(value));
}

int32_t ZQ_ValueToStringObject::rounded(float value)
{
    return saturated(roundHalfUp(value));
}

void printLabelAndFloats(const char* label, float a, float b, float c, float d)
{
    ZQ_STD::logPrintf("%s: %f %f %f %f", label, static_cast<double>(a), static_cast<double>(b),
                      static_cast<double>(c), static_cast<double>(d));
}
