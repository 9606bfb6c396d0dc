#pragma once
// A layer effect for stacks: smears what is already in the context by the same amount in all four
// directions. Rectangle, value, angle and opacity of a draw are not used.
#include "gui/graphics/ZQ_Graphic.h"

class ZQ_View_StackBlur : public ZQ_Graphic
{
  public:
    // Named "Blur %d" with its graphic id.
    ZQ_View_StackBlur(ZQ_GuiOwner* owner, int32_t themeIndex);

    const char* getTypeName() const override { return "blur"; }
    // The five adjustments, then "Blur" (0 to 100).
    int getProperties(ZQ_ViewProperty* properties) override;
    void draw(ZQ_Context& context, const ZQ_Rect&, float, float, float, const ZQ_Colour*, const ZQ_Colour*) override;

    float getBlur() const { return blurAmount; }

  private:
    float blurAmount = 0.0f;
};
