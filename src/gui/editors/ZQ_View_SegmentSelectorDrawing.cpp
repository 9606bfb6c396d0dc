// The segment selector's drawing: background, border, and every handle in its row's graphic or colour at
// its brightness, the hovered one framed.
#include "gui/editors/ZQ_View_SegmentSelector.h"

#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>

void ZQ_View_SegmentSelector::draw(ZQ_Context* context)
{
    if (!context) return;
    ZQ_Context& c = *context;
    ZQ_ControlDrawing::fill(c, colours[colourBackground], bounds);
    if (ZQ_Colour* border = colours[colourBorder])
    {
        c.setPaintColour(border);
        c.strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f}, 0.8f);
    }
    ZQ_ControlDrawing::drawGraphic(c, graphics[graphicBackground], bounds, 1.0f);
    for (int32_t row = 0; row < numRows; ++row)
        for (int32_t column = 0; column < numColumns; ++column)
            drawCell(c, column, row);
}

void ZQ_View_SegmentSelector::drawCell(ZQ_Context& context, int32_t column, int32_t row)
{
    const float a = brightness(row, column);
    const ZQ_Rect r = getCellRect(column, row, true);
    if (ZQ_Graphic* graphic = graphics[graphicRow1 + row])
    {
        graphic->draw(context, r, 1.0f, 0.0f, a, nullptr, nullptr);
        return;
    }
    ZQ_Colour* rowColour = colours[colourRow1 + row];
    const bool gradient = rowColour && rowColour->isGradient();
    if (gradient)
        context.setColourFromGradient(rowColour, 1.0f - a);
    else if (rowColour)
        context.setColour(rowColour->getRed(), rowColour->getGreen(), rowColour->getBlue(), rowColour->getAlpha() * a);
    else
        context.setColour(1.0f, 1.0f, 1.0f, a);
    if (!gradient && a == 0.0f) return;

    const ZQ_Point centre{r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    const float radius = std::min(r.w, r.h) / 2.0f;
    if (handleShape == shapeCircle)
        context.fillCircle(centre, radius);
    else
        context.fillRect(r);
    if (row != hoverRow || column != hoverColumn) return;
    if (ZQ_Colour* frame = colours[colourSelectFrame] ? colours[colourSelectFrame] : rowColour)
        context.setPaintColour(frame);
    if (handleShape == shapeCircle)
        context.strokeCircle(centre, radius + 0.5f, 1.0f);
    else
        context.strokeRect({r.x - 0.5f, r.y - 0.5f, r.w + 1.0f, r.h + 1.0f}, 1.0f);
}
