#include "MenuTestSupport.h"

#include "formats/common/WindowTestViewMan.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr uint32_t separator = ZQ_Menu::flagSeparator;
constexpr uint32_t copied = ZQ_Menu::flagCopiedText;

class MenuTableTest : public testing::Test
{
  protected:
    void SetUp() override { root = viewMan.makeRoot({0, 0, 400, 300}); }
    CommandControl* addControl()
    {
        auto* control = new CommandControl(&viewMan, {10, 10, 20, 20});
        root->addChildControl(control);
        return control;
    }
    // Links the controls as the selection, first to last.
    void select(const std::vector<CommandControl*>& controls)
    {
        for (size_t i = 0; i < controls.size(); ++i)
        {
            controls[i]->setEditFlags(controls[i]->getEditFlags() | ZQ_ViewControl::editSelected);
            controls[i]->setNextSelected(i + 1 < controls.size() ? controls[i + 1] : nullptr);
        }
        viewMan.setFirstSelected(controls.front());
    }

    DetachedBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    ZQ_ViewControl* root = nullptr;
};

struct MenuTestGraphic : ZQ_Graphic
{
    MenuTestGraphic(ZQ_GuiOwner* owner, const char* graphicName, int32_t path) : ZQ_Graphic(owner, 0)
    {
        setName(graphicName);
        setPath(path);
    }
};
} // namespace

TEST_F(MenuTableTest, ASeparatorNeverComesFirstOrTwiceInARow)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<bool, bool>> before; // (is separator, is submenu) added first
        bool accepted;
    };
    const Case cases[] = {
        {"right after beginMenu", {}, false},
        {"after an item", {{false, false}}, true},
        {"after a separator", {{false, false}, {true, false}}, false},
        {"after a submenu", {{false, true}}, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(viewMan.beginMenu(nullptr, {0, 0}, 0), "MainMenu");
        for (const auto& [isSeparator, isSubMenu] : c.before)
            if (isSubMenu)
                viewMan.addSubMenu(0, "sub", nullptr, false);
            else
                viewMan.addMenuItem(0, 1, isSeparator ? "-" : "item", nullptr, isSeparator ? separator : 0, nullptr);
        const int32_t count = viewMan.getMenuItemCount();
        const int32_t added = viewMan.addMenuItem(0, 0, "-", nullptr, separator, nullptr);
        EXPECT_EQ(added != 0, c.accepted) << c.name;
        EXPECT_EQ(viewMan.getMenuItemCount(), count + (c.accepted ? 1 : 0)) << c.name;
        viewMan.endMenu();
    }
}

TEST_F(MenuTableTest, EntriesBeyondTheTableOverwriteTheLastOneAndSubmenusStopAt255)
{
    viewMan.beginMenu(nullptr, {0, 0}, 0);
    testing::internal::CaptureStdout();
    int32_t last = 0;
    for (int32_t i = 1; i <= 8200; ++i)
        last = viewMan.addMenuItem(0, i, ("item " + std::to_string(i)).c_str(), nullptr, copied, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(printed, "WARNING: more than max MenuItems!\n"), 9);
    EXPECT_EQ(last, ZQ_ViewMan::maxMenuItems);
    EXPECT_EQ(viewMan.getMenuItemCount(), 8191);
    EXPECT_STREQ(viewMan.getMenuEntries()[8191].text, "item 8200");
    EXPECT_EQ(viewMan.getMenuEntries()[8191].value, 8200);
    EXPECT_STREQ(viewMan.getMenuEntries()[8190].text, "item 8190");
    startLogCapture();
    viewMan.endMenu();
    EXPECT_EQ(countOf(capturedLog(), "ZQ_ViewMan::endMenu() freeing item"), 8191);

    viewMan.beginMenu(nullptr, {0, 0}, 0);
    testing::internal::CaptureStdout();
    int32_t number = 0;
    for (int32_t i = 1; i <= 256; ++i)
        number = viewMan.addSubMenu(0, "sub", nullptr, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: more than max SubMenus!\n");
    EXPECT_EQ(number, 255);
    viewMan.endMenu();
}

TEST_F(MenuTableTest, CopiedTextsAreCutAndFreedByEndMenuAndOtherTextsAreKept)
{
    const std::string longText(80, 'x');
    const char* kept = "kept";
    viewMan.beginMenu(nullptr, {0, 0}, 5);
    const int32_t sub = viewMan.addSubMenu(0, "Copied Sub", nullptr, true);
    const int32_t copyEntry = viewMan.addMenuItem(sub, 9, longText.c_str(), nullptr, copied, nullptr);
    const int32_t keptEntry = viewMan.addMenuItem(0, 10, kept, nullptr, 0, nullptr);
    const ZQ_MenuEntry* entries = viewMan.getMenuEntries();
    EXPECT_EQ(entries[0].value, 5);
    EXPECT_EQ(entries[0].flags, ZQ_Menu::flagSubMenu);
    EXPECT_EQ(entries[1].flags, ZQ_Menu::flagSubMenu | copied);
    EXPECT_EQ(entries[1].value, sub);
    EXPECT_EQ(entries[copyEntry].getSubMenu(), sub);
    EXPECT_EQ(std::string(entries[copyEntry].text), longText.substr(0, 63));
    EXPECT_EQ(entries[keptEntry].text, kept);
    EXPECT_TRUE(viewMan.getMenuState());

    startLogCapture();
    viewMan.endMenu();
    const std::string log = capturedLog();
    EXPECT_EQ(countOf(log, "ZQ_ViewMan::endMenu() freeing "), 2);
    EXPECT_EQ(countOf(log, "freeing Copied Sub"), 1);
    EXPECT_EQ(entries[copyEntry].text, nullptr);
    EXPECT_EQ(entries[keptEntry].text, kept);
    EXPECT_FALSE(viewMan.getMenuState());
}

TEST_F(MenuTableTest, AnEntryForTheSelectionReachesEverySelectedControl)
{
    CommandControl* first = addControl();
    CommandControl* second = addControl();
    CommandControl* third = addControl();
    CommandControl* outside = addControl();
    select({first, second, third});

    struct Case
    {
        uint32_t flags;
        CommandControl* opener;
        std::vector<int32_t> expected; // commands seen by first, second, third, outside
    };
    const Case cases[] = {
        {ZQ_Menu::flagForSelection, second, {1, 2, 1, 0}}, // all answer false: the opener is asked again
        {0, second, {0, 1, 0, 0}},
        {ZQ_Menu::flagForSelection, outside, {0, 0, 0, 1}}, // an unselected opener keeps it to itself
    };
    for (const Case& c : cases)
    {
        for (CommandControl* control : {first, second, third, outside})
            control->commands.clear();
        viewMan.beginMenu(c.opener, {15, 15}, 0);
        viewMan.addMenuItem(0, 77, "all", nullptr, c.flags, nullptr);
        viewMan.menuChoice = "all";
        viewMan.showMenu(0, 0);
        std::vector<int32_t> seen;
        for (CommandControl* control : {first, second, third, outside})
            seen.push_back(int32_t(control->commands.size()));
        EXPECT_EQ(seen, c.expected) << c.flags;
        EXPECT_EQ(c.opener->commands.back(), 77);
    }

    // One that takes the command ends the dispatch after the selection.
    for (CommandControl* control : {first, second, third})
        control->commands.clear();
    third->answer = true;
    viewMan.beginMenu(second, {15, 15}, 0);
    viewMan.addMenuItem(0, 77, "all", nullptr, ZQ_Menu::flagForSelection, nullptr);
    viewMan.showMenu(0, 0);
    EXPECT_EQ(second->commands.size(), 1u);
    EXPECT_EQ(first->commands.size(), 1u);
}

TEST_F(MenuTableTest, NothingChosenStillReachesTheOwnerWithEntryZero)
{
    CommandControl* control = addControl();
    viewMan.beginMenu(control, {1, 1}, ZQ_ViewMan::editMenuType);
    viewMan.addMenuItem(0, 3, "three", nullptr, 0, nullptr);
    viewMan.menuChoice = "";
    viewMan.showMenu(0, 0);
    EXPECT_EQ(control->commands, (std::vector<int32_t>{ZQ_ViewMan::editMenuType}));
}

TEST_F(MenuTableTest, TheGraphicsMenuFilesUserGraphicsByTheirPathWithTheFirstFrameAsIcon)
{
    auto* shape = new MenuTestGraphic(&viewMan, "circle", 1);
    auto* animation = new MenuTestGraphic(&viewMan, "spinner", 4);
    auto* frame = new MenuTestGraphic(&viewMan, "frame 1", 4);
    animation->add(frame);
    auto* loose = new MenuTestGraphic(&viewMan, "loose", 0);
    auto* included = new MenuTestGraphic(&viewMan, "shared", 2);
    included->setOrigin(false, true, false);
    for (ZQ_Graphic* graphic : {static_cast<ZQ_Graphic*>(shape), static_cast<ZQ_Graphic*>(animation),
                                static_cast<ZQ_Graphic*>(loose), static_cast<ZQ_Graphic*>(included)})
        viewMan.addGraphic(graphic);

    viewMan.beginMenu(nullptr, {0, 0}, 0);
    const int32_t slot = viewMan.addSubMenu(0, "Back", nullptr, false);
    viewMan.buildGraphicsMenu(slot, 4 | (2 << 16));
    viewMan.showMenu(0, 0);
    const auto& shown = viewMan.lastMenu();
    EXPECT_EQ(shown.texts("Back"), (std::vector<std::string>{"Shapes", "Controls", "Panes", "Animations", "Icons",
                                                              "Stickers", "Other", "Stacks", "loose"}));
    EXPECT_EQ(shown.texts("Back > Shapes"), (std::vector<std::string>{"circle"}));
    EXPECT_EQ(shown.texts("Back > Animations"), (std::vector<std::string>{"spinner"}));
    EXPECT_TRUE(shown.texts("Back > Controls").empty());
    const auto* spinner = shown.entry("Animations > spinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->icon, frame);
    EXPECT_EQ(spinner->userData, animation);
    EXPECT_EQ(spinner->value, 4 | (2 << 16));
    EXPECT_EQ(shown.entry("Shapes > circle")->icon, shape);
}

TEST_F(MenuTableTest, PresetNavigationItemsListTheEditorCommandsWithTheirRows)
{
    viewMan.beginMenu(nullptr, {0, 0}, 0);
    viewMan.addPresetNavigationItems(0, 42);
    viewMan.showMenu(0, 0);
    const auto& shown = viewMan.lastMenu();
    const std::vector<std::string> texts = shown.texts();
    ASSERT_EQ(texts.size(), 25u);
    EXPECT_EQ(texts.front(), "next preset");
    EXPECT_EQ(texts[12], "message box confirm");
    EXPECT_EQ(texts[23], "submit to q-vo");
    EXPECT_EQ(texts.back(), "show preferences");
    const auto* abort = shown.entry("message box abort");
    ASSERT_NE(abort, nullptr);
    EXPECT_EQ(static_cast<const ZQ_EditorCommand*>(abort->userData)->code, 0x6D6D4443u); // 'mmDC'
    EXPECT_EQ(abort->value, 42);
    EXPECT_EQ(abort->flags, 0u);
}
