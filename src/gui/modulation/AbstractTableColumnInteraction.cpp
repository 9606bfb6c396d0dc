/*
 * Keeps the row and the active flag of a press around the hooks that subclasses fill in.
 */
#include "gui/modulation/AbstractTableColumnInteraction.h"

void AbstractTableColumnInteraction::attach(ZQ_View_AbstractTableControl* owner)
{
    table = owner;
    onAttach();
}

bool AbstractTableColumnInteraction::mouseDown(ZQ_Point point, int32_t modifiers, int32_t pressedRow)
{
    // Row and flag are set before the hook, so onMouseDown can already read them; they stay set
    // even when it answers false.
    row = pressedRow;
    active = true;
    return onMouseDown(point, modifiers, pressedRow);
}

void AbstractTableColumnInteraction::mouseUp()
{
    active = false;
    onMouseUp();
}

void AbstractTableColumnInteraction::doubleClick()
{
    // Ends the press first, so onDoubleClick runs with active already false.
    mouseUp();
    onDoubleClick();
}
