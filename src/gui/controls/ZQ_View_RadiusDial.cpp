/*
 * Converts between a pair of float values and a point on a circle, in both directions. Incoming
 * values are stored in four fields, and ballRect turns an angle and a radius into the rectangle
 * that drawing and hit testing share. mouseDrag does the reverse and sends its results out through
 * ParameterValueSet. mouseDown has to come first, since it chooses the kind of drag that the later
 * moves and the release follow. The timer polls the two meters separately.
 */
#include "gui/controls/ZQ_View_RadiusDial.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_KnobCommon.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr char radiusDialGraphics[3][32] = {"RadiusDialBackground", "RadiusDialBall", "RadiusDialMeter"};
enum RadiusGraphicSlot
{
    // The values index radiusDialGraphics, so both lists must keep the same order.
    radiusGraphicBackground = 0,
    radiusGraphicBall = 1,
    radiusGraphicMeter = 2,
};
constexpr int32_t radiusFloatTypes[] = {ZQ_PARAM_FLOAT, ZQ_PARAM_META};
constexpr int32_t radiusMeterTypes[] = {ZQ_PARAM_METER};
// The number after each name is the length of the type list beside it and has to change with it.
constexpr ZQ_PortDefinition radiusDialPorts[] = {
    {ZQ_View_RadiusDial::portAngle, "RadiusDial Angle", 2, radiusFloatTypes},
    {ZQ_View_RadiusDial::portRadius, "RadiusDial Radius", 2, radiusFloatTypes},
    {ZQ_View_RadiusDial::portAngleMeter, "RadiusDial AngleMeter", 1, radiusMeterTypes},
    {ZQ_View_RadiusDial::portRadiusMeter, "RadiusDial RadiusMeter", 1, radiusMeterTypes},
};
constexpr float radiusTwoPi = 6.2831855f;
constexpr float quarterPi = 0.7853982f;

float nonZero(float value)
{
    // A maximum of 0 would make ballRect divide by zero and put NaN or infinity into the ball's
    // coordinates.
    return value != 0.0f ? value : 1.0f;
}
} // namespace

const ZQ_ControlDescription ZQ_View_RadiusDial::description =
    ZQ_ControlDescription("RadiusDial", 64, 64, 0x1700)
        .withPorts(radiusDialPorts)
        .withGraphics(radiusDialGraphics)
        .withTimer();

void ZQ_View_RadiusDial::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port == portAngle)
    {
        // The inherited range belongs to the angle; the radius has its own in radiusRange. It must
        // be taken before the sensitivity, which is worked out from span().
        takeRange(*parameter);
        dragSensitivity = ZQ_KnobCommon::sensitivityForRange(span(), 3.0f);
    }
    else if (parameter && port == portRadius)
    {
        radiusRange.takeRange(*parameter);
    }
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

void ZQ_View_RadiusDial::setParameterValue(int32_t port, const void* value)
{
    if (value && port >= portAngle && port <= portRadiusMeter)
    {
        // The port is the index, so the order follows the port constants 0 to 3. The value must
        // point to a float.
        float* const fields[] = {&angleValue, &radiusValue, &meterAngle, &meterRadius};
        *fields[port] = *static_cast<const float*>(value);
    }
    ZQ_ViewControl::setParameterValue(port, value);
}

ZQ_Rect ZQ_View_RadiusDial::ballRect(const ZQ_Graphic& ball, float angle, float radius) const
{
    const ZQ_Rect& b = bounds;
    const float gw = ball.getWidth(), gh = ball.getHeight();
    // Angle 0 lies an eighth of a turn before straight up and values grow clockwise: with a
    // maximum of 100, 12.5 is at the top and 37.5 at the right.
    const float a = angle / nonZero(maxValue) * radiusTwoPi - quarterPi;
    const float d = (b.w - gw) / 2.0f * radius / nonZero(radiusRange.maxValue);
    return {b.x + (b.w - gw) / 2.0f + std::sin(a) * d, b.y + (b.h - gh) / 2.0f - std::cos(a) * d, gw, gh};
}

// Into one turn from 0 to the maximum by whole turns; the maximum itself stays.
float ZQ_View_RadiusDial::wrapAngle(float angle) const
{
    if (!(maxValue > 0.0f) || !std::isfinite(angle)) return angle;
    // Taking 1 off before rounding up is what keeps whole turns at the maximum: with 100, 250
    // becomes 50 but 200 becomes 100. Below zero, -30 becomes 70.
    if (angle > maxValue) return angle - maxValue * std::ceil(angle / maxValue - 1.0f);
    if (angle < 0.0f) return angle + maxValue * std::ceil(-angle / maxValue);
    return angle;
}

bool ZQ_View_RadiusDial::mouseDown(ZQ_Point point, int32_t modifiers)
{
    lastPoint = point;
    if (modifiers & modifierSecondary)
    {
        if (!viewMan) return false;
        viewMan->beginMenu(this, point, 0);
        buildMidiLearnMenu(0);
        buildAssignMenu(0);
        return viewMan->showMenu(0, 0);
    }
    if (ZQ_Graphic* ball = getGraphic(radiusGraphicBall))
    {
        const ZQ_Rect at = ballRect(*ball, angleValue, radiusValue);
        if (point.x >= at.x && point.x <= at.x + at.w && point.y >= at.y && point.y <= at.y + at.h)
        {
            sendValueToParameter(portRadius, &radiusValue);
            ballDrag = 1;
            // The drag moves this centre by the pointer's steps, so a ball grabbed off its middle
            // does not jump.
            ballCentre = {at.x + at.w / 2.0f, at.y + at.h / 2.0f};
            return true;
        }
    }
    ballDrag = 0;
    beginDrag(*this, portAngle, angleValue, angleValue, false);
    return true;
}

void ZQ_View_RadiusDial::mouseDrag(ZQ_Point point, int32_t)
{
    const ZQ_Rect& b = bounds;
    ZQ_Graphic* ball = getGraphic(radiusGraphicBall);
    if (ballDrag && ball)
    {
        // The centre is not held at the rim. Pulled further out, the radius stays at its maximum
        // until the pointer has come back the same way.
        ballCentre = {ballCentre.x + point.x - lastPoint.x, ballCentre.y + point.y - lastPoint.y};
        lastPoint = point;
        const float dx = b.x + b.w / 2.0f - ballCentre.x;
        const float dy = b.y + b.h / 2.0f - ballCentre.y;
        // A ball as wide as the dial has no room to move: it stays at the rim.
        const float room = b.w - ball->getWidth();
        const float limit = radiusRange.maxValue;
        const float radius = room > 0.0f ? std::min(limit * std::sqrt(dx * dx + dy * dy) * 2.0f / room, limit) : limit;
        // The inverse of ballRect. For a ball straight left of the centre atan2 gives a quarter
        // turn, so 0.125 - 0.25 = -0.125, which wraps to 0.875 of the maximum.
        const float angle = wrapAngle((0.125f - std::atan2(dx, dy) / radiusTwoPi) * maxValue);
        ParameterValueSet(portAngle, &angle);
        ParameterValueSet(portRadius, &radius);
        return;
    }
    // In this kind of drag lastPoint stays where the press was, so the travel is the whole way
    // since then, upwards being positive.
    const float v = wrapAngle(dragStartValue + dragTravel(lastPoint.y - point.y));
    if (v != angleValue) ParameterValueSet(portAngle, &v);
}

void ZQ_View_RadiusDial::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
}

void ZQ_View_RadiusDial::followMeter(int32_t port, float shown, float threshold)
{
    if (!getParamInfo(port)) return;
    const void* current = getParameterValuePtr(port);
    // setParameterValue stores the value in the field that shown was read from, so small changes
    // add up until they pass the threshold.
    if (current && std::fabs(*static_cast<const float*>(current) - shown) > threshold) setParameterValue(port, current);
}

void ZQ_View_RadiusDial::timer()
{
    followMeter(portAngleMeter, meterAngle, 0.01f);
    followMeter(portRadiusMeter, meterRadius, 1.0f);
}

void ZQ_View_RadiusDial::draw(ZQ_Context* context)
{
    if (ZQ_Graphic* background = getGraphic(radiusGraphicBackground))
        background->drawSimple(*context, bounds, 1.0f);
    // Drawn before the ball, so that the ball stays on top where they overlap.
    if (ZQ_Graphic* meter = getGraphic(radiusGraphicMeter))
        meter->drawSimple(*context, ballRect(*meter, meterAngle, meterRadius), 1.0f);
    if (ZQ_Graphic* ball = getGraphic(radiusGraphicBall))
        ball->drawSimple(*context, ballRect(*ball, angleValue, radiusValue), 1.0f);
}
