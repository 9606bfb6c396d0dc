#pragma once
// A rectangle with pointed left and right sides: its top and bottom edges are inset by hexOut percent of
// the width from each side and the slanted edges run at 60 degrees to the horizontal. Colour 0 fills it.
#include "gui/graphics/ZQ_Shape.h"

class ZQ_ShapeHexaRect : public ZQ_Shape
{
  public:
    ZQ_ShapeHexaRect(ZQ_GuiOwner* owner, int32_t themeIndex);

    const char* getTypeName() const override { return "hexarect"; }
    int32_t getNumColours() const override { return 1; }
    // "hexOut" in place of the graphic's properties.
    int getProperties(ZQ_ViewProperty* properties) override;
    // 6 points, or 8 where the slanted edges would reach past the sides and are cut by them.
    int32_t makeOutline(ZQ_Point* points, const ZQ_Rect* rect, float value, float angle,
                        int32_t maxPoints) override;
    void draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float angle, float opacity,
              const ZQ_Colour* fillColour, const ZQ_Colour* unused) override;

  private:
    float hexOut = 0.0f;
};
