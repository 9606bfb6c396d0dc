// The view manager's flat menu table: what controls and menu trees put into it, the dispatch of the
// chosen entry, and the entries the view manager offers itself (editor commands, graphics).
#include "gui/core/ZQ_ViewMan.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Graphic.h"


const char* ZQ_ViewMan::beginMenu(ZQ_ViewControl* owner, ZQ_Point position, int32_t value)
{
    if (menuTable.isOpen()) cancelMenu();
    return menuTable.begin(owner, position, value);
}

int32_t ZQ_ViewMan::addMenuItem(int32_t subMenu, int32_t value, const char* text, ZQ_Graphic* icon, uint32_t flags,
                                void* userData)
{
    return menuTable.addItem(subMenu, value, text, icon, flags, userData);
}

int32_t ZQ_ViewMan::addSubMenu(int32_t parentSubMenu, const char* text, ZQ_Graphic* icon, bool copyText)
{
    return menuTable.addSubMenu(parentSubMenu, text, icon, copyText);
}

void ZQ_ViewMan::sortMenus()
{
    ZQ_STD::logPrintf("ZQ_ViewMan::sortMenus() is not yet ready to go (Cocoa menu Index bug)");
}

bool ZQ_ViewMan::popupMenu(ZQ_Menu::Menu& menu, int32_t flags)
{
    int32_t counter = 0;
    for (int32_t i = 0; i < menu.getNumEntries(); ++i)
        menu.getEntry(i)->build(this, 0, ZQ_Menu::menuTag, counter);
    menuTable.setTree(std::make_unique<ZQ_Menu::Menu>(std::move(menu)));
    return showMenu(0, flags);
}

bool ZQ_ViewMan::popupMenuAt(ZQ_Point position, int32_t flags, ZQ_Menu::Menu& menu, ZQ_ViewControl* client)
{
    beginMenu(nullptr, position, 0);
    menuTable.setClient(client);
    return popupMenu(menu, flags);
}

bool ZQ_ViewMan::dispatchMenuCommand(ZQ_ViewControl* control, ZQ_Point point, int32_t menuType, int32_t chosen,
                                     const ZQ_MenuEntry* entry)
{
    if (menuTable.getTree() && entry)
    {
        // A command that pops up another tree replaces the current one: this one lives until its
        // callback has returned.
        std::unique_ptr<ZQ_Menu::Menu> tree = menuTable.takeTree();
        const bool taken = tree->performCommand(entry->value);
        if (!menuTable.getTree()) menuTable.setTree(std::move(tree));
        if (taken) return true;
    }
    if (!control) return true;
    if (control->isSelected() && entry && (entry->flags & ZQ_Menu::flagForSelection))
    {
        bool taken = false;
        for (ZQ_ViewControl* selected = anchors.firstSelected; selected; selected = selected->getNextSelected())
            taken = selected->menuCommand(point, menuType, chosen, entry) || taken;
        if (taken) return true;
    }
    return control->menuCommand(point, menuType, chosen, entry);
}

void ZQ_ViewMan::dispatchShownMenuChoice(int32_t chosen)
{
    const ZQ_MenuEntry* entries = menuTable.getEntries();
    if (!entries) return;
    ZQ_ViewControl* owner = menuTable.getOwner();
    const bool records = owner && chosen != 0 && !undoHistory.getOpenStep();
    if (records)
    {
        menuTable.setLateCommandOwner(owner);
        owner->beginLateMenuCommand();
    }
    dispatchMenuCommand(owner, menuTable.getPosition(), entries[0].value, chosen, &entries[chosen]);
    // An owner the command deleted is forgotten.
    if (records && menuTable.getLateCommandOwner()) menuTable.getLateCommandOwner()->endLateMenuCommand();
    menuTable.setLateCommandOwner(nullptr);
    if (undoHistory.getOpenStep()) commitUndoStep();
}

void ZQ_ViewMan::keepMenuTexts()
{
    menuTable.keepTexts();
}

void ZQ_ViewMan::endMenu()
{
    menuTable.end();
}

const std::vector<ZQ_EditorCommand>& ZQ_ViewMan::getEditorCommands()
{
    static const std::vector<ZQ_EditorCommand> commands = {
        {0x6E657072, "next preset"},
        {0x70767072, "prev preset"},
        {0x756E646F, "undo"},
        {0x7265646F, "redo"},
        {0x7866726D, "transform"},
        {0x78617272, "array"},
        {0x616C6E74, "align top"},
        {0x616C6E6C, "align left"},
        {0x616C6E72, "align right"},
        {0x616C6E62, "align bottom"},
        {0x5F776562, "go website"},
        {0x726D614D, "clear all MIDI assigns"},
        {0x6D6D4343, "message box confirm"},
        {0x6D6D4443, "message box abort"},
        {0x6D6D4143, "message box disagree"},
        {0x7467736A, "toggle show junk"},
        {0x74676566, "toggle show empty folders"},
        {0x74677469, "toggle tag inspector"},
        {0x666F6C55, "folder up"},
        {0x636C6546, "clear folder"},
        {0x72657350, "restore preset"},
        {0x70625344, "preset browser - show directory"},
        {0x70625353, "preset browser - show search"},
        {0x5F707374, "submit to q-vo"},
        {0x73687072, "show preferences"},
    };
    return commands;
}

void ZQ_ViewMan::addPresetNavigationItems(int32_t subMenu, int32_t value)
{
    for (const ZQ_EditorCommand& command : getEditorCommands())
        addMenuItem(subMenu, value, command.label, nullptr, 0, const_cast<ZQ_EditorCommand*>(&command));
}

void ZQ_ViewMan::buildGraphicsMenu(int32_t subMenu, int32_t value)
{
    int32_t firstPathMenu = 0;
    for (int32_t path = 1; path < numGraphicPaths; ++path)
    {
        const int32_t number = addSubMenu(subMenu, getGraphicPathName(path), nullptr, false);
        if (path == 1) firstPathMenu = number;
    }
    for (ZQ_Tree* node = graphics.getFirstGraphic(); node; node = node->getNext())
    {
        auto* graphic = dynamic_cast<ZQ_Graphic*>(node);
        if (!graphic || !graphic->isUserDefined()) continue;
        const int32_t path = graphic->getPath();
        const int32_t target = path >= 1 && path < numGraphicPaths ? firstPathMenu + path - 1 : subMenu;
        auto* frame = dynamic_cast<ZQ_Graphic*>(graphic->getFirstChild());
        addMenuItem(target, value, graphic->getName(), frame ? frame : graphic, 0, graphic);
    }
}
