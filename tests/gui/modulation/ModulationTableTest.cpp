// The modulation table through the editor on the "Mods" module: rows following the selectors, the
// chooser of the add row, deleting, depth drags, the watched source and its record.
#include "TableTestSupport.h"

#include "foundation/ZQ_Messages.h"
#include "gui/core/ZQ_View_EditMenus.h"
#include "gui/modulation/ZQ_View_ModulationTable.h"
#include "support/CapturedLog.h"
#include "support/ShownMenu.h"
#include "support/WrittenText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The table at 20, 40: rows 14 high, 18 apart under a 20-point header.
const std::string modTableScript =
    "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
    "CONTROL type='ModulationTable' name='mods' bounds='20 40 600 400' parent='Main'\n"
    "PROPERTY control='mods' name='FontSize' id='0' value='10'\n"
    "PROPERTY control='mods' name='rowHeightFactor' id='0' value='1.4'\n"
    "PROPERTY control='mods' name='gapYRow' id='0' value='4'\n"
    "PROPERTY control='mods' name='headerOffsetY' id='0' value='20'\n";

enum ModColumn : size_t
{
    parameterCell,
    depthSlider,
    depthValue,
    deleteCell
};

struct ModTable
{
    explicit ModTable(const std::string& watching = "Lfo1")
    {
        editor.writeScript(modTableScript + "PROPERTY control='mods' name='watchedModSource' id='0' value='" +
                           watching + "'\n");
        editor.open(800, 600);
        table = dynamic_cast<ZQ_View_ModulationTable*>(editor.findControl("mods"));
        editor.tick();
    }
    // ZOF2's own selectors start on "Lfo1": off, they leave the rows to "Mods".
    void onlyMods()
    {
        editor.setValue("ZOFc1", "RTSrc", 0);
        editor.setValue("ZOFc2", "RTSrc", 0);
        table->updateRows();
    }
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
    void showAddRow()
    {
        const TableToolbarButton* add = table->getToolbarButtons()[0];
        const ZQ_Rect& b = table->getBounds();
        editor.click(b.x + add->getPosX() + 5, b.y + 20.0f + add->getPosY() + 5);
    }
    // The entries of the menu a click on the cell shows, with their flags; the menu then dismissed.
    std::vector<ShownMenuEntry> menuOf(size_t column, int32_t row)
    {
        editor.advanceClock(1000);
        return entriesOfTheNextMenu(editor, [&] { click(column, row); });
    }
    std::vector<std::string> rowTexts()
    {
        std::vector<std::string> found;
        for (int32_t row = 0; row < table->getNumRows(); ++row)
            found.push_back(table->rowText(row));
        return found;
    }
    bool shows(const std::string& text)
    {
        TableRecordingContext context;
        table->draw(&context);
        return context.drawing.findText(text) != nullptr;
    }
    std::string recorded()
    {
        return writtenText([this](FILE* file) { table->outputProperties(file); });
    }

    ViewsEditor views;
    EditorFixture& editor = views.editor;
    ZQ_View_ModulationTable* table = nullptr;
};
} // namespace

TEST(ModulationTableTest, RowsAreTheSelectorsOnTheWatchedSourceAndFollowTheHostWithinSixteenTicks)
{
    ModTable t;
    t.editor.setValue("Mods", "S1", 11);
    t.editor.setValue("Mods", "S3", 12);
    t.table->updateRows();
    ASSERT_NE(t.table, nullptr);
    EXPECT_EQ(t.rowTexts(),
              (std::vector<std::string>{"DelayLine1:RatioSrc", "DelayLine2:RatioSrc", "Mods:S1"}));
    EXPECT_TRUE(t.shows("Mods:S1"));
    t.onlyMods();

    startLogCapture();
    t.editor.setValue("Mods", "S2", 11);
    t.editor.tick(16);
    t.editor.setValue("Mods", "S1", 0);
    t.editor.tick(16);
    const std::string log = capturedLog();
    EXPECT_EQ(t.rowTexts(), std::vector<std::string>{"Mods:S2"});
    EXPECT_NE(log.find("updating / adding Mods S2"), std::string::npos) << log;
    EXPECT_NE(log.find("removing Mods S1"), std::string::npos) << log;
}

TEST(ModulationTableTest, DeleteSetsTheSelectorToNoneAsOneUndoStepAndOnTheAddRowOnlyHidesIt)
{
    ModTable t;
    t.onlyMods();
    t.editor.setValue("Mods", "S1", 11);
    t.table->updateRows();
    t.click(deleteCell, 0);
    EXPECT_EQ(t.editor.value("Mods", "S1"), 0.0f);
    EXPECT_EQ(t.table->getNumRows(), 0);
    t.editor.getViewMan().undo();
    t.editor.tick(16);
    EXPECT_EQ(t.editor.value("Mods", "S1"), 11.0f);
    EXPECT_EQ(t.table->getNumRows(), 1);

    t.showAddRow();
    ASSERT_TRUE(t.table->isAddRowShown());
    EXPECT_TRUE(t.shows("-click to assign-"));
    t.click(deleteCell, 1);
    EXPECT_FALSE(t.table->isAddRowShown());
    EXPECT_EQ(t.editor.value("Mods", "S1"), 11.0f);
}

TEST(ModulationTableTest, DepthCellsDragByAQuarterPercentPerPixelAndIgnoreSlotsWithoutDepth)
{
    ModTable t;
    t.onlyMods();
    t.editor.setValue("Mods", "S1", 11);
    t.editor.setValue("Mods", "S4", 11);
    t.table->updateRows();
    ASSERT_EQ(t.rowTexts(), (std::vector<std::string>{"Mods:S1", "Mods:S4"}));

    ZQ_Point at = t.cell(depthSlider, 0);
    t.editor.press(at.x, at.y);
    t.editor.drag(at.x + 10, at.y);
    t.editor.release(at.x + 10, at.y);
    EXPECT_NEAR(t.editor.value("Mods", "D1"), 5.0f, 1e-4f);

    at = t.cell(depthValue, 0);
    t.editor.press(at.x, at.y);
    t.editor.drag(at.x, at.y - 10);
    t.editor.release(at.x, at.y - 10);
    EXPECT_NEAR(t.editor.value("Mods", "D1"), 10.0f, 1e-4f);

    t.editor.advanceClock(1000); // no double click
    t.editor.press(at.x, at.y, 1);
    t.editor.drag(at.x, at.y - 10);
    t.editor.release(at.x, at.y - 10);
    EXPECT_NEAR(t.editor.value("Mods", "D1"), 10.05f, 1e-4f);

    // The double click's press and release come first, then the reset.
    t.editor.advanceClock(1000);
    t.editor.doubleClick(at.x, at.y);
    EXPECT_EQ(t.editor.value("Mods", "D1"), 0.0f);

    at = t.cell(depthSlider, 1);
    t.editor.press(at.x, at.y);
    t.editor.drag(at.x + 10, at.y);
    t.editor.release(at.x + 10, at.y);
    EXPECT_TRUE(t.table->getColumns()[depthSlider]->getInteraction()->isRowDisabled(1));
    EXPECT_FALSE(t.table->getColumns()[depthSlider]->getInteraction()->isRowDisabled(0));
}

TEST(ModulationTableTest, TheLastSourceCanBeWatchedAndIsNamed)
{
    // The selector's whole range names sources, its maximum ("Lfo4", 14) too.
    ModTable t("Lfo4");
    EXPECT_EQ(t.table->getWatched(), 14);
    EXPECT_STREQ(t.table->sourceName(14), "Lfo4");
    t.editor.setValue("Mods", "S2", 14);
    t.table->updateRows();
    EXPECT_EQ(t.rowTexts(), std::vector<std::string>{"Mods:S2"});
    EXPECT_NE(t.recorded().find("name='watchedModSource' id='1' value='Lfo4'"), std::string::npos);
}

TEST(ModulationTableTest, AnUnknownSourceIsLoggedAndChangesNothingAndNoneIsNotRecorded)
{
    ModTable t;
    startLogCapture();
    t.table->setProperty("watchedModSource", 0, "Nowhere");
    const std::string log = capturedLog();
    EXPECT_NE(log.find("ERROR: mod source 'Nowhere' not found.. that's suboptimal.."), std::string::npos);
    EXPECT_EQ(t.table->getWatched(), 11);

    t.table->setProperty("watchedModSource", 0, t.table->sourceName(0));
    EXPECT_EQ(t.table->getWatched(), 0);
    EXPECT_EQ(t.recorded().find("watchedModSource"), std::string::npos);
}

TEST(ModulationTableTest, TheAddRowOffersTheFreeSelectorsOfEachUsedModuleAndAssignsOneAsOneUndoStep)
{
    ModTable t;
    t.onlyMods();
    t.editor.setValue("Mods", "S1", 12);
    // A module is used once a control of the editor shows one of its parameters.
    t.editor.getBridge().setModuleUsed("Mods", true);
    t.showAddRow();
    ASSERT_TRUE(t.table->isAddRowShown());
    uint32_t routed = 0, free = 0;
    for (const ShownMenuEntry& entry : t.menuOf(parameterCell, 0))
    {
        if (entry.text == "S1 (Lfo2)") routed = entry.flags;
        if (entry.text == "S3") free = entry.flags;
    }
    EXPECT_TRUE(routed & ZQ_Menu::flagDisabled);
    EXPECT_EQ(free & ~0xFFFFu, ZQ_Menu::flagCheckable); // the low bits carry the submenu

    t.editor.chooseInNextMenu({"Mods", "S3"});
    t.editor.advanceClock(1000);
    t.click(parameterCell, 0);
    EXPECT_EQ(t.editor.value("Mods", "S3"), 11.0f);
    EXPECT_EQ(t.rowTexts(), std::vector<std::string>{"Mods:S3"});
    EXPECT_FALSE(t.table->isAddRowShown());
    t.editor.getViewMan().undo();
    EXPECT_EQ(t.editor.value("Mods", "S3"), 0.0f);
    EXPECT_EQ(t.editor.value("Mods", "S1"), 12.0f);
}

namespace
{
// A master of three rows, its slave of three and a button on the master's page action: pages of six rows.
const std::string chainedModTables =
    "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
    "CONTROL type='ModulationTable' name='upper' bounds='20 40 600 60' parent='Main'\n"
    "PROPERTY control='upper' name='FontSize' id='0' value='10'\n"
    "PROPERTY control='upper' name='rowHeightFactor' id='0' value='1.4'\n"
    "PROPERTY control='upper' name='gapYRow' id='0' value='4'\n"
    "PROPERTY control='upper' name='headerOffsetY' id='0' value='20'\n"
    "PROPERTY control='upper' name='maxDisplayedRows' id='0' value='3'\n"
    "PROPERTY control='upper' name='watchedModSource' id='0' value='Lfo2'\n"
    "CONTROL type='ModulationTable' name='lower' bounds='20 200 600 40' parent='Main'\n"
    "PROPERTY control='lower' name='FontSize' id='0' value='10'\n"
    "PROPERTY control='lower' name='rowHeightFactor' id='0' value='1.4'\n"
    "PROPERTY control='lower' name='gapYRow' id='0' value='4'\n"
    "PROPERTY control='lower' name='maxDisplayedRows' id='0' value='3'\n"
    "PROPERTY control='lower' name='masterTable' id='1' value='upper'\n"
    "CONTROL type='Button On-Off' name='forward' bounds='10 560 40 20' parent='Main'\n"
    "PROPERTY control='forward' name='buttonAction' id='0' value='upper->next Page'\n";

struct ChainedModTables
{
    ChainedModTables()
    {
        editor.writeScript(chainedModTables);
        editor.open(800, 600);
        upper = dynamic_cast<ZQ_View_ModulationTable*>(editor.findControl("upper"));
        lower = dynamic_cast<ZQ_View_ModulationTable*>(editor.findControl("lower"));
        editor.tick();
    }
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    ZQ_View_ModulationTable* upper = nullptr;
    ZQ_View_ModulationTable* lower = nullptr;
};
} // namespace

TEST(ModulationTableTest, AChainSharesTheWatchedSourcePagesByItsButtonAndADeleteOnTheLastPageMovesIt)
{
    ChainedModTables chain;
    ASSERT_TRUE(chain.upper && chain.lower);
    ASSERT_EQ(chain.lower->getMaster(), chain.upper);
    EXPECT_EQ(chain.lower->getWatched(), 12) << "the slave shows its master's source";
    for (const char* selector : {"S1", "S2", "S3", "S4"})
        chain.editor.setValue("Mods", selector, 12);
    chain.editor.setValue("MM1", "Source", 12);
    chain.upper->updateRows();
    chain.lower->updateRows();
    // ZOF2's third and fourth delay lines start on "Lfo2" too: seven rows, six to a page.
    ASSERT_EQ(chain.upper->getNumRows(), 7);
    ASSERT_EQ(chain.upper->getPageCount(), 1);

    // "upper:next Page" through its button: the chain moves by the master's three rows, so the slave
    // shows the seventh row alone.
    chain.editor.click(30, 570);
    ASSERT_EQ(chain.upper->getPage(), 1);
    ASSERT_EQ(chain.upper->toAbsoluteRow(0), 3);
    const int32_t only = chain.lower->toAbsoluteRow(0);
    ASSERT_EQ(only, 6);
    ASSERT_EQ(chain.lower->getVisibleRowCount(), 1);

    // Deleting that only row of the last page moves the chain to the page that is last now.
    const std::string removed = chain.upper->rowText(only);
    chain.lower->deleteRow(only);
    chain.editor.tick(16);
    EXPECT_EQ(chain.upper->getNumRows(), 6);
    EXPECT_EQ(chain.upper->getPageCount(), 0);
    EXPECT_EQ(chain.upper->getPage(), 0);
    EXPECT_EQ(chain.upper->toAbsoluteRow(0), 0);
    for (int32_t row = 0; row < chain.upper->getNumRows(); ++row)
        EXPECT_NE(chain.upper->rowText(row), removed);
}

namespace
{
ZQ_ViewProperty watchedRecordOf(ZQ_View_ModulationTable& table, int* index = nullptr)
{
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    const int count = table.getProperties(records);
    for (int i = 0; i < count; ++i)
        if (std::string(records[i].name) == "watchedModSource")
        {
            if (index) *index = i;
            return records[i];
        }
    ADD_FAILURE() << "no watchedModSource record";
    return {};
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

} // namespace

TEST(ModulationTableTest, TheInspectorShowsTheWatchedSourceByNameAndAChoiceThereWatchesIt)
{
    ModTable t;
    t.onlyMods();
    t.editor.setValue("Mods", "S1", 12);
    ZQ_ViewMan& viewMan = t.editor.getViewMan();
    const ZQ_Rect nameBounds{620, 10, 150, 20};
    ZQ_ViewControl* nameRow = viewMan.createControl("EditMenus", &nameBounds);
    ASSERT_NE(nameRow, nullptr);
    viewMan.getRootControl()->addChildControl(nameRow);
    nameRow->setName("*i*CtrlName");
    nameRow->setEditMode(false);

    int index = -1;
    const ZQ_ViewProperty record = watchedRecordOf(*t.table, &index);
    EXPECT_EQ(record.type, ZQ_ViewProperty::typeInt);
    ASSERT_NE(record.enumerationNames, nullptr);
    EXPECT_STREQ(record.enumerationNames[11 - int(record.minimum)], "Lfo1");
    EXPECT_EQ(record.enumerationNames[int(record.maximum - record.minimum) + 1][0], '\0') << "the names end";
    t.table->updateInspector();
    const std::string rowName = "*i*CtrlProperty" + std::to_string(index);
    auto* row = dynamic_cast<ZQ_View_EditMenus*>(findNamedNode(viewMan.getRootControl(), rowName.c_str()));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getDisplayText(), "Lfo1");

    // Its option menu offers every source; the choice rebuilds the candidates and rows.
    t.editor.chooseInNextMenu({"Lfo2"});
    t.editor.advanceClock(1000);
    row->mouseDown({row->getBounds().x + 5, row->getBounds().y + 5}, 0);
    t.editor.tick();
    EXPECT_EQ(t.table->getWatched(), 12);
    // ZOF2's third and fourth delay lines start on "Lfo2" too.
    const std::vector<std::string> onLfo2{"DelayLine3:RatioSrc", "DelayLine4:RatioSrc", "Mods:S1"};
    EXPECT_EQ(t.rowTexts(), onLfo2);
    EXPECT_EQ(row->getDisplayText(), "Lfo2");

    // Written once, by its own line (id 1), not also as a record.
    const std::string written = t.recorded();
    EXPECT_EQ(occurrences(written, "watchedModSource"), 1u) << written;
    EXPECT_NE(written.find("name='watchedModSource' id='1' value='Lfo2'"), std::string::npos);

    // Another record's edit leaves the rows alone.
    startLogCapture();
    t.table->receiveMessage(row, ZQ_Message_ValueChanged, 0, nullptr);
    EXPECT_EQ(capturedLog().find("updating / adding"), std::string::npos);
    EXPECT_EQ(t.rowTexts(), onLfo2);
}

TEST(ModulationTableTest, AClonedTableWatchesTheSameSourceAndASlaveKeepsItsMastersAgainstTheInspector)
{
    ChainedModTables chain;
    ASSERT_TRUE(chain.upper && chain.lower);
    chain.editor.setValue("Mods", "S1", 12);
    chain.upper->updateRows();
    const int32_t rows = chain.upper->getNumRows();
    ASSERT_GT(rows, 0);
    ZQ_ViewMan& viewMan = chain.editor.getViewMan();
    viewMan.setEditMode(true);
    auto* copy = dynamic_cast<ZQ_View_ModulationTable*>(chain.upper->clone(false, nullptr, 0, 300));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getWatched(), 12);
    EXPECT_EQ(copy->getNumRows(), rows) << "the copy's candidates were built for its source";
    EXPECT_NE(writtenText([copy](FILE* file) { copy->outputProperties(file); })
                  .find("name='watchedModSource' id='1' value='Lfo2'"),
              std::string::npos);
    viewMan.setEditMode(false);

    // The slave's record set elsewhere: it goes back to its master's source.
    const ZQ_ViewProperty record = watchedRecordOf(*chain.lower);
    ASSERT_NE(record.value, nullptr);
    *static_cast<int*>(record.value) = 14;
    chain.lower->receiveMessage(nullptr, ZQ_Message_ValueChanged, 0, nullptr);
    EXPECT_EQ(chain.lower->getWatched(), 12);
}

TEST(ModulationTableTest,
     TheEditMenuIsTitledWithTheTableAndItsModSourceEntriesNameEverySourceTickingTheWatchedOne)
{
    ModTable t;
    const ZQ_ViewProperty record = watchedRecordOf(*t.table);
    ZQ_ViewMan& viewMan = t.editor.getViewMan();
    viewMan.setEditMode(true);
    t.editor.advanceClock(1000);
    const ZQ_Point at = t.cell(parameterCell, 0);
    const std::vector<ShownMenuEntry> menu =
        entriesOfTheNextMenu(t.editor, [&] { t.editor.click(at.x, at.y, 2); });
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[0].text, "mods");
    EXPECT_EQ(menu[0].value, 0);

    // "Mod Source" comes after a separator, its entries are the sources in value order, and a separator
    // follows.
    size_t head = menu.size();
    for (size_t i = 0; i < menu.size(); ++i)
        if (menu[i].text == "Mod Source" && (menu[i].flags & ZQ_Menu::flagSubMenu)) head = i;
    ASSERT_LT(head, menu.size());
    ASSERT_GT(head, 0u);
    EXPECT_TRUE(menu[head - 1].flags & ZQ_Menu::flagSeparator);
    const uint32_t number = uint32_t(menu[head].value);
    std::vector<std::string> sources;
    std::vector<std::string> ticked;
    for (const ShownMenuEntry& entry : menu)
    {
        if ((entry.flags & 0xFFFFu) != number || (entry.flags & ZQ_Menu::flagSubMenu)) continue;
        EXPECT_EQ(entry.value, ZQ_View_ModulationTable::chooseSource * 65536 + 5) << entry.text;
        EXPECT_TRUE(entry.flags & ZQ_Menu::flagCheckable) << entry.text;
        sources.push_back(entry.text);
        if (entry.flags & ZQ_Menu::flagChecked) ticked.push_back(entry.text);
    }
    std::vector<std::string> expected;
    for (int32_t v = int32_t(record.minimum); v <= int32_t(record.maximum); ++v)
        expected.emplace_back(t.table->sourceName(v));
    EXPECT_EQ(sources, expected);
    EXPECT_EQ(ticked, std::vector<std::string>{"Lfo1"});
    ASSERT_LT(head + 1 + sources.size(), menu.size());
    EXPECT_TRUE(menu[head + 1 + sources.size()].flags & ZQ_Menu::flagSeparator);

    // Choosing one watches it; outside the edit menu the same entry is ignored.
    t.editor.chooseInNextMenu({"Mod Source", "Lfo3"});
    t.editor.advanceClock(1000);
    t.editor.click(at.x, at.y, 2);
    EXPECT_EQ(t.table->getWatched(), 13);
    viewMan.setEditMode(false);
    ZQ_MenuEntry stray;
    stray.value = ZQ_View_ModulationTable::chooseSource * 65536 + 5;
    stray.userData = const_cast<char*>(t.table->sourceName(14));
    t.table->menuCommand(at, 0, 1, &stray);
    EXPECT_EQ(t.table->getWatched(), 13);
}
