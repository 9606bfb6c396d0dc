// The table's mouse: presses on cells, the toolbar and the scroll bar, drags of the scroll handle and of
// the active interactions, the release, the double click and the wheel.
#include "gui/modulation/ZQ_View_AbstractTableControl.h"

#include <algorithm>
#include <cmath>

// Takes coordinates relative to the table's left edge and to the bottom of the header. With a
// rowPitch of 20, ly 45 gives display row 2. The row is not limited here, so callers check it with
// rowAccepts. Column edges count as inside and the search runs on, so on a shared edge the later
// column wins.
ZQ_View_AbstractTableControl::CellHit ZQ_View_AbstractTableControl::hitCell(float lx, float ly) const
{
    CellHit hit{rowPitch > 0.0f ? int32_t(ly / rowPitch) : 0, nullptr};
    for (AbstractTableColumn* column : columnList)
        if (lx >= column->getPosX() && lx <= column->getPosX() + column->getWidth()) hit.column = column;
    return hit;
}

// With 10 rows the absolute rows 0 to 9 pass, and row 10 passes only while the add row is shown.
bool ZQ_View_AbstractTableControl::rowAccepts(int32_t displayRow)
{
    return displayRow >= 0 && displayRow < maxDisplayedRows &&
           toAbsoluteRow(displayRow) <= getNumRows() + int32_t(addRowShown) - 1;
}

// Several columns may share a data index, and the first one then supplies the interaction, even if
// another was hit. Callers use the result without a null test because they pass the index of a
// column taken from the same list.
AbstractTableColumn* ZQ_View_AbstractTableControl::firstColumnWithIndex(int32_t index) const
{
    for (AbstractTableColumn* column : columnList)
        if (column->getDataIndex() == index) return column;
    return nullptr;
}

bool ZQ_View_AbstractTableControl::pressToolbar(ZQ_Point point, int32_t modifiers, float lx, float ly)
{
    for (TableToolbarButton* button : buttonList)
        if (lx >= button->getPosX() && lx <= button->getPosX() + button->getWidth() &&
            ly >= button->getPosY() && ly <= button->getPosY() + button->getHeight())
            if (AbstractTriggerColumnInteraction* interaction = button->getInteraction())
                interaction->mouseDown(point, modifiers, selectedDisplayRow);
    return false;
}

// ly counts from below the header while trackTop counts from the top of the table, hence the
// subtraction. Linked tables, those with a master or slave, do not scroll by themselves.
bool ZQ_View_AbstractTableControl::pressScrollBar(float ly)
{
    if (master || slave) return false;
    if (ly <= trackTop - headerOffsetY && firstRow >= 1)
    {
        --firstRow;
        redraw();
        return false;
    }
    if (ly >= downArrowTop && firstRow <= std::max(0, getNumRows() - maxDisplayedRows))
    {
        ++firstRow;
        redraw();
        return false;
    }
    scrollDragActive = true;
    // The handle's offset is in view coordinates, so it is first brought into the space of ly. A
    // handle top of 30 and a press at 42 give a grabOffset of 12, which keeps the same point of
    // the handle under the mouse during the drag.
    const float handleTop = scrollHandleOffsetY - bounds.y - headerOffsetY;
    if (ly >= handleTop && ly <= handleTop + handleLength) grabOffset = ly - handleTop;
    return true;
}

bool ZQ_View_AbstractTableControl::mouseDown(ZQ_Point point, int32_t modifiers)
{
    redraw();
    lastMouse = point;
    if (point.y - bounds.y < headerOffsetY) return false;
    const float lx = point.x - bounds.x;
    const float ly = point.y - (bounds.y + headerOffsetY);
    if (ly > rowsAreaHeight + rowsAreaSlack) return pressToolbar(point, modifiers, lx, ly);
    const CellHit hit = hitCell(lx, ly);
    if (hit.column)
    {
        const int32_t index = hit.column->getDataIndex();
        if (index == AbstractTableColumn::ignoredDataIndex) return false;
        if (index != AbstractTableColumn::scrollBarDataIndex)
        {
            if (!rowAccepts(hit.displayRow)) return false;
            // The row is selected before the interaction runs, because menus and commands opened
            // from a cell ask for the selected row to learn which item they act on.
            selectRow(hit.displayRow, true, true);
            if (viewMan) viewMan->timer();
            AbstractTableColumnInteraction* interaction = firstColumnWithIndex(index)->getInteraction();
            return interaction && interaction->mouseDown(point, modifiers, toAbsoluteRow(hit.displayRow));
        }
    }
    else if (lx < calculatedOffsetXScrollbar || lx > calculatedOffsetXScrollbar + widthScrollbar)
        return false;
    return pressScrollBar(ly);
}

void ZQ_View_AbstractTableControl::mouseDrag(ZQ_Point point, int32_t)
{
    dragInTable(point);
}

// Returns true only if something moved or changed; a derived table can use this to note that a row
// needs sending.
bool ZQ_View_AbstractTableControl::dragInTable(ZQ_Point point)
{
    if (scrollDragActive) return dragScrollHandle(point);
    const ZQ_Point delta{point.x - lastMouse.x, point.y - lastMouse.y};
    bool changed = false;
    // The drag call stands left of the ||, so an earlier change cannot short-circuit it and each
    // active interaction gets the movement.
    for (AbstractTableColumn* column : columnList)
        if (AbstractTableColumnInteraction* interaction = column->getInteraction();
            interaction && interaction->isActive())
            changed = interaction->onMouseDrag(point, delta) || changed;
    if (!changed) return false;
    // The reference point moves only with a change, so that small movements add up.
    lastMouse = point;
    redraw();
    return true;
}

bool ZQ_View_AbstractTableControl::dragScrollHandle(ZQ_Point point)
{
    const auto v = float(int(point.y - bounds.y));
    if (v < trackTop || v > trackTop + trackLength) return false;
    // The distance runs from the grabbed point of the handle, at its current place, to the mouse.
    // With a rowStep of 8 a distance of 20 moves two rows and leaves 4. That rest is not stored;
    // the next drag event measures anew.
    float distance = v - (getCurrentScrolHandleOffsetY() + grabOffset - bounds.y);
    const int32_t numRows = getNumRows();
    bool changed = false;
    // The one pixel threshold matters when rowStep is below a pixel: a distance of 0.8 with a
    // rowStep of 0.5 moves nothing. The test on firstRow ends the loop at the end of the list.
    while (distance > 1.0f && std::fabs(distance) > rowStep && firstRow <= numRows - maxDisplayedRows)
    {
        ++firstRow;
        distance -= rowStep;
        changed = true;
    }
    while (distance < -1.0f && std::fabs(distance) > rowStep && firstRow >= 1)
    {
        --firstRow;
        distance += rowStep;
        changed = true;
    }
    if (!changed) return false;
    lastMouse = point;
    redraw();
    return true;
}

void ZQ_View_AbstractTableControl::mouseUp(ZQ_Point)
{
    scrollDragActive = false;
    for (AbstractTableColumn* column : columnList)
        if (AbstractTableColumnInteraction* interaction = column->getInteraction()) interaction->mouseUp();
    // Linked tables are refreshed after the interactions have ended, so they follow the finished
    // edit.
    if (slave) slave->refreshDown();
    if (master) master->refreshUp();
}

void ZQ_View_AbstractTableControl::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    // A double click first does all that a press does. Its result is dropped because false can
    // mean the header as well as a cell without an active interaction, so the position is tested
    // again below.
    mouseDown(point, modifiers);
    const float ly = point.y - (bounds.y + headerOffsetY);
    if (ly < 0.0f || ly > rowsAreaHeight + rowsAreaSlack) return;
    const CellHit hit = hitCell(point.x - bounds.x, ly);
    if (!hit.column) return;
    const int32_t index = hit.column->getDataIndex();
    if (index == AbstractTableColumn::ignoredDataIndex || index == AbstractTableColumn::scrollBarDataIndex)
        return;
    if (!rowAccepts(hit.displayRow)) return;
    selectDisplayRow(hit.displayRow);
    redraw();
    if (viewMan) viewMan->timer();
    if (AbstractTableColumnInteraction* interaction = firstColumnWithIndex(index)->getInteraction())
        interaction->doubleClick();
}

// One row per event, whatever the size of amount. With 12 rows and 10 displayed, firstRow can go
// up to 3, which leaves a line for the add row behind the last item.
void ZQ_View_AbstractTableControl::mouseWheel(int32_t amount, int32_t)
{
    if (master || slave) return;
    if (amount > 0 && firstRow > 0)
    {
        --firstRow;
        redraw();
    }
    else if (amount < 0 && getNumRows() - maxDisplayedRows >= firstRow)
    {
        ++firstRow;
        redraw();
    }
}
