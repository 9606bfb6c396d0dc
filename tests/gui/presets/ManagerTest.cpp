// The preset manager view over the preset views' library: rows, expanders and the current folder, the
// wheel and the thumb, the menu and its text inputs, drags and drops, the label and its PROPERTY lines,
// rescans between a press or a menu and what follows; and its picture at GUI scale 1 and 2.
#include "PresetViewsFixture.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_PathBridge.h"
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/browser/PresetRootFolder.h"
#include "support/CapturedLog.h"
#include "support/MenuInput.h"
#include "support/RecordingAddressOpener.h"
#include "support/TestPlatformViewMan.h"

#include <boost/filesystem/operations.hpp>

#include <map>

namespace
{
namespace fs = boost::filesystem;

constexpr uint32_t returnKey = 0x0D;

// "Folders" at (10, 10), 240 x 200: twelve rows.
const char* const managerScript = R"(COLOUR name='pvBack' rgba='262b35ff'
COLOUR name='pvInk' rgba='d8dce4ff'
COLOUR name='pvHilite' rgba='3a6ea5ff'
COLOUR name='pvHiliteInk' rgba='ffffffff'
COLOUR name='pvBar' rgba='8090a0ff'
CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 400.00' parent='root' layerMask='ffffffff'
CONTROL type='PresetManager' name='Folders' bounds='10.00 10.00 240.00 200.00' parent='Main' layerMask='ffffffff'
PROPERTY control='Folders' name='colours' id='0' value='pvBack'
PROPERTY control='Folders' name='colours' id='1' value='pvInk'
PROPERTY control='Folders' name='colours' id='2' value='pvHilite'
PROPERTY control='Folders' name='colours' id='3' value='pvHiliteInk'
PROPERTY control='Folders' name='colours' id='4' value='pvBar'
PROPERTY control='Folders' name='colours' id='5' value='pvBar'
)";

class ManagerTest : public PresetViewsFixture
{
  protected:
    void SetUp() override
    {
        PresetViewsFixture::SetUp();
        // Shown while "Show Folder Icons" is on.
        editor.writeImage("Presets/BrowserIcon-FileFolder.png", 14, 14, 0xFFE0B040u);
        editor.writeImage("Presets/BrowserIcon-BankFolder.png", 14, 14, 0xFF40B0E0u);
        openEditor(managerScript);
        manager = dynamic_cast<ZQ_View_PresetManager*>(editor.findControl("Folders"));
        ASSERT_NE(manager, nullptr);
        manager->attachDomain("Presets", false);
        paint();
    }
    void paint()
    {
        editor.tick();
        editor.getViewMan().repaintAll();
    }
    void click(ZQ_Point at, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.click(at.x, at.y, modifiers);
        paint();
    }
    // The row of the folder, or -1.
    int32_t rowOf(PresetFolder* wanted)
    {
        const std::vector<PresetFolderRow> rows = presets().collectFolderRows(false);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].folder == wanted) return int32_t(i);
        return -1;
    }
    // A point on the row's name, or in its expander.
    ZQ_Point nameOf(PresetFolder* folder)
    {
        const int32_t row = rowOf(folder);
        const float depth = float(presets().collectFolderRows(false)[size_t(row)].depth);
        return {10.0f + (depth - 1) * 16.0f + 40.0f, 10.0f + float(row - manager->getFirstRow()) * 16.0f + 8.0f};
    }
    ZQ_Point expanderOf(PresetFolder* folder)
    {
        ZQ_Point at = nameOf(folder);
        at.x -= 34.0f;
        return at;
    }
    std::map<std::string, uint32_t> menuAt(ZQ_Point at, int32_t modifiers = 0)
    {
        return entriesOfMenu([&] { click(at, 2 | modifiers); });
    }
    void choose(ZQ_Point at, const std::string& entry)
    {
        editor.chooseInNextMenu({entry});
        click(at, 2);
    }
    // Local, User and the virtual top-level folders, closed: eight rows.
    void collapseTopLevel()
    {
        for (PresetFolder* top : presets().getRootFolder()->getChildren())
            top->setExpanded(false);
        paint();
    }
    static bool enabled(uint32_t flags) { return (flags & ZQ_Menu::flagDisabled) == 0; }

    // A drag of preset files from outside the editor, resting at the point of the view.
    ZQ_DragDrop::Session& dragAt(ZQ_Point at, const std::vector<Path>& files = {})
    {
        ZQ_Clipboard::Paths paths;
        for (const Path& file : files)
            paths.push_back(file.string());
        if (core.clipboard.items.empty())
            core.clipboard.items.emplace_back(ZQ_Clipboard::filesType, paths, ZQ_Clipboard::kTypePluginPreset, false);
        core.clipboard.offeredOperations = ZQ_DragDrop::Move | ZQ_DragDrop::Copy | ZQ_DragDrop::MoveInto;
        core.x = at.x;
        core.y = at.y;
        session.setCore(&core);
        return session;
    }

    ZQ_View_PresetManager* manager = nullptr;
    ZQ_DragDrop::SessionCore core;
    ZQ_DragDrop::Session session;
    const ZQ_Point emptySpace{100, 200};
};

class ManagerPictureTest : public ManagerTest, public testing::WithParamInterface<int>
{
  protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        countFoldersInEveryDraw();
    }
};
} // namespace

TEST_P(ManagerPictureTest, TheTreeWithIconsTheCurrentFolderAndTheBar)
{
    presets().option(PresetBrowserOptions::ShowFolderIcons).set(true);
    showFolder("Bank B");
    // "User" collapsed, "Local" expanded.
    folder("User")->setExpanded(false);
    editor.tick();
    editor.getViewMan().setGUIScale(float(GetParam()));
    paint();
    EXPECT_TRUE(editor.matchesPicture("preset-manager-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, ManagerPictureTest, testing::Values(1, 2));

TEST_F(ManagerTest, EightRowsShowNoBarAndTheWheelKeepsTheFirstRow)
{
    collapseTopLevel();
    ASSERT_EQ(manager->getRowCount(), 8);
    EXPECT_EQ(manager->getVisibleRows(), 12);
    PresetFolder* before = presets().getCurrentFolder();
    click({10.0f + 240.0f - 15.0f, 18.0f});
    EXPECT_EQ(presets().getCurrentFolder(), before) << "rows end 16 pixels before the right edge";
    click({10.0f + 240.0f - 17.0f, 18.0f});
    EXPECT_EQ(presets().getCurrentFolder(), presets().collectFolderRows(false)[0].folder);
    editor.wheel(50, 50, -3);
    paint();
    EXPECT_EQ(manager->getFirstRow(), 0);
}

TEST_F(ManagerTest, ThirtyRowsScrollByTheWheelAndTheThumb)
{
    ASSERT_EQ(manager->getRowCount(), 30);
    ASSERT_EQ(manager->getVisibleRows(), 12);
    const ZQ_Rect track = manager->getTrackRect();
    EXPECT_FLOAT_EQ(manager->getThumbRect().h, 12.0f / 30.0f * (track.h - 1));
    for (int i = 0; i < 5; ++i)
        editor.wheel(50, 50, -5);
    paint();
    EXPECT_EQ(manager->getFirstRow(), 18) << "the last rows fill the view";
    editor.wheel(50, 50, 30);
    paint();
    EXPECT_EQ(manager->getFirstRow(), 0);

    const ZQ_Rect thumb = manager->getThumbRect();
    const float x = thumb.x + thumb.w / 2, y = thumb.y + 4;
    editor.press(x, y);
    editor.drag(x, y + 2.5f * manager->getPixelsPerRow());
    editor.release(x, y + 2.5f * manager->getPixelsPerRow());
    paint();
    EXPECT_EQ(manager->getFirstRow(), 2);
}

TEST_F(ManagerTest, ExpandersOpenAndCloseAndANameMakesItsFolderCurrent)
{
    PresetFolder* bank = folder("Bank A");
    PresetFolder* local = bank->getParent();
    ASSERT_GE(rowOf(local), 0);
    click(nameOf(bank));
    EXPECT_EQ(presets().getCurrentFolder(), bank);
    EXPECT_EQ(manager->getDraggedFolder(), bank) << "the press armed its drag";

    ASSERT_TRUE(local->isExpanded());
    click(expanderOf(local));
    EXPECT_FALSE(local->isExpanded());
    EXPECT_EQ(presets().getCurrentFolder(), local) << "it held the current folder";
    click(expanderOf(local));
    EXPECT_TRUE(local->isExpanded());

    // Left of the indentation nothing happens.
    click({10.0f + 2.0f, nameOf(bank).y});
    EXPECT_EQ(presets().getCurrentFolder(), local);
}

TEST_F(ManagerTest, TheMenuOnEmptySpaceOffersOnlyTheLibrary)
{
    collapseTopLevel();
    const std::map<std::string, uint32_t> shown = menuAt(emptySpace);
    for (const char* entry : {"Create New...", "Rename ...", "Open in Explorer", "Move to Recycle Bin"})
    {
        ASSERT_EQ(shown.count(entry), 1u) << entry;
        EXPECT_FALSE(enabled(shown.at(entry))) << entry;
    }
    EXPECT_TRUE(enabled(shown.at("Refresh")));
    EXPECT_EQ(shown.at("top level only") & ZQ_Menu::flagChecked, ZQ_Menu::flagChecked);

    editor.chooseInNextMenu({"On Open Expand to", "all levels"});
    click(emptySpace, 2);
    EXPECT_EQ(presets().getFolderExpansionLevel(), 999);
    EXPECT_EQ(menuAt(emptySpace).at("all levels") & ZQ_Menu::flagChecked, ZQ_Menu::flagChecked);
}

TEST_F(ManagerTest, OpenInExplorerHandsTheOpenerTheFolder)
{
    RecordingAddressOpener opener;
    choose(nameOf(folder("Bank A")), "Open in Explorer");
    EXPECT_EQ(opener.opened, std::vector<std::string>{(local / "Bank A").string()});
}

TEST_F(ManagerTest, CreateNewTrimsTheNameAndRenameDiscardsAnUnchangedOne)
{
    choose(nameOf(folder("Bank B")), "Create New...");
    EXPECT_STREQ(ZQ_View_PresetManager::getTextBuffer(), "new");
    editor.type(" x ");
    editor.key(returnKey);
    paint();
    EXPECT_TRUE(fs::is_directory(local / "Bank B/x")) << "typed over the start text, without the blanks";
    EXPECT_NE(folder("x"), nullptr);
    waitForDatabase();
    paint();

    ASSERT_TRUE(enabled(menuAt(nameOf(folder("Bank A"))).at("Rename ...")));
    choose(nameOf(folder("Bank A")), "Rename ...");
    EXPECT_STREQ(ZQ_View_PresetManager::getTextBuffer(), "Bank A");
    startLogCapture();
    editor.key(returnKey);
    paint();
    EXPECT_NE(capturedLog().find("zero length - preset folder rename discarted"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(local / "Bank A"));
}

TEST_F(ManagerTest, ARescanBetweenAPressAndItsDragLeavesNoDeletedFolder)
{
    click(nameOf(folder("Bank A")));
    ASSERT_NE(manager->getDraggedFolder(), nullptr);
    presets().databaseRescanned(nullptr, true);
    ZQ_Clipboard::Clipboard clipboard;
    manager->fillClipboard(clipboard);
    EXPECT_TRUE(clipboard.items.empty()) << "the rebuilt tree dropped the pressed folder";
}

TEST_F(ManagerTest, TheLabelTextKeepsSixtyTwoBytes)
{
    manager->setLabelText(std::string(100, 'a'));
    EXPECT_EQ(manager->getLabelText(), std::string(62, 'a'));
}

TEST_F(ManagerTest, PresetsDroppedOnTheBankParentAskForTheNewBanksName)
{
    PresetFolder* banks = presets().getRootFolder()->findFolderByName("Bank", false);
    ASSERT_NE(banks, nullptr);
    const ZQ_Point onBanks = nameOf(banks);
    EXPECT_NE(manager->dragOver(dragAt(onBanks, {bankA(1)})).code, 0);
    EXPECT_EQ(manager->getDropTarget(), banks);
    ASSERT_TRUE(manager->drop(dragAt(onBanks)));
    EXPECT_STREQ(ZQ_View_PresetManager::getTextBuffer(), "new");
    editor.type("Bass");
    editor.key(returnKey);
    waitForDatabase();
    paint();
    EXPECT_NE(banks->findFolderByName("Bass", false), nullptr);

    // A cancelled name keeps the drop as the folder took it.
    ASSERT_TRUE(manager->drop(dragAt(nameOf(banks))));
    editor.getViewMan().cancelTextInput();
    paint();
    EXPECT_NE(banks->findFolderByName("Bass", false), nullptr);
}

TEST_F(ManagerTest, ADragRestingAtTheBottomScrollsOneRowATenthOfASecond)
{
    const ZQ_Point bottom{100.0f, 10.0f + 200.0f - 3.0f};
    EXPECT_EQ(manager->dragOver(dragAt(bottom)).message, "Not Allowed");
    EXPECT_EQ(manager->getAutoScroll(), 2);
    editor.advanceClock(101);
    manager->timer();
    EXPECT_EQ(manager->getFirstRow(), 1);
    editor.advanceClock(50);
    manager->timer();
    EXPECT_EQ(manager->getFirstRow(), 1) << "at most one row per 0.1 s";
    editor.advanceClock(51);
    manager->timer();
    EXPECT_EQ(manager->getFirstRow(), 2);
    manager->dragLeave(session);
    EXPECT_EQ(manager->getAutoScroll(), 0);
}

TEST_F(ManagerTest, ADragFromAnotherModulesViewIsRefused)
{
    ZQ_View_PresetManager other(&editor.getViewMan(), {0, 0, 100, 100});
    core.clipboard.initiator = &other;
    EXPECT_EQ(manager->dragOver(dragAt(nameOf(folder("Bank A")))).message, "Not Allowed")
        << "a source without a list has no module type";
    EXPECT_EQ(manager->getDropTarget(), nullptr);
}

// A view of this editor with presets of the manager's module: its drag is offered the folders.
TEST_F(ManagerTest, ADragFromAViewOfTheSameModuleIsOfferedTheFolder)
{
    struct SameModuleView final : ZQ_Clipboard::Initiator
    {
        explicit SameModuleView(std::string module) : module(std::move(module)) {}
        void collectItems(std::vector<ZQ_Clipboard::Item>&) override {}
        uint32_t getAllowedOperations() override { return ZQ_DragDrop::Copy; }
        void filesMovedAway(const std::vector<std::filesystem::path>&, bool) override {}
        std::string getShortModuleType() const override { return module; }
        std::string module;
    } same(presets().getModuleShortName());
    core.clipboard.initiator = &same;
    EXPECT_NE(manager->dragOver(dragAt(nameOf(folder("Bank B")), {bankA(1)})).code, 0);
    EXPECT_EQ(manager->getDropTarget(), folder("Bank B"));
}

TEST_F(ManagerTest, AFoldersDragIsPicturedAsItsRowAndOtherPathsByTheirFileFolder)
{
    presets().option(PresetBrowserOptions::ShowFolderIcons).set(true);
    click(nameOf(folder("Bank A")));
    ZQ_Clipboard::DragImageRecord record;
    manager->describeDrop(record, {}, 0);
    EXPECT_EQ(record.text, "Bank A") << "the pressed folder for an empty path";
    EXPECT_EQ(record.row, (ZQ_Rect{0, 0, 240 - 16, 16}));
    EXPECT_EQ(record.icon, (ZQ_Rect{0, 2.5f, 14, 14}));
    EXPECT_NE(record.iconGraphic, nullptr);
    EXPECT_EQ(record.textRect, (ZQ_Rect{16, -2, 0, 15}));
    EXPECT_EQ(record.textSize, 11.0f);
    EXPECT_EQ(manager->describeDrop(record, {}, ZQ_DragDrop::Move).iconGraphic, nullptr)
        << "no icon for a move";

    auto* bankB = dynamic_cast<PresetFileFolder*>(folder("Bank B"));
    ASSERT_NE(bankB, nullptr);
    record = {};
    EXPECT_EQ(manager->describeDrop(record, ZQ_FilesystemSupport::toStdPath(bankB->getFsPath()), 0).text,
              "Bank B");
    record = {};
    EXPECT_EQ(manager->describeDrop(record, "/nowhere/at all", 0).row.w, 0.0f)
        << "no folder: nothing pictured";

    // Out of the editor the row goes with the pointer.
    const ZQ_OffscreenWindows::Drag* drag = dragOutOfTheEditor(nameOf(folder("Bank A")));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->image.width, 240 - 16);
    EXPECT_EQ(drag->image.height, 16);
    endDragOut(nameOf(folder("Bank A")), ZQ_DropNone);
}

// A child that has just joined holds the scroll to the current folder back until the next draw.
TEST_F(ManagerTest, TheDatabaseComingReadyScrollsToTheCurrentFolderUnlessAChildJustJoined)
{
    ASSERT_EQ(manager->getRowCount(), 30);
    click(nameOf(folder("Bank A")));
    const int32_t currentRow = rowOf(folder("Bank A"));
    ASSERT_LT(currentRow, 12);
    for (int i = 0; i < 5; ++i)
        editor.wheel(50, 50, -5);
    paint();
    ASSERT_EQ(manager->getFirstRow(), 18);

    manager->addChildControl(new TestControl(&editor.getViewMan(), {20, 20, 10, 10}));
    manager->receiveMessage(nullptr, ZQ_Message_DatabaseReady, 0, nullptr);
    EXPECT_EQ(manager->getFirstRow(), 18);
    paint();
    manager->receiveMessage(nullptr, ZQ_Message_DatabaseReady, 0, nullptr);
    EXPECT_EQ(manager->getFirstRow(), currentRow);
}

TEST_F(ManagerTest, AShiftAltDragOfAFolderPromisesItsZipArchive)
{
    click(nameOf(folder("Bank A")), 1 | 8);
    ZQ_Clipboard::Clipboard clipboard;
    manager->fillClipboard(clipboard);
    ASSERT_EQ(clipboard.items.size(), 1u);
    EXPECT_EQ(boost::any_cast<std::string>(clipboard.items[0].getUserData("DropName")), "Bank A.zip");
}

TEST_F(ManagerTest, TheMenusFolderIsFoundAgainAfterARescan)
{
    PresetFolder* bank = folder("Bank A");
    click(nameOf(bank), 2);
    ASSERT_NE(editor.shownMenu(), nullptr);
    // The tree is rebuilt while the menu is shown.
    presets().databaseRescanned(nullptr, true);
    editor.chooseInNextMenu({"Rename ..."});
    editor.tick();
    EXPECT_STREQ(ZQ_View_PresetManager::getTextBuffer(), "Bank A");
    editor.getViewMan().cancelTextInput();
    paint();
}


TEST_F(ManagerTest, ASecondConnectionOfADomainAttachesItsListAndSaysSo)
{
    ZQ_ParameterInfo parameter{};
    std::snprintf(parameter.name, sizeof parameter.name, "Presets");
    std::snprintf(parameter.key, sizeof parameter.key, "MPreset1");
    parameter.type = ZQ_PARAM_TEXT;
    parameter.maxValue = 64;
    startLogCapture();
    manager->connectParameterPort(0, &parameter);
    EXPECT_NE(capturedLog().find("ERROR: Module 'Presets' got connected again with ModulePresetList in PresetManager"),
              std::string::npos);
    EXPECT_EQ(manager->getPresetList(), &presets());
}

TEST_F(ManagerTest, ThePropertyLinesAreWrittenAndReadBack)
{
    manager->setProperty("labeltext", 0, std::string(70, 'b').c_str());
    manager->setProperty("labelTextSize", 0, "13");
    manager->setProperty("labelTextVOffset", 0, "-1.5");
    char* text = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    manager->outputControl(file);
    std::fclose(file);
    const std::string written(text, size);
    std::free(text);
    EXPECT_NE(written.find("name='labeltext' id='0' value='" + std::string(62, 'b') + "'"), std::string::npos);
    EXPECT_NE(written.find("name='labelTextAlignment' id='0' value='0'"), std::string::npos);
    EXPECT_NE(written.find("name='labelTextVAlignment' id='0' value='1'"), std::string::npos);
    EXPECT_NE(written.find("name='labelTextSize' id='0' value='13.00'"), std::string::npos);
    EXPECT_NE(written.find("name='labelTextVOffset' id='0' value='-1.50'"), std::string::npos);
}

TEST_F(ManagerTest, ConsolidateLibraryIsRefreshsAlternateOnlyWhileItsOptionIsOn)
{
    const ZQ_Point bankA = nameOf(folder("Bank A"));
    std::map<std::string, uint32_t> shown = menuAt(bankA);
    EXPECT_EQ(shown.count("Open in Explorer"), 1u);
    EXPECT_EQ(shown.count("Consolidate Library"), 0u) << "the option is off";
    presets().option(PresetBrowserOptions::ConsolidateLibrary).set(true);
    // The menu holds each alternate after its entry; Ctrl shows it in the entry's place.
    shown = menuAt(bankA, 4);
    EXPECT_EQ(shown.count("Show in Explorer"), 1u);
    ASSERT_EQ(shown.count("Consolidate Library"), 1u);
    EXPECT_TRUE(enabled(shown.at("Consolidate Library")));
}

TEST_F(ManagerTest, ADoubleClickOnANameMovesTheDisplayRootOnlyWhenEmbedded)
{
    PresetFolder* local = folder("Bank A")->getParent();
    editor.doubleClick(nameOf(local).x, nameOf(local).y);
    paint();
    EXPECT_NE(presets().getDisplayRootFolder(), local);
    manager->attachDomain("Presets", true);
    editor.advanceClock(1000);
    editor.doubleClick(nameOf(local).x, nameOf(local).y);
    paint();
    EXPECT_EQ(presets().getDisplayRootFolder(), local);
}
