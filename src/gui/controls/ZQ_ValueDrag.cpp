#include "gui/controls/ZQ_ValueDrag.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>

void ZQ_ValueRange::takeRange(const ZQ_ParameterInfo& parameter)
{
    minValue = parameter.minValue;
    maxValue = parameter.maxValue;
    defaultValue = parameter.defaultValue;
}

float ZQ_ValueRange::clampToRange(float value) const
{
    return std::clamp(value, minValue, maxValue);
}

void ZQ_ValueDrag::beginDrag(ZQ_ViewControl& control, int32_t port, float value, float sent, bool fine)
{
    fineDrag = fine;
    dragStartValue = value;
    control.sendValueToParameter(port, &sent);
}

bool ZQ_ValueDrag::followShift(int32_t modifiers, float value)
{
    const bool fine = fineByPress || (modifiers & modifierShift) != 0;
    if (fine == fineDrag) return false;
    fineDrag = fine;
    dragStartValue = value;
    return true;
}

void ZQ_ValueDrag::resetToDefault(ZQ_ViewControl& control, int32_t port, const ZQ_ValueRange& range)
{
    float value = range.defaultValue;
    control.ParameterValueSet(port, &value);
}
