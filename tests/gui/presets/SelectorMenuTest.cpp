// The preset selector's right-click menu: its entries on empty space and on items, the marks, the
// selection entries, renaming, revealing and recycling.
#include "SelectorFixture.h"

#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "support/CapturedLog.h"
#include "support/MenuInput.h"
#include "support/RecordingAddressOpener.h"

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <map>

namespace
{
namespace fs = boost::filesystem;

class SelectorMenuTest : public SelectorFixture
{
  protected:
    // The entries of the menu a right click at the point shows, by text, with their flags; the menu is
    // left with Escape.
    std::map<std::string, uint32_t> menuAt(ZQ_Point at)
    {
        std::map<std::string, uint32_t> shown;
        click(at, 2);
        if (!editor.shownMenu()) return shown;
        menuItemWhileOpen = vertical->getMenuItem();
        const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
        for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
            if (entries[i].text) shown[entries[i].text] = entries[i].flags;
        editor.closeMenu();
        return shown;
    }
    void choose(ZQ_Point at, const std::string& entry)
    {
        editor.chooseInNextMenu({entry});
        click(at, 2);
    }
    static bool enabled(uint32_t flags) { return (flags & ZQ_Menu::flagDisabled) == 0; }
    int32_t markOf(int number)
    {
        PresetListItem* item = presets().findPresetItemByPath(bankA(number));
        return item ? item->record->mark : -2;
    }
    // Selects A02 to A04, the current preset first.
    void selectThree()
    {
        click(verticalCell(0, 1));
        click(verticalCell(0, 3), 1);
        ASSERT_EQ(selectedNames(), (std::vector<std::string>{"A02", "A03", "A04"}));
    }

    const ZQ_Point emptySpace{10 + 2 * 142 + 1, 50};
    PresetListItem* menuItemWhileOpen = nullptr;
};
} // namespace

TEST_F(SelectorMenuTest, OnEmptySpaceOnlyTheJunkOptionAndTheSelectionEntriesWork)
{
    const std::map<std::string, uint32_t> shown = menuAt(emptySpace);
    for (const char* entry : {"Mark as Favourite 1", "Mark as Favourite 8", "Mark as Junk", "Rename...",
                              "Duplicate", "Convert to qmp", "Show in Explorer", "Move to Recycle Bin"})
    {
        ASSERT_EQ(shown.count(entry), 1u) << entry;
        EXPECT_FALSE(enabled(shown.at(entry))) << entry;
    }
    EXPECT_EQ(shown.count("Mark as Favourite 9"), 0u) << "the product's tags define the marks 1 to 8";
    EXPECT_TRUE(enabled(shown.at("Show Junk")));
    EXPECT_TRUE(enabled(shown.at("Select All")));
    EXPECT_FALSE(enabled(shown.at("Deselect"))) << "nothing is selected";

    choose(emptySpace, "Select All");
    EXPECT_EQ(presets().getSelection().size(), 25u);
    EXPECT_FALSE(enabled(menuAt(emptySpace).at("Select All")));
    choose(emptySpace, "Deselect");
    EXPECT_TRUE(presets().getSelection().empty());
    const bool junkShown = presets().option(PresetBrowserOptions::ShowJunk).get();
    choose(emptySpace, "Show Junk");
    EXPECT_NE(presets().option(PresetBrowserOptions::ShowJunk).get(), junkShown);
}

TEST_F(SelectorMenuTest, OnASelectedItemEveryActionTakesTheSelection)
{
    selectThree();
    const ZQ_Point a03 = verticalCell(0, 2);
    std::map<std::string, uint32_t> shown = menuAt(a03);
    EXPECT_EQ(menuItemWhileOpen, presets().findPresetItemByPath(bankA(3))) << "outlined while its menu is open";
    EXPECT_EQ(vertical->getMenuItem(), nullptr);
    for (const char* entry : {"Mark as Favourite 1", "Mark as Junk", "Rename...", "Copy to User Folder",
                              "Convert to qmp", "Show in Explorer", "Move to Recycle Bin"})
        EXPECT_TRUE(shown.count(entry) && enabled(shown.at(entry))) << entry;

    choose(a03, "Mark as Favourite 2");
    EXPECT_EQ(markOf(2), 2);
    EXPECT_EQ(markOf(3), 2);
    EXPECT_EQ(markOf(4), 2);
    shown = menuAt(a03);
    EXPECT_EQ(shown.count("Unmark as Favourite 2"), 1u) << "its own mark";
    EXPECT_EQ(shown.count("Mark as Favourite 3"), 1u);

    RecordingAddressOpener opener;
    choose(a03, "Show in Explorer");
    EXPECT_EQ(opener.opened, std::vector<std::string>{(local / "Bank A").string()});

    // An item outside the selection is the only target; junk stays listed while it is shown.
    presets().option(PresetBrowserOptions::ShowJunk).set(true);
    presets().reloadCurrentFolder(true);
    choose(verticalCell(0, 9), "Mark as Junk");
    EXPECT_EQ(markOf(10), 0);
    EXPECT_EQ(markOf(3), 2);
    EXPECT_EQ(menuAt(verticalCell(0, 9)).count("Unmark as Junk"), 1u);

    const size_t before = std::distance(fs::recursive_directory_iterator(user), {});
    choose(a03, "Copy to User Folder");
    EXPECT_EQ(size_t(std::distance(fs::recursive_directory_iterator(user), {})), before + 3);
}

TEST_F(SelectorMenuTest, RenameTakesATypedNameAndDiscardsABlankOne)
{
    const ZQ_Point a05 = verticalCell(0, 4);
    choose(a05, "Rename...");
    EXPECT_STREQ(ZQ_View_PresetSelector::getRenameBuffer(), "A05");
    editor.type("Lead");
    editor.key(returnKey);
    paint();
    EXPECT_TRUE(fs::exists(local / "Bank A/Lead.qmp"));
    EXPECT_FALSE(fs::exists(bankA(5)));

    choose(verticalCell(0, 0), "Rename...");
    startLogCapture();
    editor.type("   ");
    editor.key(returnKey);
    EXPECT_NE(capturedLog().find("zero length or same name - preset rename discarted"), std::string::npos);
    EXPECT_TRUE(fs::exists(bankA(1)));
}

TEST_F(SelectorMenuTest, TheRenameBufferTakesALongNameCutBetweenCharacters)
{
    PresetListItem* item = presets().findPresetItemByPath(bankA(1));
    std::string name;
    while (name.size() < 80)
        name += "\xC3\x9F"; // ß
    // 63 bytes would end inside the 32nd character.
    item->record->name = name;
    choose(verticalCell(0, 0), "Rename...");
    EXPECT_EQ(std::string(ZQ_View_PresetSelector::getRenameBuffer()), name.substr(0, 62));
    // A cancelled input renames nothing, though the buffer holds the cut name.
    editor.getViewMan().cancelTextInput();
    paint();
    EXPECT_TRUE(fs::exists(bankA(1)));
}

TEST_F(SelectorMenuTest, TheRecycleBinTakesTheTargetsAndARefusalKeepsFileAndRow)
{
    // A trash that cannot be made: a file where its folder would be.
    const fs::path trash = tmp / "home/.local/share/Trash";
    fs::create_directories(trash.parent_path());
    std::ofstream(trash.native()) << "in the way";
    choose(verticalCell(0, 6), "Move to Recycle Bin");
    paint();
    EXPECT_TRUE(fs::exists(bankA(7)));
    EXPECT_NE(presets().findPresetItemByPath(bankA(7)), nullptr) << "the row stays";
    EXPECT_EQ(presets().getItems().size(), 25u);

    fs::remove(trash);
    selectThree();
    choose(verticalCell(0, 2), "Move to Recycle Bin");
    paint();
    for (int number : {2, 3, 4})
    {
        EXPECT_FALSE(fs::exists(bankA(number))) << number;
        EXPECT_TRUE(fs::exists(trash / "files" / bankA(number).filename())) << number;
    }
    EXPECT_EQ(presets().getItems().size(), 22u);
}
