#pragma once
// The rotary control of a float parameter: dragged vertically, clicked on its rim to jump to an angle,
// turned by the wheel, reset by a double click or a Control press. An optional selector on the "Menu"
// port names a source: its names form the knob's menu and its label, and on "none" the knob rests at
// its default and a press opens the menu. It draws up to three graphics at its position in 0..1 and,
// while a modulation assigner links it, the linked depth as a ring.
#include "gui/controls/ZQ_KnobCommon.h"
#include "gui/controls/ZQ_View_ModClient.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>
#include <vector>

class ZQ_View_Knob : public ZQ_KitControl<ZQ_View_Knob, ZQ_View_ModClient>,
                     private ZQ_KnobCommon::KnobValues,
                     private ZQ_ValueDrag
{
  public:
    static constexpr int32_t portValue = 0;
    static constexpr int32_t portMenu = 1;
    // The knob sweeps this many degrees; the rest of the circle is the gap at the bottom.
    static constexpr float sweepDegrees = 300.0f;
    static constexpr int32_t maxRingPoints = 200;

    // Set to 0 by every knob press, to 1 when a press set the value by its angle; shared by all knobs.
    static int radialDragActive;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool mouseEnter(ZQ_Point point, ZQ_Point previous) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    bool isRound() const override { return true; }
    bool acceptsKeyControl() override;
    ZQ_ViewControl* getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best) override;
    void addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask = allLayers, bool relative = false) override;
    bool isMidiLearnable() override { return true; }
    void collectMidiLearnableParameters(std::vector<const ZQ_ParameterInfo*>& list) override;
    void drawModulationRing(ZQ_Context* context, float depth, bool halfLength, ZQ_Colour* outer,
                            ZQ_Colour* inner) override;

    // With a matrix module's parameter on port 0, asks the assigner of the module's source to announce.
    virtual void announceMatrixSource();
    // The value under the point by its angle on the sweep; the current value in the dead zone.
    virtual float angleToValue(ZQ_Point point);

    // Where the knob is drawn, 0..1.
    float drawnPosition();
    float getKnobValue() const { return value; }
    float getDragSensitivity() const { return dragSensitivity; }
    bool isSourceActive() const { return sourceActive; }

  protected:
    ZQ_View_Label* valueCaption() const override;

  private:
    static const ZQ_PropertyRow propertyRows[];

    // The old names of the quantise step: "quantize" without modulo, "modulo" with it unless 0.
    void readQuantize(const ZQ_PropertyLine& line);
    void readModulo(const ZQ_PropertyLine& line);
    // Degrees from seven o'clock clockwise; 300 to 360 is the gap.
    float mouseAngle(ZQ_Point point) const;
    int32_t centreX() const;
    int32_t centreY() const;
    bool outsideInscribedCircle(ZQ_Point point) const;
    // The quantise step of drags and the wheel: none with modulo or a step that is not positive.
    float dragStep() const { return useModulo || !(quantizeStep > 0.0f) ? 0.0f : quantizeStep; }
    bool moduloOn() const { return useModulo && quantizeStep > 0.0f; }
    // The value change per pixel of a plain drag (before a custom scale's raster), and that of the
    // normed mouse travel (0 without).
    float plainRate() const;
    float normedTravelRate() const;
    float dragTarget(float dy) const;
    void sendValue(float position);
    bool openContextMenu(ZQ_Point point, int32_t modifiers);
    bool openSourceMenu(ZQ_Point point, const ZQ_ParameterInfo& selector);
    const char* selectedSourceName() const;
    void applyDraggedValue(float target, float quantize, bool clamped);
    void addValueToStringMenu();

    ZQ_Point lastPoint;
    float customScale = 0.0f;
    float customSnap = 0.0f;
    float radialExtent = 0.0f;
    float quantizeStep = 0.0f;
    int32_t normedMouseTravel = 0;
    float pointerSize = 10.0f;
    float pointerRadius = 50.0f;
    int32_t foreGroundBlend = 0;
    int32_t pointerBlend = 0;
    uint8_t snapHold = 0;
    bool useModulo = false;
    bool touchSelect = true;
    bool pointerNeedsRotation = true;
    bool backgroundNeedsValue = false;
    float MatrixRingRadius = 95.0f;
    float MatrixRingWidth = 4.0f;
};
