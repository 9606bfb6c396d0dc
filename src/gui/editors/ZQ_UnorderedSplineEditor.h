#pragma once
// The unordered spline editor: a spline through a list of knots kept in insertion order, drawn through
// them sorted by x. The list's first and last knots are the curve's ends and move only vertically; the
// others drag freely, past each other, as their handles are fractions of the spans to their neighbours.
// Segments are reshaped with curve tools chosen from the right-button menu or a palette (the editor is
// a palette client): cut, move vertically, "L", "S", a single control point or free handles. The wheel
// and a range slider (the editor is its client) zoom the visible x range. As with the ordered editor the
// ports "Spline" and "ZoomX" are declared only: the knots live in the control.
#include "gui/controls/ZQ_View_Palette.h"
#include "gui/controls/iRangeSliderClient.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/editors/SplineKnotList.h"
#include "gui/editors/ZQ_SplineView.h"
#include "gui/graphics/BezierPath.h"

#include <array>
#include <cstdint>

class ZQ_UnorderedSplineEditor : public ZQ_KitControl<ZQ_UnorderedSplineEditor>,
                                 public iPaletteClient,
                                 public iRangeSliderClient
{
  public:
    enum DragMode : int32_t
    {
        dragNone,
        dragKnot,
        dragIncomingHandle,
        dragOutgoingHandle,
        dragSegment,
        dragRectangle,
    };
    // The curve tools; they are also the menu's sub-commands.
    enum Tool : int32_t
    {
        toolCut = 5,
        toolVertical = 6,
        toolL = 7,
        toolS = 8,
        toolQuadric = 9,
        toolCubic = 10,
        toolHandles = 11,
    };
    enum RectangleMode : int32_t
    {
        rectangleAdd = 12,
        rectangleToggle = 13,
        rectangleRemove = 14,
    };
    enum Command : int32_t
    {
        commandNewPoint = 0,
        commandDeleteSelected = 1,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourGrid,
        colourLoop,
        colourDot,
        colourDotSelect,
        colourLine,
        colourLineSelect,
        colourLineHilite,
        colourKnots,
        colourSelectRect,
    };
    static constexpr int32_t paletteCut = 0x43757420;     // 'Cut '
    static constexpr int32_t paletteHandles = 0x48532020; // 'HS  '
    static constexpr float margin = 10.0f;

    static const ZQ_ControlDescription description;

    ZQ_UnorderedSplineEditor(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    // Only what the window system is told: presses still arrive.
    bool acceptsMouse() override { return false; }
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;

    // iPaletteClient
    const ZQ_PaletteEntry* getPaletteState() override;
    void paletteCommand(int32_t code, bool on) override;
    // iRangeSliderClient: the full range is 0..1.
    float getRangeStart() override { return 0.0f; }
    float getRangeEnd() override { return 1.0f; }
    float getMinimumSpan() override { return 0.01f; }
    void setRange(float start, float end) override;

    virtual void moveSelectedKnots(ZQ_Point delta);
    // What the current tool does to the segment from knot a to knot b (list indexes) on a click and a drag.
    virtual void applyToolClick(int32_t a, int32_t b);
    virtual void dragTool(ZQ_Point delta, int32_t a, int32_t b);
    virtual void updatePaletteState();
    virtual int32_t hitTest(ZQ_Point point);
    virtual ZQ_Rect getCurveArea() const;
    virtual SplineCurve getSegmentCurve(int32_t a, int32_t b, bool inView) const;
    // The knot's outgoing handle (P1 of its curve to the next knot) or incoming one (P2 of the curve from
    // the previous knot).
    virtual ZQ_Point getHandlePoint(int32_t knot, bool outgoing, bool inView) const;
    virtual void setHandleFromPoint(ZQ_Point point, int32_t knot, bool outgoing);
    // A length of 0 is the curve's own.
    virtual ZQ_Point curveToView(ZQ_Point point, float length) const;
    virtual ZQ_Point viewToCurve(ZQ_Point point, float length) const;
    virtual void drawCurves(ZQ_Context& context);
    virtual void drawKnots(ZQ_Context& context);
    virtual void drawContent(ZQ_Context& context);

    const SplineKnotList& getKnots() const { return knots; }
    int32_t getTool() const { return tool; }
    bool getHandlesMode() const { return handlesMode; }
    int32_t getDragMode() const { return dragMode; }
    int32_t getHitKnot() const { return hitKnot; }
    float getRangeStartValue() const { return rangeStart; }
    float getRangeEndValue() const { return rangeEnd; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    ZQ_SplineView viewMapping() const;
    // The curve between two knots, a before b in x order, in view coordinates.
    SplineCurve viewCurve(const SplineKnot& a, const SplineKnot& b) const;
    void deselectAll();
    void setTool(int32_t newTool);

    // Mouse (ZQ_UnorderedSplineEditorMouse.cpp)
    bool hitHandles(ZQ_Point point);
    bool hitKnots(ZQ_Point point);
    bool hitSegments(ZQ_Point point);
    void pressKnot(bool extend);
    bool pressOutside(ZQ_Point point, int32_t modifiers);
    void selectInRectangle(ZQ_Point point);

    // Tools (ZQ_UnorderedSplineEditorTools.cpp)
    void cutSegment(SplineKnot& a, SplineKnot& b);
    void dragMergedHandle(SplineKnot& a, SplineKnot& b, int32_t ia, int32_t ib);
    void dragBothHandles(SplineKnot& a, SplineKnot& b, int32_t ia, int32_t ib);

    // Menus (ZQ_UnorderedSplineEditorMenus.cpp)
    bool showMenu(ZQ_Point point);
    void applyCommand(int32_t command);
    void addKnotAtPress();
    void deleteSelected();

    SplineKnotList knots;
    SplineKnotList snapshot;
    float lineWidth = 3.0f;
    float dotRadius = 4.0f;
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    bool handlesMode = false;
    int32_t tool = toolL;
    int32_t rectMode = rectangleAdd;
    ZQ_Point pressView;
    ZQ_Point pressCurve;
    ZQ_Point mouseView;
    int32_t dragMode = dragNone;
    int32_t hitKnot = 0;
    int32_t hitIdA = 0;
    int32_t hitIdB = 0;
    float hitT = 0.0f;
    std::array<ZQ_PaletteEntry, 6> paletteEntries{};
};
