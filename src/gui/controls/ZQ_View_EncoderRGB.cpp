/*
 * Draws a coloured ring or pad and turns wheel and click input into parameter values for a
 * position and a button. Values come in through setParameterValue, and the timer also polls the
 * three colour parameters and redraws when one has changed. Wheel and button changes go out
 * through ParameterValueSet. A primary press starts a countdown that lets the timer call mouseUp
 * itself, while a secondary press latches and holds until the next press and release.
 */
#include "gui/controls/ZQ_View_EncoderRGB.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cmath>

namespace
{
constexpr int32_t encoderValueTypes[] = {ZQ_PARAM_INTEGER, ZQ_PARAM_FLOAT};
// The numbers must agree with the Port enum: setParameterValue switches on them and the timer
// counts on from portRed.
constexpr ZQ_PortDefinition encoderRGBPorts[] = {
    {0, "EncoderRGB Position", 2, encoderValueTypes}, {1, "EncoderRGB R", 2, encoderValueTypes},
    {2, "EncoderRGB G", 2, encoderValueTypes},        {3, "EncoderRGB B", 2, encoderValueTypes},
    {4, "EncoderRGB Button", 2, encoderValueTypes},
};
constexpr char encoderRGBGraphics[1][32] = {"EncoderRGBBackground"};
} // namespace

const ZQ_PropertyRow ZQ_View_EncoderRGB::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_EncoderRGB::padMode>("Pad Mode", 0, 1, 0, 1),
};

const ZQ_ControlDescription ZQ_View_EncoderRGB::description =
    ZQ_ControlDescription("EncoderRGB", 64, 64, 0x1700)
        .withPorts(encoderRGBPorts)
        .withGraphics(encoderRGBGraphics)
        .withProperties(propertyRows)
        .withTimer();

bool ZQ_View_EncoderRGB::acceptsMouse()
{
    ZQ_STD::logPrintf("NO");
    return false;
}

void ZQ_View_EncoderRGB::setParameterValue(int32_t port, const void* value)
{
    // A null value changes no field here but is still passed to the base class. The position is
    // rounded to the nearest step, so 4.6 becomes 5; the button port has no field to set.
    if (value)
    {
        const float given = *static_cast<const float*>(value);
        switch (port)
        {
        case portPosition: position = int32_t(std::floor(given + 0.5f)); break;
        case portRed: red = given; break;
        case portGreen: green = given; break;
        case portBlue: blue = given; break;
        default: break;
        }
    }
    ZQ_ViewControl::setParameterValue(port, value);
}

void ZQ_View_EncoderRGB::sendButton(float value)
{
    ParameterValueSet(portButton, &value);
}

bool ZQ_View_EncoderRGB::mouseDown(ZQ_Point, int32_t modifiers)
{
    // A press while latched only lifts the latch. The button stays pressed and nothing is sent
    // until the mouseUp that follows.
    if (latched)
    {
        latched = false;
        return true;
    }
    pressed = true;
    // A latched press starts no countdown, so the timer does not release it.
    if (modifiers & modifierSecondary)
        latched = true;
    else
        releaseCountdown = releaseTicks;
    sendButton(1.0f);
    return latched;
}

void ZQ_View_EncoderRGB::mouseUp(ZQ_Point)
{
    // The release of the latching click itself is ignored here.
    if (latched) return;
    pressed = false;
    sendButton(0.0f);
}

void ZQ_View_EncoderRGB::mouseWheel(int32_t amount, int32_t)
{
    // The remainder of a negative number is negative in C++, hence the second step: position 1
    // turned by -3 gives -2, then 22.
    position = ((position + amount) % numPositions + numPositions) % numPositions;
    ZQ_STD::logPrintf("ZQ_View_EncoderRGB::mouseWheel %f", double(position));
    const float sent = float(position);
    ParameterValueSet(portPosition, &sent);
}

void ZQ_View_EncoderRGB::timer()
{
    // Counts 3, 2, 1 and releases on the third tick after the press.
    if (releaseCountdown > 0 && --releaseCountdown == 0) mouseUp({});
    float* const components[] = {&red, &green, &blue};
    bool changed = false;
    for (int32_t i = 0; i < 3; ++i)
    {
        const int32_t port = portRed + i;
        // Ports without a parameter are skipped and keep their last colour.
        const auto* current = ports[port].parameter ? static_cast<const float*>(getParameterValuePtr(port)) : nullptr;
        if (!current || *current == *components[i]) continue;
        *components[i] = *current;
        changed = true;
    }
    if (changed) redraw();
}

void ZQ_View_EncoderRGB::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    if (ZQ_Graphic* background = getGraphic(0)) background->drawSimple(*context, b, 1.0f);
    context->setColour(red, green, blue, 1.0f);
    if (!padMode)
    {
        // The ring's 6-wide stroke is drawn 3 further in, so its outer edge meets that of the
        // filled circle: 28.8 at a width of 64.
        const ZQ_Point centre{b.x + b.w * 0.5f, b.y + b.h * 0.5f};
        if (pressed)
            context->fillCircle(centre, b.w * 0.45f);
        else
            context->strokeCircle(centre, b.w * 0.45f - 3.0f, 6.0f);
        return;
    }
    if (pressed)
    {
        context->fillRect(b);
        return;
    }
    // Inset by half the stroke width, so the 4-wide rim ends at the bounds.
    const ZQ_Rect rim{b.x + 2, b.y + 2, b.w - 4, b.h - 4};
    context->strokeRect(rim, 4.0f);
    // The inner part is filled twice, so it is denser than its rim.
    context->setColour(red, green, blue, 0.3f);
    context->fillRect(rim);
    context->fillRect({b.x + 4, b.y + 4, b.w - 8, b.h - 8});
}

