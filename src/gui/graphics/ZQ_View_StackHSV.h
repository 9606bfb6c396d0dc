#pragma once
// A layer effect for stacks: shifts hue, saturation and value of what is already in the context.
// Rectangle, value, angle and opacity of a draw are not used.
#include "gui/graphics/ZQ_Graphic.h"

class ZQ_View_StackHSV : public ZQ_Graphic
{
  public:
    // Named "HSV %d" with its graphic id.
    ZQ_View_StackHSV(ZQ_GuiOwner* owner, int32_t themeIndex);

    const char* getTypeName() const override { return "hsv"; }
    // The five adjustments, then "Hue" (-180 to 180 degrees), "Saturation" and "Value" (-100 to 100).
    int getProperties(ZQ_ViewProperty* properties) override;
    void draw(ZQ_Context& context, const ZQ_Rect&, float, float, float, const ZQ_Colour*, const ZQ_Colour*) override;

    float getHue() const { return hue; }
    float getSaturation() const { return saturation; }
    float getValue() const { return value; }

  private:
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
};
