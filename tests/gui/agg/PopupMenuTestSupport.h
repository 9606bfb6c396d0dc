#pragma once
// The drawn menu over an editor window of the offscreen back end: the menu's loop takes one scripted
// step per wait, and the steps reach its levels by the texts of their entries.
#include "gui/agg/ZQ_AGG_PopupMenu.h"

#include "formats/common/WindowTestViewMan.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// A window system that cannot make pop-ups.
class NoPopupWindows : public ZQ_OffscreenWindows
{
  public:
    std::unique_ptr<ZQ_NativeWindow> createPopup(const char*, int32_t, int32_t, int32_t, int32_t) override
    {
        return nullptr;
    }
};

class PopupMenuTest : public testing::Test
{
  protected:
    using Step = std::function<void(ZQ_AGG_PopupMenu&)>;
    static constexpr int32_t editorWidth = 320;
    static constexpr int32_t editorHeight = 240;

    void SetUp() override
    {
        ZQ_AGG_Context::setFontFolder(std::filesystem::path(zqBuildDataDir()) / "Fonts");
        ZQ_AGG_Context::setWideCoverageFamily("DejaVu Sans");
        ZQ_Rect bounds{0, 0, float(editorWidth), float(editorHeight)};
        viewMan.initialize(bounds);
        viewMan.beginMenu(nullptr, {0, 0}, 0);
        windows->setPointerPosition(100, 50);
    }
    void TearDown() override
    {
        editor.reset();
        viewMan.endMenu();
    }

    int32_t add(const char* text, uint32_t flags = 0, int32_t subMenu = 0, ZQ_Graphic* icon = nullptr)
    {
        return viewMan.addMenuItem(subMenu, 0, text, icon, flags, nullptr);
    }
    // The submenu's number; its entry is the table's last.
    int32_t addSubMenu(const char* text, int32_t parent = 0)
    {
        return viewMan.addSubMenu(parent, text, nullptr, false);
    }

    // Shows the table. Each wait of the menu's loop runs the next step; a wait with none left ends the
    // loop as if no event could come any more, and sets ranOut.
    int32_t run(std::vector<Step> steps, int32_t options = 0)
    {
        if (!editor) editor = std::make_unique<ZQ_WindowsWindow>(editorWidth, editorHeight, host(), &viewMan,
                                                                 windows.get());
        ZQ_AGG_PopupMenu menu(viewMan, editor->getNativeWindow(), *windows, screen, options, [this] { return now; });
        size_t next = 0;
        ranOut = false;
        windows->whileWaiting = [&]
        {
            if (next == steps.size())
            {
                ranOut = true;
                windows->whileWaiting = nullptr;
                return;
            }
            steps[next++](menu);
        };
        const int32_t chosen = menu.run();
        windows->whileWaiting = nullptr;
        return chosen;
    }

    void pointer(ZQ_AGG_PopupMenu& menu, ZQ_WindowEvent::Type type, float x, float y)
    {
        MenuInput::pointer(*windows, menu, type, x, y);
    }
    void atEntry(ZQ_AGG_PopupMenu& menu, ZQ_WindowEvent::Type type, const std::string& text)
    {
        MenuInput::atEntry(*windows, menu, type, text);
    }
    void click(ZQ_AGG_PopupMenu& menu, const std::string& text) { MenuInput::click(*windows, menu, text); }
    void hover(ZQ_AGG_PopupMenu& menu, const std::string& text)
    {
        MenuInput::atEntry(*windows, menu, ZQ_WindowEvent::MouseMove, text);
    }
    void send(ZQ_AGG_PopupMenu& menu, ZQ_WindowEvent::Type type, uint32_t key = 0)
    {
        MenuInput::send(*windows, menu, type, key);
    }
    Step pressKey(uint32_t key)
    {
        return [this, key](ZQ_AGG_PopupMenu& menu) { send(menu, ZQ_WindowEvent::KeyDown, key); };
    }

    uintptr_t host()
    {
        if (!hostWindow) hostWindow = windows->createHostWindow(0, editorWidth, editorHeight);
        return hostWindow;
    }

    std::unique_ptr<ZQ_OffscreenWindows> windows = std::make_unique<ZQ_OffscreenWindows>();
    uintptr_t hostWindow = 0;
    DetachedBridge bridge;
    WindowTestViewMan viewMan{&bridge};
    std::unique_ptr<ZQ_WindowsWindow> editor;
    ZQ_Rect screen{0, 0, 640, 480};
    uint32_t now = 1000;
    bool ranOut = false;
};
