#pragma once
// The drawn menu over an editor window of the offscreen back end: opened, then given scripted steps
// one after another until it finished, the steps reaching its levels by the texts of their entries.
#include "gui/agg/ZQ_AGG_PopupMenu.h"

#include "formats/common/WindowTestViewMan.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "support/BuildPaths.h"
#include "support/MenuInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

    // Shows the table and runs the steps while the menu is not finished; a menu still shown after the
    // last step sets ranOut and chooses nothing. The menu goes before the choice is returned.
    int32_t run(std::vector<Step> steps, int32_t options = 0)
    {
        if (!editor) editor = std::make_unique<ZQ_WindowsWindow>(editorWidth, editorHeight, host(), &viewMan,
                                                                 windows.get());
        ZQ_AGG_PopupMenu menu(viewMan, editor->getNativeWindow(), *windows, screen, options);
        ranOut = false;
        if (!menu.open()) return 0;
        for (const Step& step : steps)
        {
            if (menu.isFinished()) break;
            step(menu);
        }
        ranOut = !menu.isFinished();
        return menu.getResult();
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
    bool ranOut = false;
};
