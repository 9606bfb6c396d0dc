#pragma once
// An endless rotary encoder of 24 positions with a coloured light, or in pad mode a coloured pad: the
// wheel turns it, a click works as a push button (the secondary button latches it), and the colour
// follows three parameters.
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_EncoderRGB : public ZQ_KitControl<ZQ_View_EncoderRGB, ZQ_ViewControl>
{
  public:
    static constexpr int32_t numPositions = 24;
    // Timer ticks after which a click that never saw its release lets go.
    static constexpr int32_t releaseTicks = 3;
    enum Port : int32_t
    {
        portPosition = 0,
        portRed = 1,
        portGreen = 2,
        portBlue = 3,
        portButton = 4,
    };

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    bool acceptsMouse() override;
    void setParameterValue(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    void timer() override;
    void draw(ZQ_Context* context) override;

    int32_t getPosition() const { return position; }
    bool isPressed() const { return pressed; }
    bool isLatched() const { return latched; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    void sendButton(float value);

    int32_t position = 0;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    int32_t releaseCountdown = 0;
    bool pressed = false;
    bool latched = false;
    bool padMode = false;
};
