// The preset manager view's drawing: the rows with their marks, expanders, icons and names, and the
// scroll bar, whose rectangles and pixels per row the mouse reads. Drawing only marks the shown folders;
// their stale counts are refreshed by the timer.
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetRootFolder.h"

#include <algorithm>

namespace
{
constexpr float markInset = 3.0f;
constexpr float markHeight = 15.0f;
constexpr float iconInset = 2.5f;
constexpr float iconSize = 14.0f;
constexpr float iconAdvance = 16.0f;
constexpr float triangleInsetX = 2.0f;
constexpr float triangleInsetY = 5.0f;
constexpr float triangleSize = 8.0f;
constexpr float managerTrackInset = 2.5f;
constexpr float trackFromRight = 13.5f;
constexpr float trackBreadth = 11.0f;
constexpr float thumbBreadth = 10.0f;
constexpr float halfPixel = 0.5f;
} // namespace

void ZQ_View_PresetManager::draw(ZQ_Context* context)
{
    childrenChanged = false;
    if (!context || !isReadable()) return;
    ZQ_Context& c = *context;
    c.setFontSize(textSize);
    if (ZQ_Graphic* background = graphics[0]) background->drawSimple(c, bounds, 1.0f);
    if (ZQ_Colour* background = slot(colourBackground))
    {
        c.setPaintColour(background);
        c.fillRect(bounds);
    }
    if (slot(colourText))
        c.setPaintColour(slot(colourText));
    else
        c.setColourRGBA(0x000000FF);

    const float rowWidth = float(int32_t(bounds.w)) - barWidth;
    ZQ_Rect row{bounds.x, bounds.y + textVOffset, rowWidth, rowHeight};
    computeVisibleRows();
    const std::vector<PresetFolderRow> rows = fetchRows();
    PresetFolder* current = list->getCurrentFolder();
    rowCount = int32_t(rows.size());
    if (rows.empty()) return;
    if (rowCount - firstRow < visibleRows) firstRow = std::max(rowCount - visibleRows, 0);
    const int32_t end = std::min(firstRow + visibleRows, rowCount);

    c.pushClip();
    c.clipTo({bounds.x, bounds.y, bounds.w - (rowCount > visibleRows ? barWidth : 0.0f), bounds.h});
    PresetFolder::forEachPresetFolder(list->getRootFolder(), [](PresetFolder& folder) { folder.countRequested = false; });
    PresetFolder* contextFolder = getContextFolder();
    PresetFolder* dropTarget = getDropTarget();
    int32_t stale = 0;
    for (int32_t i = firstRow; i < end; ++i)
    {
        const PresetFolderRow& entry = rows[size_t(i)];
        entry.folder->countRequested = true;
        if (entry.folder->needsRefresh) ++stale;
        drawRow(c, row, entry, current, contextFolder, dropTarget);
        row.y += rowHeight;
    }
    if (stale > 0 && list->isDatabaseReady()) list->folderRowsState = 1;
    c.popClip();
    if (rowCount > visibleRows) drawScrollBar(c);
}

void ZQ_View_PresetManager::drawRow(ZQ_Context& c, const ZQ_Rect& row, const PresetFolderRow& entry,
                                    PresetFolder* current, PresetFolder* contextFolder, PresetFolder* dropTarget)
{
    PresetFolder& folder = *entry.folder;
    const ZQ_Rect mark{row.x, row.y + markInset, row.w, markHeight};
    ZQ_Colour* text = slot(colourText);
    if (&folder == current)
    {
        if (ZQ_Colour* back = slot(colourHiliteBack))
        {
            c.setPaintColour(back);
            c.fillRect(mark);
        }
        if (slot(colourHiliteText)) text = slot(colourHiliteText);
    }
    else if (&folder == contextFolder && slot(colourHiliteBack))
    {
        c.setPaintColour(slot(colourHiliteBack));
        c.strokeRect(mark, 2.0f);
    }
    c.setPaintColour(text);
    if (&folder == dropTarget)
        c.strokeRect({row.x + halfPixel, row.y + markInset + halfPixel, row.w - 1, iconSize}, 1.0f);

    const float indent = float(entry.depth - 1) * rowIndent;
    if (folder.getChildCount() > 0)
    {
        const float x = row.x + indent + triangleInsetX, y = row.y + triangleInsetY;
        const ZQ_Point collapsed[3] = {{x, y}, {x + triangleSize, y + triangleSize / 2}, {x, y + triangleSize}};
        const ZQ_Point expanded[3] = {{x, y}, {x + triangleSize, y}, {x + triangleSize / 2, y + triangleSize}};
        c.fillPolygon(folder.isExpanded() ? expanded : collapsed, 3, nullptr);
    }
    float start = indent + textDistance;
    const std::string iconName = folder.getIconName(list->option(PresetBrowserOptions::ShowFolderIcons).get());
    if (ZQ_Graphic* icon = iconName.empty() || !viewMan ? nullptr : viewMan->findGraphicAnyPath(iconName.c_str()))
    {
        icon->drawSimple(c, {row.x + start, row.y + iconInset, iconSize, iconSize}, 1.0f);
        start += iconAdvance;
    }
    c.drawText(folder.getDisplayName().c_str(), {row.x + start, row.y, row.w, rowHeight}, textAlignment,
               textVAlignment);
}

void ZQ_View_PresetManager::drawScrollBar(ZQ_Context& c)
{
    c.pushClip();
    c.clipTo(bounds);
    trackRect = {bounds.x + float(int32_t(bounds.w)) - trackFromRight, bounds.y + managerTrackInset,
                 trackBreadth, bounds.h - 2 * managerTrackInset};
    if (ZQ_Colour* border = slot(colourScrollBorder))
    {
        c.setPaintColour(border);
        c.strokeRect(trackRect, 1.0f);
    }
    const float thumbHeight = float(visibleRows) / float(rowCount) * (trackRect.h - 1);
    pixelsPerRow = (trackRect.h - 1 - thumbHeight) / float(rowCount - visibleRows);
    thumbRect = {trackRect.x + halfPixel, trackRect.y + halfPixel + float(firstRow) * pixelsPerRow, thumbBreadth,
                 thumbHeight};
    if (ZQ_Colour* bar = slot(colourScrollBar)) c.setPaintColour(bar);
    c.fillRect(thumbRect);
    c.popClip();
}
