#pragma once
// A rounded rectangle with a soft drop shadow. Colours: 0 body, 1 border, 2 shadow, 3 unused. It draws
// the same at every value and opacity and takes no override colours.
#include "gui/graphics/ZQ_Shape.h"

class ZQ_LolliRect : public ZQ_Shape
{
  public:
    ZQ_LolliRect(ZQ_GuiOwner* owner, int32_t themeIndex);

    const char* getTypeName() const override { return "lolli rect"; }
    int32_t getNumColours() const override { return 4; }
    void draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float angle, float opacity,
              const ZQ_Colour* colour1, const ZQ_Colour* colour2) override;

  protected:
    int32_t getOwnParams(OwnParam* out) override;

  private:
    float border = 0.1f;
    float radius = 0.1f;
    float shadowSize = 0.0f;  // x 10 px: offset and softness
    float shadowAlpha = 1.0f; // of the innermost shadow layer
};
