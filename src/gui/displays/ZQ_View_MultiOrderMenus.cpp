// The order strip's tile menu ("Morph", "Duplicate", "Exchange") and its edit menu's "Attach MultiPoint".
#include "gui/displays/ZQ_View_MultiOrder.h"

#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/editors/ZQ_View_Multipoint.h"

#include <cstdio>

namespace
{
using namespace ZQ_ControlMenuItems;
} // namespace

// The entries carry their command in the index part of the value, under commandControlSpecific;
// menuCommand unpacks it with indexOf for applyTileCommand. The tile is not passed along:
// mouseDown stores it in menuTile before calling this.
bool ZQ_View_MultiOrder::showTileMenu(ZQ_Point point)
{
    if (!viewMan) return false;
    viewMan->beginMenu(this, point, 0);
    viewMan->addMenuItem(0, code(commandMorph, commandControlSpecific), "Morph", nullptr, 0, nullptr);
    viewMan->addMenuItem(0, code(commandDuplicate, commandControlSpecific), "Duplicate", nullptr, 0, nullptr);
    viewMan->addMenuItem(0, code(commandExchange, commandControlSpecific), "Exchange", nullptr, 0, nullptr);
    return viewMan->showMenu(0, 0);
}

// As a popup the menu is begun and shown here; otherwise the items are appended to a menu the
// caller has begun, and showing it is left to the caller.
bool ZQ_View_MultiOrder::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    ZQ_KitControl::buildEditMenu(point, false);
    addSeparator(*viewMan, 0);
    ZQ_MenuTypeQuery query{};
    std::snprintf(query.typeName, sizeof query.typeName, "%s", ZQ_View_Multipoint::description.typeName);
    query.current = client;
    query.menu = viewMan->addSubMenu(0, "Attach MultiPoint", nullptr, false);
    // The query carries the type name, the current client and the submenu to the controls, so the
    // submenu has to exist before the broadcast.
    broadcast(int32_t(flagControl), ZQ_Message_ListControlsOfType, 0, &query);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_MultiOrder::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                     const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = commandOf(entry->value);
    // Attach entries with another index fall through to the base class. userData must hold a
    // ZQ_ViewControl pointer, because the cast back from void* is unchecked and the dynamic_cast
    // relies on it.
    if (menuType == ZQ_ViewMan::editMenuType && command == commandAttach && indexOf(entry->value) == 0)
    {
        // Another control of the type's name (a placeholder) is no multipoint.
        if (auto* multipoint =
                dynamic_cast<ZQ_View_Multipoint*>(static_cast<ZQ_ViewControl*>(entry->userData)))
            attachClient(multipoint);
        redraw();
        return true;
    }
    if (menuType != 0 || command != commandControlSpecific)
        return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    applyTileCommand(indexOf(entry->value));
    redraw();
    return true;
}

// The selected wave is the source for copying and moving, and menuTile the destination. With
// selected 2 and menuTile 5, "Duplicate" overwrites wave 5 and marks that one tile, while the
// other two mark the whole span between.
void ZQ_View_MultiOrder::applyTileCommand(int32_t command)
{
    if (menuTile < 0 || menuTile >= numTiles) return;
    switch (command)
    {
    case commandMorph:
        tweenDelay = 2;
        tweenWave = menuTile;
        if (!client) break;
        client->morphWaves(menuTile, selected);
        markBetween(menuTile, selected, false);
        break;
    case commandDuplicate:
        if (!client) break;
        client->copyWave(selected, menuTile);
        markWaveDirty(menuTile);
        break;
    case commandExchange:
        if (!client) break;
        client->moveWave(selected, menuTile);
        markBetween(selected, menuTile, true);
        break;
    default:
        break;
    }
}
