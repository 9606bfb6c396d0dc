#pragma once
// An area of a pane that a web page of tool tips points at. A press writes the page's HTML image map
// to the debug log: the parent's picture, then one rule, one link and one tip container for every
// hotspot of the editor.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_Hotspot : public ZQ_KitControl<ZQ_View_Hotspot, ZQ_ViewControl>
{
  public:
    static constexpr int32_t slotHotSpotBackground = 0;
    static constexpr int32_t phaseRules = 0;
    static constexpr int32_t phaseLinks = 1;
    static constexpr int32_t phaseTips = 2;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void draw(ZQ_Context* context) override;

    void writeImageMap();

  private:
    void writeImageMapPart(int32_t phase);
};
