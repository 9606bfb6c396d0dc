#pragma once
// A filter control that gives the shapes its parent has drawn a drop shadow and a bevel, from their
// alpha alone: the shadow is the alpha moved against the light and blurred, the bevel an alpha ramp
// along the light direction that brightens the edges facing it and darkens those facing away.
#include "gui/core/ZQ_ViewControl.h"

#include <cstdint>

class ZQ_View_Shadow : public ZQ_ViewControl
{
  public:
    static constexpr int32_t slotHighlight = 0;

    ZQ_View_Shadow(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_Shadow() override;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override;
    ZQ_Rect getDrawBounds() const override;
    void drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                  bool siblingsToo) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    // The mask becomes the target's alpha ramped along the direction `turns` (0 down, 0.25 right).
    virtual void buildBevelMask(ZQ_Context* target, float turns);
    // One-pole passes both ways along the rows, then the columns, each scaling by the gain.
    virtual void blurMask(float coefficient, float gain);
    virtual void paintShadow(ZQ_Context* target, const ZQ_Rect& clip);

    const uint8_t* getMask() const { return mask; }
    int32_t getMaskWidth() const { return maskWidth; }
    int32_t getMaskHeight() const { return maskHeight; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    // Reallocated when the target's size is not the mask's.
    bool fitMask(int32_t width, int32_t height);
    void freeMask();
    void copyAlphaToMask(const ZQ_Context& target, int32_t dx, int32_t dy);
    // The highlight's colour over the edges the ramp lags on, or black with no colour.
    void paintBevel(ZQ_Context& target, float turns, float gainSetting, const ZQ_Colour* highlight);
    void paintDropShadow(ZQ_Context& target);

    float angle = 45.0f;
    float distance = 3.0f;
    float blur = 0.5f;
    float alpha = 0.8f;
    bool inside = false;
    bool parentBounds = true;
    float highLight = 0.0f;
    float shade = 0.0f;
    float depth = 0.0f;
    float softness = 0.0f;
    uint8_t* mask = nullptr;
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
};
