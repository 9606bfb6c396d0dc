// The Wire Out's edit menu: it takes the name of a value of the last Wire In whose menu was shown, one
// that no Wire Out has yet.
#include "gui/modulation/ZQ_View_WireOut.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/modulation/WireSettings.h"
#include "gui/modulation/ZQ_View_WireIn.h"

#include <string>

using namespace ZQ_ControlMenuItems;

bool ZQ_View_WireOut::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    ZQ_KitControl::buildEditMenu(point, false);
    addSeparator(*viewMan, 0);
    const ZQ_View_WireIn* socket = WireSettings::drag().lastMenuWireIn;
    ZQ_ViewControl* editRoot = viewMan->getEditRoot() ? viewMan->getEditRoot() : viewMan->getRootControl();
    if (socket && socket->offersValueNames())
        for (const std::string& text : socket->getValueNames())
        {
            const std::string name = namePrefix + text;
            if (findNamedNode(editRoot, name.c_str()))
                ZQ_STD::logPrintf("%s already exists", name.c_str());
            else
                viewMan->addMenuItem(0, commandRename, text.c_str(), nullptr, ZQ_Menu::flagCopiedText, nullptr);
        }
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_WireOut::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (entry->value != commandRename) return ZQ_KitControl::menuCommand(point, menuType, chosen, entry);
    setName((std::string(namePrefix) + entry->text).c_str());
    ZQ_STD::logPrintf("renamed to %s", getName());
    return true;
}
