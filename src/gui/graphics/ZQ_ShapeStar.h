#pragma once
// A star or rounded polygon that turns with the value from minAngle to maxAngle (degrees, clockwise; the
// first corner at 3 o'clock for 0). Its corners are rounded by cornerRadius percent of half the width;
// edgeBow lets the corner arcs overreach so that the edges become concave. Colour 0 fills it, colour 1
// outlines it (neither faded nor overridden).
#include "gui/graphics/ZQ_Shape.h"

// Corner arcs have at most this many points, so bowed corners take twice as many.
inline constexpr int32_t maxStarArcPoints = 10;

// N corners around (cx, cy) at outer radius R, rounded by rc (px) and bowed by the factor f >= 1, turned
// by rot radians: N points when sharp, n a corner when rounded, 2n with bows (n = rc * f, at most 10).
// 0 for N <= 0.
int32_t makeStarPoints(ZQ_Point* points, float cx, float cy, float R, float rc, float f, float rot,
                       int32_t N);

class ZQ_ShapeStar : public ZQ_Shape
{
  public:
    // Corners a script may ask for: 30 bowed corners fill the outline's 600 points.
    static constexpr int32_t minEdges = 3;
    static constexpr int32_t maxEdges = 30;
    static constexpr int32_t maxOutlinePoints = 600;

    ZQ_ShapeStar(ZQ_GuiOwner* owner, int32_t themeIndex);

    const char* getTypeName() const override { return "star shape"; }
    int32_t getNumColours() const override { return 2; }
    // None: the star writes and reads only its own lines.
    int getProperties(ZQ_ViewProperty*) override { return 0; }
    // numEdges from a script is held within 3..30.
    void readProperty(const char* propertyName, int32_t propertyId, const char* valueText) override;
    // 0 when numEdges or the outline exceeds maxPoints.
    int32_t makeOutline(ZQ_Point* points, const ZQ_Rect* rect, float value, float angle,
                        int32_t maxPoints) override;
    void draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float angle, float opacity,
              const ZQ_Colour* fillColour, const ZQ_Colour* unused) override;

  protected:
    int32_t getOwnParams(OwnParam* out) override;

  private:
    // Into an array of maxOutlinePoints.
    int32_t makePoints(ZQ_Point* points, const ZQ_Rect& rect, float value) const;

    float minAngle = 0.0f;
    float maxAngle = 0.0f;
    float numEdges = 5.0f;
    float cornerRadius = 0.0f; // percent of half the width
    float edgeBow = 0.0f;
    float outlineWidth = 0.0f; // px
};
