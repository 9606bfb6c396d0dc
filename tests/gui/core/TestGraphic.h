#pragma once
// A graphic with no image of its own, for tests that only need one in a slot or a list.
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"

class TestGraphic : public ZQ_Graphic
{
  public:
    using ZQ_Graphic::ZQ_Graphic;
    // Drawing by value, angle and opacity: nothing to draw.
    void draw(ZQ_Context&, const ZQ_Rect&, float, float, float, const ZQ_Colour*, const ZQ_Colour*) {}
};
