// The meta XY's displays: the pan-width band and the grab feedback with its quadrant indicators.
#include "gui/controls/ZQ_View_MetaXY.h"

#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>

namespace
{
enum MetaXYGraphics
{
    metaXYGraphicBackground = 0,
    metaXYGraphicActive = 1,
    metaXYGraphicGrab = 2,
    metaXYGraphicIndicator1 = 3,
};
constexpr float bandAlpha = 0.4f;

// An edge of the band at fraction f, kept inside the padded bounds by half the line width.
float bandEdge(const ZQ_Rect& b, float f, float sides, float lineWidth)
{
    const float lowest = b.x + sides + lineWidth * 0.5f;
    const float highest = b.x + b.w - sides - lineWidth * 0.5f;
    return std::max(lowest, std::min(b.x + sides + (b.w - 2.0f * sides) * f, highest));
}

ZQ_Rect centredSquare(ZQ_Point centre, float side)
{
    return {centre.x - side * 0.5f, centre.y - side * 0.5f, side, side};
}
} // namespace

void ZQ_View_MetaXY::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    if (ZQ_Graphic* background = getGraphic(metaXYGraphicBackground))
        background->drawSimple(*context, b, 1.0f);
    if (ZQ_Graphic* active = getGraphic(metaXYGraphicActive); active && dragging)
        active->drawSimple(*context, b, 1.0f);
    if (displayMode == panWidth)
    {
        float pan = 0.0f, width = 0.0f;
        for (int32_t i = 0; i < groupSize; ++i)
        {
            const int32_t x = i, y = firstYPort + i;
            const float rx = maxValues[x] - minValues[x], ry = maxValues[y] - minValues[y];
            if (isConnected(x) && rx != 0.0f)
            {
                const float v = positionValue(x);
                pan = minValues[x] >= 0.0f ? (v - minValues[x]) / rx : 2.0f * v / rx;
            }
            if (isConnected(y) && ry != 0.0f)
            {
                const float v = positionValue(y);
                width = minValues[y] >= 0.0f ? (v - minValues[y]) / ry : 0.5f * v / ry;
            }
        }
        const float half = std::min(1.0f - std::fabs(pan), width);
        drawPanWidth(context, (std::max(pan - half, -1.0f) + 1.0f) * 0.5f, (std::min(pan + half, 1.0f) + 1.0f) * 0.5f);
    }
    else if (displayMode == grabFeedback)
        drawGrabFeedback(context);
}

void ZQ_View_MetaXY::drawPanWidth(ZQ_Context* context, float left, float right)
{
    const ZQ_Rect& b = getBounds();
    const float lw = displayLineWidth, ph = displayPaddingHigh;
    ZQ_Colour* colour = getColour(0);
    if (colour) context->setPaintColour(colour);
    const float xl = bandEdge(b, left, displayPaddingSides, lw);
    const float xr = bandEdge(b, right, displayPaddingSides, lw);
    context->drawLine({xl, b.y + ph}, {xl, b.y + b.h - ph}, lw);
    if (std::fabs(xr - xl) <= lw) return;
    context->drawLine({xr, b.y + ph}, {xr, b.y + b.h - ph}, lw);
    if (!colour) return;
    ZQ_Colour band;
    if (colour->isGradient() && colour->getNumElements() > 1)
        band.setFromGradient(colour, right - left);
    else
        band.setRGBAFloat(colour->getRed(), colour->getGreen(), colour->getBlue(), bandAlpha);
    context->setPaintColour(&band);
    context->fillRect({xl, b.y + ph, xr - xl, b.h - 2.0f * ph});
    // The context only borrows its paint colour: it must not keep the band's.
    context->setPaintColour(colour);
}

void ZQ_View_MetaXY::drawGrabFeedback(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    if (ZQ_Graphic* grab = getGraphic(metaXYGraphicGrab))
    {
        const float side = grab->getWidth();
        if (dragging)
        {
            const float distance = std::hypot(mousePoint.x - pressPoint.x, mousePoint.y - pressPoint.y);
            const float opacity = 1.0f - 0.02f * std::min(50.0f, distance);
            if (opacity > 0.0f) grab->draw(*context, centredSquare(mousePoint, side), 1.0f, 0.0f, opacity, nullptr, nullptr);
        }
        else if (feedbackFade > 0.0f)
            grab->draw(*context, centredSquare({b.x + b.w * 0.5f, b.y + b.h * 0.5f}, side), 1.0f, 0.0f, feedbackFade,
                       nullptr, nullptr);
    }
    if (dragging) feedbackFade = 0.0f;

    // The strongest deflection of each group, -1 .. 1.
    float bx = 0.0f, by = 0.0f;
    for (int32_t port = 0; port < portCount; ++port)
    {
        const float range = maxValues[port] - minValues[port];
        if (!isConnected(port) || range == 0.0f) continue;
        const float deflection = 2.0f * (positionValue(port) - minValues[port]) / range - 1.0f;
        float& strongest = port < firstYPort ? bx : by;
        if (std::fabs(deflection) > std::fabs(strongest)) strongest = deflection;
    }
    const float hw = b.w * 0.5f, hh = b.h * 0.5f;
    const struct
    {
        ZQ_Rect quarter;
        float opacity;
    } indicators[4] = {{{b.x, b.y, hw, hh}, std::min(1.0f, by - bx)},
                       {{b.x + hw, b.y, hw, hh}, std::min(1.0f, by + bx)},
                       {{b.x, b.y + hh, hw, hh}, std::min(1.0f, -bx - by)},
                       {{b.x + hw, b.y + hh, hw, hh}, std::min(1.0f, bx - by)}};
    for (int32_t i = 0; i < 4; ++i)
        if (ZQ_Graphic* indicator = getGraphic(metaXYGraphicIndicator1 + i);
            indicator && indicators[i].opacity > 0.0f)
            indicator->draw(*context, indicators[i].quarter, 0.0f, 0.0f, indicators[i].opacity, nullptr, nullptr);
}
