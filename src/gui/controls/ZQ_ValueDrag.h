#pragma once
// The one drag behaviour the knob-like controls compose: the range and default that a port's parameter
// gives them, and a vertical drag from the value at the press, half the sensitivity per pixel or, in
// the fine mode that Shift chooses, a tenth of that. Shift pressed or released mid-drag changes the mode
// from where the value is. The press opens the port's gesture with the host by sending the value it
// starts from; a double click sends the default.
#include <cstdint>

class ZQ_ViewControl;
struct ZQ_ParameterInfo;

struct ZQ_ValueRange
{
    float minValue = 0.0f;
    float maxValue = 100.0f;
    float defaultValue = 50.0f;

    // The parameter's minimum, maximum and default.
    void takeRange(const ZQ_ParameterInfo& parameter);
    float span() const { return maxValue - minValue; }
    float clampToRange(float value) const;
};

struct ZQ_ValueDrag
{
    // What a fine drag moves of a plain drag's change per pixel, for knobs and sliders alike.
    static constexpr float fineFraction = 0.1f;

    float dragStartValue = 0.0f;
    // Twice the value change per pixel of a plain drag.
    float dragSensitivity = 1.0f;
    bool fineDrag = false;
    // The press made the drag fine, whatever Shift does.
    bool fineByPress = false;

    // A press on the control's port: the drag starts from value; sent opens the port's gesture.
    void beginDrag(ZQ_ViewControl& control, int32_t port, float value, float sent, bool fine);
    // The modifiers of a drag event. When Shift was pressed or released since the last one the drag goes
    // on from value in its new mode, and the answer is true: the caller starts its distance anew.
    bool followShift(int32_t modifiers, float value);
    // The change a drag of dy pixels upward makes.
    float dragTravel(float dy) const { return dy * dragSensitivity * 0.5f * (fineDrag ? fineFraction : 1.0f); }
    // The value after dy pixels upward, inside the range.
    float draggedValue(float dy, const ZQ_ValueRange& range) const
    {
        return range.clampToRange(dragStartValue + dragTravel(dy));
    }
    // The double click's reset: the port's parameter takes the range's default.
    static void resetToDefault(ZQ_ViewControl& control, int32_t port, const ZQ_ValueRange& range);
};
