#pragma once
// One meta link of "PCore": a meta source ("X_1" .. "Y_4") moves a target parameter between an upper
// and a lower offset around the target's own value. The offsets are two pointers on a horizontal
// scale, the target's value a sliding scale graphic and the source's effect a line; the pointers and
// the target can be dragged. In edit mode a double click takes the link number (11 .. 88) as text.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/controls/ZQ_ValueDrag.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_MetaRange : public ZQ_KitControl<ZQ_View_MetaRange>
{
  public:
    static constexpr int32_t portUpper = 0;
    static constexpr int32_t portLower = 1;
    static constexpr int32_t portParam = 2;
    enum Item
    {
        none = -1,
        upperPointer = 0,
        lowerPointer = 1,
        targetScale = 2,
    };
    static constexpr int32_t linkTextSize = 32;
    // Shared by every meta range: the link number typed in edit mode, and the double-click cycle.
    static char linkText[linkTextSize];
    static int32_t doubleClickCycle;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    bool mouseEnter(ZQ_Point previous, ZQ_Point point) override;
    void mouseMove(ZQ_Point previous, ZQ_Point point) override;
    void mouseLeave(ZQ_Point previous, ZQ_Point point) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    void addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask = allLayers, bool relative = false) override;

    // The item under the point (also kept as the last click or hover position).
    int32_t hitTest(ZQ_Point point);

    float getUpper() const { return upper; }
    float getLower() const { return lower; }
    float getUpperMin() const { return upperRange.minValue; }
    float getUpperMax() const { return upperRange.maxValue; }
    float getLowerMin() const { return lowerRange.minValue; }
    float getLowerMax() const { return lowerRange.maxValue; }
    const ZQ_ParameterInfo* getTarget() const { return target; }
    const ZQ_ParameterInfo* getSource() const { return source; }
    bool isBipolar() const { return bipolar != 0; }

  private:
    // The x of a value of the range [a, b] on the scale.
    float scaleX(float value, float a, float b) const;
    // The target scale graphic's place; false without a target or graphic.
    bool targetScaleRect(ZQ_Rect& rect);
    void setTargetValue(float value);
    void resetRanges();

    ZQ_ValueRange upperRange{-100.0f, 100.0f, 0.0f};
    float upper = 0.0f;
    ZQ_ValueRange lowerRange{-100.0f, 100.0f, 0.0f};
    float lower = 0.0f;
    const ZQ_ParameterInfo* target = nullptr;
    float targetValue = 0.0f;
    float valueAtDown = 0.0f;
    const ZQ_ParameterInfo* source = nullptr;
    float sourceValue = 0.0f;
    int32_t bipolar = 0;
    int32_t dragTarget = none;
    float dragStart = 0.0f, dragMin = 0.0f, dragMax = 0.0f;
    bool fine = false;
    ZQ_Point downPoint;
    int32_t hover = none;
};
