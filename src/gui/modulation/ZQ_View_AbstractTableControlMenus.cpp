// The table's edit menu ("Attach Pane", "Master Table"), its commands, and the choice items concrete
// tables put into their own menus.
#include "gui/modulation/ZQ_View_AbstractTableControl.h"

#include "gui/controls/ZQ_ControlMenuItems.h"

using namespace ZQ_ControlMenuItems;

// The items share one command value, code(subCode, commandControlSpecific), so that value tells
// which list was used but not which entry. The entry is told apart by its text, which also travels
// as user data. Both bounds are included, first > last adds nothing, and a marked index outside
// the range leaves the items unchecked. The text table must reach at least to last.
void ZQ_View_AbstractTableControl::addChoiceMenuItems(int32_t subCode, int32_t first, int32_t last,
                                                      int32_t marked, const char (*texts)[32])
{
    if (!viewMan || !texts) return;
    for (int32_t index = first; index <= last; ++index)
        viewMan->addMenuItem(0, code(subCode, commandControlSpecific), texts[index], nullptr,
                             checkable(index == marked), const_cast<char*>(texts[index]));
}

// Candidates are controls below the root with the same control type as this table; the table
// itself and disposed ones are left out. viewMan is used without a test here because buildEditMenu
// has already returned on null.
void ZQ_View_AbstractTableControl::addMasterTableMenu()
{
    const int32_t menu = viewMan->addSubMenu(0, "Master Table", nullptr, false);
    std::vector<ZQ_ViewControl*> found;
    if (ZQ_ViewControl* root = viewMan->getRootControl()) root->findControlsByType(getControlType(), found);
    for (ZQ_ViewControl* control : found)
    {
        auto* table = dynamic_cast<ZQ_View_AbstractTableControl*>(control);
        if (!table || table == this || table->isDisposed()) continue;
        // The pointer goes in as ZQ_View_AbstractTableControl*, the very type menuCommand casts
        // the user data back to. The two must stay the same, as a void pointer carries no type.
        viewMan->addMenuItem(menu, code(0, commandControlSpecific), table->getName(), nullptr,
                             table == master ? ZQ_Menu::flagCheckable | ZQ_Menu::flagChecked : 0u, table);
    }
}

bool ZQ_View_AbstractTableControl::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    // The base class is called with false even for a popup, so it only adds its items; the menu is
    // shown once, at the end, when the table's own entries are in it too.
    ZQ_FontControl::buildEditMenu(point, false);
    addSeparator(*viewMan, 0);
    const int32_t panes = viewMan->addSubMenu(0, "Attach Pane", nullptr, false);
    broadcast(int32_t(flagControl), ZQ_Message_ListContainers, panes, deleteAllPane);
    addSeparator(*viewMan, 0);
    addMasterTableMenu();
    addSeparator(*viewMan, 0);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_AbstractTableControl::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                               const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    bool handled = true;
    if (menuType == ZQ_ViewMan::editMenuType && entry->value == code(0, commandControlSpecific))
    {
        if (auto* table = static_cast<ZQ_View_AbstractTableControl*>(entry->userData)) setMasterTable(table);
    }
    else if (menuType == ZQ_ViewMan::editMenuType && entry->value == code(0, commandListedControl))
        deleteAllPane = static_cast<ZQ_ViewControl*>(entry->userData);
    else
        handled = ZQ_FontControl::menuCommand(point, menuType, chosen, entry);
    // In edit mode the layout is redone whichever branch ran, even if the base class did not
    // handle the command.
    if (getEditFlags() & editMode)
    {
        layout();
        redraw();
    }
    return handled;
}
