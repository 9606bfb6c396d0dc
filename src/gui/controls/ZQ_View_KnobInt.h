#pragma once
// The stepped rotary switch of a selector: one value per fixed number of dragged pixels, one per wheel
// step, or any named value from its menu. A second port offers a float parameter as the target of
// modulation assignment.
#include "gui/controls/ZQ_KnobCommon.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_KnobInt : public ZQ_KitControl<ZQ_View_KnobInt>
{
  public:
    static constexpr int32_t portValue = 0;
    static constexpr int32_t portModTarget = 1;
    // Selectors with this many values or more have no value menu.
    static constexpr int32_t maxMenuValues = 40;
    static constexpr int32_t commandValue = 23;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void ParameterValueSet(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool mouseEnter(ZQ_Point point, ZQ_Point previous) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    const ZQ_ParameterInfo* getAssignTarget(int32_t kind, const char* sourceName, int32_t sourceRecord) override;
    void draw(ZQ_Context* context) override;
    bool isRound() const override { return true; }
    void addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask = allLayers, bool relative = false) override;
    bool isMidiLearnable() override { return true; }

    // The named values of the selector as checkable entries; answers the checked entry (0 for none).
    virtual int32_t buildValueMenu();

    int32_t getSwitchValue() const { return value; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    // The status record 0 shows the parameter and the value's name.
    void showStatus();
    float draggedValue(float pointY) const;
    void sendPosition(float position);

    int32_t minValue = 0;
    int32_t maxValue = 100;
    int32_t defaultValue = 50;
    int32_t value = 0;
    ZQ_KnobCommon::ValueNames valueNames;
    ZQ_Point lastPoint;
    int32_t dragStartValue = 0;
    int32_t foreGroundBlend = 0;
    int32_t pointerBlend = 0;
    int32_t constSteps = 1;
    int32_t stepSize = 40;
    float angleValue1 = 0.0f;
    float angleValueN = 100.0f;
};
