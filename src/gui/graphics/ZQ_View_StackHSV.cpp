/*
 * Adds three colour shifts to the inherited graphic properties and applies them to the context's
 * existing pixels when drawn.
 */
#include "gui/graphics/ZQ_View_StackHSV.h"

#include "gui/graphics/ZQ_Context.h"

ZQ_View_StackHSV::ZQ_View_StackHSV(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Graphic(owner, themeIndex)
{
    std::snprintf(name, sizeof name, "%s %d", "HSV", int(id));
}

int ZQ_View_StackHSV::getProperties(ZQ_ViewProperty* properties)
{
    const int count = ZQ_Graphic::getProperties(properties);
    // The records continue after the inherited ones, and the returned count includes both.
    properties[count] = makeViewProperty("Hue", ZQ_ViewProperty::typeFloat, &hue, -180.0f, 180.0f, 0.0f, 1.0f);
    properties[count + 1] =
        makeViewProperty("Saturation", ZQ_ViewProperty::typeFloat, &saturation, -100.0f, 100.0f, 0.0f, 1.0f);
    properties[count + 2] = makeViewProperty("Value", ZQ_ViewProperty::typeFloat, &value, -100.0f, 100.0f, 0.0f, 1.0f);
    return count + 3;
}

void ZQ_View_StackHSV::draw(ZQ_Context& context, const ZQ_Rect&, float, float, float, const ZQ_Colour*,
                            const ZQ_Colour*)
{
    // Hue is passed on unscaled, while the two percentages become fractions: a saturation of -50
    // gives -0.5.
    context.shiftHSV(hue, saturation * 0.01f, value * 0.01f);
}
