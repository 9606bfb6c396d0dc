#pragma once
// The mouse behaviour of one table column or toolbar button. The table calls mouseDown with the row
// the press is about (the absolute row for a column, the table's selected display row for a button),
// then, while isActive answers true, onMouseDrag with the movement since the last point that changed a
// value, and mouseUp at the release. A double click is a whole press and release, then onDoubleClick.
#include "foundation/ZQ_Point.h"

#include <cstdint>

class ZQ_View_AbstractTableControl;

class AbstractTableColumnInteraction
{
  public:
    AbstractTableColumnInteraction() = default;
    virtual ~AbstractTableColumnInteraction() = default;
    AbstractTableColumnInteraction(const AbstractTableColumnInteraction&) = delete;
    AbstractTableColumnInteraction& operator=(const AbstractTableColumnInteraction&) = delete;

    virtual void onAttach() {}
    void attach(ZQ_View_AbstractTableControl* owner);
    // A disabled row's cells show "-".
    virtual bool isRowDisabled(int32_t) { return false; }
    // Remembers the row, becomes active and answers onMouseDown: true keeps the press for drags.
    bool mouseDown(ZQ_Point point, int32_t modifiers, int32_t pressedRow);
    virtual bool onMouseDown(ZQ_Point point, int32_t modifiers, int32_t pressedRow) = 0;
    // delta: the pointer's movement since the table's reference point; true when a value changed.
    virtual bool onMouseDrag(ZQ_Point point, ZQ_Point delta) = 0;
    virtual void onMouseUp() = 0;
    void mouseUp();
    virtual void onDoubleClick() = 0;
    void doubleClick();
    virtual bool isActive() const { return active; }

    ZQ_View_AbstractTableControl* getTable() const { return table; }
    int32_t getRow() const { return row; }

  protected:
    ZQ_View_AbstractTableControl* table = nullptr;
    int32_t row = -1;
    bool active = false;
};
