#include "MenuTestSupport.h"

#include "formats/common/WindowTestViewMan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ZQ_Menu::Action;
using ZQ_Menu::Menu;

class MenuTreeTest : public testing::Test
{
  protected:
    void SetUp() override { viewMan.makeRoot({0, 0, 100, 100}); }
    // Shows the tree at a point and chooses the entry of that path.
    bool choose(Menu& menu, const std::string& path, int32_t flags = 0)
    {
        viewMan.menuChoice = path;
        return viewMan.popupMenuAt({5, 5}, flags, menu, nullptr);
    }

    DetachedBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    std::vector<std::string> calls;
};
} // namespace

TEST_F(MenuTreeTest, AnEmptyMenuTakesNoCommandAndTellsItsResultCallback)
{
    Menu menu(&viewMan);
    std::vector<bool> results;
    menu.setResultCallback([&](bool taken) { results.push_back(taken); });
    EXPECT_FALSE(menu.performCommand(32));
    EXPECT_EQ(menu.findItem(32), nullptr);
    choose(menu, "anything");
    EXPECT_EQ(viewMan.lastMenu().entries.size(), 1u); // the root alone
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_EQ(menu.getNumEntries(), 0);
}

TEST_F(MenuTreeTest, ACheckableActionIsCheckedBeforeItsCallbackAndUncheckedByTheNextChoice)
{
    Menu menu(&viewMan);
    Action* toggle = nullptr;
    toggle = menu.addSimpleAction("toggle", [&] { calls.push_back(toggle->isChecked() ? "on" : "off"); });
    toggle->setCheckable(true);
    int32_t counter = 0;
    viewMan.beginMenu(nullptr, {0, 0}, 0);
    menu.build(&viewMan, 0, ZQ_Menu::menuTag, counter);
    viewMan.endMenu();
    const int32_t id = toggle->getCommandId();
    EXPECT_TRUE(menu.performCommand(id));
    EXPECT_TRUE(menu.performCommand(id));
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "off"}));
    // Without a callback the choice is taken too.
    Action* silent = menu.addSimpleAction("silent", nullptr);
    EXPECT_TRUE(silent->performCommand(silent->getCommandId()));
}

TEST_F(MenuTreeTest, EntriesAreNumberedDepthFirstAndSubmenusCopyTheirTitles)
{
    Menu menu(&viewMan);
    menu.addSimpleAction("a", [&] { calls.push_back("a"); });
    menu.addSeparator();
    Menu* sub = menu.addSubMenu("sub");
    Action* b = sub->addSimpleAction("b", [&] { calls.push_back("b"); });
    Menu* deeper = sub->addSubMenu("deeper");
    Action* d = nullptr;
    std::vector<int32_t> ids; // read while the view manager still holds the tree
    Action* c = deeper->addSimpleAction("c", [&] { ids = {b->getCommandId(), c->getCommandId(), d->getCommandId()}; });
    d = menu.addSimpleAction("d", [&] { calls.push_back("d"); });
    EXPECT_EQ(sub->getKind(), Menu::kindSubMenu);
    EXPECT_EQ(menu.getKind(), Menu::kindMenu);
    EXPECT_EQ(sub->getOwner(), &viewMan);

    EXPECT_FALSE(choose(menu, "sub > deeper > c")); // the platform answers false
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ids, (std::vector<int32_t>{1 * 65536 + 32, 2 * 65536 + 32, 3 * 65536 + 32}));
    EXPECT_EQ(menu.getNumEntries(), 0); // taken over by the view manager
    const auto& shown = viewMan.lastMenu();
    EXPECT_EQ(shown.texts(), (std::vector<std::string>{"a", "-", "sub", "d"}));
    EXPECT_EQ(shown.texts("sub"), (std::vector<std::string>{"b", "deeper"}));
    EXPECT_EQ(shown.entry("a")->value, 32);
    EXPECT_EQ(shown.entry("-")->flags, ZQ_Menu::flagSeparator);
    EXPECT_EQ(shown.entry("-")->value, 0);
    const auto& subEntry = shown.entries[3];
    EXPECT_EQ(subEntry.text, "sub");
    EXPECT_EQ(subEntry.flags, ZQ_Menu::flagSubMenu | ZQ_Menu::flagCopiedText);
}

TEST_F(MenuTreeTest, AnAlternateTakesTheNextIdAndShowsOnlyWithTheAlternateModifier)
{
    Menu menu(&viewMan);
    Action* plain = menu.addSimpleAction("plain", [&] { calls.push_back("plain"); });
    Action* alternate = nullptr;
    std::vector<int32_t> ids; // read while the view manager still holds the tree
    alternate = plain->setAlternate(std::make_unique<Action>("alt", nullptr, [&] {
        calls.push_back("alt");
        ids = {plain->getCommandId(), alternate->getCommandId()};
    }));
    EXPECT_EQ(plain->getFlags() & (ZQ_Menu::flagHasAlternate | ZQ_Menu::flagAlternate), ZQ_Menu::flagHasAlternate);
    EXPECT_EQ(alternate->getFlags() & (ZQ_Menu::flagHasAlternate | ZQ_Menu::flagAlternate), ZQ_Menu::flagAlternate);

    std::vector<bool> results;
    menu.setResultCallback([&](bool taken) { results.push_back(taken); });
    choose(menu, "alt", ZQ_Menu::alternateModifier);
    EXPECT_EQ(calls, (std::vector<std::string>{"alt"}));
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(ids, (std::vector<int32_t>{32, 65536 + 32}));

    // Without the modifier the alternate is not offered.
    Menu again(&viewMan);
    Action* shownPlain = again.addSimpleAction("plain", [&] { calls.push_back("plain"); });
    shownPlain->setAlternate(std::make_unique<Action>("alt", nullptr, [&] { calls.push_back("alt"); }));
    calls.clear();
    choose(again, "alt");
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuTreeTest, ASeparatorIsNeverFoundAndASecondAlternateReplacesTheFirst)
{
    Menu menu(&viewMan);
    menu.addSeparator();
    Action* action = menu.addSimpleAction("x", nullptr);
    int32_t counter = 0;
    viewMan.beginMenu(nullptr, {0, 0}, 0);
    menu.getEntry(0)->build(&viewMan, 0, ZQ_Menu::menuTag, counter);
    menu.getEntry(1)->build(&viewMan, 0, ZQ_Menu::menuTag, counter);
    viewMan.endMenu();
    EXPECT_EQ(counter, 1); // separators take no id
    for (int32_t id : {0, 32, 65536 + 32})
    {
        EXPECT_FALSE(menu.getEntry(0)->performCommand(id));
        EXPECT_EQ(menu.getEntry(0)->findItem(id), nullptr);
    }
    EXPECT_EQ(menu.findItem(action->getCommandId()), action);

    struct Watched : Action
    {
        Watched(bool& gone) : Action("first", nullptr, nullptr), gone(gone) {}
        ~Watched() override { gone = true; }
        bool& gone;
    };
    bool firstGone = false;
    action->setAlternate(std::make_unique<Watched>(firstGone));
    Action* second = action->setAlternate(std::make_unique<Action>("second", nullptr, nullptr));
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(action->getAlternate(), second);
}

TEST_F(MenuTreeTest, FlagOperationsSetAndClearTheirBits)
{
    Action action("a", nullptr, nullptr);
    action.setEnabled(false);
    EXPECT_EQ(action.getFlags(), ZQ_Menu::flagDisabled);
    action.setEnabled(true);
    action.setHasAlternate(true);
    EXPECT_EQ(action.getFlags(), ZQ_Menu::flagHasAlternate);
    action.setHasAlternate(false);
    EXPECT_EQ(action.getFlags(), 0u);
    // A moved action keeps text, flags and alternate.
    action.setAlternate(std::make_unique<Action>("b", nullptr, nullptr));
    Action moved(std::move(action));
    EXPECT_EQ(moved.getText(), "a");
    EXPECT_EQ(moved.getFlags(), ZQ_Menu::flagHasAlternate);
    ASSERT_NE(moved.getAlternate(), nullptr);
    EXPECT_EQ(action.getAlternate(), nullptr);
}
