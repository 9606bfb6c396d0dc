#pragma once
// One button of a table's toolbar row under the rows: a caption in a box whose width and the gap before
// it are GUI-script properties ("width" and "offsetX", each followed by the caption). The table's layout
// places it; a press passes the table's selected display row to the button's interaction, which the
// button owns.
#include "gui/modulation/AbstractTriggerColumnInteraction.h"
#include "gui/modulation/ZQ_ViewControl_Element.h"

#include <memory>
#include <string>

class ZQ_Context;
class ZQ_View_AbstractTableControl;

class TableToolbarButton : public ZQ_ViewControl_Element
{
  public:
    static constexpr int32_t stateNormal = 0;
    static constexpr int32_t stateInactive = 1;

    // With offsetXDefaultFlag set the gap defaults to 50, else to 0.
    TableToolbarButton(std::string caption, std::unique_ptr<AbstractTriggerColumnInteraction> interaction,
                       int32_t offsetXDefaultFlag);

    // The width (1 to 200, default 100) and the gap (1 to 200).
    int getProperties(ZQ_ViewProperty* properties) override;
    void attachToTable(ZQ_View_AbstractTableControl* owner);
    virtual void onAttach() {}
    // State 1 draws in the table's inactive colours, any other state in its normal ones.
    virtual void drawButton(ZQ_Context* context, int32_t state, float rowHeight);

    float getPosX() const { return posX; }
    float getPosY() const { return posY; }
    float getHeight() const { return height; }
    float getWidth() const { return width; }
    const std::string& getName() const { return caption; }
    float getOffsetX() const { return offsetX; }
    void setPosX(float x) { posX = x; }
    void setPosY(float y) { posY = y; }
    void setHeight(float value) { height = value; }
    void setWidth(float value) { width = value; }
    virtual std::string getWidthPropertyName() const { return "width" + caption; }
    virtual std::string getOffsetXPropertyName() const { return "offsetX" + caption; }
    AbstractTriggerColumnInteraction* getInteraction() const { return interaction.get(); }

  protected:
    ZQ_View_AbstractTableControl* getTable() const { return table; }

  private:
    float offsetXDefault() const { return offsetXDefaultFlag ? 50.0f : 0.0f; }

    int32_t offsetXDefaultFlag;
    float posX = 0.0f;
    float posY = 0.0f; // from the top of the rows area
    float width = 100.0f;
    float height = 100.0f;
    float offsetX;
    std::string caption;
    std::unique_ptr<AbstractTriggerColumnInteraction> interaction;
    ZQ_View_AbstractTableControl* table = nullptr;
};
