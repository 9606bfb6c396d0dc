#pragma once
// A concrete table of the tests' own, type "TestTable" (registered by registerType, which openGallery
// calls): its rows come from a vector the test fills. Columns, in order: "Pick" (a trigger, data index
// 0, graphic slot "pickIcon") records its presses; "Value" (the row's value as text, data index 2,
// dragged vertically) and "Level" (the same value as a slider, data index 1, dragged horizontally),
// both at sensitivity 0.25, a double click setting the default; "Mode" (data index 3) one of
// modeNames, chosen from a menu. Toolbar: "Add" shows the add row, "Delete All" empties the rows. The
// page actions are offered.
//
// Colour slots: the table's 13, then "SliderHandleNeutral" (13), "SliderHandle" (14), "ValueMeter" (15).
// Graphic slots: "ScrollUp", "ScrollDown", "pickIcon" (2), "backGroundImageUni" (3), "backGroundImageBi" (4).
#include "gui/modulation/ZQ_View_AbstractTableControl.h"

#include <vector>

class TestTableControl : public ZQ_View_AbstractTableControl
{
  public:
    static constexpr const char* typeName = "TestTable";
    static constexpr int32_t numModes = 3;
    static constexpr char modeNames[numModes][32] = {"Off", "Low", "High"};
    // The menu sub-code of the mode choices.
    static constexpr int32_t modeChoice = 1;

    struct Row
    {
        float value = 0.0f;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float defaultValue = 0.0f;
        int32_t mode = 0;
        bool disabled = false;
    };
    // What the Pick column's interaction was given: the row, and the table's timer passes by then.
    struct Press
    {
        int32_t row;
        int32_t timerPasses;
    };

    static void registerType();
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    TestTableControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    const char* getControlType() const override { return typeName; }
    int32_t getNumRows() override { return int32_t(rows.size()); }
    void refreshRows() override { ++refreshes; }
    void timer() override { ++timerPasses; }
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;

    // The row, or the add row's values beyond the rows.
    Row& rowAt(int32_t row);

    std::vector<Row> rows;
    std::vector<Press> picks;
    int32_t timerPasses = 0;
    int32_t refreshes = 0;

  private:
    Row addRow;
};
