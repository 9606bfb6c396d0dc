#pragma once
// Three parameters in one round control: a main value in the centre and two bipolar auxiliary values
// as coloured arcs left and right, each with a selector whose names its menu offers; the auxiliary
// selectors' names stand along the bottom edge.
#include "gui/controls/ZQ_KnobCommon.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_MultiKnob : public ZQ_KitControl<ZQ_View_MultiKnob>, private ZQ_ValueDrag
{
  public:
    static constexpr int32_t portCount = 6;
    static constexpr int32_t partMain = 0;
    static constexpr int32_t partLeft = 2;
    static constexpr int32_t partRight = 4;
    // The strip along the bottom edge whose presses open the menus.
    static constexpr float menuStripHeight = 12.0f;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask = allLayers, bool relative = false) override;

    int32_t getActivePart() const { return activePart; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    // The names of the selector of a part's port + 1.
    ZQ_KnobCommon::ValueNames& namesOf(int32_t selectorPort) { return names[selectorPort / 2]; }
    const char* selectedName(int32_t selectorPort);
    bool openMenu(ZQ_Point point);
    void drawArc(ZQ_Context& context, int32_t part);
    void drawSelectorNames(ZQ_Context& context);

    ZQ_ValueRange ranges[portCount] = {{-100, 100, 0}, {0, 0, 0}, {-100, 100, 0},
                                       {0, 0, 0},      {-100, 100, 0}, {0, 0, 0}};
    float values[portCount] = {};
    ZQ_KnobCommon::ValueNames names[3];
    ZQ_Point lastPoint;
    int32_t activePart = partMain;
    bool touchSelect = true;
    int32_t TextAlignment = 1;
    int32_t TextVAlignment = 1;
    float TextSize = 9.0f;
    float TextVOffset = -2.0f;
};
