#pragma once
// The editor of a multipoint wave set: sixteen waves that share one list of curve points joined by bent
// cubic segments, or in its wave-table mode sixteen tables of 128 values. It shows the current wave over a
// preview of the wave at the morph position between two neighbours; the user moves, selects, bends,
// inserts and removes points, draws table samples, and applies commands from its menus. Every edit sends
// the whole record to its parameter. An order view may attach itself and use the wave services below.
#include "engine/ZQ_MultipointCurveSet.h"
#include "engine/ZQ_MultipointWaveTables.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/editors/ZQ_MultipointSelection.h"

#include <cstdint>

class ZQ_MultipointOrderView;
struct ZQ_MultipointSegment;

class ZQ_View_Multipoint : public ZQ_KitControl<ZQ_View_Multipoint>
{
  public:
    static constexpr int32_t numWaves = ZQ_MultipointCurveSet::numWaves;
    static constexpr int32_t maxPoints = ZQ_MultipointCurveSet::maxPoints;
    static constexpr int32_t numValues = ZQ_MultipointWaveTables::numValues;
    // The samples of a rendered wave.
    static constexpr int32_t renderSize = 256;
    // A pinned wave of this number follows the "Select" port.
    static constexpr int32_t followSelect = numWaves;

    enum Port : int32_t
    {
        portCurve,
        portWavetables,
        portSelect,
        portMode,
    };
    enum EditMode : int32_t
    {
        modePeriodic,
        modeOneShot,
        modeWaveTables,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourDot,
        colourLine,
        colourText,
        colourSelectDot,
        colourMorphCurve,
        colourCurveFill,
    };
    // Drag modes of the points modes: the bits of inner and outer curvature; of the table mode: a free
    // drawing, a straight line from the pressed sample, and erasing. After a menu press nothing is dragged.
    enum DragMode : int32_t
    {
        dragNone = -1,
        dragMove = 0,
        dragInnerCurvature = 1,
        dragOuterCurvature = 2,
        drawFree = 0,
        drawLine = 1,
        drawErase = 2,
    };
    // Menu sub-commands, above the control-specific command; 0 to 15 pin that wave.
    enum Command : int32_t
    {
        commandFollowSelect = 16,
        commandCopyWaveset = 32,
        commandPasteWaveset = 33,
        commandInsertPoint = 35,
        commandRemovePoint = 36,
        commandSmooth = 40,
        commandLinear = 41,
        commandPeaks = 42,
        commandDistribute = 45,
        commandClearOrLineUp = 46,
        commandBlur = 50,
        commandSharpen = 51,
        commandMaximize = 52,
    };

    static const ZQ_ControlDescription description;

    ZQ_View_Multipoint(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_Multipoint() override;

    // Arriving records are copied within their sizes, the point count limited to 4..32.
    void setParameterValue(int32_t port, const void* value) override;
    void draw(ZQ_Context* context) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;

    // The wave services of the order view.
    virtual int32_t getCurrentWave() const { return currentWave; }
    // While the port is followed, the "Select" parameter moves to the wave.
    virtual void setCurrentWave(int32_t wave);
    virtual void moveWave(int32_t from, int32_t to);
    virtual void copyWave(int32_t from, int32_t to);
    virtual void morphWaves(int32_t a, int32_t b);
    // Not owned; null detaches.
    virtual void attachOrderView(ZQ_MultipointOrderView* view);
    // Per run of the rendered wave the sample of the largest size, in a table every instance shares.
    virtual const float* getWaveSummary(int32_t wave, int32_t count);
    // The wave as 256 samples, up positive, in a table every instance shares.
    virtual const float* renderWave(int32_t wave);
    // One step of the running drag; with send the changed record goes out.
    virtual void dragTo(ZQ_Point point, bool send);

    // The point dot nearest to the mouse within reach: 0 to numPoints (the end dot), or -1.
    int32_t hitTestPoint(ZQ_Point point) const;
    // The inner rectangle of the last draw and the mouse.
    ZQ_Rect innerRect() const;
    // Where a point of the current wave, or a table sample, is drawn.
    ZQ_Point dotPosition(int32_t point) const;
    ZQ_Point samplePosition(int32_t sample, float value) const;

    const ZQ_MultipointCurveSet& getCurveSet() const { return curveSet; }
    const ZQ_MultipointWaveTables& getWaveTables() const { return waveTables; }
    const ZQ_MultipointSelection& getSelection() const { return selection; }
    int32_t getEditMode() const { return editMode; }
    float getWavePosition() const { return wavePosition; }
    int32_t getPinnedWave() const { return pinnedWave; }
    bool isRubberBandActive() const { return rubberBand; }
    const ZQ_Rect& getDragRect() const { return dragRect; }
    ZQ_MultipointOrderView* getOrderView() const { return orderView; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    bool isOneShot() const { return editMode == modeOneShot; }
    bool inTableMode() const { return editMode == modeWaveTables; }
    void sendCurve();
    void sendTables();
    // The edit on the records of the mode (wave tables, or the points), which then go out.
    template <class Edit> void editWaves(Edit&& edit);
    void markAllWavesDirty();
    void takeCurve(const void* value);
    void takeTables(const void* value);
    void takeSelect(float value);
    void takeMode(float value);
    // The wave nearest to a position, halves away from zero, within the waves.
    static int32_t nearestWave(float position);
    // The waves the morph preview mixes and the weight of the second.
    void morphPair(int32_t& first, int32_t& second, float& weight) const;

    // Drawing (ZQ_View_MultipointDrawing.cpp)
    bool useColour(ZQ_Context& context, int32_t slot);
    ZQ_Point toScreen(float x, float y) const;
    void drawFill(ZQ_Context& context);
    void drawMorphPreview(ZQ_Context& context);
    void drawCurve(ZQ_Context& context);
    void drawDots(ZQ_Context& context);
    void drawTables(ZQ_Context& context);
    // The 32 screen samples of a segment of the current wave.
    void sampleSegment(const ZQ_MultipointSegment& segment, ZQ_Point* samples) const;

    // Editing (ZQ_View_MultipointMouse.cpp)
    bool pressPoints(ZQ_Point point, int32_t modifiers);
    bool pressDot(int32_t dot);
    bool pressTable(ZQ_Point point, int32_t modifiers);
    void dragPoints(ZQ_Point point, bool send);
    void movePoint(int32_t index, float dx, float dy, bool* moved);
    void bendPoints(float dy);
    void dragTable(ZQ_Point point, bool send);
    int32_t sampleAt(float x) const;
    float tableValueAt(float y) const;
    void selectInRubberBand();

    // Menus (ZQ_View_MultipointMenus.cpp)
    bool showPointsMenu(ZQ_Point point, int32_t dot, int32_t modifiers);
    bool showTableMenu(ZQ_Point point);
    void addItem(int32_t command, const char* text);
    void applyCommand(int32_t command);
    void insertPointAt(float x, float y);
    void removePoint(int32_t point);
    void copyWaveset();
    void pasteWaveset();

    ZQ_MultipointCurveSet curveSet{};
    ZQ_MultipointWaveTables waveTables{};
    ZQ_Rect inner;
    int32_t currentWave = 0;
    float wavePosition = 0.0f;
    int32_t pinnedWave = followSelect;
    int32_t editMode = modePeriodic;
    ZQ_MultipointSelection selection;
    ZQ_Point anchor;
    ZQ_Point lastMouse;
    int32_t dragMode = dragMove;
    int32_t lastDrawIndex = -1;
    bool rubberBand = false;
    ZQ_Rect dragRect;
    int32_t pointToRemove = -1;
    float insertX = 0.0f;
    float insertY = 0.0f;
    ZQ_MultipointOrderView* orderView = nullptr;
    float lineWidth = 1.0f;
    float dotSize = 5.0f;
    int32_t dotShape = 0;
};
