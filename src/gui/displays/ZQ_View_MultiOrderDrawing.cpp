// The order strip's drawing: the tiles in index order with the selected one on top, each filled, framed in
// the colour of its part (selected, within the tween range, plain) and showing its thumbnail.
#include "gui/displays/ZQ_View_MultiOrder.h"

#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>

namespace
{
constexpr float frameWidth = 1.0f;
constexpr float thumbnailWidth = 0.5f;
} // namespace

ZQ_Colour* ZQ_View_MultiOrder::slotOr(int32_t slot, const char* fallback) const
{
    // The control's own colour goes before the named one. The result can be null, which drawTile
    // allows for.
    if (colours[slot]) return colours[slot];
    return viewMan ? viewMan->findColour(fallback) : nullptr;
}

void ZQ_View_MultiOrder::draw(ZQ_Context* context)
{
    if (!context) return;
    ZQ_Context& c = *context;
    ZQ_ControlDrawing::drawGraphic(c, graphics[0], bounds, 1.0f);
    ZQ_Colour* fill = slotOr(colourBackground, "trans black");
    ZQ_Colour* border = slotOr(colourBorder, "grey");
    ZQ_Colour* selectBorder = slotOr(colourSelectBorder, "orange");
    ZQ_Colour* tweenBorder = slotOr(colourTweenBorder, "yellow");
    // With wave 5 selected and the tween at 2, tiles 2 to 4 get the tween border and 5 the select
    // border. Once the two are equal no tween border is left.
    const int32_t lo = std::min(selected, tweenWave), hi = std::max(selected, tweenWave);
    for (int32_t i = 0; i < numTiles; ++i)
        if (i != selected) drawTile(c, i, fill, i >= lo && i <= hi ? tweenBorder : border);
    // Drawn last so that a neighbour overlapping it during a move cannot cover it.
    drawTile(c, selected, fill, selectBorder);
}

void ZQ_View_MultiOrder::drawTile(ZQ_Context& context, int32_t tile, ZQ_Colour* fill, ZQ_Colour* border)
{
    const ZQ_Rect& r = tiles[tile];
    if (fill)
    {
        context.setPaintColour(fill);
        context.fillRect(r);
    }
    // The thumbnail shares the border's colour, so without one both are left out.
    if (!border) return;
    context.setPaintColour(border);
    context.strokeRect(r, frameWidth);
    const float* points = thumbnails[tile];
    const auto at = [&](int32_t j)
    {
        // Insets the curve by 1 on each side: point 0 lies at r.x + 1 and point 19 at r.x + r.w -
        // 1. In a tile 15 high, 0.5 falls at 1 + 13 * 0.5 = 7.5.
        return ZQ_Point{r.x + 1.0f + float(j) * (r.w - 2.0f) / float(thumbnailPoints - 1),
                        r.y + 1.0f + (r.h - 2.0f) * points[j]};
    };
    // Starts at 1 because each line joins a point to the one before it.
    for (int32_t j = 1; j < thumbnailPoints; ++j)
        context.drawLine(at(j - 1), at(j), thumbnailWidth);
}
