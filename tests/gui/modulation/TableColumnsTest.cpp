// The generic columns and toolbar buttons as the tests' table draws them, the float drag, and the
// colour slots that two columns of one table share by name.
#include "TableTestSupport.h"

#include "gui/modulation/GenericTableColumn_FloatValueSlider.h"

#include <gtest/gtest.h>

namespace
{
// The Level column's box in the gallery table: from 152.5 to 271.5, less the handle's 3.5 each side.
constexpr float levelLeft = 20 + 152 + 0.5f + 3.5f;
// That leaves 112 points, from 176 to 288, so a value at fraction f of its range belongs at
// levelLeft + f * 112.
constexpr float levelWidth = 120 - 1 - 7;

// Yields the first fill in the meter colour. When no bar was drawn, the result has an empty colour
// name, which the cases without a bar check for.
TableDrawing::Shape meterOf(const TableDrawing& drawn)
{
    for (const TableDrawing::Shape& fill : drawn.fills)
        if (fill.colour == "tableMeter") return fill;
    return {{0, 0, 0, 0}, ""};
}

// Holds 0.5 in a range of 0 to 1 for any row and drops what is set, so a slider on it has half a
// bar to draw and needs no row data behind it.
class LevelValue : public DragFloatValueInteraction
{
  public:
    LevelValue() : DragFloatValueInteraction(0.25f, horizontal) {}
    float getValue(int32_t) override { return 0.5f; }
    void setValue(int32_t, float) override {}
    float getMin(int32_t) override { return 0.0f; }
    float getMax(int32_t) override { return 1.0f; }
    float getDefault(int32_t) override { return 0.0f; }
    void onMouseUp() override {}
    void onDoubleClick() override {}
};

// Two slider columns, whose colour slots carry the same names.
ZQ_View_AbstractTableControl::Columns twinSliders()
{
    // The elements are unique_ptrs, so they are moved in one by one; an initializer list would
    // have to copy them.
    ZQ_View_AbstractTableControl::Columns made;
    made.push_back(
        std::make_unique<GenericTableColumn_FloatValueSlider>("A", std::make_unique<LevelValue>()));
    made.push_back(
        std::make_unique<GenericTableColumn_FloatValueSlider>("B", std::make_unique<LevelValue>()));
    return made;
}
// A string literal cannot be a template argument, but an array with static storage can. The text
// has to match the CONTROL type in the script of the last test.
constexpr char twinSliderTable[] = "TwinSliderTable";
using TwinSliderTable = ColumnsTable<twinSliderTable, &twinSliders>;
} // namespace

TEST(TableColumnsTest, SliderBarsRunFromTheLeftOrTheCentreWithTheHandleAtTheValue)
{
    TablesPage page;
    ASSERT_NE(page.table, nullptr);
    page.fill(1);
    TestTableControl::Row& row = page.table->rows[0];
    struct Case
    {
        float minimum, maximum, value, defaultValue;
        float barX, barWidth; // width 0: no bar
        // Where the second point of the handle's polygon must lie, the one that marks the value.
        float handleX;
        const char* handleColour;
    };
    // 176 + 56 = 232, the place of value 0 in a range from -1 to 1.
    const float centre = levelLeft + levelWidth / 2;
    // A range of -1 to 1 draws from the centre: -0.5 lies at 176 + 28 = 204, and its bar covers
    // the 28 points from there to 232. A range of 0 to 2 draws from the left: 0.5 gives a bar of
    // 28 from 176. The handle is neutral only where value and default are equal, which is why the
    // first case has a default of 0.5 beside its value of 0.
    const Case cases[] = {
        {-1, 1, 0, 0.5f, 0, 0, centre, "tableHandle"},
        {-1, 1, 1, 0, centre, levelWidth / 2, levelLeft + levelWidth, "tableHandle"},
        {-1, 1, -0.5f, 0, levelLeft + levelWidth / 4, levelWidth / 4, levelLeft + levelWidth / 4,
         "tableHandle"},
        {0, 2, 0.5f, 0.5f, levelLeft, levelWidth / 4, levelLeft + levelWidth / 4, "tableNeutral"},
        {0, 2, 2, 0.5f, levelLeft, levelWidth, levelLeft + levelWidth, "tableHandle"},
    };
    for (const Case& c : cases)
    {
        // Row takes the value first and then the limits, unlike Case, so the fields have to be
        // reordered here.
        row = {c.value, c.minimum, c.maximum, c.defaultValue};
        const TableDrawing drawn = page.drawn();
        const TableDrawing::Shape meter = meterOf(drawn);
        if (c.barWidth == 0)
            EXPECT_EQ(meter.colour, "") << c.value;
        else
        {
            EXPECT_FLOAT_EQ(meter.rect.x, c.barX) << c.value;
            EXPECT_FLOAT_EQ(meter.rect.w, c.barWidth) << c.value;
        }
        // One row has one handle and nothing else here is a polygon. The check also guards the
        // index 0 below.
        ASSERT_EQ(drawn.polygons.size(), 1u);
        EXPECT_FLOAT_EQ(drawn.polygons[0].points[1].x, c.handleX) << c.value;
        EXPECT_EQ(drawn.polygons[0].colour, c.handleColour) << c.value;
    }
    // The bar keeps 5 (valueBarHeightShrink) inside the cell at top and bottom.
    EXPECT_FLOAT_EQ(meterOf(page.drawn()).rect.h, 14 - 1 - 1 - 10);
}

TEST(TableColumnsTest, DisabledRowsShowADashAndTriggersWithoutGraphicOnlyTheirFrame)
{
    TablesPage page;
    ASSERT_NE(page.table, nullptr);
    page.fill(2);
    page.table->rows[1].disabled = true;
    const TableDrawing drawn = page.drawn();
    // This strip of x lies inside the Value column, so the texts of its neighbours stay out. The
    // texts come in drawing order, headline first.
    const auto valueTexts = TableDrawing::within(drawn.texts, 20 + 66, 20 + 120);
    ASSERT_EQ(valueTexts.size(), 3u); // the headline and two rows
    EXPECT_EQ(valueTexts[1].text, "0.100000");
    EXPECT_EQ(valueTexts[2].text, "-");
    const auto levelTexts = TableDrawing::within(drawn.texts, 20 + 152, 20 + 272);
    // Only two, as the enabled row shows a slider and no text: the headline and the disabled row's
    // dash.
    ASSERT_EQ(levelTexts.size(), 2u);
    EXPECT_EQ(levelTexts[1].text, "-");
    EXPECT_EQ(drawn.polygons.size(), 1u) << "no handle on the disabled row";

    // The rows' Pick cells, above the toolbar's boxes.
    auto inRows = [](std::vector<TableDrawing::Shape> shapes)
    {
        // 200 is the lower end of the rows: the table's top at 40, a header of 20, and 8 rows of
        // 14 with 7 gaps of 4, which make 140. Toolbar boxes share the Pick column's x range, so
        // only y tells them apart.
        std::erase_if(shapes, [](const TableDrawing::Shape& s) { return s.rect.y > 40 + 20 + 140; });
        return shapes;
    };
    const auto pick = inRows(TableDrawing::within(drawn.strokes, 20 + 46, 20 + 60));
    // One frame for each row, so the disabled row keeps its own.
    ASSERT_EQ(pick.size(), 2u);
    // The cell of 14 less half a point on each side.
    EXPECT_FLOAT_EQ(pick[0].rect.w, 13.0f);
    EXPECT_FLOAT_EQ(pick[0].rect.h, 13.0f);
    EXPECT_TRUE(inRows(TableDrawing::within(drawn.fills, 20 + 46, 20 + 60)).empty());
}

TEST(TableColumnsTest, TheFloatDragMovesByThePercentOfTheRangeFromTheLastChange)
{
    TablesPage page;
    ASSERT_NE(page.table, nullptr);
    page.fill(1);
    TestTableControl::Row& row = page.table->rows[0];
    row = {0, -100, 100, 0};
    const ZQ_Point level = page.cell(152, 120, 0);
    // Fine mode (Shift): 100 points right are 0.25 % of 200, a hundredth of it.
    page.views.editor.press(level.x, level.y, 1);
    // Without Shift a point is worth 0.25 % of the range, 0.5 here. Shift cuts that to 0.005, and
    // 100 points of it add up to 0.5.
    page.views.editor.drag(level.x + 100, level.y);
    page.views.editor.release(level.x + 100, level.y);
    EXPECT_FLOAT_EQ(row.value, 0.5f);

    // Movements under 0.2 points change nothing, and add up until they do. (A press soon after the
    // last one at its place would be a double click.)
    row = {0, -1, 1, 0};
    page.views.editor.advanceClock(1000);
    page.views.editor.press(level.x, level.y);
    // 0.125 is under the threshold, so the value stays and so does the place from which the next
    // movement is measured.
    page.table->handleMouseDrag({level.x + 0.125f, level.y}, 0);
    EXPECT_EQ(row.value, 0.0f);
    page.table->handleMouseDrag({level.x + 0.25f, level.y}, 0);
    // The whole 0.25 points since the press count: 0.25 * 0.25 % of 2 = 0.00125. Had the first
    // movement shifted the starting place, only 0.125 would be left and the value would still be
    // 0.
    const float slow = 0.25f * 0.25f * 2 * 0.01f;
    EXPECT_FLOAT_EQ(row.value, slow);
    // Up raises the Value column's value; the value stays within the row's range.
    page.views.editor.release(level.x, level.y);
    const ZQ_Point value = page.cell(66, 80, 0);
    page.views.editor.advanceClock(1000);
    page.views.editor.press(value.x, value.y);
    page.views.editor.drag(value.x, value.y - 10);
    // y shrinks upwards, so 10 points up add 0.05 and the value reaches 0.05125.
    EXPECT_FLOAT_EQ(row.value, slow + 10 * 0.25f * 2 * 0.01f);
    page.views.editor.drag(value.x, value.y - 400);
    // The other 390 points would add 1.95, far beyond the maximum of 1.
    EXPECT_EQ(row.value, 1.0f);
    page.views.editor.release(value.x, value.y - 400);

    // A double click sets the default.
    row.defaultValue = 0.25f;
    page.views.editor.advanceClock(1000);
    page.views.editor.doubleClick(value.x, value.y);
    EXPECT_EQ(row.value, 0.25f);
}

TEST(TableColumnsTest, ToolbarButtonsGreyOutByTheirRules)
{
    ViewsEditor views;
    openTablesScript(views.editor,
                     "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
                     "CONTROL type='Pane' name='confirm' bounds='500 10 100 100' parent='Main'\n"
                     "CONTROL type='TestTable' name='t' bounds='10 10 400 300' parent='Main'\n"
                     "PROPERTY control='t' name='colours' id='2' value='green'\n"
                     "PROPERTY control='t' name='colours' id='5' value='grey'\n");
    auto* table = dynamic_cast<TestTableControl*>(views.editor.findControl("t"));
    ZQ_ViewControl* pane = views.editor.findControl("confirm");
    ASSERT_TRUE(table && pane);
    // Draws the table afresh on each call and reads the caption's colour, which the script has
    // named so that green means usable and grey not. A caption that was not drawn gives "(none)"
    // and so fails the comparison without a null being read.
    auto textColour = [&](const char* caption)
    {
        TableRecordingContext drawn;
        table->draw(&drawn);
        const TableDrawing::Text* text = drawn.drawing.findText(caption);
        return text ? text->colour : std::string("(none)");
    };
    EXPECT_EQ(textColour("Add"), "green");
    // While the add row is shown, "Add" has nothing more to do and turns grey.
    table->showAddRow(true);
    EXPECT_EQ(textColour("Add"), "grey");

    struct Case
    {
        bool withPane, paneOpen;
        int32_t rows;
        const char* colour;
    };
    // "Delete All" is green only with a pane attached, that pane closed, and at least one row.
    // Each grey case breaks one of the three. The case without a pane comes first, before any pane
    // has been attached.
    const Case cases[] = {
        {false, false, 3, "grey"},
        {true, false, 3, "green"},
        {true, false, 0, "grey"},
        {true, true, 3, "grey"},
    };
    for (const Case& c : cases)
    {
        // An unknown pane name is reported on stdout; the capture keeps that out of the test's
        // output.
        testing::internal::CaptureStdout();
        table->setProperty("deleteAllPane", 1, c.withPane ? "confirm" : "nopane");
        testing::internal::GetCapturedStdout();
        pane->setVisible(c.paneOpen, ZQ_ViewControl::allLayers, false);
        table->rows.resize(size_t(c.rows));
        EXPECT_EQ(textColour("Delete All"), c.colour) << c.withPane << c.paneOpen << c.rows;
    }
    // "Delete All" empties the rows.
    table->rows.resize(3);
    const ZQ_Rect& b = table->getBounds();
    const TableToolbarButton& deleteAll = *table->getToolbarButtons()[1];
    // The last case left the pane open, so the button is drawn grey at this point, and the click
    // empties the rows all the same.
    views.editor.click(b.x + deleteAll.getPosX() + 5, b.y + 10 + deleteAll.getPosY() + 5);
    EXPECT_TRUE(table->rows.empty());
}

TEST(TableColumnsTest, ColumnsWithOneSlotNameUseItsLastIndex)
{
    ViewsEditor views;
    // Has to come before the script is opened, which creates a control of this type by name.
    TwinSliderTable::registerType();
    views.editor.writeScript(
        "COLOUR name='meterA' rgba='ff0000ff'\n"
        "COLOUR name='meterB' rgba='00ff00ff'\n"
        "CONTROL type='Pane' name='Main' bounds='0 0 800 600' parent='root'\n"
        "CONTROL type='TwinSliderTable' name='twins' bounds='10 10 400 300' parent='Main'\n"
        "PROPERTY control='twins' name='colours' id='15' value='meterA'\n"
        "PROPERTY control='twins' name='colours' id='18' value='meterB'\n");
    views.editor.open(800, 600);
    ZQ_ViewControl* twins = views.editor.findControl("twins");
    ASSERT_NE(twins, nullptr);
    // Each of the two columns adds three slots after the table's 13. The meter is the third of
    // each, hence 13 + 2 = 15 and 13 + 3 + 2 = 18.
    ASSERT_EQ(twins->getNumColours(), 13 + 6);
    EXPECT_STREQ(twins->getColourName(15), "ValueMeter");
    EXPECT_STREQ(twins->getColourName(18), "ValueMeter");
    TableRecordingContext drawn;
    twins->draw(&drawn);
    int32_t meters = 0;
    for (const TableDrawing::Shape& fill : drawn.drawing.fills)
    {
        // Slot 15 belongs to the first column, yet its colour is not used: the name leads both
        // columns to slot 18.
        EXPECT_NE(fill.colour, "meterA");
        meters += fill.colour == "meterB";
    }
    // One bar from each column, both in the later slot's colour.
    EXPECT_EQ(meters, 2);
}
