#pragma once
// The entries of the drawn menu the editor shows after an action, the menu then closed.
#include "support/EditorFixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ShownMenuEntry
{
    std::string text;
    // The low 16 bits name the submenu the entry is in (0 the top level).
    uint32_t flags;
    // The command; a submenu's entry carries the submenu's number.
    int32_t value;
};

// Every entry of the menu table in order, for the menu that show() opens; none when it opens none. The
// menu is then closed.
inline std::vector<ShownMenuEntry> entriesOfTheNextMenu(EditorFixture& editor,
                                                        const std::function<void()>& show)
{
    show();
    std::vector<ShownMenuEntry> seen;
    if (!editor.shownMenu()) return seen;
    const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
    for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
        seen.push_back({entries[i].text ? entries[i].text : "", entries[i].flags, entries[i].value});
    editor.closeMenu();
    return seen;
}
