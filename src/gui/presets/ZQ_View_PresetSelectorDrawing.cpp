// The preset selector's drawing: the state texts, the vertical and horizontal layouts, the items with
// their marks and the scroll bars, whose rectangles and step the mouse reads.
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/presets/FavouriteIcon.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "presets/browser/ModulePresetList.h"

#include <algorithm>

namespace
{
constexpr float selectorMarkInset = 3.0f;
constexpr float markSize = 14.0f;
// The names start right of the mark's icon.
constexpr float textIndent = 16.0f;
constexpr float barInset = 2.5f;
constexpr float barBreadth = 11.0f;
constexpr float selectorThumbBreadth = 10.0f;
constexpr float selectorHalfPixel = 0.5f;

// The first of the slots that is set, or null.
ZQ_Colour* firstSet(std::initializer_list<ZQ_Colour*> choices)
{
    for (ZQ_Colour* colour : choices)
        if (colour) return colour;
    return nullptr;
}
} // namespace

void ZQ_View_PresetSelector::draw(ZQ_Context* context)
{
    if (!list || !context) return;
    ZQ_Context& c = *context;
    c.setFontSize(textSize);
    if (ZQ_Graphic* background = graphics[graphicBackground]) background->drawSimple(c, bounds, 0.0f);
    if (ZQ_Colour* background = slot(colourBackground))
    {
        c.setPaintColour(background);
        c.fillRect(bounds);
    }
    c.setPaintColour(slot(colourText));
    if (list->getDatabase() && !list->isDatabaseReadable())
        drawCentred(c, "updating database...");
    else if (itemCount() == 0)
        drawCentred(c, "folder empty");
    else if (orientation == horizontal)
        drawHorizontal(c);
    else
        drawVertical(c);
}

void ZQ_View_PresetSelector::drawCentred(ZQ_Context& context, const char* text)
{
    context.drawText(text, bounds, 1, 1);
}

void ZQ_View_PresetSelector::drawVertical(ZQ_Context& context)
{
    const int32_t n = itemCount();
    const float columnWidth = float(int32_t(bounds.w - barWidth) / columns);
    visibleRows = fittingRows();
    total = std::max((n + columns - 1) / columns, visibleRows);
    if (total - first < visibleRows) first = std::max(total - visibleRows, 0);
    std::vector<PresetListItem>& items = list->getItems();
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t column = i / total, row = i % total;
        if (column >= columns) break;
        const float y = bounds.y + textVOffset + float(row - first) * rowHeight;
        if (y <= bounds.y - rowHeight / 2 || y >= bounds.y + bounds.h - rowHeight / 2) continue;
        PresetListItem& item = items[size_t(i)];
        drawAppearance(context, {bounds.x + float(column) * columnWidth, y, columnWidth, rowHeight}, columnWidth,
                       item, list->isSelected(&item));
    }
    if (visibleRows >= total)
    {
        step = 0.0f;
        barRect = thumbRect = {};
        return;
    }
    barRect = {bounds.x + float(columns) * columnWidth + barInset, bounds.y + barInset, barBreadth,
               bounds.h - 2 * barInset};
    const float thumbHeight = float(visibleRows) / float(total) * (barRect.h - 1);
    step = (barRect.h - 1 - thumbHeight) / float(total - visibleRows);
    thumbRect = {barRect.x + selectorHalfPixel, barRect.y + selectorHalfPixel + float(first) * step,
                 selectorThumbBreadth, thumbHeight};
    context.setPaintColour(slot(colourScrollBorder));
    context.strokeRect(barRect, 1.0f);
    context.setPaintColour(slot(colourScrollBar));
    context.fillRect(thumbRect);
}

void ZQ_View_PresetSelector::drawHorizontal(ZQ_Context& context)
{
    const int32_t rows = computeVisibleRows();
    if (rows == 0) return;
    const int32_t n = itemCount();
    const bool bar = rows * columns < n;
    const int32_t needed = (n + rows - 1) / rows;
    first = bar ? std::max(std::min(first, needed - columns), 0) : 0;
    total = rows;
    std::vector<PresetListItem>& items = list->getItems();
    const int32_t start = rows * first;
    const int32_t shown = std::min(rows * columns, n - start);
    for (int32_t i = 0; i < shown; ++i)
    {
        PresetListItem& item = items[size_t(start + i)];
        drawItem(context, i / rows, i % rows, item, list->isSelected(&item));
    }
    if (!bar)
    {
        step = 0.0f;
        barRect.w = thumbRect.w = 0.0f;
        return;
    }
    barRect = {bounds.x + selectorHalfPixel, bounds.y + bounds.h - barBreadth - selectorHalfPixel,
               bounds.w - 1, barBreadth};
    step = (barRect.w - 1) / float(needed);
    thumbRect = {barRect.x + selectorHalfPixel + float(first) * step, barRect.y + selectorHalfPixel,
                 float(columns) * step, selectorThumbBreadth};
    context.setPaintColour(slot(colourScrollBorder));
    context.strokeRect(barRect, 1.0f);
    context.setPaintColour(slot(colourScrollBar));
    context.fillRect(thumbRect);
}

void ZQ_View_PresetSelector::drawItem(ZQ_Context& context, int32_t column, int32_t row, PresetListItem& item,
                                      bool selected)
{
    const float columnWidth = float(int32_t(bounds.w) / columns);
    drawAppearance(context,
                   {bounds.x + float(column) * columnWidth, bounds.y + textVOffset + float(row) * rowHeight,
                    columnWidth, rowHeight},
                   columnWidth, item, selected);
}

void ZQ_View_PresetSelector::drawAppearance(ZQ_Context& context, const ZQ_Rect& row, float columnWidth,
                                            PresetListItem& item, bool selected)
{
    const int32_t mark = item.record->mark;
    const bool favourite = mark >= 1, junk = mark == 0;
    const ZQ_Rect back{row.x, row.y + selectorMarkInset, columnWidth, markSize};
    ZQ_Colour* plain = favourite ? slot(colourFavBack) : junk ? slot(colourJunkBack) : nullptr;
    ZQ_Colour* lit = favourite ? slot(colourFavHiliteBack) : junk ? slot(colourJunkHiliteBack) : nullptr;
    if (ZQ_Colour* fill = selected ? firstSet({lit, slot(colourHiliteBack), plain}) : plain)
    {
        context.setPaintColour(fill);
        context.fillRect(back);
    }
    if (!selected && menuFile && *menuFile == item.getFilePath() && slot(colourHiliteBack))
    {
        context.setPaintColour(slot(colourHiliteBack));
        context.strokeRect(back, 2.0f);
    }
    ZQ_Colour* text = selected ? firstSet({slot(colourHiliteText), slot(colourText)}) : slot(colourText);
    if (favourite)
        text = firstSet({slot(selected ? colourFavHiliteText : colourFavText), text});
    else if (junk)
        text = firstSet({slot(selected ? colourJunkHiliteText : colourJunkText), text});
    context.setPaintColour(text);
    const std::string& name = item.displayName.empty() ? item.record->name : item.displayName;
    const ZQ_Rect textRect{row.x + textIndent, row.y, columnWidth - textIndent, rowHeight};
    context.pushClip();
    context.clipTo(textRect);
    context.drawText(name.c_str(), textRect, textAlignment, textVAlignment);
    context.popClip();
    if (mark == -1) return;
    if (ZQ_Graphic* icon = markIcon(mark))
        icon->drawSimple(context, {row.x, row.y + selectorMarkInset, markSize, markSize}, 0.0f);
}

ZQ_Graphic* ZQ_View_PresetSelector::markIcon(int32_t mark) const
{
    if (mark == 0) return graphics[graphicJunkIcon];
    if (mark >= 1 && mark <= slotMarks) return graphics[graphicFavIcon1 + mark - 1];
    // The slots end with "FavIcon8": a higher mark's icon is the theme's graphic of that mark.
    return viewMan ? getFavouriteIcon(mark, *viewMan) : nullptr;
}
