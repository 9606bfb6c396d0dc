// A module grid edits the arrangement kept in its grid-structure parameter: drags move and swap
// modules, menus set inputs and place parked ones, and every structure sets the engine's module
// usage and the attached rack's units.
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/ZQ_View_Grid.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_View_Rack.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t active = ZQ_GridCell::active;
constexpr uint32_t parked = ZQ_GridCell::parked;
constexpr uint32_t same = ZQ_GridCell::sameColumn;
constexpr uint32_t fixed = ZQ_GridCell::fixed;
constexpr uint32_t sideChain = ZQ_GridCell::hasSideChain;

constexpr uint32_t inputFrom(int32_t column)
{
    return ZQ_GridCell::inputFromColumn << column;
}

const char* const moduleNames[] = {"LFO1", "LFO2", "LFO3", "LFO4", "MSEG1", "MSEG2"};

// The grid fills 300 x 160; the rack has one unit per module.
std::string gridScript()
{
    std::string script = "CONTROL type='Rack' name='rack' bounds='400 0 100 300' parent='root'\n";
    for (int32_t i = 0; i < int32_t(std::size(moduleNames)); ++i)
        script += "PROPERTY control='rack' name='layer' id='" + std::to_string(i) + "' value='" +
                  moduleNames[i] + "'\n";
    return script + "CONTROL type='Grid' name='grid' bounds='0 0 300 160' parent='root'\n"
                    "PARAMETER control='grid' port='Grid Structure' module='Kinds' parameter='Grid'\n"
                    "PROPERTY control='grid' name='clientRack' id='1' value='rack'\n";
}

class GridTest : public testing::Test
{
  protected:
    GridTest() : editor(EditorFixture::Product::Kinds)
    {
        editor.writeScript(gridScript());
        testing::internal::CaptureStdout(); // the empty structure of the attachment is refused
        editor.open();
        testing::internal::GetCapturedStdout();
        grid = dynamic_cast<ZQ_View_Grid*>(editor.findControl("grid"));
        rack = dynamic_cast<ZQ_View_Rack*>(editor.findControl("rack"));
    }

    // A structure from the engine's side.
    void deliver(const ZQ_GridStructure& structure)
    {
        const int32_t index = editor.getBridge().find("Kinds", "Grid")->ParamID;
        editor.getAudioMan().setParameterValueComplex(index, &structure, int32_t(sizeof structure));
        editor.getBridge().extern_setParameter(index, editor.data("Kinds", "Grid"), false);
    }
    const ZQ_GridStructure& engine()
    {
        return *static_cast<const ZQ_GridStructure*>(editor.data("Kinds", "Grid"));
    }
    ZQ_Point centreOf(int32_t column, int32_t row) const
    {
        return {(float(column) + 0.5f) * 300.0f / float(grid->getColumns()),
                (float(row) + 0.5f) * 160.0f / float(grid->getRows())};
    }
    void dragCell(int32_t column, int32_t row, int32_t toColumn, int32_t toRow)
    {
        const ZQ_Point from = centreOf(column, row);
        const ZQ_Point to = centreOf(toColumn, toRow);
        editor.press(from.x, from.y);
        editor.drag((from.x + to.x) / 2, (from.y + to.y) / 2);
        editor.drag(to.x, to.y);
        editor.release(to.x, to.y);
    }
    std::string nameAt(int32_t column, int32_t row) { return engine().cell(column, row).name; }
    bool unitShown(const char* name)
    {
        for (int32_t i = 0; i < int32_t(std::size(moduleNames)); ++i)
            if (std::strcmp(moduleNames[i], name) == 0) return (rack->getVisibleUnits() >> i) & 1u;
        ADD_FAILURE() << name;
        return false;
    }

    EditorFixture editor;
    ZQ_View_Grid* grid = nullptr;
    ZQ_View_Rack* rack = nullptr;
};
} // namespace

TEST_F(GridTest, DraggingSwapsTwoCellsAndASameModuleTakesItsNewColumnsInput)
{
    ASSERT_NE(grid, nullptr);
    deliver(makeStructure(
        3, 4, {{0, 0, "LFO1", active | same | inputFrom(0)}, {1, 2, "LFO2", active | inputFrom(1)}}));
    dragCell(0, 0, 1, 2);
    EXPECT_EQ(nameAt(1, 2), "LFO1");
    EXPECT_EQ(engine().cell(1, 2).flags, active | same | inputFrom(1));
    EXPECT_EQ(nameAt(0, 0), "LFO2");
    EXPECT_EQ(engine().cell(0, 0).flags, active | inputFrom(1));
    EXPECT_EQ(std::memcmp(&engine(), &grid->getStructure(), sizeof(ZQ_GridStructure)), 0);
    EXPECT_STREQ(grid->getSelectedName(), "LFO1") << "the press selected it";
    EXPECT_FALSE(grid->getPressedCell().isSet());
    EXPECT_FALSE(grid->getHoverCell().isSet());
}

TEST_F(GridTest, InOneColumnAMovedModuleShiftsTheRowsBetween)
{
    ASSERT_NE(grid, nullptr);
    struct Case
    {
        int32_t from, to;
        std::vector<std::string> order;
    } cases[] = {
        {1, 4, {"LFO1", "LFO3", "LFO4", "MSEG1", "LFO2", "MSEG2"}},
        {4, 1, {"LFO1", "MSEG1", "LFO2", "LFO3", "LFO4", "MSEG2"}},
        {2, 2, {"LFO1", "LFO2", "LFO3", "LFO4", "MSEG1", "MSEG2"}},
    };
    for (const Case& c : cases)
    {
        deliver(makeStructure(1, 6,
                              {{0, 0, "LFO1", active},
                               {0, 1, "LFO2", active},
                               {0, 2, "LFO3", active},
                               {0, 3, "LFO4", active},
                               {0, 4, "MSEG1", active},
                               {0, 5, "MSEG2", active}}));
        editor.advanceClock(1000);
        dragCell(0, c.from, 0, c.to);
        std::vector<std::string> order;
        for (int32_t row = 0; row < 6; ++row)
            order.push_back(nameAt(0, row));
        EXPECT_EQ(order, c.order) << c.from << " to " << c.to;
    }
}

TEST_F(GridTest, AParkedModulePlacedFromTheEmptyCellsMenuIsActiveAndSelected)
{
    ASSERT_NE(grid, nullptr);
    deliver(makeStructure(3, 4,
                          {{0, 0, "LFO1", active},
                           {2, 3, "LFO3", parked},
                           {1, 3, "MSEG2", parked | inputFrom(0)},
                           {0, 3, "Nope", parked},
                           {2, 2, "LFO4", parked}}));
    // The parked modules with a module of that name, by module order.
    std::vector<std::string> expected = {"LFO3", "MSEG2", "LFO4"};
    std::sort(expected.begin(), expected.end(),
              [this](const std::string& a, const std::string& b)
              {
                  return editor.getBridge().findModuleInfo(a.c_str())->moduleID <
                         editor.getBridge().findModuleInfo(b.c_str())->moduleID;
              });
    const ZQ_Point empty = centreOf(2, 0);
    EXPECT_EQ(nextMenuTexts(editor, [&] { editor.click(empty.x, empty.y); }), expected);
    const ZQ_Point parkedCell = centreOf(1, 3);
    editor.advanceClock(1000);
    EXPECT_EQ(nextMenuTexts(editor, [&] { editor.click(parkedCell.x, parkedCell.y); }), expected);

    editor.advanceClock(1000);
    editor.chooseInNextMenu({"MSEG2"});
    editor.click(empty.x, empty.y);
    EXPECT_EQ(nameAt(2, 0), "MSEG2");
    EXPECT_EQ(engine().cell(2, 0).flags, active | inputFrom(2));
    EXPECT_TRUE(engine().cell(1, 3).name[0] == '\0') << "the empty cell took its place";
    EXPECT_STREQ(grid->getSelectedName(), "MSEG2");
    EXPECT_TRUE(editor.getBridge().isModuleUsed("MSEG2"));
    EXPECT_TRUE(unitShown("MSEG2"));
}

TEST_F(GridTest, TheCellMenuOffersInputsSideChainsAndRemoveUnlessTheModuleIsFixed)
{
    ASSERT_NE(grid, nullptr);
    deliver(makeStructure(
        2, 2, {{0, 0, "LFO1", active | fixed | inputFrom(0)}, {1, 0, "LFO2", active | sideChain}}));
    const ZQ_Point fixedCell = centreOf(0, 0);
    EXPECT_EQ(nextMenuTexts(editor, [&] { editor.click(fixedCell.x, fixedCell.y, 2); }),
              (std::vector<std::string>{"Input 1", "Input 2", "same", "-", "active"}));
    const ZQ_Point other = centreOf(1, 0);
    editor.advanceClock(1000);
    EXPECT_EQ(nextMenuTexts(editor, [&] { editor.click(other.x, other.y, 2); }),
              (std::vector<std::string>{"Input 1", "Input 2", "same", "-", "SideChain 1", "SideChain 2", "-",
                                        "active", "-", "remove"}));
    // A plain click on the fixed module switches it.
    editor.advanceClock(1000);
    editor.click(fixedCell.x, fixedCell.y);
    EXPECT_EQ(engine().cell(0, 0).flags, fixed | inputFrom(0));
    EXPECT_FALSE(unitShown("LFO1"));
    EXPECT_FALSE(editor.getBridge().isModuleUsed("LFO1"));
}

TEST_F(GridTest, CellMenuEntriesChangeTheModulesFlags)
{
    ASSERT_NE(grid, nullptr);
    constexpr uint32_t sideChainFrom0 = ZQ_GridCell::sideChainFromColumn;
    constexpr uint32_t start = active | sideChain | sideChainFrom0 | inputFrom(0) | same;
    struct Case
    {
        const char* entry;
        uint32_t flags;
    } cases[] = {
        {"Input 3", active | sideChain | sideChainFrom0 | inputFrom(2)},
        {"same", active | sideChain | sideChainFrom0 | same | inputFrom(1)},
        {"SideChain 3", active | sideChain | inputFrom(0) | same | ZQ_GridCell::sideChainFromColumn << 2},
        {"remove", (start & ~active) | parked},
        {"active", start & ~active},
    };
    for (const Case& c : cases)
    {
        deliver(makeStructure(3, 4, {{1, 1, "LFO2", start}}));
        const ZQ_Point cell = centreOf(1, 1);
        editor.advanceClock(1000);
        editor.chooseInNextMenu({c.entry});
        editor.click(cell.x, cell.y, 2);
        EXPECT_EQ(engine().cell(1, 1).flags, c.flags) << c.entry;
        EXPECT_FALSE(grid->getPressedCell().isSet());
    }
}

TEST_F(GridTest, ARightPressOnAOneColumnGridSelectsInsteadOfOpeningTheMenu)
{
    ASSERT_NE(grid, nullptr);
    deliver(makeStructure(1, 4, {{0, 1, "LFO2", active}}));
    const ZQ_Point cell = centreOf(0, 1);
    editor.press(cell.x, cell.y, 2);
    EXPECT_EQ(editor.shownMenu(), nullptr);
    EXPECT_STREQ(grid->getSelectedName(), "LFO2");
    EXPECT_TRUE(grid->getPressedCell().isSet());
    editor.release(cell.x, cell.y);
}

TEST_F(GridTest, AltPressAndDoubleClickSwitchAModule)
{
    ASSERT_NE(grid, nullptr);
    deliver(makeStructure(2, 2, {{0, 0, "LFO1", active}, {1, 1, "LFO2", 0}}));
    const ZQ_Point first = centreOf(0, 0);
    // Shift or Control alone do nothing; Alt with them still switches.
    editor.click(first.x, first.y, 1);
    editor.advanceClock(1000);
    EXPECT_EQ(engine().cell(0, 0).flags, active);
    EXPECT_FALSE(grid->getPressedCell().isSet());
    EXPECT_STREQ(grid->getSelectedName(), "");
    editor.click(first.x, first.y, 8 | 4);
    EXPECT_EQ(engine().cell(0, 0).flags, 0u);
    EXPECT_FALSE(unitShown("LFO1"));
    editor.advanceClock(1000);
    const ZQ_Point second = centreOf(1, 1);
    editor.doubleClick(second.x, second.y);
    EXPECT_EQ(engine().cell(1, 1).flags, active);
    EXPECT_TRUE(unitShown("LFO2"));
    EXPECT_STREQ(grid->getSelectedName(), "LFO2");
}

TEST_F(GridTest, TwoColumnsHideAndMarkUnusedEveryModuleBeyondThem)
{
    ASSERT_NE(grid, nullptr);
    deliver(makeStructure(2, 2,
                          {{0, 0, "LFO1", active},
                           {1, 0, "LFO2", active},
                           {2, 0, "LFO3", active},
                           {3, 1, "LFO4", 0},
                           {0, 1, "MSEG1", 0},
                           {3, 3, "MSEG2", active}}));
    struct Expected
    {
        const char* name;
        bool used;
    } expected[] = {{"LFO1", true},  {"LFO2", true},   {"LFO3", false},
                    {"LFO4", false}, {"MSEG1", false}, {"MSEG2", false}};
    for (const Expected& e : expected)
    {
        EXPECT_EQ(unitShown(e.name), e.used) << e.name;
        EXPECT_EQ(editor.getBridge().isModuleUsed(e.name), e.used) << e.name;
    }
    EXPECT_EQ(grid->getColumns(), 2);
    EXPECT_EQ(grid->getRows(), 2);
}

TEST_F(GridTest, StructuresWithoutTheMagicOrOutsideTheGridAreRefused)
{
    ASSERT_NE(grid, nullptr);
    deliver(makeStructure(3, 4, {{0, 0, "LFO1", active}}));
    struct Case
    {
        const char* what;
        int32_t magic, columns, rows;
    } cases[] = {
        {"a bad magic", 0x44495247, 3, 4},
        {"no columns", ZQ_GridStructure::magicWord, 0, 4},
        {"five columns", ZQ_GridStructure::magicWord, 5, 4},
        {"no rows", ZQ_GridStructure::magicWord, 3, 0},
        {"17 rows", ZQ_GridStructure::magicWord, 3, 17},
    };
    for (const Case& c : cases)
    {
        ZQ_GridStructure refused = makeStructure(c.columns, c.rows, {{0, 0, "LFO2", active}});
        refused.magic = c.magic;
        testing::internal::CaptureStdout();
        deliver(refused);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "ZQ_View_Grid::setParameterValue encountered non-Grid parameter structure\n")
            << c.what;
        EXPECT_EQ(grid->getColumns(), 3) << c.what;
        EXPECT_EQ(grid->getRows(), 4) << c.what;
        EXPECT_STREQ(grid->getStructure().cell(0, 0).name, "LFO1") << c.what;
    }
    testing::internal::CaptureStdout();
    grid->setParameterValue(0, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ZQ_View_Grid::setParameterValue ( int inNumPort, void* inValue ) value NULL\n");
    // A name that fills its eight bytes is read as its first seven.
    ZQ_GridStructure longName = makeStructure(3, 4, {});
    std::memcpy(longName.cell(3, 15).name, "ABCDEFGH", 8);
    deliver(longName);
    EXPECT_STREQ(grid->getStructure().cell(3, 15).name, "ABCDEFG");
}

TEST_F(GridTest, AttachmentsComeFromPropertiesAndTheEditMenuAndGoWithTheirControls)
{
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getClientRack(), rack);
    testing::internal::CaptureStdout();
    grid->setProperty("clientPane", 1, "nowhere");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WOOOPS... grid wants clientpane nowhere, but it doesn't exist...\n");
    EXPECT_EQ(grid->getClientPane(), nullptr);

    const std::string written = writtenText([this](FILE* file) { grid->outputProperties(file); });
    EXPECT_NE(written.find("\nPROPERTY control='grid' name='clientRack' id='1' value='rack'"),
              std::string::npos);
    EXPECT_EQ(written.find("clientPane"), std::string::npos);

    ZQ_MenuEntry detach;
    detach.value = 16;
    EXPECT_TRUE(grid->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &detach));
    EXPECT_EQ(grid->getClientRack(), nullptr);
    ZQ_MenuEntry attach;
    attach.value = 16;
    attach.userData = rack;
    EXPECT_TRUE(grid->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &attach));
    EXPECT_EQ(grid->getClientRack(), rack);

    rack->unlink();
    delete rack;
    EXPECT_EQ(grid->getClientRack(), nullptr);
    deliver(makeStructure(2, 2, {{0, 0, "LFO1", active}}));
    EXPECT_TRUE(editor.getBridge().isModuleUsed("LFO1"));
}

TEST_F(GridTest, TheEditMenuOffersTheRacksAndLayeredPanesToAttach)
{
    ASSERT_NE(grid, nullptr);
    const std::vector<EditMenuRow> rows = editMenuRows(editor.getViewMan(), *grid);
    const auto submenu = [&rows](const std::string& text)
    {
        std::vector<const EditMenuRow*> items;
        int32_t number = -1;
        for (const EditMenuRow& row : rows)
            if (row.text == text && (row.flags & ZQ_Menu::flagSubMenu)) number = row.value;
        for (const EditMenuRow& row : rows)
            if (number > 0 && !(row.flags & ZQ_Menu::flagSubMenu) && int32_t(row.flags & 0xFF) == number)
                items.push_back(&row);
        EXPECT_GT(number, 0) << text;
        return items;
    };
    const std::vector<const EditMenuRow*> racks = submenu("Attach Rack");
    ASSERT_EQ(racks.size(), 1u);
    EXPECT_EQ(racks[0]->text, "rack");
    EXPECT_EQ(racks[0]->value & 0xFFFF, 16);
    EXPECT_EQ(racks[0]->userData, rack);
    EXPECT_TRUE(racks[0]->flags & ZQ_Menu::flagChecked) << "the attached one";
    // Containers of two layers or more; the rack's units are its layers.
    const std::vector<const EditMenuRow*> panes = submenu("Attach Pane");
    ASSERT_EQ(panes.size(), 1u);
    EXPECT_EQ(panes[0]->text, "rack");
    EXPECT_FALSE(panes[0]->flags & ZQ_Menu::flagChecked);
}

TEST_F(GridTest, ACellsGraphicFollowsItsStateAndTheSelection)
{
    ASSERT_NE(grid, nullptr);
    deliver(makeStructure(2, 2, {{0, 0, "LFO1", active}, {1, 0, "LFO2", 0}}));
    RecordingGraphic on, selected, off;
    struct Case
    {
        const char* what;
        int32_t column;
        bool lifted, withOff, select;
        const RecordingGraphic* drawn;
    } cases[] = {
        {"active", 0, false, true, false, &on},
        {"inactive", 1, false, true, false, &off},
        {"inactive without an off graphic", 1, false, false, false, nullptr},
        {"lifted without an off graphic", 1, true, false, false, &on},
        {"lifted with an off graphic", 1, true, true, false, &off},
        {"selected", 0, false, true, true, &selected},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        grid->setGraphic(&on, ZQ_View_Grid::graphicModule);
        grid->setGraphic(&selected, ZQ_View_Grid::graphicModuleSelect);
        grid->setGraphic(c.withOff ? &off : nullptr, ZQ_View_Grid::graphicModuleOff);
        grid->selectCell(c.select ? grid->getStructure().cell(c.column, 0).name : nullptr);
        for (RecordingGraphic* g : {&on, &selected, &off})
            g->draws.clear();
        RecordingContext context;
        const ZQ_Rect box = grid->cellBox(c.column, 0);
        grid->drawCell(&context, box, c.column, 0, c.lifted);
        for (const RecordingGraphic* g : {&on, &selected, &off})
            EXPECT_EQ(g->draws.size(), g == c.drawn ? 1u : 0u);
        if (c.drawn)
        {
            EXPECT_EQ(c.drawn->draws[0].rect, box);
        }
    }
    for (const int32_t slot :
         {ZQ_View_Grid::graphicModule, ZQ_View_Grid::graphicModuleSelect, ZQ_View_Grid::graphicModuleOff})
        grid->setGraphic(nullptr, slot);
}

TEST_F(GridTest, AOneColumnDragPreviewsTheMoveAndLiftsThePressedCell)
{
    ASSERT_NE(grid, nullptr);
    deliver(makeStructure(1, 6,
                          {{0, 0, "LFO1", active},
                           {0, 1, "LFO2", active},
                           {0, 2, "LFO3", active},
                           {0, 3, "LFO4", active},
                           {0, 4, "MSEG1", active},
                           {0, 5, "MSEG2", active}}));
    RecordingGraphic module;
    grid->setGraphic(&module, ZQ_View_Grid::graphicModule);
    const ZQ_Point from = centreOf(0, 1);
    const ZQ_Point to = centreOf(0, 4);
    editor.press(from.x, from.y);
    editor.drag(to.x, to.y);
    EXPECT_EQ(grid->getHoverCell(), (ZQ_View_Grid::Place{0, 4}));
    module.draws.clear();
    RecordingContext context;
    grid->draw(&context);
    std::vector<ZQ_Rect> expected;
    for (const int32_t shownRow : {0, 1, 2, 3, 5}) // rows 2 to 4 one up, row 1 lifted
        expected.push_back(grid->cellBox(0, shownRow));
    const float cellHeight = 160.0f / 6.0f;
    expected.push_back({3, to.y - cellHeight / 2 + 1, 294, cellHeight - 2});
    ASSERT_EQ(module.draws.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(module.draws[i].rect.y, expected[i].y) << i;
        EXPECT_EQ(module.draws[i].rect.h, expected[i].h) << i;
    }
    editor.release(to.x, to.y);
    grid->setGraphic(nullptr, ZQ_View_Grid::graphicModule);
}
