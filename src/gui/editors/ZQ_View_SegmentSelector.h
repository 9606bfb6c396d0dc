#pragma once
// Four rows of eight on/off handles, each row the 8-bit mask of an integer parameter: a press toggles a
// handle and a drag paints that state over further handles. Each row's meter names its current column,
// drawn at full brightness. Four row switches on the listener ports pick one row for editing, or all; the
// selector writes their states back. Handles switched off can fade down over the timer's ticks.
#include "foundation/ZQ_Rect.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_SegmentSelector : public ZQ_KitControl<ZQ_View_SegmentSelector>
{
  public:
    static constexpr int32_t numRows = 4;
    static constexpr int32_t numColumns = 8;
    static constexpr int32_t firstMeterPort = numRows;

    enum Layout : int32_t
    {
        layoutRows,
        layoutTwoByTwo,
    };
    enum HandleShape : int32_t
    {
        shapeSquare,
        shapeCircle,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourSelectFrame,
        colourRow1,
    };
    enum GraphicSlot : int32_t
    {
        graphicBackground,
        graphicRow1,
    };

    static const ZQ_ControlDescription description;

    ZQ_View_SegmentSelector(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);

    void setParameterValue(int32_t port, const void* value) override;
    void listenerValueChanged(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t, int32_t) override {}
    bool mouseEnter(ZQ_Point previous, ZQ_Point point) override;
    void mouseMove(ZQ_Point previous, ZQ_Point point) override;
    void mouseLeave(ZQ_Point previous, ZQ_Point point) override;
    void timer() override;
    void draw(ZQ_Context* context) override;

    // The cell of a handle (whole, for hit tests) or the handle's own rectangle within it.
    ZQ_Rect getCellRect(int32_t column, int32_t row, bool forHandle) const;
    // One fade step of every handle towards its brightness; true when any changed.
    bool fadeStep();
    // Writes the row switches' states from the selection.
    void validateRowSelect();

    bool isOn(int32_t row, int32_t column) const { return bits[row][column] != 0; }
    float getShown(int32_t row, int32_t column) const { return shown[row][column]; }
    int32_t getPosition(int32_t row) const { return position[row]; }
    bool editsAllRows() const { return allRows; }
    int32_t getSelectedRow() const { return selectedRow; }
    int32_t getHoverRow() const { return hoverRow; }
    int32_t getHoverColumn() const { return hoverColumn; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    struct Cell
    {
        int32_t row = -1;
        int32_t column = -1;
    };
    // The cell under the point, or row -1.
    Cell cellAt(ZQ_Point point) const;
    int32_t editedRow(int32_t clickedRow) const { return allRows ? clickedRow : selectedRow; }
    // What switching row `port` on or off does to the selection.
    void changeSelection(int32_t port, bool on);
    float brightness(int32_t row, int32_t column) const;
    float targetBrightness(int32_t row, int32_t column) const;
    void drawCell(ZQ_Context& context, int32_t column, int32_t row);

    int32_t bits[numRows][numColumns] = {};
    float shown[numRows][numColumns] = {};
    int32_t position[numRows] = {-1, 0, 0, 0};
    bool allRows = true;
    int32_t selectedRow = 0;
    int32_t hoverRow = -1;
    int32_t hoverColumn = -1;
    bool paintValue = false;
    ZQ_Point lastPoint;
    bool updatingSwitches = false;
    int32_t layout = layoutTwoByTwo;
    int32_t handleShape = shapeSquare;
    float handleWidth = 100.0f;
    float handleHeight = 100.0f;
    float handleXOffset = 0.0f;
    float handleYOffset = 0.0f;
    float pinchX = 0.0f;
    float pinchY = 0.0f;
    float mouseOverInset = 0.5f;
    float valueHigh = 0.7f;
    float valueLow = 0.1f;
    float softFade = 0.1f;
};
