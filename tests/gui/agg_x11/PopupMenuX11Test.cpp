// The editor's drawn menu over a child editor in an X server: its window, where it opens, a click and
// Escape, sent as another client would send them while the menu's loop runs.
#include "X11EditorTest.h"

#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/core/MenuTestSupport.h"
#include "platform/ZQ_NativeWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr int32_t pointerX = 150, pointerY = 120;
constexpr uint32_t keysymEscape = 0xff1b;

// The editor's timer runs the test's step: only the menu's loop ticks it while the menu is shown.
struct StepOnTick : ZQ_TimerClient
{
    bool timerCallback() override
    {
        if (++ticks == 2 && step) step();
        if (ticks == 80 && giveUp) giveUp();
        return true;
    }
    int32_t ticks = 0;
    std::function<void()> step;
    std::function<void()> giveUp;
};

class PopupMenuX11Test : public X11EditorTest
{
  protected:
    void SetUp() override
    {
        X11EditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        owner = new CommandControl(viewMan.get(), {10, 10, 50, 20});
        viewMan->getRootControl()->addChildControl(owner);
        viewMan->addTimerClient(&ticker);
        backend->warpPointer(pointerX, pointerY);
        backend->sync();
    }
    void TearDown() override
    {
        if (viewMan) viewMan->removeTimerClient(&ticker);
        X11EditorTest::TearDown();
    }

    // Shows three entries; at the editor's second tick the step acts on the menu's top-level window.
    void show(const std::function<void(const ZQ_AGG_PopupMenu&, uintptr_t popup)>& step)
    {
        viewMan->beginMenu(owner, {20, 20}, 9);
        for (int32_t value : {11, 22, 33})
            viewMan->addMenuItem(0, value, value == 11 ? "First" : value == 22 ? "Second" : "Third", nullptr, 0,
                                 nullptr);
        ticker.ticks = 0;
        ticker.step = [&]
        {
            const ZQ_AGG_PopupMenu* menu = viewMan->getShownMenu();
            ASSERT_NE(menu, nullptr);
            step(*menu, menu->getLevelWindow(0)->getHandle());
        };
        ticker.giveUp = [&]
        {
            ADD_FAILURE() << "the menu is still open after two seconds";
            backend->sendKeyPress(viewMan->getShownMenu()->getLevelWindow(0)->getHandle(), keysymEscape);
        };
        viewMan->showMenu(0, 0);
        ticker.step = nullptr;
        ticker.giveUp = nullptr;
    }

    CommandControl* owner = nullptr;
    StepOnTick ticker;
};
} // namespace

TEST_F(PopupMenuX11Test, TheMenuIsAnOverrideRedirectWindowAtThePointerAndAClickOnTheSecondEntryChoosesIt)
{
    bool overrideRedirect = false;
    int32_t x = -1, y = -1;
    show(
        [&](const ZQ_AGG_PopupMenu& menu, uintptr_t popup)
        {
            overrideRedirect = backend->isOverrideRedirect(popup);
            menu.getLevelWindow(0)->getScreenOrigin(x, y);
            const ZQ_Rect entry = *menu.findEntry("Second"), level = menu.getLevelBounds(0);
            const int32_t atX = int32_t(entry.x + entry.w / 2 - level.x);
            const int32_t atY = int32_t(entry.y + entry.h / 2 - level.y);
            backend->sendButton(popup, 1, atX, atY, true);
            backend->sendButton(popup, 1, atX, atY, false);
        });
    EXPECT_TRUE(overrideRedirect);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(pointerX, pointerY));
    EXPECT_EQ(owner->commands, (std::vector<int32_t>{22}));
}

TEST_F(PopupMenuX11Test, EscapeChoosesNothingAndTheMenuWindowGoes)
{
    uintptr_t shown = 0;
    show(
        [&](const ZQ_AGG_PopupMenu&, uintptr_t popup)
        {
            shown = popup;
            backend->sendKeyPress(popup, keysymEscape);
        });
    ASSERT_NE(shown, 0u);
    EXPECT_EQ(owner->commands, (std::vector<int32_t>{9})) << "nothing chosen: entry 0, the menu type";
    EXPECT_FALSE(backend->isOverrideRedirect(shown)) << "no such window any more";
}
