/*
 * Adds one blur setting to the inherited graphic properties and, when drawn, passes it to the
 * context's smear as a fraction.
 */
#include "gui/graphics/ZQ_View_StackBlur.h"

#include "gui/graphics/ZQ_Context.h"

ZQ_View_StackBlur::ZQ_View_StackBlur(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Graphic(owner, themeIndex)
{
    std::snprintf(name, sizeof name, "%s %d", "Blur", int(id));
}

int ZQ_View_StackBlur::getProperties(ZQ_ViewProperty* properties)
{
    const int count = ZQ_Graphic::getProperties(properties);
    properties[count] = makeViewProperty("Blur", ZQ_ViewProperty::typeFloat, &blurAmount, 0.0f, 100.0f, 0.0f, 1.0f);
    return count + 1;
}

void ZQ_View_StackBlur::draw(ZQ_Context& context, const ZQ_Rect&, float, float, float, const ZQ_Colour*,
                             const ZQ_Colour*)
{
    // The percentage becomes a fraction: 25 gives 0.25 for each of the four directions.
    const float amount = blurAmount * 0.01f;
    context.smear(amount, amount, amount, amount);
}
