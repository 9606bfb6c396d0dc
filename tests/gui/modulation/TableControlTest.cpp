// The table framework through the tests' own table in the editor: scrolling and its limits, clicks and
// their routing, paging a master and slave chain with the page actions, the properties and records a
// script keeps, the layout's size, and the edit menu's links.
#include "TableTestSupport.h"

#include "gui/base/ZQ_Font.h"
#include "gui/modulation/AbstractTriggerColumnInteraction.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The scroll bar's boxes of the gallery table, and a point in its track.
ZQ_Point downBox(const TestTableControl& table)
{
    const ZQ_Rect& b = table.getBounds();
    // n rows of 14 have n - 1 gaps of 4 between them. 15 rows make 210 + 56 = 266, which puts the
    // point 280 below the table's top; 8 rows make 140 and put it at 154. The result therefore
    // holds only until maxDisplayedRows changes.
    const float rowsArea =
        float(table.getMaxDisplayedRows()) * 14.0f + float(table.getMaxDisplayedRows() - 1) * 4.0f;
    return {b.x + 350.0f, b.y + 20.0f + rowsArea - 6.0f};
}

// Gives what the control would write into a script, as one string, by letting it print to a stream
// in memory.
std::string written(ZQ_ViewControl& control)
{
    char* bytes = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&bytes, &size);
    control.outputProperties(file);
    // The buffer and its size are only sure to be up to date after a flush or a close, so closing
    // comes before the string is made.
    std::fclose(file);
    std::string text(bytes, size);
    // open_memstream allocates with malloc and leaves the buffer to its caller; the string holds
    // its own copy by then.
    std::free(bytes);
    return text;
}

// A master and its slave of 15 rows each over 40 rows, and buttons bound to the master's page actions.
const std::string chainScript =
    "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
    "CONTROL type='TestTable' name='upper' bounds='0 0 400 300' parent='Main'\n"
    "PROPERTY control='upper' name='FontSize' id='0' value='10'\n"
    "PROPERTY control='upper' name='rowHeightFactor' id='0' value='1'\n"
    "CONTROL type='TestTable' name='lower' bounds='400 0 400 300' parent='Main'\n"
    "PROPERTY control='lower' name='FontSize' id='0' value='10'\n"
    "PROPERTY control='lower' name='rowHeightFactor' id='0' value='1'\n"
    "PROPERTY control='lower' name='masterTable' id='1' value='upper'\n"
    "CONTROL type='Button On-Off' name='forward' bounds='10 560 40 20' parent='Main'\n"
    "PROPERTY control='forward' name='buttonAction' id='0' value='upper->next Page'\n"
    "CONTROL type='Button On-Off' name='back' bounds='60 560 40 20' parent='Main'\n"
    "PROPERTY control='back' name='buttonAction' id='0' value='upper->previous Page'\n";

// Opens the script and gives both tables 40 rows. The pointers stay null when a control is missing
// or has another type, so each test checks them before use. The controls belong to the editor, so
// the pointers are good only as long as this object lives.
struct Chain
{
    Chain()
    {
        openTablesScript(views.editor, chainScript);
        upper = dynamic_cast<TestTableControl*>(views.editor.findControl("upper"));
        lower = dynamic_cast<TestTableControl*>(views.editor.findControl("lower"));
        // Returns early, as a constructor cannot use the fatal ASSERT macros; the tests' own check
        // then reports the failure.
        if (!upper || !lower) return;
        upper->rows.resize(40);
        lower->rows.resize(40);
        // Runs the editor's timer once after the resize, so the tests start from tables that have
        // met their 40 rows.
        views.editor.tick();
    }
    ViewsEditor views;
    TestTableControl* upper = nullptr;
    TestTableControl* lower = nullptr;
};

// Turns down each press, so that a column can be given the interaction it asks for without
// reacting to the mouse.
class IgnoredPress : public AbstractTriggerColumnInteraction
{
  public:
    bool onMouseDown(ZQ_Point, int32_t, int32_t) override { return false; }
};

class BlankColumn : public AbstractTableColumn
{
  public:
    // The index makes each name unique, and the name is part of the column's property: column 85
    // is "c85" and its width is "widthc85".
    explicit BlankColumn(int32_t index)
        : AbstractTableColumn("c" + std::to_string(index), 0, index, std::make_unique<IgnoredPress>())
    {
    }
    void drawCell(ZQ_Context*, int32_t, float, float, ZQ_Colour*, ZQ_Colour*, ZQ_Colour*) override {}
};

// A hundred columns: with the font's four and the table's ten, more properties than any caller has
// room for.
constexpr int32_t numWideColumns = 100;
ZQ_View_AbstractTableControl::Columns wideColumns()
{
    ZQ_View_AbstractTableControl::Columns made;
    // Counting up from 0 keeps a column's position equal to the number in its name, on which the
    // checks of columns 85 and 86 rely.
    for (int32_t i = 0; i < numWideColumns; ++i)
        made.push_back(std::make_unique<BlankColumn>(i));
    return made;
}
// The script of the last test creates its control under this same text.
constexpr char wideTable[] = "WideTable";
using WideTable = ColumnsTable<wideTable, &wideColumns>;

// First and last absolute row a table shows.
std::pair<int32_t, int32_t> shown(TestTableControl& table)
{
    // Meant for a table that shows at least one row; with none, the second call would ask for
    // display row -1.
    return {table.toAbsoluteRow(0), table.toAbsoluteRow(table.getVisibleRowCount() - 1)};
}
} // namespace

TEST(TableControlTest, AnEmptyTableShowsNoRowsAndItsHandleAtTheTrackTop)
{
    TablesPage page;
    ASSERT_NE(page.table, nullptr);
    // With no rows there is nothing to scroll to, so the wheel must leave the first row at 0.
    page.views.editor.wheel(200, 100, -3);
    page.views.editor.tick();
    EXPECT_EQ(page.table->getFirstRow(), 0);
    EXPECT_EQ(page.table->getVisibleRowCount(), 0);
    const TableDrawing drawn = page.drawn();
    EXPECT_EQ(drawn.findText("1"), nullptr);
    // The track, then the handle in its own colour, inset by 0.15 of the bar's width and half a point.
    const auto track = TableDrawing::within(drawn.fills, 300, 400);
    ASSERT_EQ(track.size(), 2u);
    EXPECT_EQ(track[0].colour, "tableTrack");
    EXPECT_EQ(track[1].colour, "tableGrip");
    // 0.15 * 12 + 0.5 = 2.3 points below the track's top, where the handle rests when nothing is
    // scrolled.
    EXPECT_FLOAT_EQ(track[1].rect.y, track[0].rect.y + 0.15f * 12.0f + 0.5f);
}

TEST(TableControlTest, TheWheelAndTheDownBoxStopOneRowPastTheEndWhichDrawingTakesBack)
{
    // 20 rows with 15 shown can start at row 5 at the latest. The add row counts as one more line
    // and makes that 6.
    for (const bool addRow : {false, true})
    {
        TablesPage page;
        ASSERT_NE(page.table, nullptr);
        page.table->setProperty("maxDisplayedRows", 0, "15");
        page.fill(20);
        if (addRow) page.table->showAddRow(true);
        // Wheeling up at the top must not go below row 0.
        for (int32_t step = 0; step < 10; ++step)
            page.views.editor.wheel(200, 100, 1);
        EXPECT_EQ(page.table->getFirstRow(), 0);
        for (int32_t step = 0; step < 10; ++step)
            page.views.editor.wheel(200, 100, -1);
        // The wheel stops at 20 - 15 + 1 = 6 with or without the add row. This has to be read
        // before the next drawing, which corrects it.
        EXPECT_EQ(page.table->getFirstRow(), 6) << addRow;
        // Drawing knows whether the add row is there: without it, row 6 would leave an empty line
        // at the end, so the table goes back to 5.
        page.drawn();
        EXPECT_EQ(page.table->getFirstRow(), addRow ? 6 : 5);

        page.views.editor.wheel(200, 100, 1);
        page.views.editor.wheel(200, 100, 1);
        // Two steps back from the corrected row, not from the 6 that the wheel had reached.
        EXPECT_EQ(page.table->getFirstRow(), addRow ? 4 : 3);
        // The release of a click runs the editor's timer, which draws.
        const ZQ_Point down = downBox(*page.table);
        for (int32_t step = 0; step < 10; ++step)
        {
            page.views.editor.press(down.x, down.y);
            // Read between press and release, before a drawing can take the extra row back, so
            // this sees the limit of the press itself.
            EXPECT_LE(page.table->getFirstRow(), 6);
            page.views.editor.release(down.x, down.y);
        }
        page.views.editor.press(down.x, down.y);
        // Without the add row the press goes from 5 to 6 once more; with it the table is at 6
        // already and stays there.
        EXPECT_EQ(page.table->getFirstRow(), 6) << addRow;
        page.views.editor.release(down.x, down.y);
        EXPECT_EQ(page.table->getFirstRow(), addRow ? 6 : 5);
    }
}

TEST(TableControlTest, ClicksReachTheColumnOfTheirRowAfterOneTimerPass)
{
    TablesPage page;
    ASSERT_NE(page.table, nullptr);
    page.fill(3);
    const ZQ_Rect& b = page.table->getBounds();
    // The header band and the rows below the last one take nothing.
    page.views.editor.click(b.x + 53, b.y + 10);
    // Three rows have the indices 0 to 2, so index 4 is an empty place that is still inside the
    // rows' area.
    const ZQ_Point belowLast = page.cell(46, 14, 4);
    page.views.editor.click(belowLast.x, belowLast.y);
    EXPECT_TRUE(page.table->picks.empty());
    EXPECT_EQ(page.table->getSelectedRow(), -1);

    // Noted before the click, since the clicks above may have run the timer too.
    const int32_t passes = page.table->timerPasses;
    const ZQ_Point second = page.cell(46, 14, 1);
    page.views.editor.click(second.x, second.y);
    ASSERT_EQ(page.table->picks.size(), 1u);
    EXPECT_EQ(page.table->picks[0].row, 1);
    // The interaction notes the count when it is called. One more than before the click means that
    // the press waited for exactly one timer pass before it reached the column.
    EXPECT_EQ(page.table->picks[0].timerPasses, passes + 1);
    EXPECT_EQ(page.table->getSelectedRow(), 1);
    // Display row and absolute row agree here because the table is not scrolled.
    EXPECT_EQ(page.table->getSelectedDisplayRow(), 1);

    // "Add" shows the add row; its Pick cell reaches the interaction with row = the number of rows.
    page.views.editor.click(b.x + 76, b.y + 20 + 150 + 7);
    EXPECT_TRUE(page.table->isAddRowShown());
    // Rows 0 to 2 are taken, so the add row is drawn as index 3, right below them.
    const ZQ_Point addRow = page.cell(46, 14, 3);
    page.views.editor.click(addRow.x, addRow.y);
    ASSERT_EQ(page.table->picks.size(), 2u);
    EXPECT_EQ(page.table->picks[1].row, 3);

    // The Mode cell opens the choices; the chosen one becomes the row's mode.
    page.views.editor.chooseInNextMenu({"High"});
    const ZQ_Point mode = page.cell(278, 60, 0);
    // The choice had to be queued before this click, as the click is what opens the menu.
    page.views.editor.click(mode.x, mode.y);
    EXPECT_EQ(page.table->rows[0].mode, 2);
}

TEST(TableControlTest, AChainOfMasterAndSlavePagesAsOneList)
{
    Chain chain;
    ASSERT_TRUE(chain.upper && chain.lower);
    // The script sets the link only on the slave; the master learns of its slave from that.
    EXPECT_EQ(chain.lower->getMaster(), chain.upper);
    EXPECT_EQ(chain.upper->getSlave(), chain.lower);
    // One page of the chain is 15 + 15 = 30 rows, so 40 rows need the pages 0 and 1. The value
    // here is 1, the highest page that can be set, and not 2.
    EXPECT_EQ(chain.upper->getPageCount(), 1);
    EXPECT_EQ(shown(*chain.upper), std::make_pair(0, 14));
    // The slave goes on where the master stops, at 0 + 15.
    EXPECT_EQ(shown(*chain.lower), std::make_pair(15, 29));

    // A row selected in the slave is shown by the master on the next page, and back.
    chain.lower->selectRow(3, true, true);
    // The row is given as the slave sees it: display row 3 on top of its first row 15 is absolute
    // row 18.
    EXPECT_EQ(chain.lower->getSelectedRow(), 18);
    // Paging through the slave moves the whole chain, as the master's page shows below.
    chain.lower->setPage(1);
    chain.views.editor.tick();
    EXPECT_EQ(chain.upper->getPage(), 1);
    EXPECT_EQ(shown(*chain.upper), std::make_pair(15, 29));
    // Only 10 of the 40 rows are left for the slave on the second page.
    EXPECT_EQ(shown(*chain.lower), std::make_pair(30, 39));
    // The selection belongs to absolute row 18. A table reports it only while that row is among
    // its own, and -1 otherwise: on page 1 it lies in the master's 15 to 29, on page 0 in the
    // slave's.
    EXPECT_EQ(chain.lower->getSelectedRow(), -1);
    EXPECT_EQ(chain.upper->getSelectedRow(), 18);
    chain.upper->setPage(0);
    EXPECT_EQ(chain.upper->getSelectedRow(), -1);
    EXPECT_EQ(chain.lower->getSelectedRow(), 18);

    // Pages out of range are held to the nearest one, 5 to 1 and -2 to 0.
    chain.upper->setPage(5);
    EXPECT_EQ(chain.upper->getPage(), 1);
    chain.upper->setPage(-2);
    EXPECT_EQ(chain.lower->getPage(), 0);

    // Buttons bound to "upper:next Page" and "upper:previous Page".
    chain.views.editor.click(30, 570);
    EXPECT_EQ(chain.upper->getPage(), 1);
    // Already on the last page, so the action neither goes past it nor wraps round to the first.
    chain.views.editor.click(30, 570);
    EXPECT_EQ(chain.upper->getPage(), 1);
    chain.views.editor.click(80, 570);
    EXPECT_EQ(chain.upper->getPage(), 0);
}

TEST(TableControlTest, TheLayoutSizesStandaloneAndChainedTables)
{
    Chain chain;
    ASSERT_TRUE(chain.upper && chain.lower);
    TablesPage page;
    ASSERT_NE(page.table, nullptr);
    struct Case
    {
        const char* what;
        TestTableControl* table;
        float width, height;
    };
    // Rows 10 high and 10 apart (15 rows: 290), columns to 350, the scroll bar at 360; the toolbar at
    // 310 below the header. The gallery's rows: 8 of 14, 4 apart (140), columns to 338, bar at 344.
    const Case cases[] = {
        {"master with toolbar", chain.upper, 375, 335},
        {"slave", chain.lower, 360, 305},
        {"gallery", page.table, 361, 189},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.table->getBounds().w, c.width) << c.what;
        EXPECT_EQ(c.table->getBounds().h, c.height) << c.what;
    }
}

TEST(TableControlTest, AMissingMasterTableIsReportedAndChangesNothing)
{
    TablesPage page;
    ASSERT_NE(page.table, nullptr);
    // 50 is a width that the layout would not produce. If a refused link laid the table out again,
    // the width would change and the last check of this part would notice.
    ZQ_Rect moved = page.table->getBounds();
    moved.w = 50;
    page.table->setBounds(moved);
    testing::internal::CaptureStdout();
    page.table->setProperty("masterTable", 1, "nothere");
    // A table naming itself is refused too and must not become its own master.
    page.table->setProperty("masterTable", 1, "tablesDemo");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WOOOPS... tablesDemo wants masterTable nothere, but it doesn't exist...\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(page.table->getMaster(), nullptr);
    EXPECT_EQ(page.table->getBounds().w, 50.0f);

    testing::internal::CaptureStdout();
    page.table->setProperty("deleteAllPane", 1, "nopane");
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "WOOOPS... tablesDemo wants deleteAllPane nopane, but it doesn't exist...\n"),
              std::string::npos);
    // Values outside a property's range are kept within it.
    page.table->setProperty("maxDisplayedRows", 0, "0");
    // The limits are 1 and 70: 0 is raised to the one, 500 lowered to the other.
    EXPECT_EQ(page.table->getMaxDisplayedRows(), 1);
    page.table->setProperty("maxDisplayedRows", 0, "500");
    EXPECT_EQ(page.table->getMaxDisplayedRows(), 70);
}

TEST(TableControlTest, AWrittenTableReadsBackWithItsLinksAndElementSizes)
{
    const std::string controls =
        "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
        "CONTROL type='Pane' name='confirm' bounds='500 10 100 100' parent='Main'\n"
        "CONTROL type='TestTable' name='first' bounds='10 10 400 300' parent='Main'\n"
        "CONTROL type='TestTable' name='second' bounds='10 320 400 300' parent='Main'\n";
    // Kept outside the block, so the written text outlives the first editor and is all that the
    // second one gets from it.
    std::string properties;
    {
        ViewsEditor views;
        openTablesScript(views.editor,
                         controls + "PROPERTY control='second' name='font' id='0' value='Vera'\n"
                                    "PROPERTY control='second' name='deleteAllPane' id='1' value='confirm'\n"
                                    "PROPERTY control='second' name='masterTable' id='1' value='first'\n"
                                    "PROPERTY control='second' name='widthValue' id='0' value='80'\n"
                                    "PROPERTY control='second' name='widthAdd' id='0' value='70'\n"
                                    "PROPERTY control='second' name='offsetXAdd' id='0' value='12'\n");
        ZQ_ViewControl* second = views.editor.findControl("second");
        ASSERT_NE(second, nullptr);
        properties = written(*second);
    }
    // Links are written by the name of the control they point to, numbers with two decimals.
    for (const char* line :
         {"name='font' id='0' value='Vera'", "name='deleteAllPane' id='1' value='confirm'",
          "name='masterTable' id='1' value='first'", "name='widthValue' id='0' value='80.00'",
          "name='widthAdd' id='0' value='70.00'", "name='offsetXAdd' id='0' value='12.00'"})
        EXPECT_NE(properties.find(line), std::string::npos) << line << "\n" << properties;
    // A column whose width was not set writes nothing.
    EXPECT_EQ(properties.find("widthMode"), std::string::npos) << "defaults are left out";

    ViewsEditor again;
    // The controls come first in the script, so the pane and the master exist by the time the
    // properties name them.
    openTablesScript(again.editor, controls + properties);
    auto* second = dynamic_cast<TestTableControl*>(again.editor.findControl("second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getMaster(), again.editor.findControl("first"));
    EXPECT_EQ(second->getDeleteAllPane(), again.editor.findControl("confirm"));
    ASSERT_NE(second->getFont(), nullptr);
    EXPECT_STREQ(second->getFont()->getName(), "Vera");
    EXPECT_EQ(second->getColumns()[1]->getWidth(), 80.0f);
    EXPECT_EQ(second->getToolbarButtons()[0]->getWidth(), 70.0f);
    EXPECT_EQ(second->getToolbarButtons()[0]->getOffsetX(), 12.0f);
    // Writing the restored table must give the same text again. This also catches lines that were
    // added, lost or put in another order, which the single checks above would miss.
    EXPECT_EQ(written(*second), properties);
}

TEST(TableControlTest, TheEditMenuAttachesAPaneAndLinksAMaster)
{
    ViewsEditor views;
    openTablesScript(views.editor,
                     "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
                     "CONTROL type='Pane' name='confirm' bounds='500 10 100 100' parent='Main'\n"
                     "CONTROL type='TestTable' name='first' bounds='10 10 400 300' parent='Main'\n"
                     "CONTROL type='TestTable' name='second' bounds='10 320 400 300' parent='Main'\n");
    auto* first = dynamic_cast<TestTableControl*>(views.editor.findControl("first"));
    auto* second = dynamic_cast<TestTableControl*>(views.editor.findControl("second"));
    ASSERT_TRUE(first && second);
    ZQ_ViewMan& viewMan = views.editor.getViewMan();
    // Finds the index of a menu entry by its sub menu's title and its own text, or -1. The text
    // alone would not do, since the same control name may be listed under several sub menus.
    auto entryUnder = [&](const char* subMenuTitle, const char* text) -> int32_t
    {
        // The title entry carries the number of its sub menu as its value; the entries below it
        // name that number as the sub menu they are in.
        int32_t subMenu = -1;
        for (int32_t i = 0; i < viewMan.getMenuItemCount(); ++i)
            if (const ZQ_MenuEntry& e = viewMan.getMenuEntries()[i];
                e.text && std::string(e.text) == subMenuTitle)
                subMenu = e.value;
        for (int32_t i = 0; i < viewMan.getMenuItemCount(); ++i)
            if (const ZQ_MenuEntry& e = viewMan.getMenuEntries()[i];
                e.getSubMenu() == subMenu && e.text && std::string(e.text) == text)
                return i;
        return -1;
    };
    const ZQ_Point at{20, 330};
    // The menu has to be open before the table adds its entries, and stays open until both
    // commands are done, as they are given pointers into its entries.
    viewMan.beginMenu(second, at, ZQ_ViewMan::editMenuType);
    second->buildEditMenu(at, false);
    const int32_t master = entryUnder("Master Table", "first");
    const int32_t pane = entryUnder("Attach Pane", "confirm");
    // The table does not offer itself as its own master.
    EXPECT_EQ(entryUnder("Master Table", "second"), -1);
    // -1 stands for an entry that was not found and would be used as an index below.
    ASSERT_GT(master, 0);
    ASSERT_GT(pane, 0);
    second->menuCommand(at, ZQ_ViewMan::editMenuType, master, &viewMan.getMenuEntries()[master]);
    second->menuCommand(at, ZQ_ViewMan::editMenuType, pane, &viewMan.getMenuEntries()[pane]);
    viewMan.endMenu();
    EXPECT_EQ(second->getMaster(), first);
    EXPECT_EQ(first->getSlave(), second);
    EXPECT_EQ(second->getDeleteAllPane(), views.editor.findControl("confirm"));

    // The master cannot become its slave's slave: the chain would never end.
    testing::internal::CaptureStdout();
    // "first" already has "second" as its slave, so this link would close a ring.
    first->setProperty("masterTable", 1, "second");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(first->getMaster(), nullptr);
}

TEST(TableControlTest, ThePropertyListStopsAtTheRoomCallersHave)
{
    ViewsEditor views;
    WideTable::registerType();
    // Started before the script opens, as the message is logged while the script's properties are
    // being set.
    startLogCapture();
    openTablesScript(views.editor,
                     "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
                     "CONTROL type='WideTable' name='wide' bounds='10 10 400 300' parent='Main'\n"
                     "PROPERTY control='wide' name='widthc85' id='0' value='40'\n"
                     "PROPERTY control='wide' name='widthc86' id='0' value='40'\n");
    const std::string log = capturedLog();
    EXPECT_NE(log.find("ERROR: wow?! many properties?"), std::string::npos);
    auto* wide = dynamic_cast<WideTable*>(views.editor.findControl("wide"));
    ASSERT_NE(wide, nullptr);
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    // The list is cut off at the size of the caller's array, so nothing is written behind its end.
    ASSERT_EQ(wide->getProperties(records), ZQ_ViewProperty::maxProperties);
    // 4 + 10 records stand before the columns, so c0 is at index 14 and c85 at 14 + 85 = 99, the
    // last of 100 places.
    EXPECT_STREQ(records[ZQ_ViewProperty::maxProperties - 1].name, "widthc85");
    // The last column that fits takes its record; the next one is beyond the list.
    EXPECT_EQ(wide->getColumns()[85]->getWidth(), 40.0f);
    // The script set this one to 40 as well, but with no record for it the setting finds nothing
    // and the default width stays.
    EXPECT_EQ(wide->getColumns()[86]->getWidth(), AbstractTableColumn::defaultWidth);
}
