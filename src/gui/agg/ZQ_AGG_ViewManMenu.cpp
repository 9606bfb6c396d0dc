// The pop-up menu: the table drawn at the pointer; its choice dispatched once the menu finished, from
// the editor's timer, so that no host call waits for the user.
#include "gui/agg/ZQ_AGG_ViewMan.h"

#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_WindowBackend.h"

bool ZQ_AGG_ViewMan::showMenu(int32_t, int32_t options)
{
    if (!getMenuEntries()) return false;
    dropShownMenu();
    // The callers' texts are gone by the time the choice is dispatched.
    keepMenuTexts();
    ZQ_WindowBackend* backend = ZQ_WindowBackend::current();
    auto menu = backend ? std::make_unique<ZQ_AGG_PopupMenu>(*this, screenContext->getWindow(), *backend,
                                                             getScreenRect(), options)
                        : nullptr;
    if (menu && menu->open())
        shownMenu = std::move(menu);
    else
        finishMenu(0);
    return false;
}

void ZQ_AGG_ViewMan::cancelMenu()
{
    if (!shownMenu) return;
    shownMenu.reset();
    finishMenu(0);
}

void ZQ_AGG_ViewMan::serveShownMenu()
{
    if (!shownMenu) return;
    if (!shownMenu->isFinished())
    {
        shownMenu->tick();
        return;
    }
    const int32_t chosen = shownMenu->getResult();
    shownMenu.reset();
    finishMenu(chosen);
}

void ZQ_AGG_ViewMan::finishMenu(int32_t chosen)
{
    const uint32_t generation = getMenuGeneration();
    dispatchShownMenuChoice(chosen);
    if (getMenuGeneration() == generation) endMenu();
}

void ZQ_AGG_ViewMan::dropShownMenu()
{
    if (!shownMenu) return;
    shownMenu.reset();
    endMenu();
}
