// The menu's levels: which entries of the table they show, their rows and sizes, and where they go.
#include "gui/agg/ZQ_AGG_PopupMenuMetrics.h"

#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_AGG_Graphic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool ZQ_AGG_PopupMenu::isHidden(const ZQ_MenuEntry& entry, int32_t options)
{
    const bool alternates = (options & ZQ_Menu::alternateModifier) != 0;
    if (entry.flags & ZQ_Menu::flagAlternate) return !alternates;
    return (entry.flags & ZQ_Menu::flagHasAlternate) && alternates;
}

ZQ_AGG_PopupMenu::Metrics ZQ_AGG_PopupMenu::metrics() const
{
    return Metrics::at(scale);
}

std::vector<ZQ_AGG_PopupMenu::Row> ZQ_AGG_PopupMenu::collectRows(int32_t subMenu) const
{
    std::vector<Row> rows;
    const ZQ_MenuEntry* entries = viewMan.getMenuEntries();
    if (!entries) return rows;
    for (int32_t i = 1; i <= viewMan.getMenuItemCount(); ++i)
    {
        const ZQ_MenuEntry& entry = entries[i];
        if (entry.getSubMenu() != subMenu || isHidden(entry, options)) continue;
        Row row;
        row.entry = i;
        row.text = entry.text ? entry.text : "";
        row.kind = row.text == "-"                          ? RowKind::Separator
                   : (entry.flags & ZQ_Menu::flagSubMenu) != 0 ? RowKind::SubMenu
                                                               : RowKind::Item;
        row.enabled = (entry.flags & ZQ_Menu::flagDisabled) == 0;
        row.checked = (entry.flags & ZQ_Menu::flagChecked) != 0;
        if (auto* graphic = dynamic_cast<ZQ_AGG_Graphic*>(entry.icon); graphic && row.kind != RowKind::Separator)
            row.icon = makeIconBitmap(*graphic);
        rows.push_back(std::move(row));
    }
    return rows;
}

ZQ_AGG_PopupMenu::Level ZQ_AGG_PopupMenu::layOut(int32_t subMenu) const
{
    const Metrics m = metrics();
    Level level;
    level.subMenu = subMenu;
    level.rows = collectRows(subMenu);

    ZQ_AGG_Context measure(1, 1);
    measure.setFontSize(m.fontSize);
    measure.setTextAntialiasing(true);
    float widest = 0.0f;
    float y = m.frame;
    for (Row& row : level.rows)
    {
        row.top = y;
        row.height = row.kind == RowKind::Separator ? m.separatorHeight : m.rowHeight;
        y += row.height;
        level.hasIcons = level.hasIcons || row.icon.has_value();
        if (row.kind != RowKind::Separator) widest = std::max(widest, measure.getTextWidth(row.text.c_str()));
    }
    const float width = m.textLeft(level.hasIcons) + widest + m.textRightMargin + m.arrowColumn;
    level.bounds = {0.0f, 0.0f, std::ceil(std::max(width, m.minWidth)), std::ceil(y + m.frame)};
    return level;
}

ZQ_Rect ZQ_AGG_PopupMenu::keepInside(ZQ_Rect rect) const
{
    const ZQ_Rect& area = insideEditor ? editorArea : screen;
    if (area.w <= 0.0f || area.h <= 0.0f) return rect;
    rect.x = std::max(area.x, std::min(rect.x, area.x + area.w - rect.w));
    rect.y = std::max(area.y, std::min(rect.y, area.y + area.h - rect.h));
    return rect;
}

ZQ_Rect ZQ_AGG_PopupMenu::placeTop(float width, float height, float pointerX, float pointerY) const
{
    return keepInside({pointerX, pointerY, width, height});
}

ZQ_Rect ZQ_AGG_PopupMenu::placeSubMenu(const Level& parent, const Row& row, float width, float height) const
{
    const Metrics m = metrics();
    const ZQ_Rect& area = insideEditor ? editorArea : screen;
    const ZQ_Rect& from = parent.bounds;
    ZQ_Rect rect{from.x + from.w - m.overlap, from.y + row.top - m.frame, width, height};
    // Where the right side has no room, the submenu opens to the left of its parent.
    if (area.w > 0.0f && rect.x + width > area.x + area.w) rect.x = from.x - width + m.overlap;
    return keepInside(rect);
}

bool ZQ_AGG_PopupMenu::hitTest(float x, float y, int32_t& level, int32_t& row) const
{
    for (level = int32_t(levels.size()) - 1; level >= 0; --level)
    {
        const ZQ_Rect& b = levels[size_t(level)].bounds;
        if (x < b.x || x >= b.x + b.w || y < b.y || y >= b.y + b.h) continue;
        const std::vector<Row>& rows = levels[size_t(level)].rows;
        const float local = y - b.y;
        row = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (local >= rows[i].top && local < rows[i].top + rows[i].height) row = int32_t(i);
        return true;
    }
    return false;
}
