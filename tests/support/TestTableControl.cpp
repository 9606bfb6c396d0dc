#include "support/TestTableControl.h"

#include "gui/core/ZQ_ViewEffects.h"
#include "gui/modulation/AbstractTriggerColumnInteraction.h"
#include "gui/modulation/GenericTableColumn_Enum.h"
#include "gui/modulation/GenericTableColumn_FloatValueDisplay.h"
#include "gui/modulation/GenericTableColumn_FloatValueSlider.h"
#include "gui/modulation/GenericTableColumn_Trigger.h"
#include "gui/modulation/TableToolbarAddRowButton.h"
#include "gui/modulation/TableToolbarDeleteAllButton.h"
#include "gui/modulation/ValueChooserMenuInteraction.h"

#include <cstring>

namespace
{
TestTableControl& testTable(ZQ_View_AbstractTableControl* table)
{
    return *static_cast<TestTableControl*>(table);
}

class TestTablePick : public AbstractTriggerColumnInteraction
{
  public:
    bool onMouseDown(ZQ_Point, int32_t, int32_t pressedRow) override
    {
        testTable(table).picks.push_back({pressedRow, testTable(table).timerPasses});
        return false;
    }
};

class TestTableValue : public DragFloatValueInteraction
{
  public:
    using DragFloatValueInteraction::DragFloatValueInteraction;
    float getValue(int32_t at) override { return testTable(table).rowAt(at).value; }
    void setValue(int32_t at, float value) override { testTable(table).rowAt(at).value = value; }
    float getMin(int32_t at) override { return testTable(table).rowAt(at).minimum; }
    float getMax(int32_t at) override { return testTable(table).rowAt(at).maximum; }
    float getDefault(int32_t at) override { return testTable(table).rowAt(at).defaultValue; }
    bool isRowDisabled(int32_t at) override { return testTable(table).rowAt(at).disabled; }
    void onMouseUp() override {}
    void onDoubleClick() override { setValue(row, getCapturedDefault()); }
};

class TestTableMode : public ValueChooserMenuInteraction
{
  public:
    int32_t getValue(int32_t at) override { return testTable(table).rowAt(at).mode; }
    void setValue(int32_t at, int32_t value) override { testTable(table).rowAt(at).mode = value; }

  protected:
    void buildChoices(int32_t at) override
    {
        table->addChoiceMenuItems(TestTableControl::modeChoice, 0, TestTableControl::numModes - 1,
                                  getValue(at), TestTableControl::modeNames);
    }
};

class TestTableAdd : public AbstractTriggerColumnInteraction
{
  public:
    bool onMouseDown(ZQ_Point, int32_t, int32_t) override
    {
        table->showAddRow(true);
        return false;
    }
};

class TestTableDeleteAll : public AbstractTriggerColumnInteraction
{
  public:
    bool onMouseDown(ZQ_Point, int32_t, int32_t) override
    {
        testTable(table).rows.clear();
        table->refreshDown();
        return false;
    }
};

ZQ_View_AbstractTableControl::Columns testColumns()
{
    ZQ_View_AbstractTableControl::Columns made;
    made.push_back(std::make_unique<GenericTableColumn_Trigger>("Pick", 0, std::make_unique<TestTablePick>(),
                                                                "pickIcon"));
    made.push_back(std::make_unique<GenericTableColumn_FloatValueDisplay>(
        "Value", 1, 2, std::make_unique<TestTableValue>(0.25f, DragFloatValueInteraction::vertical)));
    made.push_back(std::make_unique<GenericTableColumn_FloatValueSlider>(
        "Level", std::make_unique<TestTableValue>(0.25f, DragFloatValueInteraction::horizontal)));
    made.push_back(std::make_unique<GenericTableColumn_Enum>("Mode", 0, 3, std::make_unique<TestTableMode>(),
                                                             TestTableControl::modeNames,
                                                             TestTableControl::numModes));
    return made;
}

ZQ_View_AbstractTableControl::Buttons testButtons()
{
    ZQ_View_AbstractTableControl::Buttons made;
    made.push_back(std::make_unique<TableToolbarAddRowButton>("Add", std::make_unique<TestTableAdd>(), 0));
    made.push_back(std::make_unique<TableToolbarDeleteAllButton>("Delete All",
                                                                 std::make_unique<TestTableDeleteAll>(), 1));
    return made;
}
} // namespace

void TestTableControl::registerType()
{
    ZQ_ControlTypeRecord record{};
    std::strncpy(record.name, typeName, ZQ_ControlTypeRecord::nameSize - 1);
    record.defaultWidth = 400;
    record.defaultHeight = 300;
    record.factory = &create;
    ZQ_View_ControlsRegistrar::getInstance()->registerControlType(record, 0);
}

ZQ_ViewControl* TestTableControl::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    auto* made = new TestTableControl(viewMan, bounds);
    made->createButtonActions();
    return made;
}

TestTableControl::TestTableControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_View_AbstractTableControl(viewMan, bounds, testColumns(), testButtons())
{
    nameAfterType(*this, typeName);
    factory = &create;
    setTimerActive(true);
    layout();
}

TestTableControl::Row& TestTableControl::rowAt(int32_t row)
{
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : addRow;
}

bool TestTableControl::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                   const ZQ_MenuEntry* entry)
{
    if (chosen != 0 && entry && menuType == 0 && entry->value == (modeChoice << 16 | commandControlSpecific))
    {
        for (int32_t mode = 0; mode < numModes; ++mode)
            if (entry->userData == modeNames[mode]) rowAt(getSelectedRow()).mode = mode;
        redraw();
        return true;
    }
    return ZQ_View_AbstractTableControl::menuCommand(point, menuType, chosen, entry);
}
