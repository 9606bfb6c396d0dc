#include "gui/controls/ZQ_View_ValueDisplay.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_TextControlEdits.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_ValueToStringContext.h"
#include "params/ZQ_ValueToStringObject.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t acceptedTypes[] = {ZQ_PARAM_METER, ZQ_PARAM_FLOAT};
constexpr ZQ_PortDefinition valueDisplayPorts[] = {{0, "meter / parameter", 2, acceptedTypes}};
constexpr char valueDisplayColours[3][32] = {"Background", "Border", "Text"};
constexpr char valueDisplayGraphics[2][32] = {"DisplayBackground", "DisplayValue"};
constexpr char textFormatNames[][ZQ_ViewProperty::nameSize] = {"None", "Seconds", "Formatter", ""};

using ZQ_STD::same;
} // namespace

const ZQ_PropertyRow ZQ_View_ValueDisplay::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&ZQ_View_ValueDisplay::decimalPlaces>("Decimal Places", 0, 10, 0, 1),
    ZQ_Property::record<&ZQ_View_ValueDisplay::textFormat>("Text Format", 0, 2, 0, 1, textFormatNames)
        .readBy<&ZQ_View_ValueDisplay::readTextFormat>(),
    ZQ_Property::include(ZQ_TextControlEdits::displayFontLines),
};

const ZQ_ControlDescription ZQ_View_ValueDisplay::description =
    ZQ_ControlDescription("ValueDisplay", 64, 12, 0x1100)
        .withPorts(valueDisplayPorts)
        .withColours(valueDisplayColours)
        .withGraphics(valueDisplayGraphics)
        .withProperties(propertyRows);

void ZQ_View_ValueDisplay::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (port == 0 && parameter)
    {
        value = parameter->defaultValue;
        maxValue = parameter->maxValue;
        minValue = parameter->minValue;
        setTimerActive(true);
    }
    ZQ_FontControl::connectParameterPort(port, parameter);
}

void ZQ_View_ValueDisplay::timer()
{
    if (!isVisible() || !getParamInfo(0)) return;
    const auto* current = static_cast<const float*>(ZQ_ViewControl::getParameterValuePtr(0));
    if (!current || *current == value) return;
    value = *current;
    redraw();
}

std::string ZQ_View_ValueDisplay::formatValue()
{
    const auto* current =
        getParamInfo(0) ? static_cast<const float*>(ZQ_ViewControl::getParameterValuePtr(0)) : nullptr;
    if (!current) return {};
    if (textFormat == formatPort) return portText(*current);
    double x = *current;
    const char* unit = "";
    if (textFormat == formatSeconds)
    {
        unit = x < 1.0 ? "ms" : "s";
        if (x < 1.0) x *= 1000.0;
    }
    else if (textFormat != formatNone)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", int(decimalPlaces), x, unit);
    return text;
}

void ZQ_View_ValueDisplay::draw(ZQ_Context* context)
{
    if (!context) return;
    context->setFont(font);
    context->setFontSize(fontSize);
    ZQ_ControlDrawing::drawDisplayFrame(*context, graphics[slotDisplayBackground], colours[slotBackground],
                                        colours[slotBorder], bounds);
    if (ZQ_Graphic* shown = graphics[slotDisplayValue])
    {
        shown->drawSimple(*context, bounds, ZQ_ControlDrawing::fractionOf(value, minValue, maxValue));
        return;
    }
    context->setPaintColour(colours[slotText]);
    if (getParamInfo(0)) context->drawText(formatValue().c_str(), bounds, fontAlignment, fontVAlignment);
}

std::string ZQ_View_ValueDisplay::portText(float current)
{
    const ZQ_ControlPort& port = ports[0];
    if (!port.valueToString || !viewMan) return {};
    char text[64] = {};
    port.valueToString->valueToString(dynamic_cast<ZQ_ValueToStringContext*>(viewMan), port.parameter, &current,
                                      text, sizeof text);
    return text;
}

void ZQ_View_ValueDisplay::readTextFormat(const ZQ_PropertyLine& line)
{
    textFormat = !line.value                      ? formatNone
                 : same(line.value, "Seconds")    ? formatSeconds
                 : same(line.value, "Formatter") ? formatPort
                                                  : formatNone;
}
