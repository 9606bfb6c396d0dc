#pragma once
// A column that draws its interaction's float value of each row as a bar: from the left edge for a
// unipolar range (minimum at or above 0), from the centre for a bipolar one. With a "SliderHandle"
// colour a triangle marks the value, in "SliderHandleNeutral" while the value is the default. The bar
// stays "valueBarHeightShrink" inside the cell at top and bottom, shifted by "valueBarHeightYOffset";
// these two properties carry no column name. A disabled row shows "-".
#include "gui/modulation/AbstractTableColumn.h"
#include "gui/modulation/DragFloatValueInteraction.h"

class GenericTableColumn_FloatValueSlider : public AbstractTableColumn
{
  public:
    static constexpr float handleHalfWidth = 3.5f;

    GenericTableColumn_FloatValueSlider(std::string name,
                                        std::unique_ptr<DragFloatValueInteraction> interaction);

    // The width, "valueBarHeightShrink" (0 to 20, default 5) and "valueBarHeightYOffset" (-10 to 10).
    int getProperties(ZQ_ViewProperty* properties) override;
    void drawCell(ZQ_Context* context, int32_t row, float rowTop, float rowHeight, ZQ_Colour* border,
                  ZQ_Colour* text, ZQ_Colour* background) override;

  private:
    DragFloatValueInteraction* values;
    float valueBarHeightShrink = 5.0f;
    float valueBarHeightYOffset = 0.0f;
    int32_t backGroundImageUni = -1;
    int32_t backGroundImageBi = -1;
    int32_t sliderHandle = -1;
    int32_t sliderHandleNeutral = -1;
    int32_t valueMeter = -1;
};
