#pragma once
// The editor's generic table: rows in fixed columns under an optional header line, with a row-number
// column on the left, a vertical scroll bar, an optional toolbar row of buttons under the rows and an
// optional "add" row after the last row. The table holds no row data: a concrete table answers
// getNumRows and refreshRows, and names its type; its columns draw the cells and react to the mouse
// through their interactions, its toolbar buttons through theirs.
//
// Tables chain as master and slave (the slave's "masterTable" property names the master): the slave
// shows the rows after those of its master, so a chain pages through one list as a whole; the top
// master keeps the page, and "next Page" / "previous Page" are button actions of the table
// (createButtonActions), bound as "<table name>-><action>". Only a standalone table has a scroll bar
// and takes the wheel; only a table without master draws its toolbar.
//
// Display rows count from the first row shown; absolute rows from the model's first row. The add row is
// the absolute row numRows.
#include "gui/core/View_AbstractButtonActionProvider.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/modulation/AbstractTableColumn.h"
#include "gui/modulation/TableToolbarButton.h"

#include <memory>
#include <vector>

class ZQ_View_AbstractTableControl : public ZQ_FontControl, public View_AbstractButtonActionProvider
{
  public:
    using Columns = std::vector<std::unique_ptr<AbstractTableColumn>>;
    using Buttons = std::vector<std::unique_ptr<TableToolbarButton>>;

    // Colour slots of the table, before those of the elements.
    enum ColourSlot
    {
        colourBackground,
        colourBorder,
        colourText,
        colourBackgroundInactive,
        colourBorderInactive,
        colourTextInactive,
        colourTextHighLight,
        colourScrollbarBG,
        colourScrollbarHandle,
        colourHeaderText,
        colourCurrentRowBG,
        colourCurrentRowText,
        colourToolbarInactiveBG,
        numTableColours
    };
    // Graphic slots of the table, before those of the elements.
    enum GraphicSlot
    {
        graphicScrollUp,
        graphicScrollDown,
        numTableGraphics
    };
    // Row drawing states: the colours of a plain, the selected and the add row.
    static constexpr int32_t rowNormal = 0;
    static constexpr int32_t rowSelected = 1;
    static constexpr int32_t rowInactive = 2;
    // The "Master Table" entries of the edit menu: command 5, sub-code 0.
    static constexpr int32_t commandControlSpecific = 5;
    static constexpr int32_t commandListedControl = 16;
    // Clicks this far below the rows area still count as in it.
    static constexpr float rowsAreaSlack = 3.0f;

    struct RowColours
    {
        ZQ_Colour* border;
        ZQ_Colour* text;
        ZQ_Colour* background; // may be null
    };

    // Owns the columns (each with its interaction) and the buttons; every element carries an interaction.
    ZQ_View_AbstractTableControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, Columns columns,
                                 Buttons buttons);
    ~ZQ_View_AbstractTableControl() override;

    // Model
    virtual int32_t getNumRows() = 0;
    // Re-reads the rows from the model.
    virtual void refreshRows() = 0;
    // This table and its slaves, the slaves first; and the same towards the masters.
    virtual void refreshDown();
    virtual void refreshUp();

    // Page actions "next Page" and "previous Page"; a concrete table that offers them calls this once.
    virtual void createButtonActions();
    View_AbstractButtonActionProvider* getButtonActionProvider() override { return this; }
    const char* getProviderName() const override { return getName(); }
    const char* getProviderTypeName() const override { return getControlType(); }

    // Rows, selection and paging
    virtual void showAddRow(bool show);
    virtual bool isAddRowShown() const { return addRowShown; }
    // With clearMaster / clearSlave the neighbours lose their selection.
    virtual void selectRow(int32_t displayRow, bool clearMaster, bool clearSlave);
    int32_t getSelectedDisplayRow() const { return selectedDisplayRow; }
    int32_t getSelectedRow() const { return selectedRow; }
    // Both go to the top master of the chain.
    virtual void setPage(int32_t newPage);
    virtual int32_t getPage();
    // Pages after the first that the chain needs for all rows and the add row.
    int32_t getPageCount();
    virtual int32_t toAbsoluteRow(int32_t displayRow);
    virtual int32_t getVisibleRowCount();
    int32_t getFirstRow() const { return firstRow; }
    int32_t getMaxDisplayedRows() const { return maxDisplayedRows; }

    // Chain
    virtual void setSlaveTable(ZQ_View_AbstractTableControl* table) { storeSlaveTable(table); }
    void storeSlaveTable(ZQ_View_AbstractTableControl* table) { slave = table; }
    ZQ_View_AbstractTableControl* getMaster() const { return master; }
    ZQ_View_AbstractTableControl* getSlave() const { return slave; }
    ZQ_View_AbstractTableControl* getTopMaster();
    // The confirmation pane a "Delete All" button shows, or null.
    virtual ZQ_ViewControl* getDeleteAllPane() const { return deleteAllPane; }
    // Set by drawing while the pane is visible; the concrete table clears it when it has reacted.
    bool wasDeleteAllPaneSeenOpen() const { return deleteAllPaneSeenOpen; }
    void clearDeleteAllPaneSeenOpen() { deleteAllPaneSeenOpen = false; }

    // For columns and buttons
    float getRowHeight() const { return getFontSize() * rowHeightFactor; }
    float getHeaderOffsetY() const { return headerOffsetY; }
    const std::vector<AbstractTableColumn*>& getColumns() const { return columnList; }
    const std::vector<TableToolbarButton*>& getToolbarButtons() const { return buttonList; }
    // The resolved colours of a row state (rowNormal, rowSelected, rowInactive).
    RowColours getRowColours(int32_t state) const;
    // The same for toolbar buttons: the inactive look takes "toolbarInactiveBG" where it is set.
    RowColours getToolbarColours(int32_t state) const;
    ZQ_Colour* getTextHighlightColour() const { return resolved.textHighlight; }
    // A cell's frame, its background when given, and the text: x and rowTop relative to the table.
    void drawCellText(ZQ_Context* context, const char* text, float x, float rowTop, float width,
                      ZQ_Colour* border, ZQ_Colour* textColour, ZQ_Colour* background, int32_t textAlignment);
    // The same for a toolbar box, the text centred.
    void drawToolbarBox(ZQ_Context* context, const char* text, float x, float y, float width,
                        ZQ_Colour* border, ZQ_Colour* textColour, ZQ_Colour* background);
    // Items for the indexes first..last of the menu being built: the text of each index, code
    // (subCode << 16) + 5, checkable, the marked one checked; each carries a pointer to its text.
    void addChoiceMenuItems(int32_t subCode, int32_t first, int32_t last, int32_t marked,
                            const char (*texts)[32]);

    // Layout: positions of the columns, the scroll bar and the buttons, and the table's size.
    void layout();

    // ZQ_ViewControl
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const ZQ_PropertyTable& propertyTable() const override { return properties; }
    // Keeps a number within its record's range and lays the table out again.
    void setProperty(const char* propertyName, int32_t propertyId, const char* value) override;
    void draw(ZQ_Context* context) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;

  protected:
    static const ZQ_PropertyTable properties;

    // The drag behind mouseDrag: the scroll handle, or the active interactions; true on a change.
    virtual bool dragInTable(ZQ_Point point);
    virtual void drawRows(ZQ_Context* context);
    virtual void drawRow(ZQ_Context* context, int32_t row, int32_t state, float rowTop);

  private:
    static const ZQ_PropertyRow propertyRows[];

    int elementRecords(ZQ_ViewProperty* out, int room);
    void readDeleteAllPane(const ZQ_PropertyLine& line);
    void readMasterTable(const ZQ_PropertyLine& line);
    void writeDeleteAllPane(ZQ_PropertyWriter& out) const;
    void writeMasterTable(ZQ_PropertyWriter& out) const;
    struct ResolvedColours
    {
        ZQ_Colour* border = nullptr;
        ZQ_Colour* borderInactive = nullptr;
        ZQ_Colour* background = nullptr;
        ZQ_Colour* backgroundInactive = nullptr;
        ZQ_Colour* text = nullptr;
        ZQ_Colour* textInactive = nullptr;
        ZQ_Colour* textHighlight = nullptr;
        ZQ_Colour* headerText = nullptr;
        ZQ_Colour* currentRowBackground = nullptr;
        ZQ_Colour* currentRowText = nullptr;
        ZQ_Colour* toolbarInactiveBackground = nullptr;
    };
    // Where a press in the rows area landed.
    struct CellHit
    {
        int32_t displayRow;
        AbstractTableColumn* column; // the last column under the point, or null
    };

    void mergeSlotNames();
    void setPropertyDefaults();
    void keepInRange(const char* propertyName);
    bool setMasterTable(ZQ_View_AbstractTableControl* table);
    bool canTakeMaster(const ZQ_View_AbstractTableControl* table) const;
    ZQ_ViewControl* findControl(const char* controlName) const;

    int32_t endRow();
    int32_t masterOffset();
    void clampFirstRow();
    void selectDisplayRow(int32_t displayRow);
    void moveSelectionWithPage(bool pageWentUp);

    void resolveColours();
    ZQ_Colour* slotColour(int32_t slot) const { return colours ? colours[slot] : nullptr; }
    ZQ_Colour* slotOr(int32_t slot, const char* fallback) const;
    void drawHeader(ZQ_Context* context);
    void drawScrollBar(ZQ_Context* context);
    void drawBox(ZQ_Context* context, const char* text, float x, float y, float width,
                 const RowColours& colours, int32_t textAlignment, float textShift);
    float getCurrentScrolHandleOffsetY();
    float innerTrackTop() const;

    CellHit hitCell(float lx, float ly) const;
    bool rowAccepts(int32_t displayRow);
    AbstractTableColumn* firstColumnWithIndex(int32_t index) const;
    bool pressToolbar(ZQ_Point point, int32_t modifiers, float lx, float ly);
    bool pressScrollBar(float ly);
    bool dragScrollHandle(ZQ_Point point);
    void addMasterTableMenu();

    Columns columns;
    Buttons buttons;
    std::vector<AbstractTableColumn*> columnList;
    std::vector<TableToolbarButton*> buttonList;
    std::vector<ZQ_ViewControl_Element*> elements;
    std::unique_ptr<char[][32]> colourNames;
    std::unique_ptr<char[][32]> graphicNames;

    bool addRowShown = false;
    ResolvedColours resolved;
    bool coloursResolved = false;
    int32_t firstRow = 0;
    float headerOffsetY = 10.0f;
    float headerFontSize = 10.0f;
    float displayTextSize = 0.0f;
    // Set by a refused masterTable line, which leaves the layout alone.
    bool masterRefused = false;
    float downArrowTop = 0.0f;
    float scrollHandleOffsetY = 0.0f;
    float trackTop = 0.0f;
    float trackLength = 0.0f;
    float handleLength = 0.0f;
    float rowsAreaHeight = 0.0f;
    float offsetYToolbar = 20.0f;
    float offsetXRowIndex = 10.0f;
    float widthScrollbar = 10.0f;
    float offsetXScrollbar = 0.0f;
    float calculatedOffsetXScrollbar = 0.0f;
    int32_t maxDisplayedRows = 15;
    float gapXColumn = 10.0f;
    float gapYRow = 10.0f;
    float rowPitch = 0.0f;
    float rowStep = 0.0f;
    float grabOffset = 0.0f;
    bool scrollDragActive = false;
    ZQ_Point lastMouse;
    ZQ_ViewControl* deleteAllPane = nullptr;
    bool deleteAllPaneSeenOpen = false;
    ZQ_View_AbstractTableControl* master = nullptr;
    ZQ_View_AbstractTableControl* slave = nullptr;
    int32_t page = 0;
    int32_t selectedDisplayRow = -1;
    int32_t selectedRow = -1;
    float rowHeightFactor = 1.2f;
};
