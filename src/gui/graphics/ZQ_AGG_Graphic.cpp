#include "gui/graphics/ZQ_AGG_Graphic.h"

ZQ_AGG_Graphic::ZQ_AGG_Graphic(ZQ_GuiOwner* owner, int32_t pathIndex) : ZQ_Graphic(owner, pathIndex) {}

void ZQ_AGG_Graphic::setPixelMap(std::unique_ptr<ZQ_AGG_PixelMap> image, bool withAlpha)
{
    pixelMap = std::move(image);
    alpha = withAlpha;
    width = pixelMap ? float(pixelMap->width()) : 0.0f;
    height = pixelMap ? float(pixelMap->height()) : 0.0f;
}
