#pragma once
// A number read from a meter or float parameter on every timer tick: with a chosen number of decimal
// places, as seconds and milliseconds, or in the unit of the formatter the port names; a "DisplayValue"
// graphic shows the value as a frame instead.
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>
#include <string>

class ZQ_View_ValueDisplay : public ZQ_KitControl<ZQ_View_ValueDisplay, ZQ_FontControl>
{
  public:
    static constexpr int32_t slotBackground = 0;
    static constexpr int32_t slotBorder = 1;
    static constexpr int32_t slotText = 2;
    static constexpr int32_t slotDisplayBackground = 0;
    static constexpr int32_t slotDisplayValue = 1;
    static constexpr int32_t formatNone = 0;
    static constexpr int32_t formatSeconds = 1;
    // The text of the port's value-to-string object, as the control's status line shows it.
    static constexpr int32_t formatPort = 2;

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    // Port 0 starts at the parameter's default and joins the timer list.
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    // Redraws when the parameter's current value differs from the one shown; nothing while hidden.
    void timer() override;
    bool ticksWhileHidden() const override { return false; }
    void draw(ZQ_Context* context) override;
    bool isMidiLearnable() override { return true; }

    // The parameter's current value as text; empty without a parameter.
    std::string formatValue();

    float getShownValue() const { return value; }
    int32_t getDecimalPlaces() const { return decimalPlaces; }
    int32_t getTextFormat() const { return textFormat; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    std::string portText(float current);
    // "Seconds" and "Formatter" name formats; any other text is none.
    void readTextFormat(const ZQ_PropertyLine& line);
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float value = 0.0f;
    int32_t decimalPlaces = 0;
    int32_t textFormat = formatNone;
};
