// The editor's drawn menu over a child editor in an X server: its window, where it opens, a click and
// Escape, sent as another client would send them while the host's loop runs the editor's events and ticks.
#include "X11EditorTest.h"

#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/core/MenuTestSupport.h"
#include "platform/ZQ_NativeWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
constexpr int32_t pointerX = 150, pointerY = 120;
constexpr uint32_t keysymEscape = 0xff1b;

class PopupMenuX11Test : public X11EditorTest
{
  protected:
    void SetUp() override
    {
        X11EditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        owner = new CommandControl(viewMan.get(), {10, 10, 50, 20});
        viewMan->getRootControl()->addChildControl(owner);
        backend->warpPointer(pointerX, pointerY);
        backend->sync();
    }

    // Shows three entries; the call returns with the menu open.
    const ZQ_AGG_PopupMenu& show()
    {
        viewMan->beginMenu(owner, {20, 20}, 9);
        for (int32_t value : {11, 22, 33})
            viewMan->addMenuItem(0, value, value == 11 ? "First" : value == 22 ? "Second" : "Third", nullptr, 0,
                                 nullptr);
        EXPECT_FALSE(viewMan->showMenu(0, 0));
        const ZQ_AGG_PopupMenu* menu = viewMan->getShownMenu();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // The host's loop: the editor's events and its timer, until the menu has gone or two seconds passed.
    void runWhileTheMenuIsShown()
    {
        for (int32_t turn = 0; turn < 200 && viewMan->getShownMenu(); ++turn)
        {
            backend->sync();
            backend->dispatchEvents();
            viewMan->timer();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(viewMan->getShownMenu(), nullptr) << "the menu is still open after two seconds";
    }

    CommandControl* owner = nullptr;
};
} // namespace

TEST_F(PopupMenuX11Test, TheMenuIsAnOverrideRedirectWindowAtThePointerAndAClickOnTheSecondEntryChoosesIt)
{
    const ZQ_AGG_PopupMenu& menu = show();
    const uintptr_t popup = menu.getLevelWindow(0)->getHandle();
    EXPECT_TRUE(backend->isOverrideRedirect(popup));
    int32_t x = -1, y = -1;
    menu.getLevelWindow(0)->getScreenOrigin(x, y);
    const ZQ_Rect entry = *menu.findEntry("Second"), level = menu.getLevelBounds(0);
    const int32_t atX = int32_t(entry.x + entry.w / 2 - level.x);
    const int32_t atY = int32_t(entry.y + entry.h / 2 - level.y);
    backend->sendButton(popup, 1, atX, atY, true);
    backend->sendButton(popup, 1, atX, atY, false);
    EXPECT_TRUE(owner->commands.empty()) << "chosen on the host's loop, not before";
    runWhileTheMenuIsShown();
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(pointerX, pointerY));
    EXPECT_EQ(owner->commands, (std::vector<int32_t>{22}));
}

TEST_F(PopupMenuX11Test, EscapeChoosesNothingAndTheMenuWindowGoes)
{
    const uintptr_t shown = show().getLevelWindow(0)->getHandle();
    ASSERT_NE(shown, 0u);
    backend->sendKeyPress(shown, keysymEscape);
    runWhileTheMenuIsShown();
    EXPECT_EQ(owner->commands, (std::vector<int32_t>{9})) << "nothing chosen: entry 0, the menu type";
    EXPECT_FALSE(backend->isOverrideRedirect(shown)) << "no such window any more";
}
