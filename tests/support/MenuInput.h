#pragma once
// Events for a drawn menu on the offscreen window system, as the system delivers them, reaching the
// menu's levels by the texts of their entries.
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace MenuKeys
{
constexpr uint32_t enter = 0x0D, escape = 0x1B, left = 0x25, up = 0x26, right = 0x27, down = 0x28;
}

// Events for a shown menu, as the window system delivers them.
namespace MenuInput
{
// An event at a point of the menu's area (the screen, or the editor's window inside it), sent to the
// window of the deepest level there; points outside every level go to the top level's window, as the
// pointer's hold sends them.
inline void pointer(ZQ_OffscreenWindows& windows, const ZQ_AGG_PopupMenu& menu, ZQ_WindowEvent::Type type, float x,
                    float y)
{
    int32_t level = menu.getLevelCount() - 1;
    for (; level > 0; --level)
    {
        const ZQ_Rect b = menu.getLevelBounds(level);
        if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) break;
    }
    ZQ_NativeWindow* window = menu.getLevelWindow(level);
    ASSERT_NE(window, nullptr);
    const ZQ_Rect origin = menu.isInsideEditor() ? ZQ_Rect{} : menu.getLevelBounds(level);
    ZQ_WindowEvent event;
    event.type = type;
    event.x = int32_t(x - origin.x);
    event.y = int32_t(y - origin.y);
    event.button = ZQ_WindowEvent::Left;
    windows.inject(window->getHandle(), event);
}
inline void atEntry(ZQ_OffscreenWindows& windows, const ZQ_AGG_PopupMenu& menu, ZQ_WindowEvent::Type type,
                    const std::string& text)
{
    const std::optional<ZQ_Rect> entry = menu.findEntry(text);
    ASSERT_TRUE(entry) << text << " is not shown";
    pointer(windows, menu, type, entry->x + entry->w / 2.0f, entry->y + entry->h / 2.0f);
}
inline void click(ZQ_OffscreenWindows& windows, const ZQ_AGG_PopupMenu& menu, const std::string& text)
{
    atEntry(windows, menu, ZQ_WindowEvent::ButtonDown, text);
    atEntry(windows, menu, ZQ_WindowEvent::ButtonUp, text);
}
// A key or the focus loss, to the top level's window.
inline void send(ZQ_OffscreenWindows& windows, const ZQ_AGG_PopupMenu& menu, ZQ_WindowEvent::Type type,
                 uint32_t key = 0)
{
    ZQ_WindowEvent event;
    event.type = type;
    event.key = key;
    windows.inject(menu.getLevelWindow(0)->getHandle(), event);
}
} // namespace MenuInput
