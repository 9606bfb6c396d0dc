// The modulation table through the editor on the "Mods" module: rows following the selectors, the
// chooser of the add row, deleting, depth drags, the watched source and its record.
#include "TableTestSupport.h"

#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/modulation/ZQ_View_ModulationTable.h"
#include "support/CapturedLog.h"
#include "support/MenuInput.h"
#include "support/WrittenText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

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
    std::vector<std::pair<std::string, uint32_t>> menuOf(size_t column, int32_t row)
    {
        std::vector<std::pair<std::string, uint32_t>> shown;
        editor.advanceClock(1000);
        click(column, row);
        if (!editor.shownMenu()) return shown;
        const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
        for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
            shown.emplace_back(entries[i].text ? entries[i].text : "", entries[i].flags);
        editor.closeMenu();
        return shown;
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
    for (const auto& [text, flags] : t.menuOf(parameterCell, 0))
    {
        if (text == "S1 (Lfo2)") routed = flags;
        if (text == "S3") free = flags;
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
