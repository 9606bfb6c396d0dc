#pragma once
// A filter control that adjusts what its parent has drawn so far: brightness and contrast, gamma,
// blur, noise, hue, saturation and value, a coloured overlay in a blend mode, and a fade.
#include "gui/core/ZQ_ViewControl.h"

#include <cstdint>

class ZQ_View_StandardFilter : public ZQ_ViewControl
{
  public:
    static constexpr int32_t slotOverlay = 0;

    ZQ_View_StandardFilter(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_StandardFilter() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override;
    ZQ_Rect getDrawBounds() const override;
    void drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                  bool siblingsToo) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    void applyFilter(ZQ_Context& target);
    void fillOverlay(ZQ_Context& target, ZQ_Colour* overlay);

    float alpha = 1.0f;
    float brightness = 0.0f;
    float contrast = 0.0f;
    float gamma = 1.0f;
    float noise = 0.0f;
    float gauss = 1.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
    int32_t overlayBlendMode = 4; // overlay
};
