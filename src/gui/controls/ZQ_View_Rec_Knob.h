#pragma once
// A knob of one float parameter that also records a gesture into a row of parameters: while the user
// holds Alt and drags, each timer tick and each drag event writes the recorded value into the
// parameter of the step after the one a step meter shows, the row laid out at a fixed index distance.
#include "gui/controls/ZQ_KnobCommon.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_Rec_Knob : public ZQ_KitControl<ZQ_View_Rec_Knob>,
                         private ZQ_KnobCommon::KnobValues,
                         private ZQ_ValueDrag
{
  public:
    static constexpr int32_t portValue = 0;
    static constexpr int32_t portMenu = 1;
    static constexpr int32_t portRecParam = 2;
    static constexpr int32_t portRecStep = 3;
    static constexpr int32_t maxOffsetEntries = 16;

    enum RecordState
    {
        recordOff = 0,
        recordArmed = 1,
        recordRunning = 2,
    };

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void timer() override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask = allLayers, bool relative = false) override;

    // Writes the recorded value into the current step's parameter, once per change of step or value.
    virtual void recordStep();

    int32_t getRecordState() const { return recordState; }
    float getRecordedValue() const { return recordedValue; }
    float getDragSensitivity() const { return dragSensitivity; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    const char* selectedSourceName() const;

    float recordedValue = 0.0f;
    int32_t recParamOffset = 0;
    int32_t recordStepIndex = 0;
    int32_t recordState = recordOff;
    float lastRecordedValue = 0.0f;
    int32_t lastRecordedStep = -1;
};
