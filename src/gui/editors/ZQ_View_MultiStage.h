#pragma once
// The editor of the multi-stage envelopes: local copies of up to eight "Env" records of envelope modules,
// one of them current, drawn over a numbered time grid with the others shaded behind it, a loop bar along
// the top, three edit-mode icons along the bottom and the playback pointer of the module's phase meter.
// The user moves, inserts and removes points, bends segments, drags the loop marks, zooms and scrolls, and
// applies whole-envelope commands from two menus; every edit sends the whole record to its parameter.
// Besides the records the control keeps only the view (zoom, scroll, pointer) and its script properties.
#include "engine/ZQ_MultiStageEnvelope.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class BezierPath;
struct SplineCurve;

class ZQ_View_MultiStage : public ZQ_KitControl<ZQ_View_MultiStage>
{
  public:
    static constexpr int32_t numEnvelopes = 8;
    static constexpr int32_t numEditModes = 3;

    enum DragMode : int32_t
    {
        dragIdle,
        dragMove,
        dragZoom,
        dragBend,
        dragLevel,
        dragErase,
        dragLoopStart,
        dragLoopEnd,
    };
    enum PointerMode : int32_t
    {
        pointerOff,
        pointerCoarse,
        pointerFine,
    };
    // Edit modes: a dragged point stays between its neighbours, carries the later points, or only
    // sets levels.
    enum EditMode : int32_t
    {
        editBetweenNeighbours,
        editCarryLater,
        editLevelsOnly,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourDot,
        colourLine,
        colourText,
        colourSelectDot,
        colourGrid,
        colourSelectLoop,
        colourLoopRegion,
        colourShadeEnv,
        colourLoopPoint,
        colourPhaseLine,
        colourOffLine,
        colourFill,
    };
    enum GraphicSlot : int32_t
    {
        graphicBackground,
        graphicEnvDrag0, // the icons of edit modes 0, 1 and 2 follow
        graphicMultiEnv = 4,
    };
    // Menu sub-commands, above the control-specific command.
    enum Command : int32_t
    {
        commandCopy = 1,
        commandPaste = 2,
        commandHalfSize = 10,
        commandDoubleSize = 11,
        commandUpsideDown = 12,
        commandUnitSnap = 20,
        commandValueSnap = 21,
        commandQuantise = 22,
        commandUnitSpacing = 23,
        commandEvenSpacing = 24,
        commandPointer = 25,
        commandRemovePoint = 30,
        commandLoopStart = 31,
        commandLoopEnd = 32,
    };

    static const ZQ_ControlDescription description;

    ZQ_View_MultiStage(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    // The first envelope connected in port order becomes current.
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    // An arriving record is copied and clamped to its points in use; the edit settings follow the current
    // envelope.
    void setParameterValue(int32_t port, const void* value) override;
    // Follows the envelope's phase pointer while shown.
    void timer() override;
    bool ticksWhileHidden() const override { return false; }
    void draw(ZQ_Context* context) override;
    // Shown on layer L, the control edits envelope L - layerOffset.
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;

    // One step of the running drag; with notify the changed record is sent.
    virtual void dragTo(ZQ_Point point, bool notify);
    // The visible span and first time: the span is rounded so that a unit covers whole pixels.
    void setZoom(float span, float start);

    // Geometry of the plot area: times and levels to pixels and back.
    ZQ_Rect plotArea() const;
    float pixelX(float time) const;
    float pixelY(float level) const;
    float timeAt(float x) const;
    float levelAt(float y) const;
    // The nearest point of the current envelope within reach (it sets the grab offset), or -1.
    int32_t hitPoint(ZQ_Point point);
    // The segment of the current envelope under the point, or -1.
    int32_t hitSegment(ZQ_Point point) const;

    const ZQ_MultiStageEnvelope& getEnvelope(int32_t index) const { return envelopes[index]; }
    int32_t getCurrentEnvelope() const { return currentEnvelope; }
    bool isInUse(int32_t index) const { return inUse[index] != 0; }
    int32_t getEditMode() const { return editMode; }
    float getUnitSnap() const { return unitSnap; }
    float getValueSnap() const { return valueSnap; }
    int32_t getPointerMode() const { return pointerMode; }
    float getLastPhase() const { return lastPhase; }
    int32_t getDragMode() const { return dragMode; }
    int32_t getHoverPoint() const { return hoverPoint; }
    int32_t getSelectedSegment() const { return selectedSegment; }
    float getViewSpan() const { return viewSpan; }
    float getViewStart() const { return viewStart; }
    float getZoomSpan() const { return zoomSpan; }
    float getZoomStart() const { return zoomStart; }
    const ZQ_Rect& getModeIconRect(int32_t mode) const { return modeIconRects[mode]; }

    static constexpr int32_t envelopePort(int32_t envelope) { return envelope < 4 ? envelope : envelope + 4; }
    static constexpr int32_t phasePort(int32_t envelope)
    {
        return envelope < 4 ? envelope + 4 : envelope + 8;
    }
    // The envelope of an envelope port, or -1.
    static int32_t envelopeOfPort(int32_t port);

  private:
    static const ZQ_PropertyRow propertyRows[];

    ZQ_MultiStageEnvelope& current() { return envelopes[currentEnvelope]; }
    bool isConnected(int32_t envelope) const { return ports[envelopePort(envelope)].parameter != nullptr; }
    void makeCurrent(int32_t envelope);
    // Edit mode and snaps from the current record's edit settings.
    void loadEditSettings();
    // Edit mode and snaps into the current record, which is then sent.
    void storeEditSettings();
    void sendRecord();

    // Drawing (ZQ_View_MultiStageDrawing.cpp)
    SplineCurve segmentCurve(const ZQ_MultiStageEnvelope& envelope, int32_t segment) const;
    void strokeSegments(ZQ_Context& context, const ZQ_MultiStageEnvelope& envelope, ZQ_Colour* colour,
                        int32_t highlighted);
    void drawModeIcon(ZQ_Context& context, int32_t mode, float opacity);
    void drawLoopBar(ZQ_Context& context);
    void drawLoopStrip(ZQ_Context& context, ZQ_Colour* region);
    void drawPointer(ZQ_Context& context);
    void drawFill(ZQ_Context& context);
    void drawTimeGrid(ZQ_Context& context);
    void drawPoints(ZQ_Context& context);

    // Editing (ZQ_View_MultiStageMouse.cpp)
    bool pressModeIcon(ZQ_Point point);
    bool pressLoopBar(ZQ_Point point);
    bool pressPoint(ZQ_Point point, int32_t modifiers, int32_t index);
    bool pressBackground(ZQ_Point point, int32_t modifiers);
    void movePoint(ZQ_Point point, bool notify);
    void zoomAndScroll(ZQ_Point point, float dx, float dy, bool notify);
    void bendSegment(ZQ_Point point, float dx, float dy, bool notify);
    void setLevelNear(ZQ_Point point, bool notify);
    void erasePoint(ZQ_Point point, bool notify);
    void moveLoopMark(ZQ_Point point, float dx, bool loopEnd, bool notify);

    // Menus (ZQ_View_MultiStageMenus.cpp)
    bool showPointMenu(ZQ_Point point, int32_t pointIndex);
    bool showBackgroundMenu(ZQ_Point point);
    void addChoices(int32_t command, const float* values, const char* const* texts, int32_t count,
                    float chosen);
    void applyCommand(int32_t command, const ZQ_MenuEntry& entry);

    ZQ_MultiStageEnvelope envelopes[numEnvelopes];
    int32_t inUse[numEnvelopes] = {};
    ZQ_Rect modeIconRects[numEditModes];
    float alphaIconOff = 100.0f;
    float viewSpan = 16.0f;
    float viewStart = 0.0f;
    float zoomSpan = 16.0f;
    float zoomStart = 0.0f;
    float unitSnap = 0.0f;
    float valueSnap = 0.0f;
    int32_t pointerMode = pointerCoarse;
    float lastPhase = -1.0f;
    int32_t noSnap = 0;
    ZQ_Point referencePoint;
    ZQ_Point lastDragPoint;
    int32_t currentEnvelope = 0;
    int32_t layerOffset = 0;
    int32_t hoverPoint = -1;
    ZQ_Point grabOffset;
    int32_t selectedSegment = -1;
    int32_t dragMode = dragIdle;
    int32_t editMode = editCarryLater;
    int32_t bendAll = 0;
    float runningBendX = 0.0f;
    float runningBendY = 0.0f;
    bool moved = false;
    float lineWidth = 1.0f;
    float dotSize = 5.0f;
    int32_t dotShape = 0;
    // The current record at the press: a move in edit mode 1 carries the later points from here.
    ZQ_MultiStageEnvelope pressed{};
};
