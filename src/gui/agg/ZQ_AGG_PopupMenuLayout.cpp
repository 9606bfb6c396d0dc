// The menu's levels: which entries of the table they show, their rows and sizes, where they go on the
// work area, and which rows a level cut to the area shows between its arrows.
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

const ZQ_Rect& ZQ_AGG_PopupMenu::area() const
{
    return insideEditor ? editorArea : screen;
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
    float y = 0.0f;
    for (Row& row : level.rows)
    {
        row.top = y;
        row.height = row.kind == RowKind::Separator ? m.separatorHeight : m.rowHeight;
        y += row.height;
        level.hasIcons = level.hasIcons || row.icon.has_value();
        if (row.kind != RowKind::Separator) widest = std::max(widest, measure.getTextWidth(row.text.c_str()));
    }
    const float width = m.textLeft(level.hasIcons) + widest + m.textRightMargin + m.arrowColumn;
    level.bounds = {0.0f, 0.0f, std::ceil(std::max(width, m.minWidth)), std::ceil(y + 2.0f * m.frame)};
    return level;
}

void ZQ_AGG_PopupMenu::fitInside(Level& level) const
{
    const ZQ_Rect& inside = area();
    if (inside.w <= 0.0f || inside.h <= 0.0f) return;
    ZQ_Rect& rect = level.bounds;
    if (rect.h > inside.h)
    {
        rect.h = std::floor(inside.h);
        level.scrolls = true;
        // The last first row that still fills the space between the arrows.
        const float room = contentBottom(level) - contentTop(level);
        const float end = level.rows.empty() ? 0.0f : level.rows.back().top + level.rows.back().height;
        level.lastFirstRow = 0;
        while (level.lastFirstRow + 1 < int32_t(level.rows.size()) &&
               end - level.rows[size_t(level.lastFirstRow)].top > room)
            ++level.lastFirstRow;
        level.firstRow = std::min(level.firstRow, level.lastFirstRow);
    }
    rect.x = std::max(inside.x, std::min(rect.x, inside.x + inside.w - rect.w));
    rect.y = std::max(inside.y, std::min(rect.y, inside.y + inside.h - rect.h));
}

void ZQ_AGG_PopupMenu::placeTop(Level& level, float pointerX, float pointerY) const
{
    level.bounds.x = pointerX;
    level.bounds.y = pointerY;
    fitInside(level);
}

void ZQ_AGG_PopupMenu::placeSubMenu(Level& level, const Level& parent, const Row& row) const
{
    const Metrics m = metrics();
    const ZQ_Rect& inside = area();
    const ZQ_Rect& from = parent.bounds;
    const float rowTop = shownTop(parent, int32_t(&row - parent.rows.data())).value_or(contentTop(parent));
    level.bounds.x = from.x + from.w - m.overlap;
    level.bounds.y = from.y + rowTop - m.frame;
    // Where the right side has no room, the submenu opens to the left of its parent.
    if (inside.w > 0.0f && level.bounds.x + level.bounds.w > inside.x + inside.w)
        level.bounds.x = from.x - level.bounds.w + m.overlap;
    fitInside(level);
}

float ZQ_AGG_PopupMenu::contentTop(const Level& level) const
{
    const Metrics m = metrics();
    return m.frame + (level.scrolls ? m.scrollArrowHeight : 0.0f);
}

float ZQ_AGG_PopupMenu::contentBottom(const Level& level) const
{
    const Metrics m = metrics();
    return level.bounds.h - m.frame - (level.scrolls ? m.scrollArrowHeight : 0.0f);
}

std::optional<float> ZQ_AGG_PopupMenu::shownTop(const Level& level, int32_t row) const
{
    if (row < 0 || row >= int32_t(level.rows.size()) || row < level.firstRow) return std::nullopt;
    const Row& shown = level.rows[size_t(row)];
    const float top = contentTop(level) + shown.top - level.rows[size_t(level.firstRow)].top;
    if (top + shown.height > contentBottom(level) + 0.5f) return std::nullopt;
    return top;
}

std::optional<ZQ_AGG_PopupMenu::Hit> ZQ_AGG_PopupMenu::hitTest(float x, float y) const
{
    for (int32_t at = int32_t(levels.size()) - 1; at >= 0; --at)
    {
        const Level& level = levels[size_t(at)];
        const ZQ_Rect& b = level.bounds;
        if (x < b.x || x >= b.x + b.w || y < b.y || y >= b.y + b.h) continue;
        Hit hit;
        hit.level = at;
        const float local = y - b.y;
        if (level.scrolls && local < contentTop(level))
            hit.arrow = -1;
        else if (level.scrolls && local >= contentBottom(level))
            hit.arrow = 1;
        else
            for (int32_t row = level.firstRow; row < int32_t(level.rows.size()); ++row)
            {
                const std::optional<float> top = shownTop(level, row);
                if (!top) break;
                if (local >= *top && local < *top + level.rows[size_t(row)].height) hit.row = row;
            }
        return hit;
    }
    return std::nullopt;
}
