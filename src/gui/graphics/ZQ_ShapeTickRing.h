#pragma once
// A ring of ticks from minAngle to maxAngle (degrees, 0 up, clockwise): numTicks main ticks with numDivs
// division ticks between each two, as bars or dots. Colour 0 paints them; a gradient runs along the ring.
#include "gui/graphics/ZQ_Shape.h"

// One tick at the angle (degrees) around the centre into points: a bar of the width from the inner to
// the outer radius (4 points), or a dot of the outer radius around the inner point (5 to 30 points).
// 0 for any other shape.
int32_t makeTickPoints(ZQ_Point* points, ZQ_Point centre, float angle, float outer, float inner, float width,
                       int32_t shape);

class ZQ_ShapeTickRing : public ZQ_Shape
{
  public:
    ZQ_ShapeTickRing(ZQ_GuiOwner* owner, int32_t themeIndex);

    const char* getTypeName() const override { return "tick ring"; }
    int32_t getNumColours() const override { return 1; }
    // Its ten parameters in place of the graphic's properties.
    int getProperties(ZQ_ViewProperty* properties) override;
    // The same at every value. Fewer than 2 main ticks draw one at minAngle.
    void draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float angle, float opacity,
              const ZQ_Colour* tickColour, const ZQ_Colour* unused) override;

  private:
    float minAngle = -150.0f;
    float maxAngle = 150.0f;
    float numTicks = 5.0f;
    float numDivs = 0.0f;
    float innerRadius = 50.0f; // percent of half the width, as the next three
    float outerRadius = 70.0f;
    float tickWidth = 2.0f;
    float divWidth = 90.0f; // percent of the tick width
    float divLen = 50.0f;   // percent of the outer radius
    float shape = 0.0f;     // 0 bars, 1 dots
};
