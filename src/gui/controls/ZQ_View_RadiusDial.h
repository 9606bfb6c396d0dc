#pragma once
// Two float parameters under one handle: a ball circles the centre at the angle of the first (a full
// turn over its range) and the distance of the second. A second ball shows two meters the same way.
// Grabbing the ball drags both values; a press elsewhere turns the angle by vertical dragging.
#include "gui/controls/ZQ_ValueDrag.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_RadiusDial : public ZQ_KitControl<ZQ_View_RadiusDial>, private ZQ_ValueRange, private ZQ_ValueDrag
{
  public:
    static constexpr int32_t portAngle = 0;
    static constexpr int32_t portRadius = 1;
    static constexpr int32_t portAngleMeter = 2;
    static constexpr int32_t portRadiusMeter = 3;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t, int32_t) override {}
    void timer() override;
    void draw(ZQ_Context* context) override;

    // Where a ball of the graphic's size is drawn for an angle and radius value.
    ZQ_Rect ballRect(const ZQ_Graphic& ball, float angle, float radius) const;
    float getMeterAngle() const { return meterAngle; }
    float getMeterRadius() const { return meterRadius; }

  private:
    float wrapAngle(float angle) const;
    void followMeter(int32_t port, float shown, float threshold);

    ZQ_ValueRange radiusRange;
    float angleValue = 50.0f;
    float radiusValue = 50.0f;
    float meterAngle = 0.0f;
    float meterRadius = 0.0f;
    int32_t ballDrag = 0;
    ZQ_Point lastPoint;
    ZQ_Point ballCentre;
};
