#pragma once
// Layout containers: controls that place, and partly size, their children whenever their layout is
// marked dirty. A stack lines its children up in one direction and shares the free space among the
// flexible ones by weight; a line flow fills lines of fixed height; a spacer fills a gap and may draw a
// separator line. Children tell a layout how they want to be sized through ResizeSetable.
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewControl.h"

#include <cstdint>
#include <vector>

class ZQ_Colour;
class ZQ_Context;
class ZQ_Graphic;

namespace ZQ_Layout
{
class ILayouter
{
  public:
    virtual ~ILayouter() = default;
    // Lays out this container and every layout nested in it; always true.
    virtual bool layout(ZQ_Context* context, const ZQ_Rect& clip) = 0;
    // Re-positions the children without resizing them, after the container itself moved.
    virtual void placeContent() = 0;
};

// What a layout looks for in a child; ResizeSetable is its implementation.
class ResizePolicy
{
  public:
    virtual ~ResizePolicy() = default;
};

class ResizeSetable : public ResizePolicy
{
  public:
    static constexpr int32_t fixed = 0;
    static constexpr int32_t flexible = 1;

    virtual int32_t getResizeTypeH() const { return resizeTypeH; }
    virtual int32_t getResizeTypeV() const { return resizeTypeV; }
    virtual float getWeightH() const { return weightH; }
    virtual float getWeightV() const { return weightV; }
    virtual void setResizeTypeH(int32_t type) { resizeTypeH = type; }
    virtual void setResizeTypeV(int32_t type) { resizeTypeV = type; }
    virtual void setWeightH(float weight) { weightH = weight; }
    virtual void setWeightV(float weight) { weightV = weight; }

    // "Resize Type H", "Resize Type V", "Weight H" and "Weight V" of a control class Self.
    template <class Self> static const ZQ_PropertyTable resizeProperties;

  private:
    static constexpr char resizeTypeNames[][ZQ_ViewProperty::nameSize] = {"Fixed", "Flexible", ""};

    template <class Self> static const ZQ_PropertyRow resizeRows[4];

    int resizeTypeH = fixed;
    int resizeTypeV = fixed;
    float weightH = 100.0f;
    float weightV = 100.0f;
};

template <class Self>
const ZQ_PropertyRow ResizeSetable::resizeRows[4] = {
    ZQ_Property::record<&ResizeSetable::resizeTypeH, Self>("Resize Type H", 0, 1, 0, 1, resizeTypeNames),
    ZQ_Property::record<&ResizeSetable::resizeTypeV, Self>("Resize Type V", 0, 1, 0, 1, resizeTypeNames),
    ZQ_Property::record<&ResizeSetable::weightH, Self>("Weight H", 1, 1000, 100, 1),
    ZQ_Property::record<&ResizeSetable::weightV, Self>("Weight V", 1, 1000, 100, 1),
};
template <class Self> const ZQ_PropertyTable ResizeSetable::resizeProperties{resizeRows<Self>};

// The resize settings of a control that has them, else null.
const ResizeSetable* resizeOf(const ZQ_ViewControl* control);

class Base : public ZQ_ViewControl, public ILayouter
{
  public:
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;

    Base(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    // Computes this container's layout from its children's current sizes.
    virtual void performLayout(ZQ_Context* context, const ZQ_Rect& clip) = 0;
    virtual std::vector<ZQ_ViewControl*> getLayoutChildren() const;

    bool layout(ZQ_Context* context, const ZQ_Rect& clip) override;
    int32_t countVisibleChildren() const;
    // Marks this container and the layout containers nested directly inside layouts below it dirty.
    void invalidateLayoutTree();
    bool isLayoutDirty() const { return layoutDirty; }
    bool isActive() const { return active; }
    void setActive(bool on) { active = on; }
    bool fitsToContent() const { return fitToContent; }
    // Set by code that builds stacks: a stack then takes the extent of its content.
    void setFitToContent(bool on) { fitToContent = on; }

    void add(ZQ_Tree* node) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                  bool siblingsToo) override;
    bool isVisible(bool respectEditHidden = false) const override;
    void addUndoRecord(const char* description, int32_t kind, bool childrenToo, bool siblingsToo) override;
    ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best) override;

  protected:
    // Background graphic, background fill, border of width 2.
    void drawFrame(ZQ_Context* context, ZQ_Graphic* background, ZQ_Colour* fill, ZQ_Colour* border);

  private:
    bool active = true;
    bool layoutDirty = true;
    bool fitToContent = false;
};

class Stack : public Base, public ResizeSetable
{
  public:
    static constexpr int32_t vertical = 0;
    static constexpr int32_t horizontal = 1;
    static constexpr int32_t alignMin = 0;
    static constexpr int32_t alignCenter = 1;
    static constexpr int32_t alignMax = 2;

    // The settings placement and distribution work with.
    struct Parameters
    {
        float marginH = 0.0f;
        float marginV = 0.0f;
        float spacing = 0.0f;
        int32_t align = alignCenter;
    };

    Stack(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    const char* getControlType() const override { return "Layout-Stack"; }

    virtual ZQ_Colour* colourAt(int32_t slot) const { return getColour(slot); }
    virtual ZQ_Graphic* graphicAt(int32_t slot) const { return getGraphic(slot); }

    // Each answers the far end of the content (the last visible child's far edge plus the margin).
    static float placeVertical(ZQ_ViewControl* first, const ZQ_Rect& area, const Parameters& parameters);
    static float placeHorizontal(ZQ_ViewControl* first, const ZQ_Rect& area, const Parameters& parameters);
    static float distributeVertical(ZQ_ViewControl* first, int32_t visibleCount, const ZQ_Rect& area,
                                    const Parameters& parameters);
    static float distributeHorizontal(ZQ_ViewControl* first, int32_t visibleCount, const ZQ_Rect& area,
                                      const Parameters& parameters);

    void performLayout(ZQ_Context* context, const ZQ_Rect& clip) override;
    void placeContent() override;
    void draw(ZQ_Context* context) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    int32_t getOrientation() const { return orientation; }
    void setOrientation(int32_t value) { orientation = value; }
    Parameters getParameters() const { return {marginH, marginV, spacing, align}; }
    void setParameters(const Parameters& parameters);

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    int orientation = vertical;
    int align = alignCenter;
    float spacing = 0.0f;
    float marginH = 0.0f;
    float marginV = 0.0f;
};

class LineFlow : public Base, public ResizeSetable
{
  public:
    static constexpr int32_t modeNone = 0;
    static constexpr int32_t modePairs = 1;

    LineFlow(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    const char* getControlType() const override { return "Layout-LineFlow"; }

    // Each places one line from first on and answers the child that opens the next line, or null. The
    // first item of a line always stays on it, also when it is wider than the flow.
    virtual ZQ_ViewControl* layoutLine(ZQ_ViewControl* first, float lineTop);
    virtual ZQ_ViewControl* layoutLinePairs(ZQ_ViewControl* first, float lineTop);
    virtual ZQ_Colour* colourAt(int32_t slot) const { return getColour(slot); }
    virtual ZQ_Graphic* graphicAt(int32_t slot) const { return getGraphic(slot); }

    void performLayout(ZQ_Context* context, const ZQ_Rect& clip) override;
    void placeContent() override;
    void draw(ZQ_Context* context) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }

    float getLineHeight() const { return lineHeight; }
    void setLineHeight(float value) { lineHeight = value; }
    void setItemSpacing(float value) { itemSpacing = value; }
    void setAlignLine(int32_t value) { alignLine = value; }
    void setAlignItem(int32_t value) { alignItem = value; }
    void setMargins(float horizontal, float vertical);
    void setLineFlowMode(int32_t mode) { lineFlowMode = mode; }

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    float lineStart(float used) const;
    void placeItem(ZQ_ViewControl* child, float x, float lineTop) const;

    float lineHeight = 16.0f;
    int alignLine = 1;
    int alignItem = 1;
    float itemSpacing = 0.0f;
    float marginH = 0.0f;
    float marginV = 0.0f;
    int lineFlowMode = modeNone;
};

class Spacer : public ZQ_ViewControl, public ResizeSetable
{
  public:
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotLine = 1;

    Spacer(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    const char* getControlType() const override { return "Layout-Spacer"; }

    void draw(ZQ_Context* context) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best) override;

    void setLine(float size, int32_t alignment);

  private:
    static const ZQ_PropertyRow propertyRows[];
    static const ZQ_PropertyTable properties;

    float lineSize = 1.0f;
    int lineAlign = 1;
};

// The option names of the alignment properties: "min", "center", "max".
extern const char alignNames[4][ZQ_ViewProperty::nameSize];
// Aligns an extent inside a span: 0 at its start, 1 centred (rounded), 2 at its end; other values
// centre as well.
float alignIn(float start, float span, float extent, int32_t align);
// The view manager's colour "default" + slot name, or null.
ZQ_Colour* defaultColour(ZQ_ViewMan* viewMan, const char* slotName);
// Outside edit mode a hit on the control itself becomes none, so the click reaches what lies below;
// its children are hit as usual.
ZQ_ViewControl* passClicksThrough(const ZQ_ViewControl* control, ZQ_ViewControl* hit);
} // namespace ZQ_Layout
