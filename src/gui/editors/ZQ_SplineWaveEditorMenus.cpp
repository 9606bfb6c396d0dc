// The ordered spline editor's right-button menu: deleting the selected points.
#include "gui/editors/ZQ_SplineWaveEditor.h"

#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"

using namespace ZQ_ControlMenuItems;

// The item is offered only while a point is selected. Without a view manager no menu can open, and
// mouseDown passes the false on.
bool ZQ_SplineWaveEditor::showMenu(ZQ_Point point)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    if (hasSelection())
        viewMan->addMenuItem(0, code(commandDeleteSelected, commandControlSpecific), "delete selected",
                             nullptr, 0, nullptr);
    return viewMan->showMenu(0, 0);
}

void ZQ_SplineWaveEditor::deleteSelected()
{
    // A removal brings the next point to the same index; a refused point is passed over.
    const int32_t attempts = numSegments() + 1;
    // Each attempt removes a selected point or steps past a refused one, so the starting number of
    // points is enough. With points 1 and 2 selected, removing 1 brings the old 2 to index 1,
    // where the next attempt finds it.
    int32_t point = 0;
    for (int32_t attempt = 0; attempt < attempts; ++attempt)
    {
        while (point <= numSegments() && !isPointSelected(point))
            ++point;
        if (point > numSegments()) break;
        if (!curves.removePoint(curveIndex, point)) ++point;
    }
}

bool ZQ_SplineWaveEditor::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                      const ZQ_MenuEntry* entry)
{
    if (chosen != 0 && entry)
    {
        // Must be the same code that showMenu gave the item.
        if (menuType == 0 && entry->value == code(commandDeleteSelected, commandControlSpecific))
        {
            deleteSelected();
            redraw();
            return true;
        }
        // The attach command is reported as handled without doing anything, so the base class does
        // not see it.
        if (menuType == ZQ_ViewMan::editMenuType && entry->value == commandAttach) return true;
    }
    return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
}
