#pragma once
// The rounded rectangle shape, the outline function that every rectangle kind shares and the border and
// radius preparation of the rectangle kinds with a border.
#include "gui/graphics/ZQ_Shape.h"

// Corners of at most 63 points: the outline never needs more than this.
inline constexpr int32_t maxRoundRectPoints = 4 * 63;

// The closed outline of the rectangle with corner radius r, clockwise from the left end of the top-left
// corner: 2 to 63 points a corner (r truncated), the first half of the points the top half; below a
// radius of 2 the 4 corners (x, y), (x, y + h), (x + w, y + h), (x + w, y). Answers the count.
int32_t makeRoundRectPoints(ZQ_Point* points, const ZQ_Rect& rect, float r);

// A border (x 25 px) and a corner radius (x 100 px) in pixels, each at most half of the rectangle's
// height and width.
struct ZQ_BorderRadius
{
    float border;
    float radius;

    ZQ_BorderRadius(float borderParam, float radiusParam, float width, float height);
    // The rectangle of half a border inside; its corner radius is radius - border / 2.
    ZQ_Rect halfBorderRect(const ZQ_Rect& rect) const;
    float halfBorderRadius() const { return radius - border / 2.0f; }
};

// Parameters of its own: "border" and "radius". Colours: 0 fill, 1 border (the draw's two override
// colours take their places).
class ZQ_RoundRect : public ZQ_Shape
{
  public:
    ZQ_RoundRect(ZQ_GuiOwner* owner, int32_t themeIndex);

    const char* getTypeName() const override { return "rounded rect"; }
    int32_t getNumColours() const override { return 2; }
    void draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float angle, float opacity,
              const ZQ_Colour* fillColour, const ZQ_Colour* borderColour) override;

    float getBorder() const { return border; }
    float getRadius() const { return radius; }

  protected:
    int32_t getOwnParams(OwnParam* out) override;

  private:
    float border = 0.1f;
    float radius = 0.1f;
};
