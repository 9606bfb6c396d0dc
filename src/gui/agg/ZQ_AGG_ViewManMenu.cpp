// The pop-up menu: the table drawn and run at the pointer, then its choice dispatched.
#include "gui/agg/ZQ_AGG_ViewMan.h"

#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_Clock.h"
#include "platform/ZQ_WindowBackend.h"

bool ZQ_AGG_ViewMan::showMenu(int32_t, int32_t options)
{
    const ZQ_MenuEntry* entries = getMenuEntries();
    if (!entries) return false;
    int32_t chosen = 0;
    if (ZQ_WindowBackend* backend = ZQ_WindowBackend::current())
    {
        ZQ_AGG_PopupMenu menu(*this, screenContext->getWindow(), *backend, getScreenRect(), options,
                              &ZQ_Clock::getTickCount);
        shownMenu = &menu;
        chosen = menu.run();
        shownMenu = nullptr;
    }
    dispatchMenuCommand(getMenuOwner(), getMenuPosition(), entries[0].value, chosen, &entries[chosen]);
    endMenu();
    return false;
}
