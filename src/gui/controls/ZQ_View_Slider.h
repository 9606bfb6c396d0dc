#pragma once
// A linear slider for one parameter. Beyond dragging it shows a read-only second parameter as its bar
// ("Feedback"), snaps to named points a binary parameter supplies ("Snapping", with Alt on horizontal
// sliders), steps through an integer parameter click by click ("Iterative Mode"), returns to its default
// on release ("wantRTZ"), and switches the layer of up to eight client panes with its value. A
// modulation assigner can attach its spot to it, and it draws a linked depth as a vertical line.
#include "gui/controls/LayerSelectionExtension.h"
#include "gui/controls/ZQ_ValueNameTable.h"
#include "gui/controls/ZQ_View_ModClient.h"
#include "gui/controls/ZQ_ValueDrag.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

// The content of the Snapping parameter: 16 entries then the count of valid ones.
struct SnapList
{
    static constexpr int32_t maxEntries = 16;
    static constexpr int32_t nameSize = 20;
    struct Entry
    {
        float position; // 0..1 along the range
        char name[nameSize];
    };
    Entry entries[maxEntries];
    uint64_t count;
};
static_assert(sizeof(SnapList) == 392, "the stored layout of the snap list");

class ZQ_View_Slider : public ZQ_KitControl<ZQ_View_Slider, ZQ_View_ModClient>
{
  public:
    static constexpr int32_t portValue = 0;
    static constexpr int32_t portFeedback = 1;
    static constexpr int32_t portSnapping = 2;
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotValue = 2;
    static constexpr int32_t slotSliderBackground = 0;
    static constexpr int32_t slotSliderValue = 1;
    static constexpr int32_t slotSliderHandle = 2;
    enum IterativeMode
    {
        iterativeOff = 0,
        iterativeOnlyButtons = 1,
        iterativeAll = 2,
    };

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;
    ~ZQ_View_Slider() override;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    const void* getParameterValuePtr(int32_t port) override;
    void setParameterValue(int32_t port, const void* value) override;
    void ParameterValueSet(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool mouseEnter(ZQ_Point point, ZQ_Point info) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void copyAttributesTo(ZQ_ViewControl* clone) override;
    bool isMidiLearnable() override { return true; }
    void drawModulationRing(ZQ_Context* context, float depth, bool halfLength, ZQ_Colour* colour,
                            ZQ_Colour* lineColour) override;
    // The "Iterative Mode" preference of all sliders.
    void getPreferenceDescriptions(Descriptions& list) override;
    bool handlesPreference(const char* key) override;
    void notifyPreferenceChanged(const char* key, const char* value) override;

    float positionToValue(ZQ_Point point);
    // (value - min) / (max - min), reversed upside down.
    float getNormalizedPosition() const;
    // The value change per pixel of a relative drag: a round number that sweeps the range in about
    // one and a half track lengths.
    float getDragScale();
    void layoutHandle();
    bool isInHandle(ZQ_Point point);
    bool isIterative() const;
    // The nearer of the snap points around the value (the ends count as points); unchanged without
    // points, or outside a snapping press.
    float snapValue(float value) const;

    // The range, a wheel notch's step and the default of a slider that no parameter sets them for
    // (a listener of another control); the value is kept inside the new range.
    void setLimits(float minimum, float maximum, float step, float defaultValue);
    const ZQ_ValueRange& getValueRange() const { return valueRange; }
    float getWheelStep() const { return wheelStep; }

    float getSliderValue() const { return value; }
    float getFeedbackValue() const { return feedbackValue; }
    int32_t getIterativeMode() const { return iterativeMode; }
    bool isVertical() const { return vertical; }
    bool isUpsideDown() const { return upsideDown; }
    const ZQ_Rect& getHandleRect() const { return handleRect; }
    const SnapList& getSnapPoints() const { return snapPoints; }
    LayerSelectionExtension& getLayerSelection() { return layerSelection; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    // A "clientpane" line toggles the pane of its name in the slot of its id.
    void readClientPane(const ZQ_PropertyLine& line);
    void writeClientPanes(ZQ_PropertyWriter& out) const;
    ZQ_Rect track() const;
    float trackLength() const;
    // The handle's size along the axis; 0 without a handle graphic.
    float handleSizeAlongAxis();
    // The drag distance from the press point: up or right is positive.
    float dragDistance(ZQ_Point point) const;
    // Whether a plain drag maps the pointer in steps of 0.01, the slider being longer than the range
    // has hundredths; and the value change per pixel of an absolute drag.
    bool mapsAbsolutely() const;
    float absoluteStep() const;
    // The modifiers of a drag event: Shift pressed or released switches between the fine and the plain
    // step from the value and point where it happens.
    void followShift(int32_t modifiers);
    void loadSnapPoints();
    void setValue(float newValue);
    void showIntegerStatus();
    bool openContextMenu(ZQ_Point point);
    bool editMenuCommand(ZQ_Point point, int32_t chosen, const ZQ_MenuEntry& entry);
    // A value position on the bar, inside the bounds less a pixel: min at the left or bottom edge.
    float barPosition(float shown, float low, float high) const;
    void drawValueBar(ZQ_Context& context);

    ZQ_ValueRange valueRange{0.0f, 1.0f, 0.0f};
    float wheelStep = 1.0f;
    float value = 0.0f;
    float feedbackValue = 0.0f;
    float dragStartValue = 0.0f;
    ZQ_Point dragStartPoint;
    ZQ_Point lastDragPoint;
    // The plain drag's value change per pixel, chosen by the press; a fine drag moves a fraction of it.
    float pixelStep = 0.0f;
    // Shift changed mid-drag: the drag goes on relative to where that happened.
    bool resumed = false;
    bool feedbackIsValue = false;
    bool wantRTZ = false;
    bool vertical = true;
    bool upsideDown = false;
    bool fineMode = false;
    bool enableRelative = true;
    bool relativeDrag = false;
    bool isInteger = false;
    bool jumpToClick = false;
    int32_t iterativeMode = iterativeOff;
    float handleLength = 0.0f;
    ZQ_Rect handleRect;
    float leftInset = 0.0f;
    float topInset = 0.0f;
    float rightInset = 0.0f;
    float bottomInset = 0.0f;
    ZQ_ValueNameTable valueNames;
    LayerSelectionExtension layerSelection;
    SnapList snapPoints{};
    bool snappingActive = false;
};
