// The preset manager view's presses: the scroll column with its thumb, the expanders, the names that
// make a folder current and arm its drag, the double click that moves the display root, and thumb drags.
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "platform/ZQ_Clock.h"
#include "platform/ZQ_ModifierKeys.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetRootFolder.h"

#include <algorithm>

namespace
{
bool onRect(const ZQ_Rect& r, ZQ_Point p)
{
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// The folder itself or one below the ancestor.
bool isInside(PresetFolder* folder, PresetFolder* ancestor)
{
    for (; folder; folder = folder->getParent())
        if (folder == ancestor) return true;
    return false;
}
} // namespace

bool ZQ_View_PresetManager::mouseDown(ZQ_Point point, int32_t modifiers)
{
    scrollDrag = 0;
    computeVisibleRows();
    if (point.x < bounds.x + float(int32_t(bounds.w)) - barWidth) return rowMouseDown(point, modifiers);
    return pressScrollColumn(point, modifiers);
}

bool ZQ_View_PresetManager::pressScrollColumn(ZQ_Point point, int32_t modifiers)
{
    if (rowCount <= visibleRows) return false;
    if (modifiers & modifierSecondary) return buildContextMenu(point, modifiers, nullptr);
    if (pixelsPerRow > 0 && onRect(thumbRect, point))
    {
        dragAnchor = point;
        scrollDrag = 1;
        return true;
    }
    // Elsewhere in the column the thumb's centre moves towards the point by whole rows.
    dragAnchor = {point.x, thumbRect.y + thumbRect.h / 2};
    scrollDrag = 1;
    mouseDrag(point, modifiers);
    mouseUp(point);
    return false;
}

void ZQ_View_PresetManager::mouseDrag(ZQ_Point point, int32_t)
{
    mouseHeld = true;
    if (scrollDrag != 1 || pixelsPerRow <= 0) return;
    int32_t steps = int32_t((point.y - dragAnchor.y) / pixelsPerRow);
    if (steps == 0) return;
    steps = std::clamp(steps, -firstRow, std::max(rowCount - visibleRows - firstRow, -firstRow));
    firstRow += steps;
    dragAnchor.y += float(steps) * pixelsPerRow;
    redraw();
}

void ZQ_View_PresetManager::mouseUp(ZQ_Point)
{
    mouseHeld = false;
}

bool ZQ_View_PresetManager::rowMouseDown(ZQ_Point point, int32_t modifiers)
{
    const PresetFolderRow row = rowAt(point);
    if (modifiers & modifierSecondary) return buildContextMenu(point, modifiers, row.folder);
    if (!row.folder) return false;
    const float x = point.x - bounds.x;
    const float indent = float(row.depth - 1) * rowIndent;
    if (x < indent) return false;
    if (x < indent + textDistance)
    {
        pressExpander(*row.folder);
        redraw();
        return false;
    }
    PresetFolder* pressed = makeCurrent(*row.folder);
    if (!pressed) return false;
    pressedPath = pressed->getPath();
    bool armed = false;
    if ((!list->getDatabase() || list->isDatabaseReady()) && pressed->canDrag(modifiers))
    {
        dragMode = !(modifiers & modifierShift) ? 0 : (modifiers & modifierAlt) ? 2 : 1;
        timestamp = ZQ_Clock::getNanoseconds();
        if (viewMan) viewMan->startDragSession(this);
        armed = true;
    }
    redraw();
    return armed;
}

void ZQ_View_PresetManager::pressExpander(PresetFolder& folder)
{
    if (!folder.isExpanded() && folder.getChildCount() > 0)
    {
        folder.setExpanded(true);
        list->folderRowsState = 1;
        return;
    }
    folder.setExpanded(false);
    PresetFolder* current = list->getCurrentFolder();
    if (!current)
        list->folderRowsState = 1;
    else if (isInside(current, &folder))
        list->setCurrentFolder(&folder, true);
}

PresetFolder* ZQ_View_PresetManager::makeCurrent(PresetFolder& folder)
{
    list->setCurrentFolder(&folder, true);
    if (PresetFolder* current = list->getCurrentFolder()) return current;
    // The folder's directory has vanished: the parent of the path it left, or that parent's first child.
    std::vector<std::string_view> elements = list->getCurrentFolderPath().elements();
    if (elements.empty()) return nullptr;
    elements.pop_back();
    BrowserPath parentPath;
    for (const std::string_view element : elements)
        parentPath = parentPath.joined(element);
    PresetFolder* parent = list->getRootFolder()->findFolderByPath(parentPath, false);
    if (!parent) return nullptr;
    PresetFolder* child = parent->firstChild();
    list->setCurrentFolder(child ? child : parent, true);
    return list->getCurrentFolder();
}

void ZQ_View_PresetManager::mouseDoubleClick(ZQ_Point point, int32_t)
{
    if (!embedded) return;
    computeVisibleRows();
    if (point.x >= bounds.x + float(int32_t(bounds.w)) - barWidth) return;
    const PresetFolderRow row = rowAt(point);
    if (row.folder && point.x - bounds.x >= float(row.depth) * rowIndent + textDistance)
        list->setDisplayRootFolder(row.folder);
}
