/*
 * Turns pointer movement into changes of a row's float, using the range and fine mode captured at
 * the press.
 */
#include "gui/modulation/DragFloatValueInteraction.h"

#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <cmath>

bool DragFloatValueInteraction::capture(int32_t pressedRow, int32_t modifiers)
{
    min = getMin(pressedRow);
    max = getMax(pressedRow);
    range = max - min;
    defaultValue = getDefault(pressedRow);
    fine = (modifiers & 1) != 0;
    return true;
}

bool DragFloatValueInteraction::onMouseDown(ZQ_Point, int32_t modifiers, int32_t pressedRow)
{
    return capture(pressedRow, modifiers);
}

bool DragFloatValueInteraction::onMouseDrag(ZQ_Point, ZQ_Point delta)
{
    float d = 0.0f;
    // d is positive for down or left, because the change is subtracted from the value below.
    if (direction == vertical)
        d = delta.y;
    else if (direction == horizontal)
        d = -delta.x;
    else
        ZQ_STD::logPrintf("DragFloatValueInteraction::onMouseDrag: you forgot something here");
    if (std::fabs(d) < threshold) return false;
    // With sensitivity 1 and a range of 200, 5 pixels give 5 * 1 * 200 * 0.01 = 10, or 0.1 in fine
    // mode.
    float change = d * sensitivity * range * 0.01f;
    if (fine) change *= 0.01f;
    const float current = getValue(row);
    const float next = std::min(max, std::max(min, current - change));
    // At a limit the clamped value equals the current one, so the drag reports no change.
    if (next == current) return false;
    setValue(row, next);
    return true;
}
