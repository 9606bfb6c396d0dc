/*
 * Converts vertical movement into whole steps of a row's integer, kept within min and max.
 */
#include "gui/modulation/DragIntValueInteraction.h"

#include <algorithm>
#include <cmath>

bool DragIntValueInteraction::onMouseDrag(ZQ_Point, ZQ_Point delta)
{
    const float steps = sensitivity * delta.y;
    if (std::fabs(steps) < 1.0f) return false;
    const int32_t current = getValue(row);
    // Truncation drops the fraction: sensitivity 0.125 and 20 pixels down give 2.5, so the value
    // falls by 2.
    const int32_t next = std::clamp(current - int32_t(std::trunc(steps)), min, max);
    if (next == current) return false;
    setValue(row, next);
    return true;
}
