#pragma once
// The entries of the next drawn menu the editor shows, read while it waits for input; the menu then
// gets Escape.
#include "support/EditorFixture.h"
#include "support/MenuInput.h"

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

// Every entry of the menu table in order, for the menu that show() opens; none when it opens none.
inline std::vector<ShownMenuEntry> entriesOfTheNextMenu(EditorFixture& editor,
                                                        const std::function<void()>& show)
{
    std::vector<ShownMenuEntry> seen;
    editor.getWindows().whileWaiting = [&editor, &seen]
    {
        editor.getWindows().whileWaiting = nullptr;
        const ZQ_AGG_PopupMenu* menu = editor.getViewMan().getShownMenu();
        if (!menu) return;
        const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
        for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
            seen.push_back({entries[i].text ? entries[i].text : "", entries[i].flags, entries[i].value});
        MenuInput::send(editor.getWindows(), *menu, ZQ_WindowEvent::KeyDown, MenuKeys::escape);
    };
    show();
    editor.getWindows().whileWaiting = nullptr;
    return seen;
}
