#include "AGGViewManTestSupport.h"
#include "PopupMenuTestSupport.h"

#include "gui/core/MenuTestSupport.h"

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

    // showMenu returns at once with the menu shown; every step is followed by a tick of the editor's
    // timer, which hands a finished menu's choice to its owner.
    void show(int32_t options, std::vector<Step> steps)
    {
        EXPECT_FALSE(viewMan->showMenu(0, options));
        for (const Step& step : steps)
        {
            const ZQ_AGG_PopupMenu* menu = viewMan->getShownMenu();
            ASSERT_NE(menu, nullptr) << "the menu ended before its last step";
            step(*menu);
            viewMan->timer();
        }
        EXPECT_EQ(viewMan->getShownMenu(), nullptr) << "the menu is still shown after its last step";
        EXPECT_FALSE(viewMan->getMenuState()) << "the menu is ended";
    }
    void beginThreeEntries(ZQ_ViewControl* menuOwner)
    {
        viewMan->beginMenu(menuOwner, {12, 14}, 7);
        viewMan->addMenuItem(0, 11, "First", nullptr, 0, nullptr);
        viewMan->addMenuItem(0, 22, "Second", nullptr, 0, nullptr);
        viewMan->addMenuItem(0, 33, "Locked", nullptr, ZQ_Menu::flagDisabled, nullptr);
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
        beginThreeEntries(owner);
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
        viewMan->popupMenuAt({5, 5}, options, tree, nullptr);
        const ZQ_AGG_PopupMenu* menu = viewMan->getShownMenu();
        ASSERT_NE(menu, nullptr);
        const std::vector<std::string> shown = menu->getLevelTexts(0);
        MenuInput::click(windows, *menu, shown.at(0));
        viewMan->timer();
        EXPECT_EQ(shown.size(), 1u) << options;
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"Paste", "Paste Special"}));
}

TEST_F(PopupMenuViewManTest, TheMenuOpensAtThePointerOnTheWorkAreaAndTheEditorTimerTicksWhileItIsShown)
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
    show(0,
         {
             [&](const ZQ_AGG_PopupMenu& menu) { shown = menu.getLevelBounds(0); },
             [&](const ZQ_AGG_PopupMenu&) {},
             escape(),
         });
    viewMan->removeTimerClient(&client);
    EXPECT_EQ(shown.y, 20.0f);
    EXPECT_EQ(shown.x + shown.w, 300.0f) << "kept on the work area";
    EXPECT_EQ(client.calls, 3 * perTick) << "every tick of the editor's timer reaches its clients";
}

TEST_F(PopupMenuViewManTest, TheChoiceReachesTheOwnerOnTheTickAfterTheClick)
{
    beginThreeEntries(owner);
    EXPECT_FALSE(viewMan->showMenu(0, 0)) << "the call returns with the menu shown";
    const ZQ_AGG_PopupMenu* menu = viewMan->getShownMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(viewMan->getMenuState());
    EXPECT_EQ(windows.getPopups().size(), 1u);
    MenuInput::click(windows, *menu, "Second");
    EXPECT_TRUE(owner->commands.empty()) << "nothing is dispatched inside the window's event";
    viewMan->timer();
    EXPECT_EQ(owner->commands, (std::vector<int32_t>{22}));
    EXPECT_EQ(viewMan->getShownMenu(), nullptr);
    EXPECT_TRUE(windows.getPopups().empty());
}

TEST_F(PopupMenuViewManTest, ACommandThatOpensAnotherMenuLeavesThatOneShown)
{
    std::vector<std::string> ran;
    ZQ_Menu::Menu first(viewMan.get());
    first.addSimpleAction("Next",
                          [&]
                          {
                              ran.push_back("Next");
                              ZQ_Menu::Menu second(viewMan.get());
                              second.addSimpleAction("Inner", [&] { ran.push_back("Inner"); });
                              viewMan->popupMenuAt({5, 5}, 0, second, nullptr);
                          });
    viewMan->popupMenuAt({5, 5}, 0, first, nullptr);
    MenuInput::click(windows, *viewMan->getShownMenu(), "Next");
    viewMan->timer();
    const ZQ_AGG_PopupMenu* menu = viewMan->getShownMenu();
    ASSERT_NE(menu, nullptr) << "the second menu is shown";
    EXPECT_EQ(menu->getLevelTexts(0), (std::vector<std::string>{"Inner"}));
    EXPECT_TRUE(viewMan->getMenuState());
    MenuInput::click(windows, *menu, "Inner");
    viewMan->timer();
    EXPECT_EQ(ran, (std::vector<std::string>{"Next", "Inner"}));
    EXPECT_FALSE(viewMan->getMenuState());
}

TEST_F(PopupMenuViewManTest, AShownMenuEndsWhenAnotherBeginsItsOwnerGoesOrTheEditorCloses)
{
    // Another menu: the first owner hears that nothing was chosen.
    beginThreeEntries(owner);
    viewMan->showMenu(0, 0);
    auto* other = new CommandControl(viewMan.get(), {70, 10, 50, 20});
    viewMan->getRootControl()->addChildControl(other);
    beginThreeEntries(other);
    EXPECT_EQ(owner->commands, (std::vector<int32_t>{7})) << "the menu type of entry 0";
    EXPECT_TRUE(windows.getPopups().empty());
    viewMan->showMenu(0, 0);
    ASSERT_NE(viewMan->getShownMenu(), nullptr);

    // Its owner goes: nobody is told, the menu is gone.
    MenuInput::click(windows, *viewMan->getShownMenu(), "Second");
    delete other;
    EXPECT_EQ(viewMan->getShownMenu(), nullptr);
    EXPECT_FALSE(viewMan->getMenuState());
    viewMan->timer();
    EXPECT_TRUE(windows.getPopups().empty());

    // The editor closes.
    beginThreeEntries(owner);
    viewMan->showMenu(0, 0);
    ASSERT_EQ(windows.getPopups().size(), 1u);
    viewMan.reset();
    EXPECT_TRUE(windows.getPopups().empty());
}
