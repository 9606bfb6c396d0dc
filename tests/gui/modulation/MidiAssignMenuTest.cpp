// The MIDI assign table through the editor, the audio side answering by InterCom: cells, drags sent at
// the release, the add row, the Mode, Type and Parameter menus, deleting rows, "Delete All" and the
// Control A/B action.
#include "MidiAssignTestSupport.h"
#include "TableTestSupport.h"

#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/core/View_AbstractButtonActionProvider.h"
#include "params/ZQ_MidiControllerNames.h"
#include "support/CapturedLog.h"
#include "support/MenuInput.h"
#include "support/TableModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// The table at 20, 40: rows 14 high, 18 apart under a 20-point header.
const std::string tableScript =
    "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
    "CONTROL type='MidiAssignMenu' name='MidiAssignMenu' bounds='20 40 600 400' "
    "parent='Main'\n"
    "PROPERTY control='MidiAssignMenu' name='FontSize' id='0' value='10'\n"
    "PROPERTY control='MidiAssignMenu' name='rowHeightFactor' id='0' value='1.4'\n"
    "PROPERTY control='MidiAssignMenu' name='gapYRow' id='0' value='4'\n"
    "PROPERTY control='MidiAssignMenu' name='headerOffsetY' id='0' value='20'\n"
    "PROPERTY control='MidiAssignMenu' name='widthParamName' id='0' value='160'\n";

struct MidiTable : MidiAssignEditor
{
    explicit MidiTable(const std::string& extra = "", ProductMaker makeProduct = viewsProduct)
        : MidiAssignEditor(tableScript + extra, makeProduct)
    {
        table = dynamic_cast<ZQ_View_MidiAssignMenu*>(editor.findControl("MidiAssignMenu"));
    }
    // The centre of a cell: column by index, display row.
    ZQ_Point cell(size_t column, int32_t row) const
    {
        const AbstractTableColumn* c = table->getColumns()[column];
        const ZQ_Rect& b = table->getBounds();
        return {b.x + c->getPosX() + c->getWidth() / 2, b.y + 20.0f + 18.0f * float(row) + 7.0f};
    }
    void click(size_t column, int32_t row)
    {
        const ZQ_Point at = cell(column, row);
        editor.click(at.x, at.y);
    }
    std::vector<std::string> texts()
    {
        TableRecordingContext context;
        table->draw(&context);
        std::vector<std::string> found;
        for (const TableDrawing::Text& text : context.drawing.texts)
            found.push_back(text.text);
        return found;
    }
    bool shows(const std::string& text)
    {
        const std::vector<std::string> all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    void showAddRow()
    {
        const TableToolbarButton* add = table->getToolbarButtons()[0];
        const ZQ_Rect& b = table->getBounds();
        editor.click(b.x + add->getPosX() + 5, b.y + 20.0f + add->getPosY() + 5);
    }

    // The entries of the menu a click on the cell shows, the menu then dismissed.
    struct ShownEntry
    {
        std::string text;
        int32_t subMenu;
        bool checked;
    };
    std::vector<ShownEntry> menuOf(size_t column, int32_t row)
    {
        std::vector<ShownEntry> shown;
        editor.advanceClock(1000);
        click(column, row);
        if (!editor.shownMenu()) return shown;
        const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
        for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
            shown.push_back({entries[i].text ? entries[i].text : "", entries[i].getSubMenu(),
                             (entries[i].flags & ZQ_Menu::flagChecked) != 0});
        editor.closeMenu();
        return shown;
    }
    static std::vector<std::string> textsOf(const std::vector<ShownEntry>& entries)
    {
        std::vector<std::string> found;
        for (const ShownEntry& entry : entries)
            found.push_back(entry.text);
        return found;
    }

    ZQ_View_MidiAssignMenu* table = nullptr;
};

// A product with one module of its own, "Solo"; the framework's own parameters are kept out of MIDI
// learn, so "Solo" is the only learnable module.
class OneModuleProduct : public ZQ_AudioMan
{
  public:
    OneModuleProduct() : ZQ_AudioMan(nullptr, 2)
    {
        setPluginID(ZQ_FourCC("ZQm1"));
        std::snprintf(description.folderName, sizeof description.folderName, "%s", "ZOF2");
        std::snprintf(description.productName, sizeof description.productName, "%s", "OneModule");
        std::snprintf(description.displayName, sizeof description.displayName, "%s", "One Module");
    }
    static std::unique_ptr<ZQ_AudioMan> make() { return std::make_unique<OneModuleProduct>(); }

    void createModules() override
    {
        addModule(new TableModule(
            this, "Solo: Solo", {{"Gain", ZQ_PARAM_FLOAT, 0, 100, 50}, {"Tone", ZQ_PARAM_FLOAT, -1, 1, 0}}));
    }
    void setupParameterAttributes() override
    {
        for (int32_t i = 0; i < getNumAllParameters(); ++i)
        {
            const ZQ_ParameterInfo* info = getParamInfo(i, false);
            const ZQ_ModuleInfo* module = info ? getModuleInfo(info->moduleID) : nullptr;
            if (!module || !ZQ_ParameterInfo::isMidiLearnable(info)) continue;
            const std::string id(module->shortID, strnlen(module->shortID, sizeof module->shortID));
            if (id != "Solo") hideParameterFromMIDILearn(id.c_str(), info->key);
        }
    }
};

// The table with one row and a hidden confirmation pane at `bounds` as its delete-all pane.
struct DeleteAllTable : MidiTable
{
    explicit DeleteAllTable(const std::string& bounds)
        : MidiTable("CONTROL type='Pane' name='confirm' bounds='" + bounds +
                    "' parent='Main'\n"
                    "PROPERTY control='MidiAssignMenu' name='deleteAllPane' id='0' value='confirm'\n")
    {
        pane = editor.findControl("confirm");
        if (pane) pane->setVisible(false, ZQ_ViewControl::allLayers, false);
        add(1, 10, "ZOFc1", "Res");
    }
    void clickDeleteAll()
    {
        const TableToolbarButton* deleteAll = table->getToolbarButtons()[1];
        const ZQ_Rect& b = table->getBounds();
        editor.click(b.x + deleteAll->getPosX() + 5, b.y + 20.0f + deleteAll->getPosY() + 5);
    }
    ZQ_ViewControl* pane = nullptr;
};

enum Column : size_t
{
    parameterColumn,
    channelColumn,
    controllerColumn,
    modeColumn,
    typeColumn,
    deleteColumn
};
} // namespace

TEST(MidiAssignMenuTest, FourteenBitPairsShowAsPairsAndEveryColumnKeepsItsWidthName)
{
    MidiTable t;
    ASSERT_NE(t.table, nullptr);
    t.add(1, 7, "ZOFc1", "Res", 1, ZQ_View_MidiAssignMenu::typeContinuous14bit);
    t.add(1, 40, "ZOFc1", "Res", 1, ZQ_View_MidiAssignMenu::typeContinuous14bit);
    t.add(1, 7, "ZOFc1", "Res", 1, 2);
    ASSERT_EQ(t.table->getNumRows(), 3);
    EXPECT_TRUE(t.shows("07+39"));
    EXPECT_TRUE(t.shows("40"));
    EXPECT_TRUE(t.shows("7"));

    startLogCapture();
    t.table->receiveCom("MIDI_ASSIGN_MAP_CHANGED", "x");
    const std::string log = capturedLog();
    EXPECT_NE(log.find("format error.. will not do anything"), std::string::npos) << log;
    EXPECT_EQ(t.table->getNumRows(), 3);

    std::vector<std::string> names;
    ZQ_ViewProperty properties[64];
    const int n = t.table->getProperties(properties);
    for (int i = 0; i < n; ++i)
        names.emplace_back(properties[i].name);
    for (const char* name :
         {"widthParamName", "widthChannel", "widthControllerNr", "widthMode", "widthResolution",
          "widthDelete", "widthAddButton", "offsetXAddButton", "widthDeleteAll", "offsetXDeleteAll"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(MidiAssignMenuTest, AChannelDragRisesByOneStepPerEightPixelsAndIsSentOnceAtTheRelease)
{
    MidiTable t;
    ASSERT_NE(t.table, nullptr);
    t.add(5, 20, "ZOFc1", "Res");
    ASSERT_EQ(t.map().count, 1);
    const ZQ_Point at = t.cell(channelColumn, 0);
    auto dragBy = [&](float dy)
    {
        t.editor.advanceClock(1000); // no double click
        t.editor.press(at.x, at.y);
        for (int32_t step = 1; step <= 4; ++step)
            t.editor.drag(at.x, at.y + dy * float(step) / 4.0f);
    };
    const int32_t writes = ZQ_MidiAssign::writeCount();
    dragBy(-20.0f);
    EXPECT_EQ(t.map().items[0].channel, 7) << "20 px up: two steps, slow movements adding up";
    EXPECT_EQ(ZQ_MidiAssign::writeCount(), writes) << "nothing is sent while dragging";
    t.editor.release(at.x, at.y - 20.0f);
    EXPECT_EQ(ZQ_MidiAssign::writeCount(), writes + 1) << "sent once at the release";
    t.editor.tick();
    EXPECT_NE(t.file().find("7:20=ZOFc1:Res"), std::string::npos) << t.file();
    EXPECT_EQ(t.map().count, 1);
    EXPECT_EQ(t.map().items[0].channel, 7);

    // Two steps from 15 up, or from 2 down, stop at the limits.
    const struct
    {
        uint8_t start;
        float dy;
        int32_t channel;
        const char* line;
    } limits[] = {{15, -20.0f, 16, "16:20="}, {2, 20.0f, 1, "1:20="}};
    for (const auto& limit : limits)
    {
        t.map().items[0].channel = limit.start;
        dragBy(limit.dy);
        t.editor.release(at.x, at.y + limit.dy);
        t.editor.tick();
        EXPECT_EQ(t.map().items[0].channel, limit.channel);
        EXPECT_NE(t.file().find(limit.line), std::string::npos) << t.file();
    }
}

TEST(MidiAssignMenuTest, TheAddRowSendsOnlyWhenAParameterIsChosen)
{
    MidiTable t;
    ASSERT_NE(t.table, nullptr);
    t.add(1, 10, "ZOFc1", "Res");
    t.showAddRow();
    ASSERT_TRUE(t.table->isAddRowShown());
    EXPECT_TRUE(t.shows(" -not assigned- "));
    const int32_t writes = ZQ_MidiAssign::writeCount();
    const ZQ_Point channel = t.cell(channelColumn, 1);
    t.editor.press(channel.x, channel.y);
    t.editor.drag(channel.x, channel.y - 9.0f);
    t.editor.drag(channel.x, channel.y - 18.0f);
    t.editor.release(channel.x, channel.y - 18.0f);
    t.editor.chooseInNextMenu({"integer"});
    t.click(modeColumn, 1);
    EXPECT_EQ(ZQ_MidiAssign::writeCount(), writes) << "the add row's channel and mode are not sent";
    EXPECT_EQ(t.table->itemAt(1).channel, 3);
    EXPECT_EQ(t.table->itemAt(1).mode, 2);

    t.editor.chooseInNextMenu(t.menuPath("ZOFc2", "Res"));
    t.click(parameterColumn, 1);
    EXPECT_EQ(ZQ_MidiAssign::writeCount(), writes + 1) << "sent once";
    EXPECT_FALSE(t.table->isAddRowShown());
    t.editor.tick();
    ASSERT_EQ(t.map().count, 2);
    EXPECT_EQ(t.map().items[1].channel, 3);
    EXPECT_EQ(t.map().items[1].mode, 2);
    EXPECT_EQ(t.map().items[1].parameter, t.parameter("ZOFc2", "Res"));
    EXPECT_NE(t.file().find("3:1=ZOFc2:Res, integer"), std::string::npos) << t.file();
}

TEST(MidiAssignMenuTest, LastClickedControlKeepsTheParameterAndAChosenParameterEndsIt)
{
    MidiTable t;
    ASSERT_NE(t.table, nullptr);
    t.add(1, 10, "ZOFc1", "Res");
    t.editor.chooseInNextMenu({"Last Clicked Control"});
    t.click(parameterColumn, 0);
    t.editor.tick();
    ASSERT_EQ(t.map().count, 1);
    EXPECT_EQ(t.map().items[0].mode, ZQ_View_MidiAssignMenu::modeSelected);
    EXPECT_EQ(t.map().items[0].parameter, t.parameter("ZOFc1", "Res"));
    EXPECT_NE(t.file().find("1:10=ZOFc1:Res, selected"), std::string::npos) << t.file();
    EXPECT_TRUE(t.shows("Last Clicked Control"));

    // Its Mode menu offers only its own mode, checked.
    const auto modes = t.menuOf(modeColumn, 0);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].text, "selected");
    EXPECT_TRUE(modes[0].checked);

    t.editor.chooseInNextMenu(t.menuPath("ZOFc2", "Res"));
    t.click(parameterColumn, 0);
    t.editor.tick();
    EXPECT_EQ(t.map().items[0].mode, ZQ_View_MidiAssignMenu::modeNormal);
    EXPECT_EQ(t.map().items[0].parameter, t.parameter("ZOFc2", "Res"));
    EXPECT_NE(t.file().find("1:10=ZOFc2:Res, normal"), std::string::npos) << t.file();
}

TEST(MidiAssignMenuTest, AnEffectOffersThreeModesAndTheParameterMenuSortsModulesNaturally)
{
    MidiTable t;
    ASSERT_NE(t.table, nullptr);
    t.add(1, 10, "ZOFc1", "Res");
    EXPECT_EQ(MidiTable::textsOf(t.menuOf(modeColumn, 0)),
              (std::vector<std::string>{"normal", "integer", "fine"}));
    EXPECT_EQ(MidiTable::textsOf(t.menuOf(typeColumn, 0)),
              (std::vector<std::string>{"Encoder127", "Encoder64", "Continuous7bit", "Continuous14bit"}));

    // Submenus in the natural order, then the two Last Clicked entries; the row's parameter checked.
    const auto entries = t.menuOf(parameterColumn, 0);
    std::vector<std::string> submenus;
    bool resChecked = false;
    const std::vector<std::string> path = t.menuPath("ZOFc1", "Res");
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].subMenu == 0 && i + 2 < entries.size()) submenus.push_back(entries[i].text);
        if (entries[i].text == path[1] && entries[i].checked) resChecked = true;
    }
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].text, "Last Clicked Control");
    EXPECT_EQ(entries.back().text, "Last Clicked Control Fine");
    EXPECT_TRUE(std::is_sorted(submenus.begin(), submenus.end(), ZQ_View_MidiAssignMenu::naturalLess));
    EXPECT_TRUE(resChecked);
}

TEST(MidiAssignMenuTest, WithOneLearnableModuleTheParameterMenuHasNoSubmenusAndCellsShowBareNames)
{
    MidiTable t("", OneModuleProduct::make);
    ASSERT_NE(t.table, nullptr);
    t.add(1, 10, "Solo", "Tone");
    ASSERT_EQ(t.map().count, 1);
    EXPECT_TRUE(t.shows("Tone"));
    EXPECT_FALSE(t.shows("Solo:Tone"));

    const auto entries = t.menuOf(parameterColumn, 0);
    EXPECT_EQ(MidiTable::textsOf(entries), (std::vector<std::string>{"Gain", "Tone", "Last Clicked Control",
                                                                     "Last Clicked Control Fine"}));
    for (const auto& entry : entries)
    {
        EXPECT_EQ(entry.subMenu, 0) << entry.text;
        EXPECT_EQ(entry.checked, entry.text == "Tone") << entry.text;
    }

    // A bare name chosen assigns that parameter.
    t.editor.chooseInNextMenu({"Gain"});
    t.click(parameterColumn, 0);
    t.editor.tick();
    EXPECT_EQ(t.map().items[0].parameter, t.parameter("Solo", "Gain"));
    EXPECT_TRUE(t.shows("Gain"));
}

TEST(MidiAssignMenuTest, TheNaturalOrderPutsShorterPrefixesFirst)
{
    const struct
    {
        const char* a;
        const char* b;
    } ordered[] = {{"B", "AA"}, {"LFO 9", "LFO 10"}, {"LFO 2", "LFO 10"}, {"AB", "AC"}, {"EQ", "LFO 1"}};
    for (const auto& pair : ordered)
    {
        EXPECT_TRUE(ZQ_View_MidiAssignMenu::naturalLess(pair.a, pair.b)) << pair.a << " < " << pair.b;
        EXPECT_FALSE(ZQ_View_MidiAssignMenu::naturalLess(pair.b, pair.a)) << pair.b << " < " << pair.a;
    }
}

TEST(MidiAssignMenuTest, ADeleteRemovesThatRowAtOnceAndASecondDeleteNamesTheRowTheUserSees)
{
    MidiTable t;
    ASSERT_NE(t.table, nullptr);
    for (int32_t controller = 1; controller <= 10; ++controller)
        t.add(1, controller, "ZOFc1", "Res");
    ASSERT_EQ(t.map().count, 10);

    startLogCapture();
    t.click(deleteColumn, 3);
    std::string log = capturedLog();
    EXPECT_NE(log.find("SINGLE_MIDI_ASSIGN_DELETED"), std::string::npos) << log;
    // Before any reload: nine rows, the fourth one (controller 4) gone.
    ASSERT_EQ(t.map().count, 9);
    EXPECT_EQ(t.map().items[3].controller, 5);
    EXPECT_EQ(t.table->getSelectedRow(), -1);

    // The row now shown third is controller 5; deleting it before the reload removes that one.
    t.click(deleteColumn, 3);
    EXPECT_EQ(t.map().count, 8);
    t.editor.tick();
    ASSERT_EQ(t.map().count, 8);
    std::vector<int32_t> left;
    for (int32_t i = 0; i < t.map().count; ++i)
        left.push_back(t.map().items[i].controller);
    EXPECT_EQ(left, (std::vector<int32_t>{1, 2, 3, 6, 7, 8, 9, 10}));
    EXPECT_EQ(t.file().find("1:5="), std::string::npos) << t.file();
    EXPECT_EQ(t.file().find("1:4="), std::string::npos) << t.file();
}

TEST(MidiAssignMenuTest, DeleteAllOnlyShowsItsPane)
{
    {
        MidiTable t;
        ASSERT_NE(t.table, nullptr);
        t.add(1, 10, "ZOFc1", "Res");
        startLogCapture();
        t.table->showDeleteAllPane();
        const std::string log = capturedLog();
        EXPECT_NE(log.find("ZQ_View_MidiAssignMenu::deleteAllMidiAssigns -> no pane attached!"),
                  std::string::npos)
            << log;
    }
    DeleteAllTable t("200 200 200 100");
    ASSERT_TRUE(t.table && t.pane);
    t.clickDeleteAll();
    EXPECT_TRUE(t.pane->isVisible());
    EXPECT_EQ(t.map().count, 1) << "the pane's own buttons delete";
}

TEST(MidiAssignMenuTest, ControlABMakeDefaultStoresTheCurrentControllers)
{
    MidiTable t;
    ASSERT_NE(t.table, nullptr);
    std::vector<View_ButtonAction*> actions;
    t.table->getActions(actions);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->getIdText(), "MidiAssignMenu:Control A/B make default");
    t.editor.setValue("PCore", "CtrlA", 2);
    t.editor.setValue("PCore", "CtrlB", 0);
    t.editor.tick();
    actions[0]->executeAction(nullptr);
    ZQ_IPreferencesStorage& store = t.editor.getViewMan().getPreferences();
    const char* a = store.getPreference("AudioPrefs", "Control A Default", 0);
    const char* b = store.getPreference("AudioPrefs", "Control B Default", 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(std::string(a), midiControllerMenuList()[2].text);
    EXPECT_EQ(std::string(b), "None");
}

TEST(MidiAssignMenuTest, TheTableRedrawsOnceWhenItsDeleteAllPaneCloses)
{
    // The pane away from the table: closing it repaints only its own area unless the table asks.
    DeleteAllTable t("640 40 140 100");
    ASSERT_TRUE(t.table && t.pane);
    t.clickDeleteAll();
    ASSERT_TRUE(t.pane->isVisible());
    t.editor.tick(3);
    EXPECT_TRUE(t.table->wasDeleteAllPaneSeenOpen());

    const int32_t redraws = t.table->getRedrawCount();
    startLogCapture();
    t.pane->setVisible(false, ZQ_ViewControl::allLayers, false);
    t.editor.tick(3);
    const std::string log = capturedLog();
    const std::string line =
        "ZQ_View_MidiAssignMenu::timer resetting button state because client pane is null / not visible";
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "once: " << log;
    EXPECT_GT(t.table->getRedrawCount(), redraws) << "the button's normal look is drawn";
    EXPECT_FALSE(t.table->wasDeleteAllPaneSeenOpen());
}
