#pragma once
// A scrollable column of named units. Each unit is the group of children on one of the rack's layer
// bits (typically one pane marked RackMember); the units touch one another from the top, glide to their
// places over a few timer ticks, can be shown or hidden by name, and scroll with the strip on the right
// edge, a drag there or the wheel. Selecting a unit by name scrolls it into view or puts it on top.
#include "gui/core/ZQ_View_Pane.h"

#include <cstdint>

class ZQ_View_Rack : public ZQ_View_Pane
{
  public:
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotScrollBorder = 2;
    static constexpr int32_t slotScrollBar = 3;
    static constexpr int32_t scrollNone = 0;
    static constexpr int32_t scrollAuto = 1;
    static constexpr int32_t scrollSelectedOnTop = 2;
    // Units sit this far right of the left edge while everything fits.
    static constexpr float shift = 6.0f;
    // The width of the scroll strip at the right edge that takes drags.
    static constexpr float stripWidth = 12.0f;
    static constexpr float wheelStep = 30.0f;

    ZQ_View_Rack(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    const char* getControlType() const override { return "Rack"; }

    // Moves every unit towards its place in the column and shows exactly the children that meet the
    // rack; far moves take the glide factor's share of the way.
    virtual void arrangeUnits();
    // Mode 0 hides the unit, 1 shows it, 2 selects it: the name is announced (message 78) and the unit
    // brought into view by the scroll mode.
    virtual void selectUnitByName(const char* name, int32_t mode);

    // Units. Selecting one only makes it the unit new children join.
    void selectLayer(int32_t index) override;
    // A mask of -1 makes a new unit for the child.
    void addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask = allLayers,
                         bool relative = false) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;
    void setVisibleAsSibling(bool show, uint32_t mask) override;
    void timer() override;

    // The mouse: the context menu of scroll modes, drags on the strip, the wheel.
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point) override {}
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    // In edit mode: the title, the control's entries, "embed to Layer", "rename", "movable", "hideOnInit".
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;

    // Drawing: the units are clipped to the rack.
    void drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                  bool siblingsToo) override;
    void draw(ZQ_Context* context) override;
    void drawEditDecoration(ZQ_Context* context) override;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void setGraphic(ZQ_Graphic* graphic, int32_t slot) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    uint32_t getVisibleUnits() const { return visibleUnits; }
    float getContentHeight() const { return contentHeight; }
    float getScrollOffset() const { return scrollOffset; }
    float getGlideFactor() const { return glideFactor; }
    int32_t getScrollMode() const { return scrollMode; }
    void setScrollMode(int32_t mode) { scrollMode = mode; }
    bool isShifted() const { return shifted; }
    bool allowsSwapping() const { return allowSwapping; }
    const char* getSelectedUnitName() const { return selectedUnitName; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    void readUnit(const ZQ_PropertyLine& line);
    void writeUnits(ZQ_PropertyWriter& out) const;
    // The first of the 32 units of that name, or -1.
    int32_t findUnit(const char* name) const;
    // Scrolls the unit's children into view by the scroll mode.
    void bringUnitIntoView(int32_t unit);
    bool isHigherThanRack() const { return contentHeight > bounds.h; }
    // The scroll offset within rack height - content height .. 0.
    void setScrollOffset(float offset);
    void moveUnitsAcross(float dx);

    uint32_t visibleUnits = 0xFFFFFFFFu;
    bool allowSwapping = true;
    bool shifted = false;
    float contentHeight = 0.0f;
    float scrollOffset = 0.0f;
    float glideFactor = 0.75f;
    ZQ_Point lastPoint;
    int32_t scrollMode = scrollAuto;
    // Kept whole, so longer unit names are recognised again.
    char selectedUnitName[layerNameSize] = {};
};
