#pragma once
// Sixteen small faders for sixteen parameters (a step sequencer's view); a meter parameter's value
// picks the step that is highlighted.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_FaderBox : public ZQ_KitControl<ZQ_View_FaderBox, ZQ_ViewControl>
{
  public:
    static constexpr int32_t faderCount = 16;
    static constexpr int32_t portHiliteStep = 0;
    static constexpr int32_t firstFaderPort = 1;
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotValue = 2;
    static constexpr int32_t slotHilite = 3;
    static constexpr int32_t slotSliderBackground = 0;
    static constexpr int32_t slotSliderValue = 1;
    static constexpr int32_t slotSliderHandle = 2;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    const void* getParameterValuePtr(int32_t port) override;
    void setParameterValue(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;

    // The area of fader i: side by side when vertical, stacked when horizontal.
    ZQ_Rect faderRect(int32_t fader) const;
    // The fader under the point, or -1 (the gaps between faders hit none).
    int32_t faderAt(ZQ_Point point) const;
    float getFaderValue(int32_t fader) const { return values[fader]; }
    int32_t getHiliteStep() const { return hiliteStep; }
    bool isVertical() const { return vertical; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    void drawFader(ZQ_Context& context, int32_t fader);

    float minValues[faderCount] = {};
    float maxValues[faderCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float defaultValues[faderCount] = {};
    float values[faderCount] = {};
    bool vertical = true;
    int32_t hiliteStep = -1;
    float sent = 0.0f;
};
