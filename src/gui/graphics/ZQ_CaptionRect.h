#pragma once
// A framed rectangle with a caption band along its top. Colours: 0 body, 1 caption band (the draw's two
// override colours take their places), 2 frame (all of it, or its upper-left part when 3 is set),
// 3 frame's lower-right part. It draws the same at every value and opacity.
#include "gui/graphics/ZQ_Shape.h"

class ZQ_CaptionRect : public ZQ_Shape
{
  public:
    ZQ_CaptionRect(ZQ_GuiOwner* owner, int32_t themeIndex);

    const char* getTypeName() const override { return "captioned rect"; }
    int32_t getNumColours() const override { return 4; }
    void draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float angle, float opacity,
              const ZQ_Colour* bodyColour, const ZQ_Colour* bandColour) override;

  protected:
    int32_t getOwnParams(OwnParam* out) override;

  private:
    void drawSquare(ZQ_Context& context, const ZQ_Rect& rect, float b, ZQ_Colour* body,
                    ZQ_Colour* band) const;
    void drawRounded(ZQ_Context& context, const ZQ_Rect& rect, float b, float r, ZQ_Colour* body,
                     ZQ_Colour* band) const;
    // The frame as one closed line, or split at the middles of the top-right and bottom-left corners
    // into the frame and the shade colour.
    void strokeFrame(ZQ_Context& context, const ZQ_Point* outline, int32_t count, float b) const;

    float border = 0.1f;
    float radius = 0.1f;
    float caption = 12.0f; // px: the band's height from the frame's top
};
