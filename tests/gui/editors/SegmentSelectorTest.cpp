// The segment selector: row masks from and to their parameters, painting drags, the row switches on its
// listener ports, the meters' columns, the fade over the timer's ticks, the cell geometry of both layouts
// and its written properties.
#include "engine/ZQ_AudioObject.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/editors/ZQ_View_SegmentSelector.h"
#include "support/CapturedLog.h"
#include "support/ViewsTestProduct.h"
#include "support/WrittenText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
// The selector "sel" at (0, 0, 320, 80) in rows: cells of 40 x 20, row r from y = 20 r. Rows 1 and 2 are
// coloured plain red and green; the buttons of the row switches lie at y 100.
std::string selectorScript(const std::string& extra = "")
{
    std::string script = "COLOUR name='selRed' rgba='ff0000ff'\nCOLOUR name='selGreen' rgba='00ff00ff'\n"
                         "COLOUR name='selBlack' rgba='000000ff'\n"
                         "CONTROL type='SegmentSelector' name='sel' bounds='0 0 320 80' parent='root'\n"
                         "PROPERTY control='sel' name='layout' id='0' value='rows'\n"
                         "PROPERTY control='sel' name='colours' id='0' value='selBlack'\n"
                         "PROPERTY control='sel' name='colours' id='3' value='selRed'\n"
                         "PROPERTY control='sel' name='colours' id='4' value='selGreen'\n";
    const char* letters[] = {"A", "B", "C", "D"};
    for (int32_t row = 0; row < 4; ++row)
    {
        const std::string n = std::to_string(row + 1);
        script += std::string("PARAMETER control='sel' port='Select ") + letters[row] +
                  "' module='SegSel' parameter='S" + letters[row] + "'\n" + "PARAMETER control='sel' port='Meter " +
                  letters[row] + "' module='SegSel' parameter='M" + letters[row] + "'\n";
        script += "CONTROL type='Button On-Off' name='row" + n + "' bounds='" + std::to_string(10 + 40 * row) +
                  " 100 30 14' parent='root'\n"
                  "PARAMETER control='row" + n + "' port='Button Value' module='SegSel' parameter='R" + n +
                  "'\n"
                  "LISTENER control='sel' port='Row " + n + "' listento='row" + n + "' extport='Button Value'\n";
    }
    return script + extra;
}

class SegmentSelectorTest : public testing::Test
{
  protected:
    void open(const std::string& extra = "")
    {
        editor().writeScript(selectorScript(extra));
        editor().open(400, 200);
        selector = dynamic_cast<ZQ_View_SegmentSelector*>(editor().findControl("sel"));
        ASSERT_NE(selector, nullptr);
    }
    EditorFixture& editor() { return views.editor; }
    void click(float x, float y)
    {
        editor().advanceClock(1000);
        editor().click(x, y);
    }
    // The middle of a cell in rows.
    void clickCell(int32_t column, int32_t row) { click(40.0f * float(column) + 20.0f, 20.0f * float(row) + 10.0f); }
    void clickSwitch(int32_t row) { click(25.0f + 40.0f * float(row), 107.0f); }
    std::array<float, 4> switchStates()
    {
        std::array<float, 4> states{};
        for (int32_t row = 0; row < 4; ++row)
            states[size_t(row)] = editor().findControl(("row" + std::to_string(row + 1)).c_str())->getValue(0);
        return states;
    }
    float mask(const char* key) { return editor().value("SegSel", key); }
    // A meter's value as the module's render writes it.
    void setMeter(int32_t row, float column)
    {
        ZQ_AudioObject* module = editor().getAudioMan().findModule("SegSel");
        ASSERT_NE(module, nullptr);
        *static_cast<float*>(module->getParameterPointer(4 + row)) = column;
    }

    ViewsEditor views;
    ZQ_View_SegmentSelector* selector = nullptr;
};
} // namespace

TEST_F(SegmentSelectorTest, AMaskLightsItsColumnsAndPaintingWritesTheRowsMask)
{
    open();
    editor().setValue("SegSel", "SB", 5);
    for (int32_t column = 0; column < 8; ++column)
        EXPECT_EQ(selector->isOn(1, column), column == 0 || column == 2) << column;
    clickCell(7, 1);
    EXPECT_FLOAT_EQ(mask("SB"), 133.0f);
    EXPECT_FLOAT_EQ(mask("SA"), 0.0f);

    // A drag paints the pressed handle's new state over the handles it crosses.
    editor().advanceClock(1000);
    editor().press(20, 50);
    for (const float x : {60.0f, 100.0f, 140.0f})
        editor().drag(x, 50);
    editor().release(140, 50);
    EXPECT_FLOAT_EQ(mask("SC"), 15.0f);
    editor().advanceClock(1000);
    editor().press(60, 50);
    editor().drag(100, 50);
    editor().release(100, 50);
    EXPECT_FLOAT_EQ(mask("SC"), 9.0f) << "a press on a lit handle paints off";

    // Only the low 8 bits are columns.
    const float wide = 256.0f + 3.0f;
    selector->setParameterValue(3, &wide);
    EXPECT_TRUE(selector->isOn(3, 0));
    EXPECT_TRUE(selector->isOn(3, 1));
    EXPECT_FALSE(selector->isOn(3, 2));
}

TEST_F(SegmentSelectorTest, ARowSwitchMakesEveryClickEditItsRowAndSwitchingItOffEditsTheClickedRow)
{
    open();
    clickSwitch(1);
    EXPECT_FALSE(selector->editsAllRows());
    EXPECT_EQ(selector->getSelectedRow(), 1);
    EXPECT_EQ(switchStates(), (std::array<float, 4>{0, 1, 0, 0}));
    clickCell(3, 0);
    EXPECT_FLOAT_EQ(mask("SB"), 8.0f);
    EXPECT_FLOAT_EQ(mask("SA"), 0.0f);

    clickSwitch(1);
    EXPECT_TRUE(selector->editsAllRows());
    EXPECT_EQ(selector->getSelectedRow(), -1);
    EXPECT_EQ(switchStates(), (std::array<float, 4>{1, 1, 1, 1}));
    clickCell(0, 2);
    EXPECT_FLOAT_EQ(mask("SC"), 1.0f);
}

// With every switch on, a click switches row 3 off, which selects it alone; the next click switches it
// off once more, which ends the selection.
TEST_F(SegmentSelectorTest, SwitchingARowOffTwiceSelectsItThenAllRows)
{
    open();
    clickSwitch(1);
    clickSwitch(1);
    ASSERT_EQ(switchStates(), (std::array<float, 4>{1, 1, 1, 1}));
    clickSwitch(2);
    EXPECT_FALSE(selector->editsAllRows());
    EXPECT_EQ(selector->getSelectedRow(), 2);
    EXPECT_EQ(switchStates(), (std::array<float, 4>{0, 0, 1, 0}));
    clickSwitch(2);
    EXPECT_TRUE(selector->editsAllRows());
    EXPECT_EQ(switchStates(), (std::array<float, 4>{1, 1, 1, 1}));

    // A switch's parameter set from the host's side is no click: the switches only show the states again.
    editor().setValue("SegSel", "R2", 0.0f);
    EXPECT_TRUE(selector->editsAllRows());
    EXPECT_EQ(switchStates(), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(SegmentSelectorTest, SwitchingOnTheSelectedRowOnlyLogs)
{
    open();
    ASSERT_EQ(selector->getSelectedRow(), 0);
    startLogCapture();
    clickSwitch(0);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("switching on the row that's switched on..."), std::string::npos) << log;
    EXPECT_TRUE(selector->editsAllRows());
    EXPECT_EQ(selector->getSelectedRow(), 0);
    EXPECT_EQ(switchStates(), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(SegmentSelectorTest, AHandleSwitchedOffFadesInSixTicksAndOneSwitchedOnLightsAtOnce)
{
    open();
    editor().setValue("SegSel", "SA", 8); // column 3; the meter names column 0
    editor().tick();
    EXPECT_FLOAT_EQ(selector->getShown(0, 3), 0.7f);
    editor().setValue("SegSel", "SA", 0);
    for (int32_t tick = 1; tick <= 6; ++tick)
    {
        editor().tick();
        EXPECT_NEAR(selector->getShown(0, 3), 0.7f - 0.1f * float(tick), 1e-5f) << tick;
    }
    EXPECT_FLOAT_EQ(selector->getShown(0, 3), 0.1f);
    editor().setValue("SegSel", "SA", 8);
    editor().tick();
    EXPECT_FLOAT_EQ(selector->getShown(0, 3), 0.7f);
}

TEST_F(SegmentSelectorTest, TheMetersColumnIsDrawnAtFullBrightnessWithItsHandleOff)
{
    open("PROPERTY control='sel' name='soft fade' id='0' value='0.00'\n");
    setMeter(1, 4.0f);
    editor().tick();
    EXPECT_EQ(selector->getPosition(1), 4);
    ViewsTest::repaint(editor());
    const uint32_t meterColumn = ViewsTest::pixelAt(editor(), 180, 30);
    const uint32_t offColumn = ViewsTest::pixelAt(editor(), 220, 30);
    EXPECT_TRUE(ViewsTest::near(meterColumn, 0xFF00FF00u)) << std::hex << meterColumn;
    EXPECT_TRUE(ViewsTest::near(offColumn, 0xFF001A00u, 2)) << std::hex << offColumn << " green at 0.1";
}

TEST_F(SegmentSelectorTest, TwoByTwoInterleavesTheRowsAndPinchXMovesOddRowsLeft)
{
    open("PROPERTY control='sel' name='layout' id='0' value='2x2'\n"
         "PROPERTY control='sel' name='pinch X' id='0' value='20'\n");
    // Cells of 20 x 40: rows 1 and 2 alternate on the top line, rows 3 and 4 on the bottom one.
    struct Case
    {
        int32_t column, row;
        float cellX, cellY, handleX;
    };
    for (const Case& c : {Case{0, 0, 0, 0, 2}, Case{0, 1, 20, 0, 18}, Case{3, 2, 120, 40, 122}, Case{3, 3, 140, 40, 138}})
    {
        SCOPED_TRACE(c.row);
        const ZQ_Rect cell = selector->getCellRect(c.column, c.row, false);
        EXPECT_FLOAT_EQ(cell.x, c.cellX);
        EXPECT_FLOAT_EQ(cell.y, c.cellY);
        EXPECT_FLOAT_EQ(cell.w, 20.0f);
        EXPECT_FLOAT_EQ(cell.h, 40.0f);
        const ZQ_Rect handle = selector->getCellRect(c.column, c.row, true);
        EXPECT_FLOAT_EQ(handle.x, c.handleX);
        EXPECT_FLOAT_EQ(handle.w, 16.0f);
    }
    click(30, 20);
    EXPECT_FLOAT_EQ(mask("SB"), 1.0f) << "the second slot of the top line is row 2's first column";
}

TEST_F(SegmentSelectorTest, TheFullHandleSizeIsWrittenBecauseItIsNotTheDefault)
{
    open();
    const std::string written = writtenText([this](FILE* file) { selector->outputProperties(file); });
    EXPECT_NE(written.find("PROPERTY control='sel' name='handle width' id='0' value='100.00'"), std::string::npos)
        << written;
    EXPECT_NE(written.find("name='layout' id='0' value='rows'"), std::string::npos) << written;
    EXPECT_EQ(written.find("soft fade"), std::string::npos);
}
