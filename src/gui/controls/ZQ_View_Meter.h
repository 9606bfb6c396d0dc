#pragma once
// Levels the engine publishes, polled on the view manager's timer: one meter value as a bar anchored
// at zero, a handle graphic or one light of a running-light chain; up to eight channel levels of a
// multi-meter record as thin lines; a surround record as a grid of sixteen cells. A "ModuleUpdate"
// meter pushes the current values of its module's parameters to their controls when its value moves.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

// The value of the "MultiMeter" and "SurroundVU" parameters: eight levels against a full scale, 255
// marking a channel that is not there. A surround level byte holds two 4-bit levels, the upper cell's
// in the high half.
struct ZQ_MultiMeterRecord
{
    static constexpr int32_t channels = 8;
    static constexpr uint8_t absent = 255;

    uint8_t levels[channels];
    int32_t divisor;
};
static_assert(sizeof(ZQ_MultiMeterRecord) == 12);

class ZQ_View_Meter : public ZQ_KitControl<ZQ_View_Meter, ZQ_ViewControl>
{
  public:
    static constexpr int32_t portValue = 0;
    static constexpr int32_t portMultiMeter = 1;
    static constexpr int32_t portSurround = 2;
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotValue = 2; // "Value" to "Value8": slotValue + channel
    static constexpr int32_t slotMeterBackground = 0;
    static constexpr int32_t slotMeterValue = 1;
    static constexpr int32_t slotMeterHandle = 2;
    // Ticks an unchanged record is left alone.
    static constexpr int32_t idleTicks = 4;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    // "Meter Value" gives the range.
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    // The meter holds its value itself, for every port.
    const void* getParameterValuePtr(int32_t port) override;
    void setParameterValue(int32_t port, const void* value) override;
    // Polls the meter's records and value while shown.
    void timer() override;
    bool ticksWhileHidden() const override { return false; }
    void draw(ZQ_Context* context) override;
    // A running light's clone is the next light of the chain.
    void copyAttributesTo(ZQ_ViewControl* clone) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;

    float getMeterValue() const { return value; }
    const uint8_t* getLevels() const { return levels; }
    int32_t getDivisor() const { return divisor; }
    bool isVertical() const { return vertical; }
    bool isModuleUpdate() const { return moduleUpdate; }
    bool isDimming() const { return dimming; }
    bool isRunningLight() const { return runningLight; }
    float getRunningStep() const { return runningStep; }
    float getRunningRange() const { return runningRange; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    // Reads a record when the shared countdown runs out; false ends the tick.
    bool pollRecord(int32_t port, bool withDivisor);
    void pollValue();
    float heldToRange(float x) const;
    bool inRunningWindow(float x) const;
    void pushModuleValues(const ZQ_ParameterInfo& meter);
    void drawValue(ZQ_Context& context, float fraction);
    void drawBar(ZQ_Context& context, const ZQ_Rect& inner);
    void drawHandle(ZQ_Context& context, float position);
    void drawChannelLines(ZQ_Context& context);
    void drawSurroundCells(ZQ_Context& context);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    uint8_t levels[ZQ_MultiMeterRecord::channels] = {};
    int32_t divisor = 0;
    int32_t pollCountdown = 0;
    bool vertical = false;
    bool moduleUpdate = false;
    bool dimming = false;
    bool runningLight = false;
    float runningStep = 0.0f;
    float runningRange = 1.0f;
};
