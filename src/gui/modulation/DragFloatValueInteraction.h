#pragma once
// A float per row, dragged: vertically (direction 0, up raises the value) or horizontally (direction
// 1, right raises it). One pixel moves the value by sensitivity percent of the row's range, a hundredth
// of that with Shift held at the press (fine mode). Movements under 0.2 pixels change nothing; as the
// table moves its reference point only after a change, slow movements add up.
#include "gui/modulation/AbstractTableColumnInteraction.h"

class DragFloatValueInteraction : public AbstractTableColumnInteraction
{
  public:
    static constexpr int32_t vertical = 0;
    static constexpr int32_t horizontal = 1;
    static constexpr float threshold = 0.2f;

    DragFloatValueInteraction(float sensitivity, int32_t direction)
        : sensitivity(sensitivity), direction(direction)
    {
    }

    virtual float getValue(int32_t row) = 0;
    virtual void setValue(int32_t row, float value) = 0;
    virtual float getMin(int32_t row) = 0;
    virtual float getMax(int32_t row) = 0;
    virtual float getDefault(int32_t row) = 0;

    // The capture step by default; subclasses that do more at the press call capture themselves.
    bool onMouseDown(ZQ_Point point, int32_t modifiers, int32_t pressedRow) override;
    bool onMouseDrag(ZQ_Point point, ZQ_Point delta) override;

    bool isFine() const { return fine; }
    float getCapturedDefault() const { return defaultValue; }

  protected:
    // Takes the row's range and default and the fine mode (Shift) from the press; true.
    bool capture(int32_t pressedRow, int32_t modifiers);

    float sensitivity;
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    float range = 1.0f;
    bool fine = false;
    int32_t direction;
};
