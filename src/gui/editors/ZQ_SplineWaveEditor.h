#pragma once
// The ordered spline editor: a chain of cubic segments over x from 0 to a fixed length, y in 0..1.
// Points are selected and dragged as a group; a point dragged past others leaves its place and is
// re-inserted into the segment that spans its new x, so the curve stays a function of x; dragged off
// either end it is removed. Handles of free segments drag one at a time, and the right-button menu
// deletes the selected points. The curve lives in the control only: the ports "Spline" and "ZoomX" are
// declared for scripts and left alone, and nothing is saved.
#include "gui/core/ZQ_KitControl.h"
#include "gui/editors/SplineContainer.h"
#include "gui/editors/ZQ_SplineView.h"

#include <cstdint>

class ZQ_SplineWaveEditor : public ZQ_KitControl<ZQ_SplineWaveEditor>
{
  public:
    enum DragMode : int32_t
    {
        dragNone,
        dragCurveStart,
        dragPointEnd, // the end of segment hitSegment
        dragFirstHandle,
        dragSecondHandle,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourGrid,
        colourLoop,
        colourLine,
        colourDot,
        colourLineSelect,
        colourDotSelect,
    };
    // The menu's sub-command, above the control-specific command.
    static constexpr int32_t commandDeleteSelected = 0;
    static constexpr float margin = 10.0f;

    static const ZQ_ControlDescription description;

    ZQ_SplineWaveEditor(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    // The wheel is neither used nor passed on.
    void mouseWheel(int32_t, int32_t) override {}
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;

    // Moves every selected point of the curve by delta in curve units.
    virtual void moveSelection(ZQ_Point delta);
    // The drag mode a press at the point starts, setting hitSegment.
    virtual int32_t hitTest(ZQ_Point point);
    // The bounds less the margins and, at the bottom, the bottom margin.
    virtual ZQ_Rect getCurveArea() const;
    // A length of 0 is the curve's own.
    virtual ZQ_Point curveToView(ZQ_Point point, float length) const;
    virtual ZQ_Point viewToCurve(ZQ_Point point, float length) const;
    virtual void drawCurves(uint32_t curve, ZQ_Context& context);
    // One curve of unit extent mapped into the rectangle: its end dots and handle circles.
    virtual void drawCurveControls(const SplineCurve& curve, const ZQ_Rect& rectangle, ZQ_Context& context);
    virtual void drawPoints(uint32_t curve, ZQ_Context& context);
    // One curve of unit extent mapped into the rectangle, stroked by pixel columns.
    virtual void drawCurveInRect(const SplineCurve& curve, const ZQ_Rect& rectangle, ZQ_Context& context);

    const SplineContainer& getCurves() const { return curves; }
    SplineContainer& getCurves() { return curves; }
    int32_t getDragMode() const { return dragMode; }
    int32_t getHitSegment() const { return hitSegment; }
    // Point 0 is the curve's start, point i the end of its segment i - 1.
    bool isPointSelected(int32_t point) const;
    bool hasSelection() const;

  private:
    int32_t firstSegment() const { return curves.getCurve(curveIndex); }
    int32_t numSegments() const { return curves.getNumSegments(curveIndex); }
    float curveLength() const { return curves.getCurveLength(curveIndex); }
    ZQ_SplineView viewMapping() const;

    // Mouse (ZQ_SplineWaveEditorMouse.cpp)
    void clearSelection();
    void setPointSelected(int32_t point, bool on);
    void pressPoint(int32_t point, bool extend);
    void dragCurveStartTo(ZQ_Point point);
    void dragHandleTo(ZQ_Point point);

    // Moves (ZQ_SplineWaveEditorMoves.cpp)
    void moveEnds(float dy);
    void moveEndsLeft(float dx, float dy);
    void moveStartsRight(float dx, float dy);

    // Menus (ZQ_SplineWaveEditorMenus.cpp)
    bool showMenu(ZQ_Point point);
    void deleteSelected();

    SplineSegment pattern;
    SplineContainer curves;
    SplineContainer snapshot;
    float lineWidth = 3.0f;
    float dotRadius = 4.0f;
    float bottomMargin = 20.0f;
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    uint32_t curveIndex = 0;
    ZQ_Point downPoint;
    int32_t dragMode = dragNone;
    int32_t hitSegment = 0;
};
