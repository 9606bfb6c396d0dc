// The step editor's drawing: the frame and centre line, the steps as stairs, a line or bars, and the
// wave display's moving bar with its trail.
#include "gui/editors/ZQ_View_GenericStep.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float borderWidth = 0.8f;
constexpr float centreLineWidth = 0.5f;
constexpr float waveBarWidth = 2.0f;
constexpr float trailFade = 0.7f;
// The bars style's step dots: a small square filled over and over so that it stands out.
constexpr float barDotSize = 3.0f;
constexpr int32_t barDotLayers = 4;

void stroke(ZQ_Context& context, ZQ_Colour* colour, ZQ_Point from, ZQ_Point to, float width)
{
    if (!colour) return;
    context.setPaintColour(colour);
    context.drawLine(from, to, width);
}

bool overlaps(const ZQ_Rect& a, const ZQ_Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
} // namespace

void ZQ_View_GenericStep::draw(ZQ_Context* context)
{
    if (!context) return;
    ZQ_Context& c = *context;
    ZQ_ControlDrawing::fill(c, colours[colourBackground], bounds);
    if (ZQ_Colour* border = colours[colourBorder])
    {
        c.setPaintColour(border);
        c.strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f}, borderWidth);
    }
    ZQ_ControlDrawing::drawGraphic(c, graphics[0], bounds, 1.0f);
    const float centre = (bounds.h - 5.0f) * 0.5f + bounds.y + 2.5f;
    stroke(c, colours[colourDot], {bounds.x + 2.5f, centre}, {bounds.x + 2.5f + bounds.w - 5.0f, centre},
           centreLineWidth);
    if (!showsSteps())
    {
        drawWave(c);
        return;
    }
    switch (stepMode)
    {
    case modeStairs:
        drawStairs(c);
        break;
    case modeLine:
        drawLine(c);
        break;
    case modeBars:
        drawBars(c);
        break;
    default:
        ZQ_STD::logPrintf("unknown step mode in generic Step view");
        break;
    }
}

ZQ_Colour* ZQ_View_GenericStep::stepColour(int32_t step, ZQ_Colour* base) const
{
    ZQ_Colour* colour = base;
    ZQ_Colour* meter = colours[colourMeter];
    if (step == playingStep && !selectionExists && meter) colour = meter;
    if (selectionExists && selected[step])
    {
        if (colours[colourSelectDot]) colour = colours[colourSelectDot];
        if (meter) colour = meter;
    }
    return colour;
}

void ZQ_View_GenericStep::drawStepDot(ZQ_Context& context, int32_t step)
{
    const ZQ_Point at = stepPosition(step);
    const ZQ_Rect square = {at.x - dotSize / 2, at.y - dotSize / 2, dotSize, dotSize};
    ZQ_Colour* colour = stepColour(step, colours[colourDot]);
    if (!colour || !overlaps(square, bounds)) return;
    context.setPaintColour(colour);
    if (dotShape == 0)
        context.fillRect(square);
    else
        context.fillCircle(at, dotSize / 2);
}

void ZQ_View_GenericStep::drawStairs(ZQ_Context& context)
{
    const ZQ_Rect plot = plotArea();
    const float base = std::trunc(plot.h) * 0.5f + plot.y + 0.5f;
    if (ZQ_Colour* fill = colours[colourFill])
    {
        std::vector<ZQ_Point> outline{{plot.x, base}};
        for (int32_t i = 0; i < stepCount; ++i)
        {
            const ZQ_Point p = stepPosition(i);
            outline.push_back({p.x + 0.5f, p.y + 0.5f});
            outline.push_back({p.x + 0.5f + stepWidth, p.y + 0.5f});
        }
        outline.push_back({outline.back().x, base});
        context.fillPolygonWithColour(outline.data(), int32_t(outline.size()), fill);
    }
    if (ZQ_Colour* line = colours[colourLine])
    {
        context.setPaintColour(line);
        ZQ_Point end = {plot.x + 0.5f, base};
        for (int32_t i = 0; i < stepCount; ++i)
        {
            const ZQ_Point p = stepPosition(i);
            const ZQ_Point top = {p.x + 0.5f, p.y + 0.5f};
            context.drawLine({top.x, end.y}, top, lineWidth);
            end = {top.x + stepWidth, top.y};
            context.drawLine(top, end, lineWidth);
        }
        context.drawLine(end, {end.x, base}, lineWidth);
    }
    if (colours[colourDot])
        for (int32_t i = 0; i < stepCount; ++i)
            drawStepDot(context, i);
}

void ZQ_View_GenericStep::drawLine(ZQ_Context& context)
{
    const ZQ_Rect plot = plotArea();
    const float base = std::trunc(plot.h) * 0.5f + plot.y + 0.5f;
    const ZQ_Point first = stepPosition(0);
    const ZQ_Point last = stepPosition(stepCount - 1);
    if (ZQ_Colour* fill = colours[colourFill])
    {
        std::vector<ZQ_Point> outline{{plot.x, base}};
        for (int32_t i = 0; i < stepCount; ++i)
        {
            const ZQ_Point p = stepPosition(i);
            outline.push_back({p.x, p.y + 0.5f});
        }
        outline.push_back({last.x + stepWidth, first.y + 0.5f});
        outline.push_back({last.x + stepWidth, base});
        context.fillPolygonWithColour(outline.data(), int32_t(outline.size()), fill);
    }
    if (ZQ_Colour* line = colours[colourLine])
    {
        context.setPaintColour(line);
        ZQ_Point from = {first.x + 0.5f, first.y + 0.5f};
        for (int32_t i = 1; i < stepCount; ++i)
        {
            const ZQ_Point p = stepPosition(i);
            const ZQ_Point to = {p.x + 0.5f, p.y + 0.5f};
            context.drawLine(from, to, lineWidth);
            from = to;
        }
        // The line returns to the first value one step after the last: the steps repeat.
        context.drawLine(from, {last.x + 0.5f + stepWidth, first.y + 0.5f}, lineWidth);
    }
    if (colours[colourDot])
        for (int32_t i = 0; i < stepCount; ++i)
            drawStepDot(context, i);
}

void ZQ_View_GenericStep::drawBars(ZQ_Context& context)
{
    const ZQ_Rect plot = plotArea();
    const float base = std::trunc(plot.h) * 0.5f + plot.y;
    if (ZQ_Colour* line = colours[colourLine])
        for (int32_t i = 0; i < stepCount; ++i)
        {
            const ZQ_Point p = stepPosition(i);
            ZQ_Colour* hover = i == hoverStep && colours[colourMeter] ? colours[colourMeter] : line;
            const bool wide = stepWidth >= 3.0f;
            const float width = wide ? std::floor(stepWidth - 1.0f) : 1.0f;
            const float x = wide ? std::floor(p.x + 0.5f) + width / 2 : p.x + 0.5f;
            context.setPaintColour(stepColour(i, hover));
            if (p.y >= base)
                context.drawLine({x, base - 0.5f}, {x, p.y + 0.5f}, width);
            else
                context.drawLine({x, base + 0.5f}, {x, p.y - 0.5f}, width);
        }
    if (!colours[colourDot]) return;
    for (int32_t i = 0; i < stepCount; ++i)
    {
        const ZQ_Point p = stepPosition(i);
        ZQ_Colour* meter = colours[colourMeter];
        context.setPaintColour(i == playingStep && meter ? meter : colours[colourDot]);
        for (int32_t layer = 0; layer < barDotLayers; ++layer)
            context.fillRect({std::trunc(p.x) - 1.0f, std::trunc(p.y) - 1.0f, barDotSize, barDotSize});
    }
}

void ZQ_View_GenericStep::drawWave(ZQ_Context& context)
{
    ZQ_Colour* dot = colours[colourDot];
    if (!dot) return;
    for (int32_t i = trailLength - 1; i > 0; --i)
    {
        trailX[i] = trailX[i - 1];
        trailY[i] = trailY[i - 1];
    }
    const ZQ_ParameterInfo* output = ports[portWaveValue].parameter;
    const float low = output ? output->minValue : -1.0f;
    const float high = output ? output->maxValue : 1.0f;
    const float range = high != low ? high - low : 1.0f;
    const float height = bounds.h - 5.0f;
    const float x = (bounds.w - 5.0f) * wavePosition + bounds.x + 2.5f;
    const float foot = height * high / range + bounds.y + 2.5f;
    const float end = foot - height * waveValue / range;
    trailX[0] = x;
    trailY[0] = end;
    float alpha = dot->getAlpha();
    for (int32_t i = 1; i < trailLength; ++i)
    {
        alpha *= trailFade;
        if (trailX[i] == 0.0f) continue;
        context.setColour(dot->getRed(), dot->getGreen(), dot->getBlue(), alpha);
        context.drawLine({trailX[i], foot}, {trailX[i], trailY[i]}, waveBarWidth);
    }
    context.setPaintColour(dot);
    context.drawLine({x, foot}, {x, end}, waveBarWidth);
}
