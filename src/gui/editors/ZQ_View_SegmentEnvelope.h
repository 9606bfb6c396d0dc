#pragma once
// The editor of a segment envelope: up to 32 segments on a grid of 32 slots in 8 groups of 4, each a saw,
// square or triangle between a start and an end level, bent by its curve and repeated by its ratchet.
// Five usage profiles decide which handles and tools are shown and what the mouse, the wheel and the right
// button do. A second control of this type can be linked as the magnifier: it shows the selected segment's
// group enlarged with its neighbours and edits the same record. Three listener ports keep shape buttons in
// step with the selected segment, and those buttons set its shape.
#include "engine/ZQ_SegmentEnvelopeData.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class ZQ_View_SegmentEnvelope : public ZQ_KitControl<ZQ_View_SegmentEnvelope>
{
  public:
    enum UsageProfile : int32_t
    {
        profileSelectOnly,
        profileLevelSelect,
        profileHoverTools,
        profileMouseAll,
        profileMouseMenu,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourSeglineLeft,
        colourSeglineRight,
        colourLine,
        colourLineSelected,
        colourFill,
        colourTool,
        colourToolSelected,
    };
    // What a press hit and drags.
    enum Target : int32_t
    {
        targetNone,
        targetStartLevel,
        targetEndLevel,
        targetShape = 4,
        targetCurve,
        targetRatchet,
        targetMagnify,
    };
    // The behaviour a usage profile switches on.
    struct Behaviour
    {
        bool hoverHighlight;
        bool levelHandles;
        bool toolsShown;
        bool trackLevels;
        bool curveAnywhere;
        bool shapeMenu;
        bool wheelRatchet;
        bool rightDragRatchet;
        bool wheelShape;
    };

    static const ZQ_ControlDescription description;

    ZQ_View_SegmentEnvelope(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_SegmentEnvelope() override;

    // An arriving record is copied into the record this control shows, its values taken within their ranges.
    void setParameterValue(int32_t port, const void* value) override;
    void draw(ZQ_Context* context) override;

    void listenerValueChanged(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseEnter(ZQ_Point previous, ZQ_Point point) override;
    void mouseMove(ZQ_Point previous, ZQ_Point point) override;
    void mouseLeave(ZQ_Point previous, ZQ_Point point) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;

    // Links magnifier to source and has it show the segment at step (-1 only links).
    static void setMagnifyStep(ZQ_View_SegmentEnvelope* magnifier, ZQ_View_SegmentEnvelope* source, int32_t step);
    // Shows the selected segment's shape on the listened buttons.
    void updateShapeListeners();

    // Geometry. The rectangle of an active slot's segment; the slot of the segment under the point (with
    // xOnly only its column counts), or -1; the tool of the segment under the point (a Target).
    ZQ_Rect segmentRect(int32_t slot) const;
    int32_t segmentAt(ZQ_Point point, bool xOnly) const;
    int32_t hitTool(ZQ_Point point, int32_t slot) const;
    // The slots the segment starting at slot covers (1 to 4).
    int32_t slotCount(int32_t slot) const;

    const ZQ_SegmentEnvelopeData& getEnvelope() const { return *data; }
    int32_t getSelectedSegment() const { return selectedSegment; }
    int32_t getHoveredSegment() const { return hoveredSegment; }
    int32_t getHoveredTool() const { return hoveredTool; }
    int32_t getMagnifyStep() const { return magnifyStep; }
    int32_t getUsageProfile() const { return usageProfile; }
    const Behaviour& getBehaviour() const { return behaviour; }
    ZQ_View_SegmentEnvelope* getMagnifier() const { return magnifier; }
    ZQ_View_SegmentEnvelope* getSource() const { return source; }
    bool isMagnifying() const { return magnifyStep >= 0; }

    static const Behaviour& behaviourOf(int32_t profile);

  private:
    static const ZQ_PropertyRow propertyRows[];

    // A line naming no control goes on to the base's names.
    bool readMagnifier(const ZQ_PropertyLine& line);
    void writeMagnifier(ZQ_PropertyWriter& out) const;
    // The control whose record this one shows: its source when it is a magnifier.
    ZQ_View_SegmentEnvelope& recordOwner() { return source ? *source : *this; }
    // Makes this control the source of newMagnifier (null unlinks), the links on both sides.
    void attachMagnifier(ZQ_View_SegmentEnvelope* newMagnifier);
    void dropSource();
    float slotWidth() const;
    float slotLeft(int32_t slot) const;
    // Sends the record through its owner's parameter and redraws this control, its source and magnifier.
    void sendRecord();
    void redrawLinked();
    void addRecordUndo();

    // Drawing (ZQ_View_SegmentEnvelopeDrawing.cpp)
    void drawBackground(ZQ_Context& context);
    void drawSegment(ZQ_Context& context, int32_t slot);
    void drawTools(ZQ_Context& context, int32_t slot);
    void drawClipOutline(ZQ_Context& context);
    std::vector<ZQ_Point> clipOutline() const;

    // Editing (ZQ_View_SegmentEnvelopeMouse.cpp)
    void applyUsageProfile();
    // A magnifier pressed on another segment magnifies that one.
    void retarget(int32_t slot);
    void startDrag(int32_t slot);

    // Menus (ZQ_View_SegmentEnvelopeMenus.cpp)
    bool showShapeMenu(ZQ_Point point, int32_t slot);
    // The edit menu's "Magnified View": the other views of this type.
    void addMagnifierMenu();
    void setShape(int32_t slot, int32_t shape);

    ZQ_SegmentEnvelopeData record{};
    ZQ_SegmentEnvelopeData* data = &record;
    int32_t hoveredSegment = -1;
    int32_t selectedSegment = -1;
    int32_t hoveredTool = targetNone;
    int32_t dragTarget = targetNone;
    int32_t pressedSegment = -1;
    bool trackSegment = false;
    bool invertCurve = false;
    float dragStart = 0.0f;
    int32_t magnifyStep = -1;
    ZQ_Point pressPoint;
    bool listenerGuard = false;
    int32_t usageProfile = profileHoverTools;
    Behaviour behaviour{};
    float handleWidth = 20.0f;
    float handleHeight = 10.0f;
    float toolSize = 10.0f;
    float magnifyInset = 40.0f;
    float hexagonClip = 0.0f;
    ZQ_View_SegmentEnvelope* magnifier = nullptr;
    ZQ_View_SegmentEnvelope* source = nullptr;
};
