#pragma once
// A triangular pointer that turns with the value from minAngle to maxAngle (degrees, 0 up, clockwise),
// between innerRadius and outerRadius percent of half the width. Colour 0 fills it.
#include "gui/graphics/ZQ_Shape.h"

class ZQ_ShapeRotateTri : public ZQ_Shape
{
  public:
    ZQ_ShapeRotateTri(ZQ_GuiOwner* owner, int32_t themeIndex);

    const char* getTypeName() const override { return "rotate tri"; }
    int32_t getNumColours() const override { return 1; }
    // Its five parameters in place of the graphic's properties.
    int getProperties(ZQ_ViewProperty* properties) override;
    // The three corners, the third again in a fourth entry when there is room; 3.
    int32_t makeOutline(ZQ_Point* points, const ZQ_Rect* rect, float value, float angle,
                        int32_t maxPoints) override;
    void draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float angle, float opacity,
              const ZQ_Colour* fillColour, const ZQ_Colour* unused) override;

  private:
    float minAngle = -150.0f;
    float maxAngle = 150.0f;
    float innerRadius = 50.0f;
    float outerRadius = 70.0f;
    float arrowAngle = 60.0f; // the tip's opening
};
