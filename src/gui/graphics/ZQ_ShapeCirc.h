#pragma once
// A ring segment that follows the value: its start angle, arc length (degrees, 0 up, clockwise) and
// radii (fractions of the smaller side) move from their value-0 to their value-1 settings, and its
// colour from slot 0 through slot 1 at 0.5 to slot 2. Slot 3 draws a pointer line at the arc's end;
// slots 4 to 8 are not drawn. The slots start as the colours "defaultCirc1" to "defaultCirc9".
#include "gui/graphics/ZQ_Shape.h"

class ZQ_ShapeCirc : public ZQ_Shape
{
  public:
    ZQ_ShapeCirc(ZQ_GuiOwner* owner, int32_t themeIndex);

    const char* getTypeName() const override { return "circ"; }
    int32_t getNumColours() const override { return 9; }
    // Ignores the angle and the override colours.
    void draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float angle, float opacity,
              const ZQ_Colour* unused1, const ZQ_Colour* unused2) override;

    // A radius outside the control (below 0, above half its smaller side) is refused with a log line:
    // a ring of millions of pixels would hold the editor for seconds.
    void readProperty(const char* propertyName, int32_t propertyId, const char* valueText) override;

  protected:
    int32_t getOwnParams(OwnParam* out) override;
    const char* getParamSubject() const override { return "CircParam"; }

  private:
    // Index 0 at value 0, 1 at value 1.
    float arcStart[2] = {-135.0f, -135.0f};
    float arcLength[2] = {1.0f, 270.0f};
    float radiusInner[2] = {0.4f, 0.45f};
    float radiusOuter[2] = {0.4f, 0.45f};
    // Fractions of the rectangle's width and height; neither edited nor written.
    float centreX = 0.5f;
    float centreY = 0.5f;
};
