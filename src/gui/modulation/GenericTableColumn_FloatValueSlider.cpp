/*
 * Draws a float as a horizontal bar with an optional triangular handle. The constructor registers
 * slots for images and colours, and drawCell looks their indices up in the table each time it
 * paints. It maps the value to a position from 0 to 1, then paints in layers: background, frame,
 * image, bar, handle. The sign of the row's minimum selects the mapping, the image and the point
 * where the bar starts.
 */
#include "gui/modulation/GenericTableColumn_FloatValueSlider.h"

#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "gui/modulation/ZQ_View_AbstractTableControl.h"

#include <algorithm>

namespace
{
// Where the value lies across the cell, 0 to 1: from the minimum, or from -max to max about 0.
float normalised(float value, float low, float high)
{
    // In a range of 0 to 200, 50 gives 0.25; in -50 to 50, -25 gives 0.5 / 50 * -25 + 0.5 = 0.25.
    // The minimum plays no part in the bipolar formula. A range that would divide by zero gives 0
    // or the centre instead.
    if (low >= 0.0f) return high > low ? (value - low) / (high - low) : 0.0f;
    return high > 0.0f ? 0.5f / high * value + 0.5f : 0.5f;
}
} // namespace

// Alignment and data index are both fixed at 1; a caller chooses only the name and the
// interaction.
GenericTableColumn_FloatValueSlider::GenericTableColumn_FloatValueSlider(
    std::string name, std::unique_ptr<DragFloatValueInteraction> interaction)
    : AbstractTableColumn(std::move(name), 1, 1, nullptr), values(interaction.get())
{
    this->interaction = std::move(interaction);
    addGraphicSlot("backGroundImageUni", &backGroundImageUni);
    addGraphicSlot("backGroundImageBi", &backGroundImageBi);
    addColourSlot("SliderHandleNeutral", &sliderHandleNeutral);
    addColourSlot("SliderHandle", &sliderHandle);
    addColourSlot("ValueMeter", &valueMeter);
}

int GenericTableColumn_FloatValueSlider::getProperties(ZQ_ViewProperty* properties)
{
    // The base fills index 0, so these two land at 1 and 2 and the array needs room for three
    // entries.
    int count = AbstractTableColumn::getProperties(properties);
    properties[count++] = makeViewProperty("valueBarHeightShrink", ZQ_ViewProperty::typeFloat,
                                           &valueBarHeightShrink, 0.0f, 20.0f, 5.0f, 0.1f);
    properties[count++] = makeViewProperty("valueBarHeightYOffset", ZQ_ViewProperty::typeFloat,
                                           &valueBarHeightYOffset, -10.0f, 10.0f, 0.0f, 0.1f);
    return count;
}

void GenericTableColumn_FloatValueSlider::drawCell(ZQ_Context* context, int32_t row, float rowTop,
                                                   float rowHeight, ZQ_Colour* border, ZQ_Colour* text,
                                                   ZQ_Colour* background)
{
    if (!table || !values) return;
    const float value = values->getValue(row);
    const float low = values->getMin(row);
    const float high = values->getMax(row);
    const bool unipolar = low >= 0.0f;
    // Needed for values outside the range and for a bipolar minimum below -max: in -100 to 50,
    // -100 maps to -0.5 and is drawn at 0.
    const float t = std::clamp(normalised(value, low, high), 0.0f, 1.0f);

    const ZQ_Rect& area = table->getBounds();
    ZQ_Rect box{area.x + posX + 0.5f, area.y + rowTop + 0.5f, width - 1.0f, rowHeight - 1.0f};
    if (background)
    {
        context->setPaintColour(background);
        context->fillRect({box.x + 0.5f, box.y + 0.5f, box.w - 1.0f, box.h - 1.0f});
    }
    if (border) context->setPaintColour(border);
    context->strokeRect(box, 1.2f);

    ZQ_Colour* handleColour = table->getColour(sliderHandle);
    // Taking the handle's half width off both sides keeps the triangle inside the frame at either
    // end. A column 100 wide has a box of 99, then 92 with a handle colour; without one k is 0 and
    // the box stays as it is.
    const float k = handleColour ? handleHalfWidth : 0.0f;
    box.x += k;
    box.w -= 2.0f * k;
    if (ZQ_Graphic* image = table->getGraphic(unipolar ? backGroundImageUni : backGroundImageBi))
        image->drawSimple(*context, box, 1.0f);
    if (values->isRowDisabled(row))
    {
        table->drawCellText(context, "-", posX, rowTop, width, border, text, background, alignment);
        return;
    }

    float barX = box.x;
    float barWidth = box.w * t;
    if (!unipolar)
    {
        // The bar spans the centre and the value. In a box 92 wide, t = 0.75 starts at 46 and runs
        // 23 to the right; t = 0.25 starts at 23 and runs 23 up to the centre.
        barX = t > 0.5f ? box.x + box.w * 0.5f : box.x + box.w * t;
        barWidth = (t > 0.5f ? t - 0.5f : 0.5f - t) * box.w;
    }
    if (ZQ_Colour* meter = table->getColour(valueMeter); meter && barWidth > 0.0f)
    {
        context->setPaintColour(meter);
        // The shrink comes off the top once and off the height twice, which keeps the bar centred;
        // the offset then moves it without resizing it.
        context->fillRect({barX, box.y + 0.5f + valueBarHeightShrink + valueBarHeightYOffset, barWidth,
                           box.h - 1.0f - 2.0f * valueBarHeightShrink});
    }
    // k is 0 exactly when there is no handle colour, so handleColour is not null below this line.
    if (k <= 0.0f) return;
    const float x = box.x + box.w * t;
    ZQ_Colour* neutral = table->getColour(sliderHandleNeutral);
    // The comparison is exact, so a value merely close to the default keeps the normal colour, as
    // does a table without a neutral one.
    context->setPaintColour(value == values->getDefault(row) && neutral ? neutral : handleColour);
    const ZQ_Point corners[] = {{x - k, box.y}, {x, box.y + box.h * 0.5f}, {x + k, box.y}};
    context->fillPolygon(corners, 3, nullptr);
}
