#include "gui/core/ZQ_MenuTable.h"

#include "foundation/ZQ_Log.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t flagsAbove16 = 0xFFFF0000u;

std::unique_ptr<char[]> copyMenuText(const char* text)
{
    auto copy = std::make_unique<char[]>(ZQ_MenuTable::textSize);
    std::strncpy(copy.get(), text ? text : "", ZQ_MenuTable::textSize - 1);
    copy[ZQ_MenuTable::textSize - 1] = '\0';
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

const char* ZQ_MenuTable::begin(ZQ_ViewControl* menuOwner, ZQ_Point menuPosition, int32_t value)
{
    ++generation;
    if (!entries) entries = std::make_unique<ZQ_MenuEntry[]>(size_t(maxItems) + 1);
    freeTexts(false);
    owner = menuOwner;
    client = menuOwner;
    position = menuPosition;
    static const char rootText[] = "MainMenu";
    fillEntry(entries[0], rootText, false, ZQ_Menu::flagSubMenu, value, nullptr, nullptr);
    itemCount = 0;
    subMenuCount = 0;
    separatorGuard = true;
    open = true;
    return rootText;
}

int32_t ZQ_MenuTable::nextItem()
{
    if (++itemCount > maxItems)
    {
        std::printf("WARNING: more than max MenuItems!\n");
        itemCount = maxItems;
    }
    return itemCount;
}

int32_t ZQ_MenuTable::addItem(int32_t subMenu, int32_t value, const char* text, ZQ_Graphic* icon, uint32_t flags,
                              void* userData)
{
    if (!entries) return 0;
    const bool separator = (flags & ZQ_Menu::flagSeparator) != 0;
    if (separator && separatorGuard) return 0;
    separatorGuard = separator;
    const int32_t number = nextItem();
    fillEntry(entries[number], text, (flags & ZQ_Menu::flagCopiedText) != 0,
              uint32_t(subMenu & 0xFFFF) | (flags & flagsAbove16), value, userData, icon);
    return number;
}

int32_t ZQ_MenuTable::addSubMenu(int32_t parentSubMenu, const char* text, ZQ_Graphic* icon, bool copyText)
{
    if (!entries) return 0;
    separatorGuard = false;
    const int32_t number = nextItem();
    if (++subMenuCount > maxSubMenus)
    {
        std::printf("WARNING: more than max SubMenus!\n");
        subMenuCount = maxSubMenus;
    }
    const uint32_t flags = ZQ_Menu::flagSubMenu | (copyText ? ZQ_Menu::flagCopiedText : 0u);
    fillEntry(entries[number], text, copyText, uint32_t(parentSubMenu & 0xFFFF) | flags, subMenuCount, nullptr,
              icon);
    return subMenuCount;
}

void ZQ_MenuTable::keepTexts()
{
    if (!entries) return;
    for (int32_t i = 0; i <= itemCount; ++i)
    {
        ZQ_MenuEntry& entry = entries[i];
        if (!entry.text || entry.copy || entry.text == entry.kept.c_str()) continue;
        entry.kept = entry.text;
        entry.text = entry.kept.c_str();
    }
}

void ZQ_MenuTable::freeTexts(bool logged)
{
    if (!entries) return;
    for (int32_t i = 0; i <= itemCount; ++i)
    {
        ZQ_MenuEntry& entry = entries[i];
        if (!(entry.flags & ZQ_Menu::flagCopiedText)) continue;
        if (logged) ZQ_STD::logPrintf("ZQ_ViewMan::endMenu() freeing %s", entry.text);
        entry.copy.reset();
        entry.text = nullptr;
        entry.flags = 0;
    }
}

void ZQ_MenuTable::end()
{
    freeTexts(true);
    open = false;
    detach();
}

void ZQ_MenuTable::detach()
{
    owner = client = nullptr;
    tree.reset();
}

void ZQ_MenuTable::forget(const ZQ_ViewControl* control)
{
    if (owner == control) owner = nullptr;
    if (lateCommandOwner == control) lateCommandOwner = nullptr;
}
