#pragma once
// The arrangement of a modular signal chain: a grid of module slots kept in a grid-structure parameter
// that the engine owns. It draws the cells and the signal wires between them; modules are moved by
// dragging, switched on and off, given their inputs from a context menu, parked and placed again.
// Every change goes back to the parameter; every structure that arrives sets the engine's module usage
// and, with a rack attached, shows or hides the rack's unit of each module.
#include "gui/controls/ZQ_GridStructure.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>

class ZQ_View_Rack;

class ZQ_View_Grid : public ZQ_KitControl<ZQ_View_Grid, ZQ_FontControl>
{
  public:
    // Colour slots
    static constexpr int32_t colourBackground = 0;
    static constexpr int32_t colourBorder = 1;
    static constexpr int32_t colourLine = 3;
    static constexpr int32_t colourText = 4;
    static constexpr int32_t colourModuleBack = 5;
    static constexpr int32_t colourModuleBorder = 6;
    static constexpr int32_t colourModuleShade = 7;
    static constexpr int32_t colourModuleSelect = 8;
    static constexpr int32_t colourTextSelect = 9;
    static constexpr int32_t colourTextOff = 10;
    static constexpr int32_t colourModuleBackOff = 11;
    // Graphic slots
    static constexpr int32_t graphicBackground = 0;
    static constexpr int32_t graphicModule = 1;
    static constexpr int32_t graphicModuleSelect = 2;
    static constexpr int32_t graphicModuleOff = 3;

    // A cell by column and row; -1, -1 is none.
    struct Place
    {
        int32_t column = -1;
        int32_t row = -1;
        bool isSet() const { return column >= 0; }
        bool operator==(const Place&) const = default;
    };

    static const ZQ_ControlDescription description;

    using ZQ_KitControl::ZQ_KitControl;

    // Takes a structure from the parameter and applies it to the engine and the rack.
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t, int32_t) override {}
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    void draw(ZQ_Context* context) override;
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;

    // Announces the selected module (message 78); null clears the selection.
    virtual void selectCell(const char* name);
    virtual void drawCellText(ZQ_Context* context, const ZQ_Rect& box, int32_t column, int32_t row);
    virtual void drawCell(ZQ_Context* context, const ZQ_Rect& box, int32_t column, int32_t row, bool lifted);

    const ZQ_GridStructure& getStructure() const { return structure; }
    int32_t getColumns() const { return columns; }
    int32_t getRows() const { return rows; }
    const char* getSelectedName() const { return selectedName; }
    Place getPressedCell() const { return pressedCell; }
    Place getHoverCell() const { return hoverCell; }
    ZQ_ViewControl* getClientRack() const { return clientRack; }
    ZQ_ViewControl* getClientPane() const { return clientPane; }
    // The cell under a point, clamped to the cells in use.
    Place cellAt(ZQ_Point point) const;
    // The box a cell is drawn in.
    ZQ_Rect cellBox(int32_t column, int32_t row) const;

  private:
    static const ZQ_PropertyRow propertyRows[];

    // The rack or the pane the row names; the structure is written to it.
    void readClient(const ZQ_PropertyRow& row, const ZQ_PropertyLine& line);
    void writeClientRack(ZQ_PropertyWriter& out) const;
    void writeClientPane(ZQ_PropertyWriter& out) const;
    float cellWidth() const { return bounds.w / float(columns); }
    float cellHeight() const { return bounds.h / float(rows); }
    ZQ_GridCell& cellOf(Place place) { return structure.cell(place.column, place.row); }
    ZQ_View_Rack* rack() const;
    void showUnit(const char* name, int32_t mode);
    void toggle(ZQ_GridCell& cell);
    void writeStructure();
    void applyStructure();
    // The menus of a press: parked modules for an empty cell, inputs and state for an occupied one.
    bool showParkedMenu(ZQ_Point point, Place clicked);
    bool showCellMenu(ZQ_Point point, ZQ_GridCell& cell);
    // True when the command changed the structure.
    bool applyCellCommand(int32_t command, ZQ_GridCell& cell);
    void placeParked(int32_t target, ZQ_GridCell& cell);
    void moveInColumn(Place from, int32_t toRow);
    // The nearest active cell of a column at or above a row, or -1.
    int32_t sourceRow(int32_t column, int32_t fromRow) const;
    void drawCells(ZQ_Context* context);
    void drawWires(ZQ_Context* context);
    void drawWire(ZQ_Context* context, ZQ_Point top, ZQ_Point source, bool straight);
    void drawLiftedCell(ZQ_Context* context);

    ZQ_ViewControl* clientRack = nullptr;
    ZQ_ViewControl* clientPane = nullptr;
    ZQ_Point mousePoint;
    char selectedName[ZQ_GridCell::nameSize] = {};
    ZQ_GridStructure structure{};
    int32_t columns = ZQ_GridStructure::maxColumns;
    int32_t rows = ZQ_GridStructure::maxRows;
    Place pressedCell;
    Place hoverCell;
    ZQ_Point grabOffset;
};
