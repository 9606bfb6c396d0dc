#include "AGGViewManTestSupport.h"
#include "PopupMenuTestSupport.h"

#include "gui/core/MenuTestSupport.h"
#include "platform/ZQ_Clock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The view manager's own showing: its table, drawn and run by its showMenu.
class PopupMenuViewManTest : public AGGViewManTest
{
  protected:
    using Step = std::function<void(const ZQ_AGG_PopupMenu&)>;

    void SetUp() override
    {
        AGGViewManTest::SetUp();
        owner = new CommandControl(viewMan.get(), {10, 10, 50, 20});
        viewMan->getRootControl()->addChildControl(owner);
        windows.setPointerPosition(40, 30);
    }

    // showMenu with the steps taking turns at the waits of its loop; with none left the loop ends.
    void show(int32_t options, std::vector<Step> steps)
    {
        size_t next = 0;
        windows.whileWaiting = [&]
        {
            const ZQ_AGG_PopupMenu* menu = viewMan->getShownMenu();
            if (!menu || next == steps.size())
            {
                ADD_FAILURE() << "the menu is still open after its last step";
                windows.whileWaiting = nullptr;
                return;
            }
            steps[next++](*menu);
        };
        EXPECT_FALSE(viewMan->showMenu(0, options));
        windows.whileWaiting = nullptr;
        EXPECT_EQ(viewMan->getShownMenu(), nullptr);
        EXPECT_FALSE(viewMan->getMenuState()) << "the menu is ended";
    }
    Step clickOn(const std::string& text)
    {
        return [this, text](const ZQ_AGG_PopupMenu& menu) { MenuInput::click(windows, menu, text); };
    }
    Step escape()
    {
        return [this](const ZQ_AGG_PopupMenu& menu)
        { MenuInput::send(windows, menu, ZQ_WindowEvent::KeyDown, MenuKeys::escape); };
    }

    CommandControl* owner = nullptr;
};
} // namespace

TEST_F(PopupMenuViewManTest, TheChosenEntryOrNoneReachesTheMenuOwner)
{
    struct Case
    {
        const char* how;
        bool choose;
        int32_t command; // what the owner is handed: the entry's value, or the menu type of entry 0
    };
    for (const Case& c : {Case{"second entry", true, 22}, Case{"escape", false, 7}})
    {
        owner->commands.clear();
        viewMan->beginMenu(owner, {12, 14}, 7);
        viewMan->addMenuItem(0, 11, "First", nullptr, 0, nullptr);
        viewMan->addMenuItem(0, 22, "Second", nullptr, 0, nullptr);
        viewMan->addMenuItem(0, 33, "Locked", nullptr, ZQ_Menu::flagDisabled, nullptr);
        show(0, {c.choose ? clickOn("Second") : escape()});
        EXPECT_EQ(owner->commands, (std::vector<int32_t>{c.command})) << c.how;
    }
}

TEST_F(PopupMenuViewManTest, OptionFourOffersATreesAlternates)
{
    std::vector<std::string> ran;
    for (int32_t options : {0, 4})
    {
        ZQ_Menu::Menu tree(viewMan.get());
        ZQ_Menu::Action* paste = tree.addSimpleAction("Paste", [&] { ran.push_back("Paste"); });
        paste->setAlternate(std::make_unique<ZQ_Menu::Action>("Paste Special", nullptr,
                                                              [&] { ran.push_back("Paste Special"); }));
        std::vector<std::string> shown;
        windows.whileWaiting = [&]
        {
            const ZQ_AGG_PopupMenu* menu = viewMan->getShownMenu();
            ASSERT_NE(menu, nullptr);
            shown = menu->getLevelTexts(0);
            windows.whileWaiting = [&]
            {
                windows.whileWaiting = nullptr;
                MenuInput::click(windows, *viewMan->getShownMenu(), shown.at(0));
            };
        };
        viewMan->popupMenuAt({5, 5}, options, tree);
        windows.whileWaiting = nullptr;
        EXPECT_EQ(shown.size(), 1u) << options;
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"Paste", "Paste Special"}));
}

TEST_F(PopupMenuViewManTest, TheMenuOpensAtThePointerOnTheWorkAreaWhileTheEditorTimerTicks)
{
    struct Client : ZQ_TimerClient
    {
        bool timerCallback() override { return ++calls, true; }
        int32_t calls = 0;
    } client;
    viewMan->addTimerClient(&client);
    viewMan->timer();
    const int32_t perTick = client.calls;
    client.calls = 0;
    windows.workArea = ZQ_ScreenArea{0, 0, 300, 200};
    windows.setPointerPosition(290, 20);
    viewMan->beginMenu(owner, {0, 0}, 0);
    viewMan->addMenuItem(0, 1, "Undo", nullptr, 0, nullptr);
    ZQ_Rect shown;
    show(0, {
                [&](const ZQ_AGG_PopupMenu& menu)
                {
                    shown = menu.getLevelBounds(0);
                    ZQ_Clock::advanceMilliseconds(60);
                },
                escape(),
            });
    viewMan->removeTimerClient(&client);
    EXPECT_EQ(shown.y, 20.0f);
    EXPECT_EQ(shown.x + shown.w, 300.0f) << "kept on the work area";
    EXPECT_EQ(client.calls, perTick) << "one tick of the editor's timer for 60 ms of the editor's clock";
}
