#include "gui/core/editing/ZQ_EditMenuReplies.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Messages.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/core/editing/ZQ_ControlEditMenu.h"
#include "gui/graphics/ZQ_Colour.h"

#include <algorithm>
#include <cstring>

namespace
{
using ZQ_Menu::code;
using ZQ_Menu::tickedWhen;

bool typesShareWord(const ZQ_PortDefinition* a, const ZQ_PortDefinition* b)
{
    if (!a || !b || !a->types || !b->types) return false;
    for (int32_t i = 0; i < a->numTypes; ++i)
        if (std::find(b->types, b->types + b->numTypes, a->types[i]) != b->types + b->numTypes) return true;
    return false;
}
} // namespace

void ZQ_EditMenuReplies::answer(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    ZQ_ViewMan* viewMan = control.getViewMan();
    switch (message)
    {
    case ZQ_Message_ListLayeredContainers:
    case ZQ_Message_ListContainers:
        if (control.isDisposed() || !control.isContainer() ||
            (message == ZQ_Message_ListLayeredContainers && control.getNumLayers() < 2))
            return;
        viewMan->addMenuItem(param, ZQ_ControlEditMenu::cmdListedControl, control.getName(), nullptr,
                             tickedWhen(data == &control), &control);
        return;
    case ZQ_Message_ListControlsOfType:
    {
        const auto* query = static_cast<const ZQ_MenuTypeQuery*>(data);
        const char* type = control.getControlType();
        // Not every control has a type name (the root view has none).
        if (control.isDisposed() || !query || !type || std::strcmp(query->typeName, type) != 0) return;
        viewMan->addMenuItem(query->menu, ZQ_ControlEditMenu::cmdListedControl, control.getName(), nullptr,
                             tickedWhen(query->current == &control), &control);
        return;
    }
    case ZQ_Message_ColourMenuReply:
    {
        auto* colour = dynamic_cast<ZQ_Colour*>(sender);
        const auto* query = static_cast<const int32_t*>(data);
        if (!colour || !query) return;
        const int32_t slotMenu = query[0];
        const int32_t slot = query[1];
        int32_t target = slotMenu;
        if (!colour->isPersistent())
            target = slotMenu + 1;
        else if (std::strncmp(colour->getName(), "default", 7) == 0)
            target = slotMenu + 2;
        viewMan->addMenuItem(target, code(ZQ_ControlEditMenu::cmdColour, slot), colour->getName(), nullptr,
                             tickedWhen(control.getColour(slot) == colour), colour);
        return;
    }
    case ZQ_Message_ListenerSearch:
        if (auto* asking = dynamic_cast<ZQ_ViewControl*>(sender); asking && data && !control.isDisposed())
            offerListenerProvider(*asking, param, *static_cast<const int32_t*>(data));
        return;
    default:
        return;
    }
}

void ZQ_EditMenuReplies::offerListenerProvider(ZQ_ViewControl& asking, int32_t listenerPort, int32_t portMenu)
{
    if (control.getName()[0] != '_') return;
    ZQ_STD::logPrintf("potential PortProvider: %s", control.getName());
    ZQ_ViewMan* viewMan = control.getViewMan();
    const ZQ_PortDefinition* wanted = asking.getListenerPortDefinition(listenerPort);
    int32_t providerMenu = 0;
    for (int32_t port = 0; port < control.getNumPorts(); ++port)
    {
        ZQ_STD::logPrintf("testing for Port %d", int(port));
        ZQ_ControlPort* provider = control.getPort(port);
        const ZQ_PortDefinition* offered = provider->definition;
        for (int32_t i = 0; wanted && wanted->types && i < wanted->numTypes; ++i)
            ZQ_STD::logPrintf("testing for ListenerParamType %d, being %d", int(i), int(wanted->types[i]));
        for (int32_t i = 0; offered && offered->types && i < offered->numTypes; ++i)
            ZQ_STD::logPrintf("testing for ProviderParamType %d which is %d", int(i), int(offered->types[i]));
        if (!typesShareWord(wanted, offered))
        {
            ZQ_STD::logPrintf("fail");
            continue;
        }
        ZQ_STD::logPrintf("found...");
        if (providerMenu == 0) providerMenu = viewMan->addSubMenu(portMenu, control.getName(), nullptr, true);
        viewMan->addMenuItem(providerMenu, code(ZQ_ControlEditMenu::cmdListener, listenerPort), offered->name, nullptr,
                             0, provider);
    }
}
