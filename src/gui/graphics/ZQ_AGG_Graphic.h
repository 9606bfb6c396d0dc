#pragma once
// An image graphic of the drawing back end: its pixels in a pixel map of its own, which the context's
// blits read with the graphic's size and alpha flag.
#include "gui/graphics/ZQ_AGG_PixelMap.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <memory>

class ZQ_AGG_Graphic : public ZQ_Graphic
{
  public:
    ZQ_AGG_Graphic(ZQ_GuiOwner* owner, int32_t pathIndex);

    const char* getTypeName() const override { return "AGG"; }
    bool hasAlpha() const override { return alpha; }
    // The image; none before it is set.
    const ZQ_AGG_PixelMap* getPixelMap() const { return pixelMap.get(); }
    // The graphic takes the image and its size.
    void setPixelMap(std::unique_ptr<ZQ_AGG_PixelMap> image, bool withAlpha);

  private:
    std::unique_ptr<ZQ_AGG_PixelMap> pixelMap;
    bool alpha = false;
};
