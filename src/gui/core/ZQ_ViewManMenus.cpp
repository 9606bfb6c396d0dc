// The view manager's flat menu table: what controls and menu trees put into it, the dispatch of the
// chosen entry, and the entries the view manager offers itself (editor commands, graphics).
#include "gui/core/ZQ_ViewMan.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t flagsAbove16 = 0xFFFF0000u;

std::unique_ptr<char[]> copyMenuText(const char* text)
{
    auto copy = std::make_unique<char[]>(ZQ_ViewMan::menuTextSize);
    std::strncpy(copy.get(), text ? text : "", ZQ_ViewMan::menuTextSize - 1);
    copy[ZQ_ViewMan::menuTextSize - 1] = '\0';
    return copy;
}

// Stores the entry; a copied text is kept by the entry itself.
void fillEntry(ZQ_MenuEntry& entry, const char* text, bool copyText, uint32_t flags, int32_t value,
               void* userData, ZQ_Graphic* icon)
{
    entry.copy = copyText ? copyMenuText(text) : nullptr;
    entry.kept.clear();
    entry.text = copyText ? entry.copy.get() : text;
    entry.flags = flags;
    entry.value = value;
    entry.userData = userData;
    entry.icon = icon;
}
} // namespace

const char* ZQ_ViewMan::beginMenu(ZQ_ViewControl* owner, ZQ_Point position, int32_t value)
{
    if (menuOpen) cancelMenu();
    ++menuGeneration;
    if (!menuEntries) menuEntries = std::make_unique<ZQ_MenuEntry[]>(size_t(maxMenuItems) + 1);
    freeMenuTexts(false);
    menuOwner = owner;
    menuClient = owner;
    menuPosition = position;
    static const char rootText[] = "MainMenu";
    fillEntry(menuEntries[0], rootText, false, ZQ_Menu::flagSubMenu, value, nullptr, nullptr);
    menuItemCount = 0;
    subMenuCount = 0;
    menuSeparatorGuard = true;
    menuOpen = true;
    return rootText;
}

int32_t ZQ_ViewMan::nextMenuItem()
{
    if (++menuItemCount > maxMenuItems)
    {
        std::printf("WARNING: more than max MenuItems!\n");
        menuItemCount = maxMenuItems;
    }
    return menuItemCount;
}

int32_t ZQ_ViewMan::addMenuItem(int32_t subMenu, int32_t value, const char* text, ZQ_Graphic* icon, uint32_t flags,
                                void* userData)
{
    if (!menuEntries) return 0;
    const bool separator = (flags & ZQ_Menu::flagSeparator) != 0;
    if (separator && menuSeparatorGuard) return 0;
    menuSeparatorGuard = separator;
    const int32_t number = nextMenuItem();
    fillEntry(menuEntries[number], text, (flags & ZQ_Menu::flagCopiedText) != 0,
              uint32_t(subMenu & 0xFFFF) | (flags & flagsAbove16), value, userData, icon);
    return number;
}

int32_t ZQ_ViewMan::addSubMenu(int32_t parentSubMenu, const char* text, ZQ_Graphic* icon, bool copyText)
{
    if (!menuEntries) return 0;
    menuSeparatorGuard = false;
    const int32_t number = nextMenuItem();
    if (++subMenuCount > maxSubMenus)
    {
        std::printf("WARNING: more than max SubMenus!\n");
        subMenuCount = maxSubMenus;
    }
    const uint32_t flags = ZQ_Menu::flagSubMenu | (copyText ? ZQ_Menu::flagCopiedText : 0u);
    fillEntry(menuEntries[number], text, copyText, uint32_t(parentSubMenu & 0xFFFF) | flags, subMenuCount,
              nullptr, icon);
    return subMenuCount;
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
    currentMenu = std::make_unique<ZQ_Menu::Menu>(std::move(menu));
    return showMenu(0, flags);
}

bool ZQ_ViewMan::popupMenuAt(ZQ_Point position, int32_t flags, ZQ_Menu::Menu& menu, ZQ_ViewControl* client)
{
    beginMenu(nullptr, position, 0);
    menuClient = client;
    return popupMenu(menu, flags);
}

bool ZQ_ViewMan::dispatchMenuCommand(ZQ_ViewControl* control, ZQ_Point point, int32_t menuType, int32_t chosen,
                                     const ZQ_MenuEntry* entry)
{
    if (currentMenu && entry)
    {
        // A command that pops up another tree replaces the current one: this one lives until its
        // callback has returned.
        std::unique_ptr<ZQ_Menu::Menu> tree = std::move(currentMenu);
        const bool taken = tree->performCommand(entry->value);
        if (!currentMenu) currentMenu = std::move(tree);
        if (taken) return true;
    }
    if (!control) return true;
    if (control->isSelected() && entry && (entry->flags & ZQ_Menu::flagForSelection))
    {
        bool taken = false;
        for (ZQ_ViewControl* selected = firstSelected; selected; selected = selected->getNextSelected())
            taken = selected->menuCommand(point, menuType, chosen, entry) || taken;
        if (taken) return true;
    }
    return control->menuCommand(point, menuType, chosen, entry);
}

void ZQ_ViewMan::dispatchShownMenuChoice(int32_t chosen)
{
    const ZQ_MenuEntry* entries = menuEntries.get();
    if (!entries) return;
    ZQ_ViewControl* owner = menuOwner;
    const bool records = owner && chosen != 0 && !openUndo;
    if (records)
    {
        lateCommandOwner = owner;
        owner->beginLateMenuCommand();
    }
    dispatchMenuCommand(owner, menuPosition, entries[0].value, chosen, &entries[chosen]);
    // An owner the command deleted is forgotten.
    if (records && lateCommandOwner) lateCommandOwner->endLateMenuCommand();
    lateCommandOwner = nullptr;
    if (openUndo) commitUndoStep();
}

void ZQ_ViewMan::keepMenuTexts()
{
    if (!menuEntries) return;
    for (int32_t i = 0; i <= menuItemCount; ++i)
    {
        ZQ_MenuEntry& entry = menuEntries[i];
        if (!entry.text || entry.copy || entry.text == entry.kept.c_str()) continue;
        entry.kept = entry.text;
        entry.text = entry.kept.c_str();
    }
}

void ZQ_ViewMan::freeMenuTexts(bool logged)
{
    if (!menuEntries) return;
    for (int32_t i = 0; i <= menuItemCount; ++i)
    {
        ZQ_MenuEntry& entry = menuEntries[i];
        if (!(entry.flags & ZQ_Menu::flagCopiedText)) continue;
        if (logged) ZQ_STD::logPrintf("ZQ_ViewMan::endMenu() freeing %s", entry.text);
        entry.copy.reset();
        entry.text = nullptr;
        entry.flags = 0;
    }
}

void ZQ_ViewMan::endMenu()
{
    freeMenuTexts(true);
    menuOpen = false;
    menuOwner = menuClient = nullptr;
    currentMenu.reset();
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
    for (ZQ_Tree* node = firstGraphic; node; node = node->getNext())
    {
        auto* graphic = dynamic_cast<ZQ_Graphic*>(node);
        if (!graphic || !graphic->isUserDefined()) continue;
        const int32_t path = graphic->getPath();
        const int32_t target = path >= 1 && path < numGraphicPaths ? firstPathMenu + path - 1 : subMenu;
        auto* frame = dynamic_cast<ZQ_Graphic*>(graphic->getFirstChild());
        addMenuItem(target, value, graphic->getName(), frame ? frame : graphic, 0, graphic);
    }
}
