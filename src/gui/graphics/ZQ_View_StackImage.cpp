/*
 * Links a layer to a graphic it doesn't own, drawing it and listing its properties as if they were
 * the layer's. The graphic must outlive its use here.
 */
#include "gui/graphics/ZQ_View_StackImage.h"

#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>

int ZQ_View_StackImage::getProperties(ZQ_ViewProperty* properties)
{
    const int own = ZQ_View_StackElement::getProperties(properties);
    if (!graphic) return own;
    // Room for the graphic's records: every caller gives maxProperties.
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    // The layer's own records come first, so the graphic's are cut to the room left after them.
    const int count = std::min(graphic->getProperties(records), ZQ_ViewProperty::maxProperties - own);
    for (int i = 0; i < count; ++i)
        properties[own + i] = records[i];
    return own + count;
}

void ZQ_View_StackImage::render(ZQ_Context* context, float value)
{
    // Done even when this layer is hidden, so the siblings after it still draw.
    ZQ_View_StackElement::render(context, value);
    if (hidden || !context) return;
    // The graphic's draw takes an opacity but no blend mode, so the mode is set on the context
    // beforehand.
    context->setBlendMode(blendMode);
    if (graphic) graphic->draw(*context, bounds, value, 0.0f, opacity * 0.01f, nullptr, nullptr);
}

void ZQ_View_StackImage::setGraphic(ZQ_Graphic* newGraphic, const ZQ_Rect* rectangle)
{
    graphic = newGraphic;
    if (!graphic) return;
    if (rectangle)
    {
        bounds.w = graphic->getWidth();
        bounds.h = graphic->getHeight();
        // A graphic 40 wide in a rectangle 100 wide gets x = 50 - 20 = 30.
        bounds.x = rectangle->w / 2.0f - bounds.w / 2.0f;
        bounds.y = rectangle->h / 2.0f - bounds.h / 2.0f;
    }
    setName(graphic->getName());
}

void ZQ_View_StackImage::writeScript(FILE* file, const char* graphicName, int32_t elementId)
{
    writeLines(file, "Image", graphicName, elementId);
}
