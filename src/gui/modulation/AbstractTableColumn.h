#pragma once
// One column of a ZQ_View_AbstractTableControl: a headline, a width (the GUI-script property "width"
// followed by the name), the x the table's layout gives it, an alignment for the headline and the
// cells, and the data index by which the table routes clicks to the column's interaction (-1 and -2 are
// reserved: -1 ignores clicks, -2 passes them to the scroll bar). The column owns its interaction and
// draws its cells through the table.
#include "gui/modulation/AbstractTableColumnInteraction.h"
#include "gui/modulation/ZQ_ViewControl_Element.h"

#include <memory>
#include <string>

class ZQ_Colour;
class ZQ_Context;

class AbstractTableColumn : public ZQ_ViewControl_Element
{
  public:
    static constexpr int32_t ignoredDataIndex = -1;
    static constexpr int32_t scrollBarDataIndex = -2;
    static constexpr float defaultWidth = 100.0f;

    // The name is the headline and keys the width property; a column without one names its width
    // property itself (getWidthPropertyName).
    AbstractTableColumn(std::string name, int32_t alignment, int32_t dataIndex,
                        std::unique_ptr<AbstractTableColumnInteraction> interaction);

    // "width" + name: 10 to 350, default 100.
    int getProperties(ZQ_ViewProperty* properties) override;
    AbstractTableColumnInteraction* getInteraction() const { return interaction.get(); }
    const std::string& getName() const { return name; }
    virtual std::string getHeadline() const { return name; }
    int32_t getDataIndex() const { return dataIndex; }
    float getWidth() const { return width; }
    void setWidth(float value) { width = value; }
    void setPosX(float x) { posX = x; }
    float getPosX() const { return posX; }
    int32_t getAlignment() const { return alignment; }
    virtual std::string getWidthPropertyName() const { return "width" + name; }
    // Square cells take the row height as their width in the table's layout.
    virtual bool hasSquareCells() const { return false; }
    // Stores the table, runs onAttach, then attaches the interaction.
    void attachToTable(ZQ_View_AbstractTableControl* owner);
    virtual void onAttach() {}
    // rowTop is relative to the table's top; a null background leaves the cell unfilled.
    virtual void drawCell(ZQ_Context* context, int32_t row, float rowTop, float rowHeight, ZQ_Colour* border,
                          ZQ_Colour* text, ZQ_Colour* background) = 0;

  protected:
    std::string name;
    float width = defaultWidth;
    float posX = 0.0f;
    int32_t dataIndex;
    int32_t alignment;
    ZQ_View_AbstractTableControl* table = nullptr;
    std::unique_ptr<AbstractTableColumnInteraction> interaction;
};
