#include "gui/agg/ZQ_AGG_PopupMenu.h"

#include "formats/common/WindowTestViewMan.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_X11Windows.h"
#include "support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace
{
constexpr uint32_t keysymEscape = 0xff1b;
constexpr int32_t pointerX = 150, pointerY = 120;

// The editor's timer runs the test's step: the menu's loop is what calls it.
class TickingViewMan : public WindowTestViewMan
{
  public:
    using WindowTestViewMan::WindowTestViewMan;
    void timer() override
    {
        if (onTick) onTick();
    }
    std::function<void()> onTick;
};

class PopupMenuX11Test : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!ZQ_X11Windows::displayAvailable()) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
        ZQ_AGG_Context::setFontFolder(std::filesystem::path(zqBuildDataDir()) / "Fonts");
        backend = std::make_unique<ZQ_X11Windows>();
        parent = backend->createTopLevel(320, 240, 40, 30);
        ASSERT_NE(parent, 0u);
        ZQ_Rect bounds{0, 0, 320, 240};
        viewMan.initialize(bounds);
        editor = std::make_unique<ZQ_WindowsWindow>(320, 240, parent, &viewMan, backend.get());
        viewMan.beginMenu(nullptr, {0, 0}, 0);
        viewMan.addMenuItem(0, 0, "First", nullptr, 0, nullptr);
        second = viewMan.addMenuItem(0, 0, "Second", nullptr, 0, nullptr);
        viewMan.addMenuItem(0, 0, "Third", nullptr, 0, nullptr);
        backend->warpPointer(pointerX, pointerY);
        backend->sync();
    }
    void TearDown() override
    {
        if (!backend) return;
        viewMan.endMenu();
        editor.reset();
        backend->destroyWindow(parent);
    }

    // Shows the menu; at the editor's second tick inside its loop the step acts on the shown menu.
    int32_t run(const std::function<void(ZQ_AGG_PopupMenu&, uintptr_t popup)>& step)
    {
        ZQ_AGG_PopupMenu menu(viewMan, editor->getNativeWindow(), *backend, {0, 0, 640, 480}, 0);
        int32_t ticks = 0;
        viewMan.onTick = [&]
        {
            ++ticks;
            if (ticks == 2) step(menu, menu.getLevelWindow(0)->getHandle());
            if (ticks == 80)
            {
                ADD_FAILURE() << "the menu is still open after two seconds";
                backend->sendKeyPress(menu.getLevelWindow(0)->getHandle(), keysymEscape);
            }
        };
        const int32_t chosen = menu.run();
        viewMan.onTick = nullptr;
        return chosen;
    }

    std::unique_ptr<ZQ_X11Windows> backend;
    uintptr_t parent = 0;
    DetachedBridge bridge;
    TickingViewMan viewMan{&bridge};
    std::unique_ptr<ZQ_WindowsWindow> editor;
    int32_t second = 0;
};
} // namespace

TEST_F(PopupMenuX11Test, TheMenuIsAnOverrideRedirectWindowAtThePointerAndAClickChooses)
{
    bool overrideRedirect = false;
    int32_t x = -1, y = -1;
    const int32_t chosen = run(
        [&](ZQ_AGG_PopupMenu& menu, uintptr_t popup)
        {
            overrideRedirect = backend->isOverrideRedirect(popup);
            menu.getLevelWindow(0)->getScreenOrigin(x, y);
            const ZQ_Rect entry = *menu.findEntry("Second"), level = menu.getLevelBounds(0);
            const int32_t atX = int32_t(entry.x + entry.w / 2 - level.x), atY = int32_t(entry.y + entry.h / 2 - level.y);
            backend->sendButton(popup, 1, atX, atY, true);
            backend->sendButton(popup, 1, atX, atY, false);
        });
    EXPECT_TRUE(overrideRedirect);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(pointerX, pointerY));
    EXPECT_EQ(chosen, second);
}

TEST_F(PopupMenuX11Test, EscapeChoosesNothingAndTheMenuWindowGoes)
{
    uintptr_t shown = 0;
    EXPECT_EQ(run(
                  [&](ZQ_AGG_PopupMenu&, uintptr_t popup)
                  {
                      shown = popup;
                      backend->sendKeyPress(popup, keysymEscape);
                  }),
              0);
    ASSERT_NE(shown, 0u);
    EXPECT_FALSE(backend->isOverrideRedirect(shown)) << "no such window any more";
}
