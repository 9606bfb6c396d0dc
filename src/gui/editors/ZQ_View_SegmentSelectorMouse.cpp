// The segment selector's mouse: a press toggles the handle under it, a drag paints that state over the
// handles it crosses (in the selected row when one row is switched on), and hovering frames a handle.
#include "gui/editors/ZQ_View_SegmentSelector.h"

bool ZQ_View_SegmentSelector::mouseDown(ZQ_Point point, int32_t modifiers)
{
    const Cell cell = cellAt(point);
    const int32_t row = editedRow(cell.row);
    if (cell.row < 0 || row < 0) return true;
    paintValue = !isOn(row, cell.column);
    mouseDrag(point, modifiers);
    return true;
}

void ZQ_View_SegmentSelector::mouseDrag(ZQ_Point point, int32_t)
{
    mouseMove(lastPoint, point);
    const Cell cell = cellAt(point);
    const int32_t row = editedRow(cell.row);
    if (cell.row < 0 || row < 0) return;
    const int32_t state = paintValue ? 1 : 0;
    if (bits[row][cell.column] == state) return;
    bits[row][cell.column] = state;
    int32_t mask = 0;
    for (int32_t column = 0; column < numColumns; ++column)
        if (bits[row][column] > 0) mask |= 1 << column;
    const float value = float(mask);
    ParameterValueSet(row, &value);
    redraw();
}

void ZQ_View_SegmentSelector::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
}

bool ZQ_View_SegmentSelector::mouseEnter(ZQ_Point previous, ZQ_Point point)
{
    mouseMove(previous, point);
    return true;
}

void ZQ_View_SegmentSelector::mouseMove(ZQ_Point previous, ZQ_Point point)
{
    hoverRow = hoverColumn = -1;
    const Cell cell = cellAt(point);
    const int32_t row = editedRow(cell.row);
    if (cell.row >= 0 && row >= 0)
    {
        hoverRow = row;
        hoverColumn = cell.column;
    }
    lastPoint = point;
    const Cell before = cellAt(previous);
    if (before.row != cell.row || before.column != cell.column) redraw();
}

void ZQ_View_SegmentSelector::mouseLeave(ZQ_Point previous, ZQ_Point point)
{
    mouseMove(previous, point);
}
