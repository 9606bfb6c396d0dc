#pragma once
// A patch wire's source socket: it stands for the value of a selector whose display text follows "Wire@"
// in its name, and owns no parameter. New wires are dragged out of it onto a Wire In; a right drag moves
// all of its wires to another Wire Out.
#include "gui/core/ZQ_KitControl.h"

#include <array>
#include <cstdint>

class ZQ_View_WireOut : public ZQ_KitControl<ZQ_View_WireOut>
{
  public:
    static constexpr int32_t slotRing = 0;
    static constexpr int32_t slotInner = 1;
    static constexpr int32_t slotWire = 2;
    static constexpr int32_t graphicPlug = 0;
    static constexpr int32_t maxPathPoints = 128;
    static constexpr int32_t commandRename = 0x10005;
    static constexpr const char* namePrefix = "Wire@";

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;
    ~ZQ_View_WireOut() override;

    void reassignToModule(int32_t module, bool siblingsToo) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void drawOverlay(ZQ_Context* context, const ZQ_Rect& clip) override;
    ZQ_Rect getBoundsRect() const override;

    void setWireColour(ZQ_Colour* colour);
    ZQ_Colour* getWireColour() const { return colours[slotWire]; }
    // The preview of a new wire: made again when recompute; its area is repainted.
    void updateDragPath(bool recompute);
    int32_t getColourIndex() const { return colourIndex; }
    bool isMovingWires() const { return movingWires; }

  private:
    ZQ_Rect lineBox() const;

    bool movingWires = false;
    ZQ_Point dragStart;
    ZQ_Point dragEnd;
    int32_t pathCount = 0;
    std::array<ZQ_Point, maxPathPoints> path{};
    int32_t colourIndex = 0;
};
